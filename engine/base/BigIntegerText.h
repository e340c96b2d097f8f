#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "engine/base/BigInteger.h"

namespace engine {

// Room for the decimal text of every value that BigIntegerText converts (up to 2,048 bits, sign included).
inline constexpr size_t kBigIntegerTextSize = 642;

// The decimal text of `value`, the same as ToString's, written into `buffer` without allocating (a save writes
// every amount of the player as text). An empty view for a larger value: use ToString.
std::string_view BigIntegerText(const BigInteger& value, std::span<char, kBigIntegerTextSize> buffer);

}  // namespace engine
