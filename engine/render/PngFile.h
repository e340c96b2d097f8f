#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// PNG pictures of frames (screenshots).
class PngFile {
 public:
  // The PNG bytes of an 8-bit red, green and blue image (rows from the top, no alpha). False with the reason
  // in `error` when it cannot be encoded.
  static bool Encode(const std::vector<uint8_t>& rgb, int width, int height, std::vector<uint8_t>& png,
                     std::string* error = nullptr);
};

}  // namespace engine
