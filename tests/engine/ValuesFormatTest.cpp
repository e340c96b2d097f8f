/*
 * Checks how numbers, text, dates and spans turn into strings, first one value with one format and
 * then whole strings with numbered placeholders. The single-value tests are tables run by one
 * helper through CompositeFormatter::ToString; the composite tests call Format and also capture
 * the log, since a bad placeholder or format gives a warning and still returns text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ValuesTestSupport.h"
#include "engine/base/BigInteger.h"
#include "engine/base/CompositeFormatter.h"

using engine::BigInteger;
using engine::CompositeFormatter;
using engine::FormatArg;

namespace {

// The value is a FormatArg, so one table can mix integers, floats, big integers, text and dates.
struct ValueCase {
  FormatArg value;
  const char* format;
  const char* expected;
};

// Puts the format in the failure message, because the reported line is the same for all rows.
void ExpectAll(const std::vector<ValueCase>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(CompositeFormatter::ToString(c.value, c.format), c.expected) << "format \"" << c.format << '"';
  }
}

}  // namespace

TEST(ValuesFormat, IntegerDigitsAndGrouping) {
  const BigInteger big = BigInteger::Pow(10, 21);
  const BigInteger seven = 7;
  const BigInteger minus = -BigInteger::Pow(10, 6);
  // The precision of D counts digits without the sign, so -5 with D2 is -05, and it never cuts a
  // longer number. N without a precision gives two decimals. The smallest int64 is a case of its
  // own because its positive counterpart does not fit in the type.
  ExpectAll({
      {5, "D2", "05"},
      {-5, "D2", "-05"},
      {123, "D2", "123"},
      {42, "D4", "0042"},
      {7, "D3", "007"},
      {0, "D3", "000"},
      {seven, "D3", "007"},
      {std::numeric_limits<int64_t>::min(), "D", "-9223372036854775808"},
      {std::numeric_limits<uint64_t>::max(), "", "18446744073709551615"},
      {1234567, "N0", "1,234,567"},
      {-1234567, "N0", "-1,234,567"},
      {999, "N0", "999"},
      {0, "N0", "0"},
      {1234, "N", "1,234.00"},
      {big, "N0", "1,000,000,000,000,000,000,000"},
      {minus, "N0", "-1,000,000"},
      {1234567.5, "N0", "1,234,568"},
      {1234.5678, "N2", "1,234.57"},
      {big, "", "1000000000000000000000"},
  });
}

TEST(ValuesFormat, FixedPointRoundsHalfAwayFromZero) {
  // 1.005 is stored slightly below that value, yet F2 must give 1.01, so rounding has to start
  // from the decimal digits and not from the exact binary value. A negative number that rounds to
  // zero loses its sign.
  ExpectAll({
      {2.5, "F0", "3"},
      {-2.5, "F0", "-3"},
      {3.5, "F0", "4"},
      {0.4, "F0", "0"},
      {-0.4, "F0", "0"},
      {2.25, "F1", "2.3"},
      {1.005, "F2", "1.01"},
      {-0.001, "F2", "0.00"},
      {5, "F2", "5.00"},
      {12.34f, "F1", "12.3"},
      {0.1f, "F2", "0.10"},
      {9.995, "F2", "10.00"},
      {0.000123456789, "F6", "0.000123"},
      {123.456, "F", "123.46"},
      {BigInteger(12), "F1", "12.0"},
      {2.5, "N0", "3"},
  });
}

TEST(ValuesFormat, CustomPatterns) {
  // A 0 prints a digit even where the number has none, while # prints nothing there: 0.5 with
  // "#.##" is .5, and 0 with "#" is empty. Other characters may stand between digits, so 1234 with
  // "##-##" is 12-34, and a percent sign multiplies by 100.
  ExpectAll({
      {5, "00", "05"},
      {123, "00", "123"},
      {5.5, "00", "06"},
      {7, "000", "007"},
      {-7, "000", "-007"},
      {2.5, "0", "3"},
      {12.5, "0.##", "12.5"},
      {12.0, "0.##", "12"},
      {12.345, "0.##", "12.35"},
      {0.004, "0.##", "0"},
      {-0.004, "0.##", "0"},
      {1234.5, "0.##", "1234.5"},
      {0.5, "0.##", "0.5"},
      {12.34567, "0.####", "12.3457"},
      {3.0f, "0.####", "3"},
      {0.05, "0.0", "0.1"},
      {1234567, "#,##0", "1,234,567"},
      {0.25, "0%", "25%"},
      {1234, "##-##", "12-34"},
      {0.5, "#.##", ".5"},
      {0, "#", ""},
      {BigInteger::Pow(10, 20), "0.##", "100000000000000000000"},
      {5, "0 'pts'", "5 pts"},
  });
}

TEST(ValuesFormat, DefaultForms) {
  // With no format a double shows up to 15 significant digits and a float up to 7, which is why
  // 16777216 as a float becomes 1.677722E+07. Bool, text, NaN and infinity ignore a numeric
  // format.
  ExpectAll({
      {0.1, "", "0.1"},
      {1.0 / 3.0, "", "0.333333333333333"},
      {1.0f / 3.0f, "", "0.3333333"},
      {12.5f, "", "12.5"},
      {15.0f, "", "15"},
      {1e15, "", "1E+15"},
      {123456789012345.0, "", "123456789012345"},
      {1.5e-5, "", "1.5E-05"},
      {0.0001, "", "0.0001"},
      {16777216.0f, "", "1.677722E+07"},
      {-0.0, "", "0"},
      {std::numeric_limits<double>::quiet_NaN(), "F2", "NaN"},
      {std::numeric_limits<double>::infinity(), "", "Infinity"},
      {-std::numeric_limits<float>::infinity(), "N0", "-Infinity"},
      {true, "", "True"},
      {false, "D2", "False"},
      {'x', "", "x"},
      {"text", "D2", "text"},
      {engine::DateTime(2024, 5, 1, 13, 45, 7), "HH:mm:ss", "13:45:07"},
      {engine::TimeSpan(0, 1, 2, 3), "", "01:02:03"},
  });
}

TEST(ValuesFormat, CompositeStrings) {
  testsupport::LogCapture log;
  std::string name = "Unit";
  EXPECT_EQ(CompositeFormatter::Format("Stage_{0:D3}", 7), "Stage_007");
  EXPECT_EQ(CompositeFormatter::Format("{0}_{1}", "Class", 103 % 100), "Class_3");
  EXPECT_EQ(CompositeFormatter::Format("{0:0}/{1:0}", 3.6f, 10), "4/10");
  EXPECT_EQ(CompositeFormatter::Format("{1}{0}{1}", name, '|'), "|Unit|");
  // Doubled braces stand for one plain brace; in "{{{0}}}" the outer pairs are text and the inner
  // part is a placeholder.
  EXPECT_EQ(CompositeFormatter::Format("{{0}} {{{0}}}", 5), "{0} {5}");
  // A positive width pads on the left and a negative one on the right. The format is applied
  // first, so 42 with D2 is then padded to three places.
  EXPECT_EQ(CompositeFormatter::Format("[{0,5}] [{1,-5}] [{0,3:D2}]", 42, "ab"), "[   42] [ab   ] [ 42]");
  EXPECT_EQ(CompositeFormatter::Format("ID: {0,-15} | Revenue: {1:F6} | Ready: {2}", "unit_a", 0.0123, true),
            "ID: unit_a          | Revenue: 0.012300 | Ready: True");
  EXPECT_EQ(CompositeFormatter::Format("{0, -4}|", "é"), "é   |") << "width counts characters, not bytes";
  EXPECT_EQ(CompositeFormatter::Format("no placeholders"), "no placeholders");
  // None of the well-formed strings above may log anything.
  EXPECT_EQ(log.lines().size(), 0u);
}

TEST(ValuesFormat, BadPlaceholdersStayInTheTextAndWarn) {
  struct Case {
    const char* format;
    const char* expected;
  };
  // The argument list holds just index 0. Whatever cannot be filled is left as written, and a good
  // placeholder in the same string is still replaced: "{x} {0}" gives "{x} 5".
  const Case cases[] = {
      {"{0} and {1}", "5 and {1}"},
      {"{2:D2}!", "{2:D2}!"},
      {"{1,4}", "{1,4}"},
      {"a { b", "a { b"},
      {"a } b", "a } b"},
      {"{x} {0}", "{x} 5"},
      {"{0", "{0"},
      {"{0,}", "{0,}"},
      {"{0:D2", "{0:D2"},
  };
  for (const auto& c : cases) {
    // Created anew in the loop so that the counts belong to one case.
    testsupport::LogCapture log;
    EXPECT_EQ(CompositeFormatter::Format(c.format, 5), c.expected) << c.format;
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1) << c.format;
    EXPECT_EQ(log.Count(engine::LogType::Error), 0) << "an error line would hold back the save backup";
  }
  testsupport::LogCapture log;
  // Here the placeholder is sound but the format does not suit the value, so the value prints in
  // its default form. The two calls share one capture, hence two warnings below.
  EXPECT_EQ(CompositeFormatter::Format("{0:D2}", 1.5), "1.5");
  EXPECT_EQ(CompositeFormatter::Format("{0:Q}", 5), "5");
  EXPECT_EQ(log.Count(engine::LogType::Warning), 2);
}
