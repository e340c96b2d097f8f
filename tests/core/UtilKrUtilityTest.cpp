/*
 * Checks KrUtility's helpers for activation, money text, Unix time, random picks, colours, angles,
 * line crossings and deep copies. Many tests walk a table of inputs and expected results, with
 * SCOPED_TRACE naming the row that failed. The activation tests create their own HeadlessHost
 * before any object. The device clock and the random seed are shared by the whole process, so the
 * local time test takes its clock out again and the random tests set a seed before they draw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "core/util/KrUtility.h"
#include "engine/base/BigInteger.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using engine::Vector2;
using engine::Vector3;

// Needed because the amounts go far beyond 64 bits, which end a little above 9.2 * 10^18.
BigInteger TenTo(uint32_t exponent) { return BigInteger::Pow(10, exponent); }

// Counts how often the object is switched on and off.
class ActivationProbe : public engine::Behaviour {
  ENGINE_TYPE(ActivationProbe, engine::Behaviour)
 public:
  int enables = 0;
  int disables = 0;

 protected:
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};

TEST(UtilSetActiveCheck, ActsOnlyWhenTheOwnFlagDiffers) {
  engine::HeadlessHost host;
  engine::GameObject* parent = engine::GameObject::Create("Parent");
  engine::GameObject* child = engine::GameObject::Create("Child", parent->transform());
  auto* probe = child->AddComponent<ActivationProbe>();
  // Adding the probe to an active object already enables it once, so 1 is the base for the counts
  // below.
  ASSERT_EQ(probe->enables, 1);

  KrUtility::SetActiveCheck(child, true);
  EXPECT_EQ(probe->enables, 1);
  KrUtility::SetActiveCheck(child, false);
  // The second call finds the flag already false, so the disable count stays at 1.
  KrUtility::SetActiveCheck(child, false);
  EXPECT_FALSE(child->activeSelf());
  EXPECT_EQ(probe->disables, 1);

  // The own flag decides, not the hierarchy: a child shown under a hidden parent is set even though it stays
  // inactive in the hierarchy.
  KrUtility::SetActiveCheck(parent, false);
  KrUtility::SetActiveCheck(probe, true);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
}

TEST(UtilSetActiveCheck, IgnoresMissingAndDestroyedTargets) {
  engine::HeadlessHost host;
  // The casts choose between the object and the component overload, which a bare nullptr could not
  // do.
  KrUtility::SetActiveCheck(static_cast<engine::GameObject*>(nullptr), true);
  KrUtility::SetActiveCheck(static_cast<engine::Component*>(nullptr), false);

  engine::GameObject* go = engine::GameObject::Create("Gone");
  auto* probe = go->AddComponent<ActivationProbe>();
  // Both references are taken while the targets are alive, so the calls below meet references that
  // have gone stale, besides the raw pointers.
  engine::Ref<engine::GameObject> ref(go);
  engine::Ref<ActivationProbe> probeRef(probe);
  engine::DestroyImmediate(go);
  // Still within the frame, so the memory is there; the calls must not touch it.
  KrUtility::SetActiveCheck(go, false);
  KrUtility::SetActiveCheck(probe, false);
  KrUtility::SetActiveCheck(ref, false);
  KrUtility::SetActiveCheck(probeRef, false);
  EXPECT_EQ(probe->disables, 1);  // only the one from being destroyed

  // A destroyed component on a live object leaves the object alone.
  engine::GameObject* keeper = engine::GameObject::Create("Keeper");
  auto* gone = keeper->AddComponent<ActivationProbe>();
  engine::DestroyImmediate(gone);
  // The component overload would reach its object through the component, so it has to notice that
  // the component is gone even though keeper is alive.
  KrUtility::SetActiveCheck(gone, false);
  EXPECT_TRUE(keeper->activeSelf());
}

// The short form cuts to one decimal and keeps a zero: 1050 gives 1.0k. The long form rounds to
// two decimals and drops trailing zeros: 1050 gives 1.05k, and 1999 is 1.999, so 2k.
struct MoneyRow {
  BigInteger amount;
  const char* shortForm;
  const char* longForm;
};

TEST(UtilMoney, EveryExampleRowInBothForms) {
  // The unit is chosen before rounding, so 999'999 becomes 1000k in the long form and not 1m.
  // After t the suffix is two letters, counted from aa at 10^15 in steps of 10^3: 10^90 is step
  // 25, az, and 10^93 is step 26, ba.
  const std::vector<MoneyRow> rows = {
      {999, "999", "999"},
      {1000, "1.0k", "1k"},
      {1050, "1.0k", "1.05k"},
      {1234, "1.2k", "1.23k"},
      {1999, "1.9k", "2k"},
      {999'999, "999.9k", "1000k"},
      {1'000'000, "1.0m", "1m"},
      {999'999'999, "999.9m", "1000m"},
      {1'500'000'000, "1.5b", "1.5b"},
      {TenTo(12), "1.0t", "1t"},
      {TenTo(15), "1.0aa", "1aa"},
      {TenTo(18), "1.0ab", "1ab"},
      {TenTo(90), "1.0az", "1az"},
      {TenTo(93), "1.0ba", "1ba"},
  };
  for (const MoneyRow& row : rows) {
    SCOPED_TRACE(row.amount.ToString());
    EXPECT_EQ(KrUtility::CalculateMoneyToStringKMBT(row.amount, true), row.shortForm);
    EXPECT_EQ(KrUtility::CalculateMoneyToStringKMBT(row.amount, false), row.longForm);
    // The two named functions must agree with the flag: short is true, long is false.
    EXPECT_EQ(KrUtility::CalculateMoneyToShortString(row.amount), row.shortForm);
    EXPECT_EQ(KrUtility::CalculateMoneyToString(row.amount), row.longForm);
  }
}

TEST(UtilMoney, PastTheLastSuffixTheNumberGrowsInFrontOfZz) {
  // By the same count zz is step 675, at 15 + 3 * 675 = 2040. Multiples of lastUnit are therefore
  // thousandths of a zz: 1'234'567 of them are 1234.567zz, cut to 1234.5 and rounded to 1234.57.
  const BigInteger lastUnit = TenTo(2037);  // the divisor of the "zz" range, 10^2040 and up
  const std::vector<MoneyRow> rows = {
      {TenTo(2037), "1.0zy", "1zy"},
      {TenTo(2040), "1.0zz", "1zz"},
      {TenTo(2043) - BigInteger(1), "999.9zz", "1000zz"},
      {TenTo(2043), "1000.0zz", "1000zz"},
      {BigInteger(1'234'567) * lastUnit, "1234.5zz", "1234.57zz"},
      {BigInteger(1'000'999) * lastUnit, "1000.9zz", "1001zz"},
      {BigInteger(2'500'050) * lastUnit, "2500.0zz", "2500.05zz"},
  };
  for (const MoneyRow& row : rows) {
    // Traces the number of digits, as the amounts themselves run to more than two thousand.
    SCOPED_TRACE(row.amount.ToString().size());
    EXPECT_EQ(KrUtility::CalculateMoneyToStringKMBT(row.amount, true), row.shortForm);
    EXPECT_EQ(KrUtility::CalculateMoneyToStringKMBT(row.amount, false), row.longForm);
  }
  // Far past the edge the text is still digits, one point and "zz": 10^3000 is 10^960 thousands of zz.
  const std::string huge = KrUtility::CalculateMoneyToShortString(TenTo(3000));
  EXPECT_EQ(huge, "1" + std::string(960, '0') + ".0zz");
  EXPECT_EQ(KrUtility::CalculateMoneyToString(TenTo(3000)), "1" + std::string(960, '0') + "zz");
  // std::isdigit is undefined for negative values other than EOF, and a plain char may be
  // negative, hence the cast.
  for (char c : huge) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'z') << int(c);
}

TEST(UtilMoney, SmallAndNegativeAmountsArePlainDigits) {
  // The sign decides, not the size: -5'000'000 and even -10^40 get no suffix.
  for (const BigInteger& amount : {BigInteger(0), BigInteger(7), BigInteger(-1), BigInteger(-1000),
                                   BigInteger(-5'000'000), -TenTo(40)}) {
    SCOPED_TRACE(amount.ToString());
    EXPECT_EQ(KrUtility::CalculateMoneyToShortString(amount), amount.ToString());
    EXPECT_EQ(KrUtility::CalculateMoneyToString(amount), amount.ToString());
  }
}

TEST(UtilMoney, UnitsBetweenTheExamples) {
  // Three integer digits before the suffix; the remainder below the shown unit is dropped, not rounded.
  EXPECT_EQ(KrUtility::CalculateMoneyToShortString(BigInteger(12'345'678)), "12.3m");
  // 12'345'678 is 12.345678m, cut to 12.3 in the short form but rounded to 12.35 in the long one.
  EXPECT_EQ(KrUtility::CalculateMoneyToString(BigInteger(12'345'678)), "12.35m");
  EXPECT_EQ(KrUtility::CalculateMoneyToShortString(TenTo(17) * 3 + 999), "300.0aa");
  EXPECT_EQ(KrUtility::CalculateMoneyToString(TenTo(16) * 5), "50aa");
  // The last one-letter unit and the first two-letter one after it, and the end of the first letter's run.
  EXPECT_EQ(KrUtility::CalculateMoneyToString(TenTo(14) * 9), "900t");
  // 25 * 10^89 is 2.5 * 10^90, still az; the next line's 10^96 is step 27, which is bb.
  EXPECT_EQ(KrUtility::CalculateMoneyToString(TenTo(89) * 25), "2.5az");
  EXPECT_EQ(KrUtility::CalculateMoneyToString(TenTo(96)), "1bb");
}

TEST(UtilUnixTime, ConvertsBothWays) {
  const engine::DateTime epoch = KrUtility::ConvertFromUnixTimestamp(0, false);
  EXPECT_EQ(epoch, engine::DateTime(1970, 1, 1, 0, 0, 0, 0, engine::DateTimeKind::Utc));
  EXPECT_EQ(epoch.Kind(), engine::DateTimeKind::Utc);

  const engine::DateTime t = KrUtility::ConvertFromUnixTimestamp(1'700'000'000.25, false);
  EXPECT_EQ(t, engine::DateTime(2023, 11, 14, 22, 13, 20, 250, engine::DateTimeKind::Utc));
  // The quarter second that became 250 milliseconds above is dropped on the way back.
  EXPECT_EQ(KrUtility::ConvertToUnixTimestamp(t), 1'700'000'000.0);  // whole seconds, rounded down
  // Rounding down goes towards the past, not towards zero: -1.5 gives -2, where truncation would
  // give -1.
  EXPECT_EQ(KrUtility::ConvertToUnixTimestamp(KrUtility::ConvertFromUnixTimestamp(-1.5, false)), -2.0);
}

TEST(UtilUnixTime, LocalTimesGoThroughTheDeviceZone) {
  auto clock = std::make_shared<engine::ManualDeviceClock>();
  clock->SetFixedOffset(engine::TimeSpan::FromHours(9));
  engine::DeviceClock::Set(clock);
  // 3600 seconds is 01:00 UTC, and the zone's 9 hours make it 10:00 local.
  const engine::DateTime local = KrUtility::ConvertFromUnixTimestamp(3600, true);
  EXPECT_EQ(local.Kind(), engine::DateTimeKind::Local);
  EXPECT_EQ(local, engine::DateTime(1970, 1, 1, 10, 0, 0));
  EXPECT_EQ(KrUtility::ConvertToUnixTimestamp(local), 3600.0);
  // An unspecified time is read as local time.
  EXPECT_EQ(KrUtility::ConvertToUnixTimestamp(engine::DateTime(1970, 1, 1, 9, 0, 0)), 0.0);
  // Without this, later tests in the same process would still read the time zone nine hours ahead.
  engine::DeviceClock::Set(nullptr);
}

TEST(UtilRandomPicks, DistinctValuesFromTheRange) {
  engine::Random::SetDefaultSeed(42);
  // A minimum above the maximum, or a count of zero, gives an empty list.
  EXPECT_TRUE(KrUtility::GetRandListExceptDuplication(3, 1, 2).empty());
  EXPECT_TRUE(KrUtility::GetRandListExceptDuplication(1, 5, 0).empty());

  // Both ends belong to the range, so 1 to 5 holds five values. Asking for 10 is capped at those
  // five, each coming out once in some order.
  std::vector<int> all = KrUtility::GetRandListExceptDuplication(1, 5, 10);
  ASSERT_EQ(all.size(), 5u);
  std::vector<int> sorted = all;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5}));

  for (int round = 0; round < 200; ++round) {
    std::vector<int> picks = KrUtility::GetRandListExceptDuplication(-3, 6, 4);
    ASSERT_EQ(picks.size(), 4u);
    // Sorting puts equal values side by side, where adjacent_find can see them, and makes front
    // and back the smallest and largest pick.
    std::sort(picks.begin(), picks.end());
    EXPECT_EQ(std::adjacent_find(picks.begin(), picks.end()), picks.end());
    EXPECT_GE(picks.front(), -3);
    EXPECT_LE(picks.back(), 6);
  }
}

TEST(UtilRandomPicks, FollowTheEngineSeedAndEmptyTheCallersList) {
  engine::Random::SetDefaultSeed(7);
  // The same seed must give the same picks in the same order, which shows that the draw uses the
  // engine's generator.
  std::vector<int> first = KrUtility::GetRandListExceptDuplication(0, 99, 10);
  engine::Random::SetDefaultSeed(7);
  EXPECT_EQ(KrUtility::GetRandListExceptDuplication(0, 99, 10), first);

  std::vector<int> list{10, 20, 30, 40};
  std::vector<int> picks = KrUtility::GetRandListExceptDuplication(list, 2);
  // The caller's list is emptied completely, though only two of its four values were asked for.
  EXPECT_TRUE(list.empty());
  ASSERT_EQ(picks.size(), 2u);
  EXPECT_NE(picks[0], picks[1]);
  for (int p : picks) EXPECT_TRUE(p == 10 || p == 20 || p == 30 || p == 40);

  // Every value comes out in every position: the draw is uniform, not biased to the list's order.
  std::vector<int> firstPickCounts(4, 0);
  for (int round = 0; round < 400; ++round) {
    // Built afresh each round because the call empties it. One pick from four values gives one
    // element, so index 0 exists.
    std::vector<int> four{0, 1, 2, 3};
    ++firstPickCounts[static_cast<size_t>(KrUtility::GetRandListExceptDuplication(four, 1)[0])];
  }
  // An even draw gives about 100 for each value in 400 rounds. The bound of 50 leaves wide room
  // for chance but fails if a value is clearly neglected.
  for (int count : firstPickCounts) EXPECT_GT(count, 50);
}

TEST(UtilColor, ParsesHtmlColours) {
  struct Row {
    const char* code;
    bool symbol;
    engine::Color expected;
  };
  // With symbol true the text is parsed as it stands; with false a # is put in front first. Short
  // forms double each digit, so f80 reads as ff8800 and its 88 is 136. Without alpha digits the
  // colour is opaque. Names are matched in any case, as Grey shows.
  const Row rows[] = {
      {"#FF0000", true, {1, 0, 0, 1}},
      {"00FF0080", false, {0, 1, 0, 128.0f / 255.0f}},
      {"#f80", true, {1, 136.0f / 255.0f, 0, 1}},
      {"f808", false, {1, 136.0f / 255.0f, 0, 136.0f / 255.0f}},
      {"#1A2b3C", true, {26.0f / 255.0f, 43.0f / 255.0f, 60.0f / 255.0f, 1}},
      {"red", true, {1, 0, 0, 1}},
      {"Grey", true, {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    engine::Color c = KrUtility::ConvertColorHexToRGB(row.code, row.symbol);
    EXPECT_FLOAT_EQ(c.r, row.expected.r);
    EXPECT_FLOAT_EQ(c.g, row.expected.g);
    EXPECT_FLOAT_EQ(c.b, row.expected.b);
    EXPECT_FLOAT_EQ(c.a, row.expected.a);
  }
}

TEST(UtilColor, TextThatIsNoColourGivesTransparentBlack) {
  // These fail for different reasons: no digits, a wrong number of digits, letters that are not
  // hexadecimal, a missing # with symbol set, and a near miss of a name.
  for (const char* code : {"", "#", "#12345", "#GG0000", "FF0000", "#FF00001", "redd"}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(KrUtility::ConvertColorHexToRGB(code, true), engine::Color::Clear());
  }
  // Without the symbol flag a name becomes "#red", which is no colour.
  EXPECT_EQ(KrUtility::ConvertColorHexToRGB("red", false), engine::Color::Clear());
  // Starts as opaque white, so the check below proves that a failed parse overwrites the output.
  engine::Color out{1, 1, 1, 1};
  EXPECT_FALSE(KrUtility::TryParseHtmlColor("#xyz", out));
  EXPECT_EQ(out, engine::Color::Clear());
}

TEST(UtilAngles, AngleFromUpInTheScreenPlane) {
  struct Row {
    Vector3 from, to;
    float degrees;
  };
  // Angles grow counter-clockwise from up: left is 90, down 180, right 270. Only the direction
  // counts, so (1,1) to (0,2) is (-1,1), giving 45. Equal points have no direction and give 0.
  const Row rows[] = {
      {{0, 0, 0}, {0, 5, 0}, 0},       {{0, 0, 0}, {-1, 0, 0}, 90},   {{0, 0, 0}, {0, -2, 0}, 180},
      {{0, 0, 0}, {3, 0, 0}, 270},     {{1, 1, 0}, {0, 2, 0}, 45},    {{1, 1, 0}, {2, 2, 0}, 315},
      {{2, 3, 0}, {2, 3, 0}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.degrees);
    float angle = KrUtility::GetAngle(row.from, row.to);
    EXPECT_NEAR(angle, row.degrees, 1e-3f);
    EXPECT_GE(angle, 0.0f);
    // The upper end is open: a full turn must come out as 0, not 360.
    EXPECT_LT(angle, 360.0f);
  }
}

TEST(UtilLines, IntersectionOrTheParallelSentinel) {
  EXPECT_EQ(KrUtility::CrossCheck2DVector({0, 0}, {2, 2}, {0, 2}, {2, 0}), Vector2(1, 1));
  // Lines, not segments: the crossing may lie beyond the given points.
  EXPECT_EQ(KrUtility::CrossCheck2DVector({0, 0}, {1, 0}, {5, 1}, {5, 2}), Vector2(5, 0));
  EXPECT_EQ(KrUtility::CrossCheck2DVector({0, 0}, {1, 1}, {0, 1}, {3, 4}), Vector2(10000, 10000));
  // Two pairs on the same line share every point, yet they count as parallel and give the same
  // sentinel.
  EXPECT_EQ(KrUtility::CrossCheck2DVector({0, 0}, {1, 1}, {2, 2}, {5, 5}), KrUtility::ParallelLines);
}

TEST(UtilDeepCopy, CopiesAreIndependent) {
  // Both members own storage of their own, so a copy that shared it would show its changes in
  // source.
  struct Record {
    std::vector<int> values;
    std::string name;
  };
  Record source{{1, 2, 3}, "a"};
  Record copy = KrUtility::DeepCopy(source);
  copy.values.push_back(4);
  copy.name = "b";
  EXPECT_EQ(source.values, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(source.name, "a");
}

}  // namespace
}  // namespace Kestrune
