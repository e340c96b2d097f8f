/*
 * Implements BigInteger on top of a Boost cpp_int that is built by hand inside the object's raw
 * storage. Each constructor puts a backend there first, and from then on the code reaches it
 * through V until the destructor ends its life. Arithmetic is passed on to the backend, with zero
 * divisors caught beforehand. Decimal output shares WriteDecimal, which works in a fixed buffer
 * and leaves very large numbers to its callers.
 */
#include "engine/base/BigInteger.h"
#include "engine/base/BigIntegerText.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <cmath>
#include <iterator>
#include <limits>
#include <new>

#include "engine/base/Log.h"

namespace engine {

using Backend = boost::multiprecision::cpp_int;

// The friend through which free functions here reach the private storage. V is valid only while a
// backend lives in storage_; std::launder is needed because the object was made by placement new
// in a byte array.
struct BigIntegerAccess {
  static Backend& V(BigInteger& b) { return *std::launder(reinterpret_cast<Backend*>(b.storage_)); }
  static const Backend& V(const BigInteger& b) {
    return *std::launder(reinterpret_cast<const Backend*>(b.storage_));
  }
  static void* Raw(BigInteger& b) { return b.storage_; }
  static constexpr size_t kSize = BigInteger::kStorageSize;
  static constexpr size_t kAlign = BigInteger::kStorageAlign;
};

// If either check fails after a change of Boost or platform, the constants in the header have to
// grow.
static_assert(sizeof(Backend) <= BigIntegerAccess::kSize, "BigInteger storage too small for the backend");
static_assert(alignof(Backend) <= BigIntegerAccess::kAlign, "BigInteger storage under-aligned for the backend");

namespace {

Backend& V(BigInteger& b) { return BigIntegerAccess::V(b); }
const Backend& V(const BigInteger& b) { return BigIntegerAccess::V(b); }

void ReportDivisionByZero() { Log::Exception("BigInteger: division by zero"); }

// Exact conversion of a finite double's integral part.
Backend FromTruncatedDouble(double value) {
  double t = std::trunc(value);
  // Below this bound the value fits an int64, whose limit is about 9.223e18, so a plain cast is
  // exact.
  if (std::fabs(t) < 9.2e18) return Backend(static_cast<int64_t>(t));
  int exponent = 0;
  double mantissa = std::frexp(std::fabs(t), &exponent);  // |t| = mantissa * 2^exponent, mantissa in [0.5, 1)
  auto bits = static_cast<int64_t>(std::ldexp(mantissa, 53));
  Backend r(bits);
  // A double has 53 significant bits, so bits holds them all and the shift restores the scale. For
  // 2^63, frexp gives 0.5 and 64, bits is 2^52 and the shift is 11. Values that get here have an
  // exponent of at least 63, so the shift is never negative.
  r <<= (exponent - 53);
  if (t < 0) r = -r;
  return r;
}

// Indexed by digit count, 0 to 18, for the chunks of TryParse.
const uint64_t kPow10[] = {1ull,
                           10ull,
                           100ull,
                           1000ull,
                           10000ull,
                           100000ull,
                           1000000ull,
                           10000000ull,
                           100000000ull,
                           1000000000ull,
                           10000000000ull,
                           100000000000ull,
                           1000000000000ull,
                           10000000000000ull,
                           100000000000000ull,
                           1000000000000000ull,
                           10000000000000000ull,
                           100000000000000000ull,
                           1000000000000000000ull};

}  // namespace

BigInteger::BigInteger() noexcept { new (storage_) Backend(); }
BigInteger::BigInteger(double value) noexcept {
  // The backend must exist before V may assign to it; for NaN and infinities this zero is the
  // result.
  new (storage_) Backend();
  if (std::isfinite(value)) V(*this) = FromTruncatedDouble(value);
}
BigInteger::BigInteger(const BigInteger& other) { new (storage_) Backend(V(other)); }
BigInteger::BigInteger(BigInteger&& other) noexcept {
  new (storage_) Backend(std::move(V(other)));
  V(other) = 0;  // a moved-from backend is not usable; ours reads as zero
}
BigInteger& BigInteger::operator=(const BigInteger& other) {
  if (this != &other) V(*this) = V(other);
  return *this;
}
BigInteger& BigInteger::operator=(BigInteger&& other) noexcept {
  // Without this check a self-move would end with the value set to zero.
  if (this != &other) {
    V(*this) = std::move(V(other));
    V(other) = 0;
  }
  return *this;
}
// The storage is only bytes to the compiler, so the backend, which may own heap memory, must be
// destroyed explicitly.
BigInteger::~BigInteger() { V(*this).~Backend(); }

void BigInteger::InitSigned(int64_t value) noexcept { new (storage_) Backend(value); }
void BigInteger::InitUnsigned(uint64_t value) noexcept { new (storage_) Backend(value); }

std::optional<BigInteger> BigInteger::TryParse(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    i = 1;
  }
  // Catches both empty text and a lone "-".
  if (i == text.size()) return std::nullopt;
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
  // Chunks of up to 18 digits fit a uint64; the first chunk takes the odd length.
  BigInteger out;
  Backend& r = V(out);
  size_t digits = text.size() - i;
  // Twenty digits are read as 2 and then 18. Since the odd length comes first, each later step
  // multiplies by 10^18.
  size_t chunk = digits % 18 == 0 ? 18 : digits % 18;
  while (i < text.size()) {
    uint64_t part = 0;
    for (size_t k = 0; k < chunk; ++k) part = part * 10 + static_cast<uint64_t>(text[i + k] - '0');
    r *= kPow10[chunk];
    r += part;
    i += chunk;
    chunk = 18;
  }
  if (negative) r = -r;
  return out;
}

