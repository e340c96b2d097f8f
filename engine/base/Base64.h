#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Base64 with the standard alphabet and "=" padding to a multiple of four. The decoder is strict: any other
// character, a missing or misplaced pad, a length that is not a multiple of four or non-zero bits left over in
// the last character make it refuse the whole text, so every accepted text has exactly one encoding.
class Base64 {
 public:
  static std::string Encode(std::span<const std::uint8_t> bytes);
  static std::string Encode(std::string_view bytes);

  // The bytes, or nothing when the text is not canonical Base64.
  static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
  // The same, with the bytes in a string.
  static std::optional<std::string> DecodeToString(std::string_view text);
};

}  // namespace engine
