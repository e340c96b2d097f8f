#pragma once

// Texts of the save: FlatBuffers strings are UTF-8, and strict readers (flatc's JSON output among them) refuse a
// file holding anything else. A text read from a save that is not well-formed UTF-8 (overlong forms, surrogates,
// code points past U+10FFFF, cut sequences) fails the load rather than being saved back.

#include <string_view>

namespace Kestrune::Data {

bool IsValidUtf8(std::string_view text);

}  // namespace Kestrune::Data