std::optional<BigInteger> BigInteger::TryFromDouble(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  return BigInteger(value);
}

BigInteger BigInteger::FromByteArray(std::span<const uint8_t> bytes) {
  BigInteger out;
  if (bytes.empty()) return out;
  Backend& r = V(out);
  // The last byte is the most significant, and its top bit is the sign.
  if ((bytes.back() & 0x80) == 0) {
    boost::multiprecision::import_bits(r, bytes.begin(), bytes.end(), 8, false);
    return out;
  }
  // Negative: the two's complement of n is ~(n - 1), so the value is -(~bytes + 1).
  std::vector<uint8_t> inverted(bytes.begin(), bytes.end());
  for (auto& b : inverted) b = static_cast<uint8_t>(~b);
  boost::multiprecision::import_bits(r, inverted.begin(), inverted.end(), 8, false);
  // For {0x7F, 0xFF} the inverted bytes read as 128, adding one makes 129, and the result is -129.
  r += 1;
  r = -r;
  return out;
}

BigInteger BigInteger::Pow(const BigInteger& base, uint32_t exponent) {
  BigInteger out;
  V(out) = boost::multiprecision::pow(V(base), exponent);
  return out;
}

bool BigInteger::DivRem(const BigInteger& dividend, const BigInteger& divisor, BigInteger& quotient,
                        BigInteger& remainder) {
  if (divisor.IsZero()) {
    // The remainder is copied before the quotient is cleared, so the dividend survives even if the
    // caller passed the same object as quotient.
    remainder = dividend;
    quotient = BigInteger();
    return false;
  }
  // Results are built in locals, so quotient or remainder may be the same object as an input.
  Backend q, r;
  boost::multiprecision::divide_qr(V(dividend), V(divisor), q, r);
  V(quotient) = std::move(q);
  V(remainder) = std::move(r);
  return true;
}

const BigInteger& BigInteger::Zero() {
  static const BigInteger zero;
  return zero;
}

const BigInteger& BigInteger::One() {
  static const BigInteger one(1);
  return one;
}

