#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/BigInteger.h"

namespace Kestrune {

// A money column's value from its stored bytes, built anew on every read, and back.
engine::BigInteger BigIntFromBytes(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> BigIntToBytes(const engine::BigInteger& value);

// The stored form of a money column: the shortest little-endian two's-complement bytes (zero is {0x00}).
std::optional<std::vector<uint8_t>> BigIntBytesFromDecimal(const std::string& text);

}  // namespace Kestrune
