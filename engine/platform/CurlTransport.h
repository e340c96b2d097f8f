#pragma once

#include <memory>

#include "engine/platform/WebRequest.h"

namespace engine::detail {

// The libcurl transport: one worker thread runs every request at once through a multi handle. The curl
// headers stay in its .cpp.
std::shared_ptr<WebTransport> MakeCurlTransport();

}  // namespace engine::detail