namespace {

// Decimal text of the magnitude's limbs, written backwards from `end`, 19 digits per division of the whole
// number by 10^19 (one 128-by-64 division per limb). Returns the first digit written, or null past `limit`
// limbs, where the backend's own conversion is used.
__extension__ typedef unsigned __int128 Wide;
constexpr size_t kFastDecimalLimbs = 32;
// 2^64 is below 10^20, so 20 characters per limb are enough for the digits; the extra two leave
// room for the sign.
constexpr size_t kFastDecimalChars = kFastDecimalLimbs * 20 + 2;

char* WriteDecimal(const Backend& v, char* end) {
  using boost::multiprecision::limb_type;
  static_assert(sizeof(limb_type) == sizeof(uint64_t), "64-bit limbs expected");
  const auto& backend = v.backend();
  size_t used = backend.size();
  // Callers must handle this null, as the work array has no room for more limbs.
  if (used > kFastDecimalLimbs) return nullptr;
  uint64_t work[kFastDecimalLimbs];
  const limb_type* limbs = backend.limbs();
  for (size_t i = 0; i < used; ++i) work[i] = limbs[i];
  while (used > 0 && work[used - 1] == 0) --used;
  char* p = end;
  if (used == 0) {
    *--p = '0';
    return p;
  }
  constexpr uint64_t kChunk = 10000000000000000000ull;  // 10^19
  while (used > 0) {
    Wide rem = 0;
    for (size_t i = used; i-- > 0;) {
      // rem is below 10^19, which is less than 2^64, so the quotient of this step fits in one
      // limb.
      const Wide cur = (rem << 64) | work[i];
      work[i] = static_cast<uint64_t>(cur / kChunk);
      rem = cur % kChunk;
    }
    while (used > 0 && work[used - 1] == 0) --used;
    uint64_t chunk = static_cast<uint64_t>(rem);
    // For 10^19 + 5 the first pass leaves 1 in work and a chunk of 5, written as eighteen zeros
    // and a 5; the second pass writes the leading 1 without padding.
    if (used > 0) {
      // An inner chunk keeps its leading zeros.
      for (int k = 0; k < 19; ++k) {
        *--p = static_cast<char>('0' + chunk % 10);
        chunk /= 10;
      }
    } else {
      do {
        *--p = static_cast<char>('0' + chunk % 10);
        chunk /= 10;
      } while (chunk != 0);
    }
  }
  // The text grows towards the front, so the sign is written last.
  if (v.sign() < 0) *--p = '-';
  return p;
}

}  // namespace

static_assert(kFastDecimalChars == kBigIntegerTextSize, "the text buffer holds what the fast conversion writes");

// The same text as the backend's conversion, without its stream and its temporary strings.
std::string BigInteger::ToString() const {
  const Backend& v = V(*this);
  char buffer[kFastDecimalChars];
  char* end = buffer + sizeof buffer;
  // The text has no terminating zero, so its length comes from the two pointers.
  if (const char* first = WriteDecimal(v, end)) return std::string(first, static_cast<size_t>(end - first));
  return v.str();
}

// The view points into the caller's buffer, near its end, and lasts only as long as that buffer's
// contents. It is empty when the value has more than kFastDecimalLimbs limbs, and the caller then
// needs ToString.
std::string_view BigIntegerText(const BigInteger& value, std::span<char, kBigIntegerTextSize> buffer) {
  char* end = buffer.data() + buffer.size();
  const char* first = WriteDecimal(BigIntegerAccess::V(value), end);
  return first ? std::string_view(first, static_cast<size_t>(end - first)) : std::string_view();
}

std::vector<uint8_t> BigInteger::ToByteArray() const {
  const Backend& v = V(*this);
  std::vector<uint8_t> out;
  int sign = v.sign();
  if (sign == 0) return {0x00};
  if (sign > 0) {
    boost::multiprecision::export_bits(v, std::back_inserter(out), 8, false);
    // 128 exports as {0x80}, which would read back as negative; the extra zero byte keeps it
    // positive.
    if (out.back() & 0x80) out.push_back(0x00);
    return out;
  }
  Backend m = -v;
  // Uses the identity of FromByteArray in reverse: the bytes of n are ~(-n - 1). For -129, m is
  // 128, {0x80} inverts to {0x7F}, and the missing sign bit adds 0xFF.
  m -= 1;
  // Only -1 gets here with zero; the explicit byte inverts to 0xFF and also ensures that back()
  // below has an element.
  if (m.is_zero()) out.push_back(0x00);
  else boost::multiprecision::export_bits(m, std::back_inserter(out), 8, false);
  for (auto& b : out) b = static_cast<uint8_t>(~b);
  if ((out.back() & 0x80) == 0) out.push_back(0xFF);
  return out;
}

