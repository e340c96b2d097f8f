#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#if __has_include("engine/base/BigInteger.h")
#include "engine/base/BigInteger.h"
#define KR_HAS_BIGINT 1
#endif

namespace Kestrune {

#ifdef KR_HAS_BIGINT
// A money column's value from its stored bytes, built anew on every read, and back.
engine::BigInteger BigIntFromBytes(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> BigIntToBytes(const engine::BigInteger& value);
#endif

// The stored form of a money column: the shortest little-endian two's-complement bytes (zero is {0x00}).
std::optional<std::vector<uint8_t>> BigIntBytesFromDecimal(const std::string& text);

}  // namespace Kestrune
