#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
// Plain integers that take the fast int64 path. Unsigned 64-bit values (which may not fit an int64) go through a
// converted BigInteger instead; bool is not a number here.
template <class T>
concept BigIntegerFastInt =
    std::integral<T> && !std::same_as<T, bool> && (std::is_signed_v<T> || sizeof(T) < sizeof(int64_t));
}  // namespace detail

// An arbitrary-precision signed integer: the game's money and most prices.
//
// The backend (Boost.Multiprecision's cpp_int) lives only in BigInteger.cpp; this header is included widely and
// the backend's header is slow to parse. A value sits in inline storage, so small numbers do not allocate.
//
// Rules, written down because saved money and prices flow through them:
// - Division truncates toward zero and the remainder takes the sign of the dividend: -7 / 2 == -3, -7 % 2 == -1,
//   7 / -2 == -3, 7 % -2 == 1.
// - Division by zero does not stop the game: the quotient is 0, the remainder is the dividend (so that
//   a == (a / b) * b + a % b still holds), and an exception-level line is logged ("BigInteger: division by
//   zero"). Callers that must tell it apart use DivRem, which returns false instead of logging.
// - Text is decimal only: an optional leading '-', then one or more digits 0-9 and nothing else (no '+', no
//   blanks, no empty text, no hex prefix). Leading zeros are allowed and mean decimal ("010" is ten). TryParse
//   returns nullopt for anything else; nothing throws.
// - The byte form is little-endian two's complement in the fewest bytes that keep the sign: 0 is {0x00},
//   -1 is {0xFF}, 128 is {0x80, 0x00}, -129 is {0x7F, 0xFF}. An empty array reads as zero; a longer than
//   needed array reads as its value.
// - To int64: ToInt64 saturates at the int64 limits; TryToInt64 returns nullopt when the value does not fit.
// - To double: the nearest double (ties to even); beyond the double range, +/- infinity.
// - From double: the fraction is dropped (truncation toward zero, 2.9 -> 2, -2.9 -> -2); NaN and infinities
//   give 0 (TryFromDouble tells them apart).
class BigInteger {
 public:
  BigInteger() noexcept;
  template <std::integral T> requires(!std::same_as<T, bool>)
  BigInteger(T value) noexcept {  // NOLINT: implicit, like the integers it extends
    if constexpr (std::is_signed_v<T>) InitSigned(static_cast<int64_t>(value));
    else InitUnsigned(static_cast<uint64_t>(value));
  }
  explicit BigInteger(double value) noexcept;
  BigInteger(const BigInteger& other);
  BigInteger(BigInteger&& other) noexcept;
  BigInteger& operator=(const BigInteger& other);
  BigInteger& operator=(BigInteger&& other) noexcept;
  ~BigInteger();

  static std::optional<BigInteger> TryParse(std::string_view text);
  static std::optional<BigInteger> TryFromDouble(double value);
  static BigInteger FromByteArray(std::span<const uint8_t> bytes);
  // base ^ exponent; 0 ^ 0 is 1.
  static BigInteger Pow(const BigInteger& base, uint32_t exponent);
  // Quotient and remainder by the rules above; false (quotient 0, remainder = dividend) for a zero divisor.
  static bool DivRem(const BigInteger& dividend, const BigInteger& divisor, BigInteger& quotient,
                     BigInteger& remainder);

  static const BigInteger& Zero();
  static const BigInteger& One();

  std::string ToString() const;
  std::vector<uint8_t> ToByteArray() const;
  int64_t ToInt64() const noexcept;
  std::optional<int64_t> TryToInt64() const noexcept;
  double ToDouble() const noexcept;

  int Sign() const noexcept;  // -1, 0 or 1
  bool IsZero() const noexcept { return Sign() == 0; }
  BigInteger Abs() const;
  size_t Hash() const noexcept;