std::optional<int64_t> BigInteger::TryToInt64() const noexcept {
  const Backend& v = V(*this);
  // Both limits are checked before converting, so the conversion only sees values that an int64
  // can hold.
  if (v.compare(std::numeric_limits<int64_t>::max()) > 0) return std::nullopt;
  if (v.compare(std::numeric_limits<int64_t>::min()) < 0) return std::nullopt;
  return v.convert_to<int64_t>();
}

int64_t BigInteger::ToInt64() const noexcept {
  if (auto v = TryToInt64()) return *v;
  // A value that does not fit is not zero, so its sign alone tells which limit it passed.
  return Sign() > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

double BigInteger::ToDouble() const noexcept { return V(*this).convert_to<double>(); }

int BigInteger::Sign() const noexcept { return V(*this).sign(); }

BigInteger BigInteger::Abs() const {
  BigInteger out(*this);
  if (out.Sign() < 0) V(out) = -V(out);
  return out;
}

// Mixes the sign and then the limbs from the lowest up, so equal values hash alike, as std::hash
// needs for unordered containers. The seed sets n and -n apart, since their limbs are the same.
size_t BigInteger::Hash() const noexcept {
  const auto& backend = V(*this).backend();
  size_t h = backend.sign() ? 0x9e3779b97f4a7c15ull : 0;
  const auto* limbs = backend.limbs();
  for (unsigned i = 0; i < backend.size(); ++i) {
    h ^= static_cast<size_t>(limbs[i]) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  }
  return h;
}

BigInteger BigInteger::operator-() const {
  BigInteger out;
  V(out) = -V(*this);
  return out;
}

BigInteger& BigInteger::operator+=(const BigInteger& b) {
  V(*this) += V(b);
  return *this;
}
BigInteger& BigInteger::operator-=(const BigInteger& b) {
  V(*this) -= V(b);
  return *this;
}
BigInteger& BigInteger::operator*=(const BigInteger& b) {
  V(*this) *= V(b);
  return *this;
}
// A zero divisor logs and leaves 0 instead of reaching the backend, which would throw.
BigInteger& BigInteger::operator/=(const BigInteger& b) {
  if (b.IsZero()) {
    ReportDivisionByZero();
    V(*this) = 0;
    return *this;
  }
  V(*this) /= V(b);
  return *this;
}
BigInteger& BigInteger::operator%=(const BigInteger& b) {
  if (b.IsZero()) {
    ReportDivisionByZero();
    // The value stays as it was, because the remainder of a division by zero is the dividend.
    return *this;
  }
  V(*this) %= V(b);
  return *this;
}

// The header's operators for plain integers end up in this and the four methods below, which spare
// building a BigInteger for the right-hand side.
BigInteger& BigInteger::AddInt64(int64_t b) {
  V(*this) += b;
  return *this;
}
BigInteger& BigInteger::SubInt64(int64_t b) {
  V(*this) -= b;
  return *this;
}
BigInteger& BigInteger::MulInt64(int64_t b) {
  V(*this) *= b;
  return *this;
}
BigInteger& BigInteger::DivInt64(int64_t b) {
  // Same rule as operator/=; the check is repeated because this path does not go through it.
  if (b == 0) {
    ReportDivisionByZero();
    V(*this) = 0;
    return *this;
  }
  V(*this) /= b;
  return *this;
}
BigInteger& BigInteger::ModInt64(int64_t b) {
  if (b == 0) {
    ReportDivisionByZero();
    return *this;
  }
  V(*this) %= b;
  return *this;
}

// The backend promises only the sign of its result, so it is narrowed to -1, 0 or 1. The header's
// equality and ordering operators are built on this and the int64 overload.
int BigInteger::Compare(const BigInteger& a, const BigInteger& b) noexcept {
  int c = V(a).compare(V(b));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int BigInteger::Compare(const BigInteger& a, int64_t b) noexcept {
  int c = V(a).compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace engine
