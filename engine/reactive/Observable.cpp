/*
 * Defines the unhandled-error logger out of line, so Observable.h needs no Log.h.
 */
#include "engine/reactive/Observable.h"

#include "engine/base/Log.h"

namespace engine::detail {

void LogUnhandledError(std::string_view source, const std::string& error) {
  Log::Error("Unhandled error from {}: {}", source, error);
}

}  // namespace engine::detail
