/*
 * Fixes the arithmetic for scaling a big integer by a float: the factor becomes a whole number of
 * thousandths, the product is taken in BigInteger, and the division cuts towards zero.
 * MultiplyPercent divides by a further hundred.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/base/BigInteger.h"
#include "game/ProjectUtility.h"

namespace {

using engine::BigInteger;
using Kestrune::ProjectUtility;

struct MultiplyCase {
  std::string value;
  float factor;
  std::string product;
  std::string percent;
};

TEST(ProjectUtilityMultiply, FactorKeptToThreeDecimalsAndTruncated) {
  const MultiplyCase cases[] = {
      {"1000", 1.2345f, "1234", "12"},  // 1234.5 thousandths truncated to 1234
      {"1000", 12.5f, "12500", "125"},
      {"999", 1.5f, "1498", "14"},     // 1498.5 truncated
      {"-999", 1.5f, "-1498", "-14"},  // truncation toward zero for negative amounts too
      {"1000", -0.0015f, "-1", "0"},   // -1.5 thousandths truncated to -1
      {"123456789012345678901234567890", 2.0f, "246913578024691357802469135780", "2469135780246913578024691357"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value + " x " + std::to_string(c.factor));
    // Amounts are kept as text because the last one has 30 digits. For 999 x 1.5, 999 * 1500 =
    // 1498500, which over 1000 is 1498 and over 100000 is 14.
    const BigInteger value = *BigInteger::TryParse(c.value);
    EXPECT_EQ(ProjectUtility::Multiply(value, c.factor).ToString(), c.product);
    EXPECT_EQ(ProjectUtility::MultiplyPercent(value, c.factor).ToString(), c.percent);
  }
}

TEST(ProjectUtilityMultiply, FactorsPastTheIntRangeSaturateAndNaNCountsAsZero) {
  EXPECT_EQ(ProjectUtility::ThousandthsOf(3.0e6f), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(ProjectUtility::ThousandthsOf(-3.0e6f), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(ProjectUtility::ThousandthsOf(std::numeric_limits<float>::infinity()), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(ProjectUtility::ThousandthsOf(std::nanf("")), 0);
  EXPECT_EQ(ProjectUtility::Multiply(BigInteger(int64_t{1000}), std::nanf("")).ToString(), "0");
  // The factor would be 3000000000 thousandths, past int32, so it is held at 2147483647, and the
  // product for 1000 is that number rather than three billion.
  EXPECT_EQ(ProjectUtility::Multiply(BigInteger(int64_t{1000}), 3.0e6f).ToString(), "2147483647");
}

}  // namespace
