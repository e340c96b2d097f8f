#include "core/tables/BigIntColumn.h"

namespace Kestrune {
#ifdef KR_HAS_BIGINT

std::optional<std::vector<uint8_t>> BigIntBytesFromDecimal(const std::string& text) {
  auto value = engine::BigInteger::TryParse(text);
  if (!value) return std::nullopt;
  return value->ToByteArray();
}

engine::BigInteger BigIntFromBytes(const std::vector<uint8_t>& bytes) { return engine::BigInteger::FromByteArray(bytes); }

std::vector<uint8_t> BigIntToBytes(const engine::BigInteger& value) { return value.ToByteArray(); }

#else
// TEMP until the engine's BigInteger lands: decimal text to little-endian two's-complement bytes.
std::optional<std::vector<uint8_t>> BigIntBytesFromDecimal(const std::string& text) {
  size_t i = 0;
  bool neg = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  std::vector<uint8_t> mag;  // little-endian magnitude
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    unsigned carry = static_cast<unsigned>(text[i] - '0');
    for (auto& b : mag) {
      unsigned v = b * 10u + carry;
      b = static_cast<uint8_t>(v & 0xFF);
      carry = v >> 8;
    }
    while (carry) mag.push_back(static_cast<uint8_t>(carry & 0xFF)), carry >>= 8;
  }
  while (!mag.empty() && mag.back() == 0) mag.pop_back();
  if (mag.empty()) return std::vector<uint8_t>{0};
  if (neg) {
    unsigned carry = 1;
    for (auto& b : mag) {
      unsigned v = static_cast<uint8_t>(~b) + carry;
      b = static_cast<uint8_t>(v & 0xFF);
      carry = v >> 8;
    }
    if (!(mag.back() & 0x80)) mag.push_back(0xFF);
  } else if (mag.back() & 0x80) {
    mag.push_back(0);
  }
  return mag;
}
#endif
}  // namespace Kestrune
