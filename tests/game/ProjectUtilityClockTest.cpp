/*
 * Pins the calendar arithmetic of ProjectUtility: when the next daily and weekly reset falls, how
 * many seconds of a limit remain, and how long ago a stage was entered. The reset checks pass
 * their own instants, while the other two tests measure against TimeSystem::GetCurTime, which a
 * ClockFixture controls, so the expected seconds are exact. The stage start time travels as tick
 * text through the default PreferenceStore, and its fixture points the persistent data path at a
 * directory of its own.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "engine/platform/Paths.h"
#include "engine/platform/PreferenceStore.h"
#include "game/GameClockTestSupport.h"
#include "game/ProjectUtility.h"

namespace Kestrune {
namespace {

using engine::DateTime;
using engine::DayOfWeek;
using engine::TimeSpan;

TEST(ProjectUtilityClock, TheNextResetInstants) {
  struct Case {
    DateTime at;
    DateTime nextDaily;
    DateTime nextMonday;
  } cases[] = {
      // Monday 21 December 2026.
      {DateTime(2026, 12, 21, 8, 59, 59), DateTime(2026, 12, 21, 9, 0, 0), DateTime(2026, 12, 28, 9, 0, 0)},
      {DateTime(2026, 12, 21, 9, 0, 0), DateTime(2026, 12, 22, 9, 0, 0), DateTime(2026, 12, 28, 9, 0, 0)},
      {DateTime(2026, 12, 21, 8, 0, 0), DateTime(2026, 12, 21, 9, 0, 0), DateTime(2026, 12, 28, 9, 0, 0)},
      // Sunday 20 December at 23:00: tomorrow morning.
      {DateTime(2026, 12, 20, 23, 0, 0), DateTime(2026, 12, 21, 9, 0, 0), DateTime(2026, 12, 21, 9, 0, 0)},
      // Wednesday, and the turn of a year.
      {DateTime(2026, 12, 16, 0, 0, 0), DateTime(2026, 12, 16, 9, 0, 0), DateTime(2026, 12, 21, 9, 0, 0)},
      {DateTime(2026, 12, 31, 23, 59, 59), DateTime(2027, 1, 1, 9, 0, 0), DateTime(2027, 1, 4, 9, 0, 0)},
  };
  // The daily reset is strictly later than the given instant: 09:00:00 exactly already yields the
  // next day. The weekly one skips the current day even before nine, so Monday 08:59:59 gives the
  // Monday a week later.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.ToString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(ProjectUtility::GetNextResetTime(c.at, 9), c.nextDaily);
    EXPECT_EQ(ProjectUtility::GetNextResetDay(c.at), c.nextMonday);
  }
  // Another weekday; the hour stays 9 whatever the daily hour.
  EXPECT_EQ(ProjectUtility::GetNextResetDay(DateTime(2026, 12, 16, 10, 0, 0), DayOfWeek::Friday),
            DateTime(2026, 12, 18, 9, 0, 0));
  EXPECT_EQ(ProjectUtility::GetNextResetDay(DateTime(2026, 12, 18, 7, 0, 0), DayOfWeek::Friday),
            DateTime(2026, 12, 25, 9, 0, 0));
  // The kind of the argument has to survive into the result.
  const DateTime local = DateTime::SpecifyKind(DateTime(2026, 12, 16), engine::DateTimeKind::Local);
  EXPECT_EQ(ProjectUtility::GetNextResetDay(local).Kind(), engine::DateTimeKind::Local);
}

TEST(ProjectUtilityClock, RemainingTimeTruncatesTheElapsedSeconds) {
  clocktest::ClockFixture clock;
  // The start is read before the clock moves by 61.5 s. Elapsed time is cut to 61 before it is
  // subtracted, so 60 - 61 gives -1; a start still 38.5 s ahead counts as -38 and leaves 60 + 38 =
  // 98.
  const DateTime start = TimeSystem::GetCurTime();
  clock.device->Advance(TimeSpan::FromSeconds(61.5));
  EXPECT_EQ(ProjectUtility::RemainCalculatetime(start, 60), -1);
  EXPECT_EQ(ProjectUtility::RemainCalculatetime(start + TimeSpan::FromSeconds(2), 60), 1) << "59.5 s elapsed";
  EXPECT_EQ(ProjectUtility::RemainCalculatetime(start + TimeSpan::FromSeconds(100), 60), 98) << "-38.5 s elapsed";
  EXPECT_EQ(ProjectUtility::RemainCalculatetime(DateTime(), 0), INT_MIN) << "held to the int range";
}

class StageStartTime : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's directory.
    dir = std::filesystem::temp_directory_path() / ("kr_stage_time_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Paths::SetPersistentDataPath(dir);
  }
  void TearDown() override {
    // Preferences are cleared while the data path still names the test directory; the directory
    // itself goes last.
    engine::PreferenceStore::Default().DeleteAll();
    engine::Paths::SetPersistentDataPath({});
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  clocktest::ClockFixture clock;
};

TEST_F(StageStartTime, WholeSecondsSinceTheStoredTicks) {
  auto& prefs = engine::PreferenceStore::Default();
  EXPECT_EQ(ProjectUtility::GetDiffTimeByStageStartTime(), 0) << "no preference";
  const int64_t entered = (TimeSystem::GetCurTime() - TimeSpan::FromSeconds(125.7)).Ticks();
  prefs.SetString(ProjectUtility::kStageClearTimeKey, std::to_string(entered));
  EXPECT_EQ(ProjectUtility::GetDiffTimeByStageStartTime(), 125);
  prefs.SetString(ProjectUtility::kStageClearTimeKey, " +" + std::to_string(entered) + " ");
  EXPECT_EQ(ProjectUtility::GetDiffTimeByStageStartTime(), 125) << "an integer as the game writes and reads it";
  prefs.SetString(ProjectUtility::kStageClearTimeKey,
                  std::to_string((TimeSystem::GetCurTime() + TimeSpan::FromSeconds(10.5)).Ticks()));
  EXPECT_EQ(ProjectUtility::GetDiffTimeByStageStartTime(), -10) << "truncated towards zero";

  // Unreadable text and values past the int64 range read as no start time. The last entry does fit
  // an int64 and still gives 0.
  for (const char* bad : {"", "abc", "12x", "1.5", "99999999999999999999", "++5", "-9223372036854775808"}) {
    prefs.SetString(ProjectUtility::kStageClearTimeKey, bad);
    EXPECT_EQ(ProjectUtility::GetDiffTimeByStageStartTime(), 0) << bad;
  }
  prefs.SetInt(ProjectUtility::kStageClearTimeKey, 5);
  EXPECT_EQ(ProjectUtility::GetDiffTimeByStageStartTime(), 0) << "not a text";
}

}  // namespace
}  // namespace Kestrune
