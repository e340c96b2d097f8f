/*
 * Converts money values between decimal text, stored bytes and BigInteger, whose own byte format
 * both directions share.
 */
#include "core/tables/BigIntColumn.h"

namespace Kestrune {

std::optional<std::vector<uint8_t>> BigIntBytesFromDecimal(const std::string& text) {
  auto value = engine::BigInteger::TryParse(text);
  // Unparsable text yields nullopt, which stays distinct from a valid zero.
  if (!value) return std::nullopt;
  return value->ToByteArray();
}

engine::BigInteger BigIntFromBytes(const std::vector<uint8_t>& bytes) { return engine::BigInteger::FromByteArray(bytes); }

std::vector<uint8_t> BigIntToBytes(const engine::BigInteger& value) { return value.ToByteArray(); }

}  // namespace Kestrune
