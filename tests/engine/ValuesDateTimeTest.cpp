/*
 * Checks DateTime and TimeSpan arithmetic, formatting and parsing, then conversion between
 * universal and local time and the replaceable source of "now". The plain tests work on fixed
 * values and do not depend on the machine's zone. Those built on the fixture change two pieces of
 * process-wide state, the TZ variable and the installed DeviceClock, so the fixture puts both back
 * after a test. Equality of two DateTime values looks at ticks and not at the kind, which is why
 * the kind is checked on a line of its own wherever it matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "ValuesTestSupport.h"
#include "engine/base/DateTime.h"
#include "engine/base/DeviceClock.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::DayOfWeek;
using engine::DeviceClock;
using engine::ManualDeviceClock;
using engine::TimeSpan;

namespace {

// Runs a test in a given time zone (a POSIX TZ rule, so no zone database is needed) and puts the old one back.
class ValuesLocalTime : public ::testing::Test {
 protected:
  // Copies the old TZ value into a string, because the pointer from getenv may no longer be valid
  // once setenv changes the variable.
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    if (tz) saved_ = tz;
    // Starts from the system clock, whatever an earlier test in the same process installed.
    DeviceClock::Set(nullptr);
  }
  void TearDown() override {
    // A variable that was unset before has to be removed again: an empty TZ is a setting of its
    // own and not the same as none.
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
    // The C library keeps the zone rules it has read, so changing the variable must be followed by
    // tzset here and in Zone.
    tzset();
    DeviceClock::Set(nullptr);
  }
  // Switches the whole process to the rule at once; a test may call it again midway to move to
  // another zone.
  static void Zone(const char* rule) {
    setenv("TZ", rule, 1);
    tzset();
  }
  static DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return DateTime(y, mo, d, h, mi, s, 0, DateTimeKind::Utc);
  }
  static DateTime Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return DateTime(y, mo, d, h, mi, s, 0, DateTimeKind::Local);
  }

  // Empty means TZ was not set when the test began.
  std::optional<std::string> saved_;
};

// POSIX rules count the offset westwards, so -9 means nine hours ahead of universal time.
constexpr const char* kSeoul = "KST-9";
// Five hours behind in winter. Summer time runs from the second Sunday of March to the first
// Sunday of November, by default one hour ahead and changing at 02:00.
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";

}  // namespace

// Checks the conversion both ways: parts to ticks, then the same ticks back to parts, weekday and
// day of the year. A tick is 100 ns, so a day has 864,000,000,000 of them; 31 December of year 1
// is 364 days after the start, which gives 314,496,000,000,000.
TEST(ValuesDateTime, TicksAndPartsAgree) {
  struct Case {
    int y, mo, d, h, mi, s, ms;
    int64_t ticks;
    DayOfWeek weekday;
    int dayOfYear;
  };
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, 0, 0, DayOfWeek::Monday, 1},
      {1, 12, 31, 0, 0, 0, 0, 314'496'000'000'000, DayOfWeek::Monday, 365},
      {1970, 1, 1, 0, 0, 0, 0, 621'355'968'000'000'000, DayOfWeek::Thursday, 1},
      {2000, 2, 29, 12, 34, 56, 789, 630'874'244'967'890'000, DayOfWeek::Tuesday, 60},
      {2026, 12, 18, 8, 32, 8, 0, 639'331'795'280'000'000, DayOfWeek::Friday, 352},
      {9999, 12, 31, 23, 59, 59, 999, 3'155'378'975'999'990'000, DayOfWeek::Friday, 365},
  };
  for (const auto& c : cases) {
    DateTime v(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
    EXPECT_EQ(v.Ticks(), c.ticks) << c.y << "-" << c.mo << "-" << c.d;
    DateTime back(c.ticks);
    EXPECT_EQ(back.Year(), c.y);
    EXPECT_EQ(back.Month(), c.mo);
    EXPECT_EQ(back.Day(), c.d);
    EXPECT_EQ(back.Hour(), c.h);
    EXPECT_EQ(back.Minute(), c.mi);
    EXPECT_EQ(back.Second(), c.s);
    EXPECT_EQ(back.Millisecond(), c.ms);
    EXPECT_EQ(back.DayOfWeek(), c.weekday) << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_EQ(back.DayOfYear(), c.dayOfYear);
  }
}

// Covers the leap year rule (1900 divides by 100 but not by 400, so it has no 29 February, while
// 2000 has one) and the limits of the year, month, day and hour.
TEST(ValuesDateTime, RejectsDatesThatDoNotExist) {
  EXPECT_FALSE(DateTime::FromParts(2023, 2, 29).has_value());
  EXPECT_TRUE(DateTime::FromParts(2024, 2, 29).has_value());
  EXPECT_FALSE(DateTime::FromParts(1900, 2, 29).has_value());
  EXPECT_TRUE(DateTime::FromParts(2000, 2, 29).has_value());
  EXPECT_FALSE(DateTime::FromParts(2024, 13, 1).has_value());
  EXPECT_FALSE(DateTime::FromParts(2024, 4, 31).has_value());
  EXPECT_FALSE(DateTime::FromParts(2024, 1, 1, 24).has_value());
  EXPECT_FALSE(DateTime::FromParts(0, 1, 1).has_value());
  EXPECT_FALSE(DateTime::FromParts(10000, 1, 1).has_value());

  testsupport::LogCapture log;
  // FromParts can answer with an empty optional but a constructor cannot, so it falls back to the
  // minimum value and logs one warning.
  DateTime bad(2023, 2, 29);
  EXPECT_EQ(bad, DateTime::MinValue());
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST(ValuesDateTime, AddsSpansAndCalendarUnits) {
  const DateTime start(2024, 1, 31, 23, 59, 59);
  EXPECT_EQ(start.AddSeconds(1), DateTime(2024, 2, 1));
  // A day the target month lacks is pulled back to that month's last day: 31 January plus one
  // month is the 29th in 2024, and plus 13 months the 28th in 2025. The time of day stays.
  EXPECT_EQ(start.AddMonths(1), DateTime(2024, 2, 29, 23, 59, 59));
  EXPECT_EQ(start.AddMonths(13), DateTime(2025, 2, 28, 23, 59, 59));
  EXPECT_EQ(DateTime(2023, 3, 31).AddMonths(-1), DateTime(2023, 2, 28));
  EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
  EXPECT_EQ(DateTime(2024, 1, 10).AddMonths(-12 * 3), DateTime(2021, 1, 10));
  EXPECT_EQ(DateTime(2024, 3, 1).AddDays(-1), DateTime(2024, 2, 29));
  EXPECT_EQ(DateTime(2024, 3, 1).AddHours(1.5), DateTime(2024, 3, 1, 1, 30, 0));

  // Fractional units round to whole milliseconds.
  const DateTime base(2024, 5, 1);
  EXPECT_EQ((base.AddSeconds(0.0004) - base).Ticks(), 0);
  // 1.0005 s is 1000.5 ms, which rounds up to 1001 ms or 10,010,000 ticks. In the next line -1.5
  // ms becomes -2 ms, so halves go away from zero.
  EXPECT_EQ((base.AddSeconds(1.0005) - base).Ticks(), 10'010'000);
  EXPECT_EQ((base.AddSeconds(-0.0015) - base).Ticks(), -20'000);
  // Ticks are added exactly, without the rounding to milliseconds.
  EXPECT_EQ((base.AddTicks(7) - base).Ticks(), 7);

  // Differences are spans; the kind does not take part.
  TimeSpan d = DateTime(2024, 5, 2, 1, 2, 3) - DateTime(2024, 5, 1);
  EXPECT_EQ(d.Days(), 1);
  EXPECT_EQ(d.Hours(), 1);
  EXPECT_EQ(d.Minutes(), 2);
  EXPECT_EQ(d.Seconds(), 3);
  // The total covers the whole span, 86,400 + 3,600 + 120 + 3 seconds, while Seconds() above gives
  // just the last part.
  EXPECT_DOUBLE_EQ(d.TotalSeconds(), 90'123.0);
  EXPECT_EQ(DateTime(5, DateTimeKind::Utc), DateTime(5, DateTimeKind::Local));
  // The parts of a negative span cut towards zero and carry the sign: -90 s is -1 minute and -30
  // seconds, not -2 minutes and +30.
  EXPECT_EQ(TimeSpan::FromSeconds(-90).Minutes(), -1);
  EXPECT_EQ(TimeSpan::FromSeconds(-90).Seconds(), -30);

  // The range's ends hold.
  EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
  EXPECT_EQ(DateTime::MinValue().AddSeconds(-1), DateTime::MinValue());
  EXPECT_EQ(DateTime(9999, 12, 1).AddMonths(1), DateTime::MaxValue());
  // The sum would not fit in 64 bits, so the limit has to be applied without first overflowing.
  EXPECT_EQ(DateTime::MaxValue().AddTicks(std::numeric_limits<int64_t>::max()), DateTime::MaxValue());
}

TEST(ValuesDateTime, SpansPrintInTheConstantForm) {
  // The fraction has seven digits because its last digit is one tick; it is left out when it is
  // zero, as in the next two lines.
  EXPECT_EQ(TimeSpan(1, 2, 3, 4, 500).ToString(), "1.02:03:04.5000000");
  EXPECT_EQ(TimeSpan::FromSeconds(-30).ToString(), "-00:00:30");
  EXPECT_EQ(TimeSpan().ToString(), "00:00:00");
  EXPECT_EQ(TimeSpan(7).ToString(), "00:00:00.0000007");
  // A double that has no matching tick count still gives a defined span: NaN becomes zero, and a
  // value too large stops at the largest tick count.
  EXPECT_EQ(TimeSpan::FromSeconds(std::numeric_limits<double>::quiet_NaN()), TimeSpan());
  EXPECT_EQ(TimeSpan::FromDays(1e300).Ticks(), std::numeric_limits<int64_t>::max());
}

TEST(ValuesDateTime, FormatsTheGamesPatterns) {
  const DateTime v(2024, 5, 1, 13, 45, 7, 80);
  const DateTime morning(2024, 12, 8, 0, 5, 9);
  struct Case {
    DateTime value;
    const char* pattern;
    const char* expected;
  };
  // A pattern of one letter is a standard format, so "d" gives the whole date while "%d" gives the
  // day number alone. FFF drops trailing zeros (80 ms prints as .08) and, when nothing remains,
  // the point before it too. A backslash or quotes make letters plain text.
  const Case cases[] = {
      {v, "HH:mm:ss", "13:45:07"},
      {v, "yyyy-MM-dd", "2024-05-01"},
      {v, "MM/dd/yyyy HH:mm:ss", "05/01/2024 13:45:07"},
      {v, "yyyy-MM-dd_HH-mm-ss", "2024-05-01_13-45-07"},
      {v, "ddd, dd MMM yyyy HH:mm:ss 'GMT'", "Wed, 01 May 2024 13:45:07 GMT"},
      {v, "dddd d MMMM yy", "Wednesday 1 May 24"},
      {v, "h:mm tt", "1:45 PM"},
      {morning, "hh:mm t", "12:05 A"},
      {morning, "H:m:s", "0:5:9"},
      {v, "HH:mm:ss.fff", "13:45:07.080"},
      {v, "HH:mm:ss.FFF", "13:45:07.08"},
      {morning, "HH:mm:ss.FFF", "00:05:09"},
      {v, "\\H\\H HH 'in' \"quotes\"", "HH 13 in quotes"},
      {v, "%d", "1"},
      {v, "d", "05/01/2024"},
      {v, "G", "05/01/2024 13:45:07"},
      {v, "", "05/01/2024 13:45:07"},
      {v, "T", "13:45:07"},
      {v, "s", "2024-05-01T13:45:07"},
      {DateTime(2024, 5, 1, 13, 45, 7, 80, DateTimeKind::Utc), "o", "2024-05-01T13:45:07.0800000Z"},
      {DateTime(2024, 5, 1, 13, 45, 7, 0, DateTimeKind::Utc), "r", "Wed, 01 May 2024 13:45:07 GMT"},
      {DateTime(33, 1, 1), "yyyy yyyyy", "0033 00033"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.ToString(c.pattern), c.expected) << c.pattern;
  EXPECT_EQ(v.ToString(), "05/01/2024 13:45:07");
}

TEST(ValuesDateTime, ParsesExactPatterns) {
  const char* rfc = "ddd, dd MMM yyyy HH:mm:ss 'GMT'";
  auto parsed = DateTime::TryParseExact("Fri, 18 Dec 2026 08:32:08 GMT", rfc);
  // Stops the test here on failure, because the lines below dereference the optional.
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, DateTime(2026, 12, 18, 8, 32, 8));
  // The quoted 'GMT' is matched as plain text and says nothing about the zone, so the kind stays
  // unspecified.
  EXPECT_EQ(parsed->Kind(), DateTimeKind::Unspecified);

  const char* rejected[] = {
      "Thu, 18 Dec 2026 08:32:08 GMT",   // wrong weekday for the date
      "18 Dec 2026 08:32:08 GMT",        // no weekday
      "Fri, 18 Dec 2026 8:32:08 GMT",    // HH needs two digits
      "Fri, 18 Dec 2026 08:32:08 GMT ",  // trailing text
      "Fri, 18 Foo 2026 08:32:08 GMT",
      "Sat, 31 Feb 2026 08:32:08 GMT",  // no such day
      "Fri, 18 Dec 2026 24:00:00 GMT",
      "",
  };
  for (const char* text : rejected) EXPECT_FALSE(DateTime::TryParseExact(text, rfc).has_value()) << text;

  EXPECT_EQ(DateTime::TryParseExact("12/25/2024 3:04:05 PM", "MM/dd/yyyy h:mm:ss tt"),
            DateTime(2024, 12, 25, 15, 4, 5));
  // The am/pm mark is accepted in either case, and 12 am is hour 0; in the check above, 3 PM
  // becomes 15.
  EXPECT_EQ(DateTime::TryParseExact("12/25/2024 12:04:05 am", "MM/dd/yyyy h:mm:ss tt"), DateTime(2024, 12, 25, 0, 4, 5));
  // FFF takes fewer than three digits and reads them as a fraction, so .08 is 80 ms and not 8.
  EXPECT_EQ(DateTime::TryParseExact("2024-05-01 13:45:07.08", "yyyy-MM-dd HH:mm:ss.FFF"),
            DateTime(2024, 5, 1, 13, 45, 7, 80));
  EXPECT_EQ(DateTime::TryParseExact("Monday, 06 May 2024", "dddd, dd MMMM yyyy"), DateTime(2024, 5, 6));
  EXPECT_EQ(DateTime::TryParseExact("05/06/24", "MM/dd/yy"), DateTime(2024, 5, 6));
  EXPECT_FALSE(DateTime::TryParseExact("13/06/2024", "MM/dd/yyyy").has_value());
}

TEST_F(ValuesLocalTime, ConvertsThroughTheMachinesTimeZone) {
  Zone(kSeoul);
  DateTime utc = Utc(2026, 12, 18, 8, 32, 8);
  DateTime local = utc.ToLocalTime();
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  EXPECT_EQ(local, DateTime(2026, 12, 18, 17, 32, 8));
  EXPECT_EQ(local.ToUniversalTime(), utc);
  EXPECT_EQ(local.ToUniversalTime().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(local.ToLocalTime(), local) << "a local time is not converted twice";
  // The percent sign keeps a lone K from being read as a standard format.
  EXPECT_EQ(local.ToString("%K"), "+09:00");
  EXPECT_EQ(utc.ToString("HH:mmK"), "08:32Z");
  EXPECT_EQ(local.ToString("zz"), "+09");

  Zone(kNewYork);
  EXPECT_EQ(Utc(2024, 7, 1, 12).ToLocalTime(), DateTime(2024, 7, 1, 8)) << "summer time, -4 h";
  EXPECT_EQ(Utc(2024, 1, 15, 12).ToLocalTime(), DateTime(2024, 1, 15, 7)) << "standard time, -5 h";
  // Unspecified counts as universal for ToLocalTime and as local for ToUniversalTime.
  EXPECT_EQ(DateTime(2024, 1, 15, 12).ToLocalTime(), DateTime(2024, 1, 15, 7));
  // The same pair of times as the line above, read the other way.
  EXPECT_EQ(DateTime(2024, 1, 15, 7).ToUniversalTime(), DateTime(2024, 1, 15, 12));
  // 01:30 on 3 November 2024 happens twice: read as standard time.
  EXPECT_EQ(Local(2024, 11, 3, 1, 30).ToUniversalTime(), Utc(2024, 11, 3, 6, 30));
  // 02:30 on 10 March 2024 never happens: read with the offset before the change.
  EXPECT_EQ(Local(2024, 3, 10, 2, 30).ToUniversalTime(), Utc(2024, 3, 10, 7, 30));
  // 03:30 is already summer time (-4 h), so it names the same instant as the skipped 02:30 read
  // with -5 h: both are 07:30 universal.
  EXPECT_EQ(Local(2024, 3, 10, 3, 30).ToUniversalTime(), Utc(2024, 3, 10, 7, 30));
}

TEST_F(ValuesLocalTime, TicksSurviveTheTripToLocalTimeAndBack) {
  Zone(kNewYork);
  DateTime utc = Utc(2024, 1, 1);
  for (int i = 0; i < 1500; ++i) {
    // Steps of 433 minutes shift the minute by 13 each time, so many different times of day are
    // tried. 1500 steps cover about 451 days, from January 2024 into March 2025, and so cross two
    // changes in March and one in November.
    utc = utc.AddMinutes(7 * 60 + 13);
    DateTime local = utc.ToLocalTime();
    DateTime back = local.ToUniversalTime();
    // Only the repeated hour in November reads differently: it comes back as standard time.
    bool repeated = local.Month() == 11 && local.Day() == 3 && local.Hour() == 1;
    if (!repeated) {
      EXPECT_EQ(back, utc) << utc.ToString("o");
    }
  }
}

TEST_F(ValuesLocalTime, NowComesFromTheInstalledDeviceClock) {
  auto clock = std::make_shared<ManualDeviceClock>(Utc(2026, 12, 18, 8, 32, 8));
  // A fixed offset makes the local results independent of the machine's TZ.
  clock->SetFixedOffset(TimeSpan(9, 0, 0));
  DeviceClock::Set(clock);
  EXPECT_EQ(DateTime::UtcNow(), Utc(2026, 12, 18, 8, 32, 8));
  EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(DateTime::Now(), DateTime(2026, 12, 18, 17, 32, 8));
  EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
  EXPECT_EQ(DateTime::Today(), DateTime(2026, 12, 18));
  clock->Advance(TimeSpan(7, 0, 0));
  // 17:32 plus 7 hours passes local midnight, though the universal date is still the 18th.
  EXPECT_EQ(DateTime::Now(), DateTime(2026, 12, 19, 0, 32, 8));
  EXPECT_EQ(DateTime::Now().DayOfWeek(), DayOfWeek::Saturday);

  // Without a fixed offset the clock keeps the machine's zone rules.
  Zone(kNewYork);
  clock->UseSystemTimeZone();
  clock->SetLocalNow(Local(2024, 7, 4, 9));
  // 4 July is in summer time, so 9:00 local is 13:00 universal.
  EXPECT_EQ(DateTime::UtcNow(), Utc(2024, 7, 4, 13));
  EXPECT_EQ(DateTime::Now(), DateTime(2024, 7, 4, 9));

  DeviceClock::Set(nullptr);
  const int64_t systemNow = DateTime::UtcNow().Ticks();
  const int64_t realNow = DateTime::UnixEpochTicks + static_cast<int64_t>(std::time(nullptr)) * TimeSpan::TicksPerSecond;
  // The tolerance covers time() cutting off the fraction of a second and the delay between the two
  // readings.
  EXPECT_LT(std::abs(systemNow - realNow), 5 * TimeSpan::TicksPerSecond);
}
