#pragma once

// One damaged copy of a good save file, by one of the ways a file is damaged in the field or by hand; shared by
// the load's mutation tests so each judges the same kinds of damage.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace playertest {

inline std::vector<uint8_t> DamageSave(const std::vector<uint8_t>& good, std::mt19937& rng) {
  std::vector<uint8_t> bytes = good;
  auto below = [&rng](size_t n) { return static_cast<size_t>(rng() % std::max<size_t>(n, 1)); };
  switch (rng() % 6) {
    case 0:  // a few flipped bits
      for (int i = 0, n = 1 + static_cast<int>(rng() % 4); i < n; ++i)
        bytes[below(bytes.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
      break;
    case 1:  // overwritten bytes
      for (int i = 0, n = 1 + static_cast<int>(rng() % 8); i < n; ++i)
        bytes[below(bytes.size())] = static_cast<uint8_t>(rng());
      break;
    case 2:  // cut short, as a torn write would leave it
      bytes.resize(below(bytes.size()));
      break;
    case 3: {  // bytes slipped in
      const size_t at = below(bytes.size());
      for (int i = 0, n = 1 + static_cast<int>(rng() % 16); i < n; ++i)
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(rng()));
      break;
    }
    case 4: {  // a stretch copied over another
      const size_t from = below(bytes.size()), to = below(bytes.size());
      const size_t n = std::min({below(64) + 1, bytes.size() - from, bytes.size() - to});
      std::copy_n(good.begin() + static_cast<std::ptrdiff_t>(from), n, bytes.begin() + static_cast<std::ptrdiff_t>(to));
      break;
    }
    default:  // noise
      bytes.resize(below(600));
      for (auto& b : bytes) b = static_cast<uint8_t>(rng());
      break;
  }
  return bytes;
}

}  // namespace playertest
