/*
 * Pins down what BigInteger does where callers depend on exact results: its byte and text forms,
 * division, mixing with plain integers, conversions and hashing. Expected values are mostly
 * written out as decimal strings, because the numbers pass the range of any built-in integer. Many
 * tests therefore rest on parsing and printing, so a fault there shows up in several of them at
 * once. The last test checks those two conversions at many sizes, including the variant that
 * writes into a caller's buffer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>

#include "ValuesTestSupport.h"
#include "engine/base/BigInteger.h"
#include "engine/base/BigIntegerText.h"

using engine::BigInteger;

namespace {

// Text that does not parse fails the test but gives zero, so the test runs on without reading an
// empty optional.
BigInteger Big(std::string_view text) {
  auto v = BigInteger::TryParse(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v.value_or(BigInteger());
}

// Needs 197 bits, so it takes more than three 64-bit limbs and cannot be handled by code for small
// values.
const char* k60Digits = "123456789012345678901234567890123456789012345678901234567890";

}  // namespace

// The top bit of the last byte is the sign. 128 needs a second byte 0x00 because 0x80 alone means
// -128, and -129 needs a final 0xFF because 0x7F alone means 127. Stored data depends on this
// form, so both directions are checked.
TEST(ValuesBigInteger, ByteFormIsShortestLittleEndianTwosComplement) {
  struct Case {
    const char* value;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"0", {0x00}},
      {"1", {0x01}},
      {"-1", {0xFF}},
      {"127", {0x7F}},
      {"128", {0x80, 0x00}},
      {"-128", {0x80}},
      {"-129", {0x7F, 0xFF}},
      {"255", {0xFF, 0x00}},
      {"256", {0x00, 0x01}},
      {"-256", {0x00, 0xFF}},
      {"9223372036854775807", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"9223372036854775808", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00}},
      {"-9223372036854775808", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
      {"-9223372036854775809", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF}},
      {k60Digits, {0xD2, 0x0A, 0x3F, 0xCE, 0x96, 0xF1, 0xCF, 0x8C, 0x9C, 0xB4, 0x37, 0x8C, 0x37,
                   0xA4, 0x87, 0x3F, 0x17, 0x62, 0x1E, 0xBC, 0xE4, 0x04, 0xF5, 0xAA, 0x13}},
      {"-123456789012345678901234567890123456789012345678901234567890",
       {0x2E, 0xF5, 0xC0, 0x31, 0x69, 0x0E, 0x30, 0x73, 0x63, 0x4B, 0xC8, 0x73, 0xC8,
        0x5B, 0x78, 0xC0, 0xE8, 0x9D, 0xE1, 0x43, 0x1B, 0xFB, 0x0A, 0x55, 0xEC}},
  };
  for (const auto& c : cases) {
    BigInteger v = Big(c.value);
    EXPECT_EQ(v.ToByteArray(), c.bytes) << c.value;
    EXPECT_EQ(BigInteger::FromByteArray(c.bytes), v) << c.value;
    EXPECT_EQ(BigInteger::FromByteArray(c.bytes).ToString(), c.value);
  }
}

// Reading is more lenient than writing: no bytes mean zero, and extra sign bytes at the end change
// nothing, although ToByteArray does not produce them.
TEST(ValuesBigInteger, ByteFormReadsEmptyAndPaddedArrays) {
  EXPECT_EQ(BigInteger::FromByteArray({}), 0);
  const std::vector<uint8_t> paddedOne = {0x01, 0x00, 0x00};
  const std::vector<uint8_t> paddedMinusOne = {0xFF, 0xFF};
  EXPECT_EQ(BigInteger::FromByteArray(paddedOne), 1);
  EXPECT_EQ(BigInteger::FromByteArray(paddedMinusOne), -1);
}

// Only an optional minus and ASCII digits are accepted. Leading zeros are dropped and do not mean
// octal, so "010" is ten, and "-0" prints without its sign.
TEST(ValuesBigInteger, ParseIsStrictDecimal) {
  const std::vector<std::pair<const char*, const char*>> good = {
      {"0", "0"},     {"-0", "0"}, {"007", "7"}, {"010", "10"}, {"-42", "-42"},
      {k60Digits, k60Digits},      {"-000000000000000000000000000000000000001", "-1"},
      {"1000000000000000000000000000000000000", "1000000000000000000000000000000000000"},
  };
  for (auto [text, printed] : good) {
    auto v = BigInteger::TryParse(text);
    ASSERT_TRUE(v.has_value()) << text;
    EXPECT_EQ(v->ToString(), printed) << text;
  }
  // Covers spaces, a plus sign, fractions, exponents, hex, misplaced signs and a digit that is not
  // ASCII. Each must give no value, not the part that could be read.
  const std::vector<const char*> bad = {"", "-", "+1", " 1", "1 ", "1.0", "1e5", "0x10", "--1", "1-", "12x3", "٣"};
  for (const char* text : bad) EXPECT_FALSE(BigInteger::TryParse(text).has_value()) << '"' << text << '"';
}

// Quotient and remainder always satisfy a = q * b + r. For -7 and 2 the quotient is -3, not -4,
// and the remainder is -7 + 6 = -1. The rows mix small and large operands in both places, as well
// as a dividend smaller than its divisor.
TEST(ValuesBigInteger, DivisionTruncatesTowardZeroAndRemainderFollowsTheDividend) {
  const BigInteger huge = Big("10000000000000000000000000000000000000000");  // 10^40
  struct Case {
    BigInteger a, b;
    const char* quotient;
    const char* remainder;
  };
  const std::vector<Case> cases = {
      {7, 2, "3", "1"},
      {-7, 2, "-3", "-1"},
      {7, -2, "-3", "1"},
      {-7, -2, "3", "-1"},
      {huge + 7, 2, "5000000000000000000000000000000000000003", "1"},
      {-(huge + 7), 2, "-5000000000000000000000000000000000000003", "-1"},
      {huge + 7, -huge, "-1", "7"},
      {-(huge + 7), -huge, "1", "-7"},
      {5, huge, "0", "5"},
      {-5, huge, "0", "-5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((c.a / c.b).ToString(), c.quotient) << c.a.ToString() << " / " << c.b.ToString();
    EXPECT_EQ((c.a % c.b).ToString(), c.remainder) << c.a.ToString() << " % " << c.b.ToString();
    BigInteger q, r;
    // DivRem must agree with the two operators and returns true when the divisor is not zero.
    EXPECT_TRUE(BigInteger::DivRem(c.a, c.b, q, r));
    EXPECT_EQ(q.ToString(), c.quotient);
    EXPECT_EQ(r.ToString(), c.remainder);
  }
  // The int64 fast path follows the same rules.
  EXPECT_EQ(BigInteger(-7) / int64_t{2}, -3);
  EXPECT_EQ(BigInteger(-7) % 2, -1);
  EXPECT_EQ(BigInteger(std::numeric_limits<int64_t>::min()) / std::numeric_limits<int64_t>::min(), 1);
  // The quotient 2^63 is one more than int64_t can hold, and the same division on plain integers
  // would overflow, so this case must leave the fast path.
  EXPECT_EQ((BigInteger(std::numeric_limits<int64_t>::min()) / -1).ToString(), "9223372036854775808");
}

// Dividing by zero neither throws nor stops the program: the quotient is 0 and the remainder is
// the dividend, so a = q * b + r still holds.
TEST(ValuesBigInteger, DivisionByZeroGivesZeroQuotientAndLogs) {
  testsupport::LogCapture log;
  BigInteger a = Big("-123456789012345678901234567890");
  EXPECT_EQ(a / BigInteger(0), 0);
  EXPECT_EQ(a % BigInteger(0), a);
  EXPECT_EQ(a / 0, 0);
  EXPECT_EQ(a % 0, a);
  BigInteger b = a;
  b /= 0;
  EXPECT_EQ(b, 0);
  // One entry for each operator above: two divisions, two remainders and the compound division.
  EXPECT_EQ(log.Count(engine::LogType::Exception), 5);
  EXPECT_TRUE(log.Contains("division by zero"));

  // Starting from 99 shows that DivRem writes both results even when it returns false.
  BigInteger q = 99, r = 99;
  EXPECT_FALSE(BigInteger::DivRem(a, 0, q, r));
  EXPECT_EQ(q, 0);
  EXPECT_EQ(r, a);
  EXPECT_EQ(log.Count(engine::LogType::Exception), 5) << "DivRem reports through its result, not the log";
}

// Starts at the ends of the 64-bit range, where one more step has to move to a larger form and not
// wrap around.
TEST(ValuesBigInteger, ArithmeticWithBigAndPlainIntegersDoesNotOverflow) {
  const int64_t max = std::numeric_limits<int64_t>::max();
  const int64_t min = std::numeric_limits<int64_t>::min();
  EXPECT_EQ((BigInteger(max) + 1).ToString(), "9223372036854775808");
  EXPECT_EQ((BigInteger(min) - 1).ToString(), "-9223372036854775809");
  EXPECT_EQ((BigInteger(min) * -1).ToString(), "9223372036854775808");
  EXPECT_EQ((BigInteger(max) * BigInteger(max)).ToString(), "85070591730234615847396907784232501249");
  // The plain integer may stand on the left as well, and the order of the operands is kept: 3 - 5
  // is -2.
  EXPECT_EQ((3 - BigInteger(5)), -2);
  EXPECT_EQ((10 / BigInteger(4)), 2);
  EXPECT_EQ(BigInteger(std::numeric_limits<uint64_t>::max()).ToString(), "18446744073709551615");
  // The unsigned operand must keep its full value. Read as signed it would be -1 and the sum would
  // be 0.
  EXPECT_EQ((BigInteger(1) + std::numeric_limits<uint64_t>::max()).ToString(), "18446744073709551616");

  // The compound operators work in place and take big or plain operands. The steps undo one
  // another, and the division is exact, so the starting digits must come back.
  BigInteger money = Big(k60Digits);
  money += 10;
  money -= BigInteger(10);
  money *= 1000;
  money /= 1000;
  EXPECT_EQ(money.ToString(), k60Digits);
  EXPECT_EQ(BigInteger::Pow(10, 60).ToString(), "1" + std::string(60, '0'));
  EXPECT_EQ(BigInteger::Pow(0, 0), 1);
  EXPECT_EQ((-Big(k60Digits)).Abs().ToString(), k60Digits);
  EXPECT_EQ(Big("-5").Sign(), -1);
  EXPECT_TRUE(BigInteger().IsZero());
}

// A comparison with a plain integer must work for values outside the 64-bit range, where
// converting the big side first would saturate and make unequal numbers look equal.
TEST(ValuesBigInteger, ComparesWithBigAndPlainIntegers) {
  const BigInteger huge = BigInteger::Pow(10, 30);
  EXPECT_GT(huge, std::numeric_limits<int64_t>::max());
  EXPECT_LT(-huge, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(BigInteger(std::numeric_limits<int64_t>::min()), std::numeric_limits<int64_t>::min());
  EXPECT_TRUE(BigInteger(5) == 5);
  EXPECT_TRUE(5 == BigInteger(5));
  EXPECT_TRUE(4 < BigInteger(5));
  EXPECT_TRUE(BigInteger(-5) < BigInteger(-4));
  EXPECT_TRUE(huge >= huge);
  // Fails if the unsigned maximum is taken for a signed -1.
  EXPECT_TRUE(BigInteger(std::numeric_limits<uint64_t>::max()) > std::numeric_limits<int64_t>::max());
  // Zero has no sign, so negating it gives an equal value.
  EXPECT_EQ(BigInteger(0), -BigInteger(0));
}

TEST(ValuesBigInteger, ConversionsFollowTheWrittenRules) {
  const int64_t max = std::numeric_limits<int64_t>::max();
  const int64_t min = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(BigInteger(max).ToInt64(), max);
  EXPECT_EQ(BigInteger(min).ToInt64(), min);
  EXPECT_EQ((BigInteger(max) + 1).ToInt64(), max);
  EXPECT_EQ((BigInteger(min) - 1).ToInt64(), min);
  EXPECT_FALSE((BigInteger(max) + 1).TryToInt64().has_value());
  EXPECT_EQ(BigInteger(-42).TryToInt64(), -42);

  // To double: nearest, ties to even; overflow to infinity.
  const BigInteger two53 = BigInteger::Pow(2, 53);
  // From 2^53 on, doubles are 2 apart. 2^53 + 1 lies midway between 2^53 and 2^53 + 2, and the tie
  // goes to the even mantissa, which is the lower one.
  EXPECT_EQ((two53 + 1).ToDouble(), 9007199254740992.0);
  // Another tie, between 2^53 + 2 and 2^53 + 4, and here the even mantissa is the upper one.
  // Rounding that always went down would pass the check above but not this one.
  EXPECT_EQ((two53 + 3).ToDouble(), 9007199254740996.0);
  EXPECT_EQ((-(two53 + 3)).ToDouble(), -9007199254740996.0);
  EXPECT_EQ(Big(k60Digits).ToDouble(), 1.2345678901234568e59);
  EXPECT_EQ(BigInteger::Pow(2, 1024).ToDouble(), std::numeric_limits<double>::infinity());
  EXPECT_EQ((-BigInteger::Pow(2, 1024)).ToDouble(), -std::numeric_limits<double>::infinity());

  // From double: truncation toward zero, exact for large integral values.
  EXPECT_EQ(BigInteger(2.9), 2);
  EXPECT_EQ(BigInteger(-2.9), -2);
  EXPECT_EQ(BigInteger(-0.5), 0);
  EXPECT_EQ(BigInteger(1e20).ToString(), "100000000000000000000");
  EXPECT_EQ(BigInteger(-1e20).ToString(), "-100000000000000000000");
  EXPECT_EQ(BigInteger(std::ldexp(1.0, 100)), BigInteger::Pow(2, 100));
  // The constructor has no way to report failure, so NaN and infinity become 0. Callers that must
  // tell them from a real zero need TryFromDouble.
  EXPECT_EQ(BigInteger(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(BigInteger(std::numeric_limits<double>::infinity()), 0);
  EXPECT_FALSE(BigInteger::TryFromDouble(std::numeric_limits<double>::quiet_NaN()).has_value());
  EXPECT_FALSE(BigInteger::TryFromDouble(-std::numeric_limits<double>::infinity()).has_value());
  EXPECT_EQ(BigInteger::TryFromDouble(12.75), 12);
}

// Hash containers need equal values to hash alike however they were made, here once by parsing and
// once by arithmetic.
TEST(ValuesBigInteger, EqualValuesHashAlikeAndCopiesAreIndependent) {
  BigInteger parsed = Big(k60Digits);
  BigInteger computed = BigInteger::Pow(10, 59) + Big("23456789012345678901234567890123456789012345678901234567890");
  ASSERT_EQ(parsed, computed);
  EXPECT_EQ(std::hash<BigInteger>()(parsed), std::hash<BigInteger>()(computed));
  EXPECT_NE(std::hash<BigInteger>()(BigInteger(5)), std::hash<BigInteger>()(BigInteger(-5)));
  std::unordered_set<BigInteger> set = {parsed, computed, BigInteger(0), BigInteger(-0)};
  // The four entries are two values: the parsed and computed numbers are equal, and so are the two
  // zeros.
  EXPECT_EQ(set.size(), 2u);

  BigInteger copy = parsed;
  copy += 1;
  // Changing the copy must not show through in the original, whether or not the two share storage.
  EXPECT_EQ(parsed.ToString(), k60Digits);
  BigInteger moved = std::move(copy);
  EXPECT_EQ(copy, 0);  // NOLINT: a moved-from value reads as zero and stays usable
  copy += 3;
  EXPECT_EQ(copy, 3);
  EXPECT_EQ(moved, parsed + 1);
}

// Decimal text round-trips at every size: around the 19-digit chunks and the 64-bit limbs the conversion works
// in, past the largest size it does itself (32 limbs), with signs and leading zeros in the input.
TEST(ValuesBigInteger, DecimalTextIsCanonicalAtEverySize) {
  // Powers of two and ten on either side of the limb and chunk edges, where a lost carry or a
  // missing inner zero would show. In 10^38 + 7 the lower chunk is 7 and must be padded to 19
  // digits.
  const BigInteger two64 = BigInteger::Pow(2, 64);
  const BigInteger ten19 = BigInteger::Pow(10, 19);
  const struct {
    BigInteger value;
    const char* text;
  } fixed[] = {
      {BigInteger(0), "0"},
      {BigInteger(-1), "-1"},
      {two64 - 1, "18446744073709551615"},
      {two64, "18446744073709551616"},
      {ten19 - 1, "9999999999999999999"},
      {ten19, "10000000000000000000"},
      {-(ten19 * ten19), "-100000000000000000000000000000000000000"},
      {ten19 * ten19 + 7, "100000000000000000000000000000000000007"},
  };
  for (const auto& c : fixed) {
    EXPECT_EQ(c.value.ToString(), c.text);
    char buffer[engine::kBigIntegerTextSize];
    EXPECT_EQ(engine::BigIntegerText(c.value, buffer), c.text);
  }

  // The fixed seed gives the same numbers on each run, so a failure can be repeated.
  std::mt19937 random(7);
  // The lengths lie on both sides of one and two 19-digit chunks and of the 2,048-bit limit, with
  // some well past it.
  for (int digits : {1, 18, 19, 20, 38, 39, 40, 300, 616, 617, 618, 700, 1500}) {
    for (int round = 0; round < 20; ++round) {
      std::string text(static_cast<size_t>(digits), '0');
      for (char& d : text) d = static_cast<char>('0' + random() % 10);
      if (round % 3 == 0) text[0] = '0';  // a leading zero drops out
      // Odd rounds are negative and every third has a leading zero, so rounds such as 3 and 9 test
      // both together.
      const bool negative = round % 2 == 1;
      const std::optional<BigInteger> value = BigInteger::TryParse((negative ? "-" : "") + text);
      ASSERT_TRUE(value);
      // For a text of zeros only, the search finds nothing and returns the largest size_t. Taking
      // the smaller of that and the length keeps substr in range and leaves an empty string, which
      // then becomes "0" without a minus.
      std::string canonical = text.substr(std::min(text.find_first_not_of('0'), text.size()));
      if (canonical.empty()) canonical = "0";
      else if (negative) canonical = "-" + canonical;
      EXPECT_EQ(value->ToString(), canonical) << digits;
      // The text in a caller's buffer is the same, up to 2,048 bits (617 digits); past that there is none.
      char buffer[engine::kBigIntegerTextSize];
      const std::string_view written = engine::BigIntegerText(*value, buffer);
      // 2^2048 is about 3.2 * 10^616, so any number of 616 digits fits. With 617 or 618 digits it
      // depends on the value, so for those lengths the buffer form is not checked.
      if (digits <= 616) {
        EXPECT_EQ(written, canonical) << digits;
      }
      if (digits >= 700) {
        EXPECT_TRUE(written.empty()) << digits;
      }
      // And back: the text names the same number.
      EXPECT_EQ(*BigInteger::TryParse(value->ToString()), *value);
    }
  }
  // Carried through arithmetic, across the limb edges.
  BigInteger power = 1;
  std::string expected = "1";
  // Here the number comes from repeated multiplication and not from parsing, so printing is tested
  // without relying on TryParse. 10^700 takes over 2,300 bits, so the loop also passes the 32-limb
  // limit.
  for (int i = 1; i <= 700; ++i) {
    power *= 10;
    expected += '0';
    ASSERT_EQ(power.ToString(), expected) << i;
  }
}