  BigInteger operator-() const;
  BigInteger& operator+=(const BigInteger& b);
  BigInteger& operator-=(const BigInteger& b);
  BigInteger& operator*=(const BigInteger& b);
  BigInteger& operator/=(const BigInteger& b);
  BigInteger& operator%=(const BigInteger& b);
  template <detail::BigIntegerFastInt T>
  BigInteger& operator+=(T b) { return AddInt64(static_cast<int64_t>(b)); }
  template <detail::BigIntegerFastInt T>
  BigInteger& operator-=(T b) { return SubInt64(static_cast<int64_t>(b)); }
  template <detail::BigIntegerFastInt T>
  BigInteger& operator*=(T b) { return MulInt64(static_cast<int64_t>(b)); }
  template <detail::BigIntegerFastInt T>
  BigInteger& operator/=(T b) { return DivInt64(static_cast<int64_t>(b)); }
  template <detail::BigIntegerFastInt T>
  BigInteger& operator%=(T b) { return ModInt64(static_cast<int64_t>(b)); }
  BigInteger& operator++() { return AddInt64(1); }
  BigInteger& operator--() { return SubInt64(1); }

  friend BigInteger operator+(BigInteger a, const BigInteger& b) { return a += b; }
  friend BigInteger operator-(BigInteger a, const BigInteger& b) { return a -= b; }
  friend BigInteger operator*(BigInteger a, const BigInteger& b) { return a *= b; }
  friend BigInteger operator/(BigInteger a, const BigInteger& b) { return a /= b; }
  friend BigInteger operator%(BigInteger a, const BigInteger& b) { return a %= b; }

  template <detail::BigIntegerFastInt T>
  friend BigInteger operator+(BigInteger a, T b) { return a += static_cast<int64_t>(b); }
  template <detail::BigIntegerFastInt T>
  friend BigInteger operator-(BigInteger a, T b) { return a -= static_cast<int64_t>(b); }
  template <detail::BigIntegerFastInt T>
  friend BigInteger operator*(BigInteger a, T b) { return a *= static_cast<int64_t>(b); }
  template <detail::BigIntegerFastInt T>
  friend BigInteger operator/(BigInteger a, T b) { return a /= static_cast<int64_t>(b); }
  template <detail::BigIntegerFastInt T>
  friend BigInteger operator%(BigInteger a, T b) { return a %= static_cast<int64_t>(b); }
  template <detail::BigIntegerFastInt T>
  friend BigInteger operator+(T a, BigInteger b) { return b += static_cast<int64_t>(a); }
  template <detail::BigIntegerFastInt T>
  friend BigInteger operator-(T a, const BigInteger& b) { return BigInteger(a) -= b; }
  template <detail::BigIntegerFastInt T>
  friend BigInteger operator*(T a, BigInteger b) { return b *= static_cast<int64_t>(a); }
  template <detail::BigIntegerFastInt T>
  friend BigInteger operator/(T a, const BigInteger& b) { return BigInteger(a) /= b; }
  template <detail::BigIntegerFastInt T>
  friend BigInteger operator%(T a, const BigInteger& b) { return BigInteger(a) %= b; }

  friend bool operator==(const BigInteger& a, const BigInteger& b) noexcept { return Compare(a, b) == 0; }
  friend std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b) noexcept {
    return Compare(a, b) <=> 0;
  }
  template <detail::BigIntegerFastInt T>
  friend bool operator==(const BigInteger& a, T b) noexcept { return Compare(a, static_cast<int64_t>(b)) == 0; }
  template <detail::BigIntegerFastInt T>
  friend std::strong_ordering operator<=>(const BigInteger& a, T b) noexcept {
    return Compare(a, static_cast<int64_t>(b)) <=> 0;
  }

  static int Compare(const BigInteger& a, const BigInteger& b) noexcept;
  static int Compare(const BigInteger& a, int64_t b) noexcept;

 private:
  void InitSigned(int64_t value) noexcept;
  BigInteger& AddInt64(int64_t b);
  BigInteger& SubInt64(int64_t b);
  BigInteger& MulInt64(int64_t b);
  BigInteger& DivInt64(int64_t b);
  BigInteger& ModInt64(int64_t b);
  void InitUnsigned(uint64_t value) noexcept;

  // Holds the backend value; its size and alignment are checked against the backend in BigInteger.cpp.
  static constexpr size_t kStorageSize = 32;
  static constexpr size_t kStorageAlign = 16;
  alignas(kStorageAlign) unsigned char storage_[kStorageSize];

  friend struct BigIntegerAccess;
};

}  // namespace engine

template <>
struct std::hash<engine::BigInteger> {
  size_t operator()(const engine::BigInteger& v) const noexcept { return v.Hash(); }
};
