#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The gzip file format (RFC 1952) over zlib's deflate, on byte strings.
class Gzip {
 public:
  // One gzip member holding the bytes. Throws std::runtime_error only when zlib itself fails (out of memory).
  static std::string Compress(std::string_view bytes);

  // The bytes of one gzip member, or nothing when the data is not exactly one intact member (bad header,
  // corrupt stream, wrong checksum or length, trailing bytes) or would unpack to more than maxSize bytes.
  static std::optional<std::string> Decompress(std::string_view data, size_t maxSize);
};

}  // namespace engine
