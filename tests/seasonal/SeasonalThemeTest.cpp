// The seasonal theme rotation over small tables on a manual clock: the end dates, the wrap of the rotation, the
// expiry during play and while the app was closed, the pending end reward, entering the mode and its events.

#include <gtest/gtest.h>

#include "player/ManagerData.h"
#include "seasonal/SeasonalFixture.h"

namespace Kestrune::seasonaltest {
namespace {

using engine::TimeSpan;

// Runs the theme rotation the way a session would: Init for a launch, EnterSeasonal for entering
// the mode, UpdateRemainTime for a tick and GetLastReward for collecting. The tests fill the
// tables first, act through these calls, then check the stored records in Data(), the stage in
// StageData() and what the fixture collected, such as queued steps, time-overs, events and errors.
// A theme has to be running before PastTheEnd() is called, because that reads the theme's end.
class SeasonalThemeTest : public SeasonalFixture {
 protected:
  // Themes are numbered upward from 10001 and share one step count, so Build(3) gives 10001, 10002
  // and 10003. A test that needs themes of different lengths adds its rows itself. Rows and
  // definitions go in ahead of LoadTables().
  void Build(int themes = 1, int term = 7, int steps = 3) {
    for (int t = 0; t < themes; ++t) SmallTheme(10001 + t, steps);
    Define("seasonal_event_term", term);
    Define("seasonal_gold_supply_time", 60);
    LoadTables();
  }
  // Past the running theme's end.
  void PastTheEnd() { SetNow(seasonal.endTime.AddSeconds(1)); }
};

TEST_F(SeasonalThemeTest, AThemeEndsAt9OnTheDayTheTermAfterTheMidnightOfItsStart) {
  struct Case {
    DateTime start;
    int term;
    DateTime end;
  };
  // The time of day of the start is dropped before the term is added. A start at 10:30 on the 18th
  // with term 7 counts from midnight of the 18th to the 25th, then adds nine hours. With term 1, a
  // start at 23:59 lasts nine hours and one minute, while a start at 0:00 lasts 33 hours; both end
  // at the same moment.
  const Case cases[] = {
      {DateTime(2026, 12, 18, 10, 30, 0), 7, DateTime(2026, 12, 25, 9, 0, 0)},
      {DateTime(2026, 12, 18, 23, 59, 0), 1, DateTime(2026, 12, 19, 9, 0, 0)},
      {DateTime(2026, 12, 18, 0, 0, 0), 1, DateTime(2026, 12, 19, 9, 0, 0)},
  };
  Build(1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start.ToString());
    // The term is set on the system itself, over the 1 it was built with, so one set of tables
    // serves all three cases.
    seasonal.seasonal_event_term = c.term;
    SetNow(c.start);
    seasonal.StartNewTheme();
    EXPECT_EQ(seasonal.endTime, c.end);
    EXPECT_EQ(Data().endDate, c.end);
    // Only the end is rounded to the day; the start is stored with its exact time.
    EXPECT_EQ(Data().startDate, c.start);
  }
}

TEST_F(SeasonalThemeTest, TheFirstStartTakesRowZeroAndTheRotationWrapsAfterTheLastRow) {
  Build(3);
  seasonal.Init();
  ASSERT_NE(seasonal.ThemeTd, nullptr);
  EXPECT_EQ(seasonal.ThemeTd->theme(), 10001);
  EXPECT_EQ(Data().count, 1);
  // themeIter holds the row the next start will take, not the running one: row 0 runs, so it
  // already reads 1.
  EXPECT_EQ(Data().themeIter, 1);
  EXPECT_EQ(Data().themeIdx, 10001);
  // From 10:30 on the 18th to 9:00 on the 25th is seven days less 90 minutes, 604800 - 5400 =
  // 599400 seconds.
  EXPECT_EQ(seasonal.remainTimeProp.Value(), static_cast<int>((seasonal.endTime - DateTime(2026, 12, 18, 10, 30, 0)).TotalSeconds()));

  // Points the rotation at the last of the three rows. The start takes row 2, theme 10003, and the
  // following index 3 wraps to 0.
  Data().themeIter = 2;
  seasonal.StartNewTheme();
  EXPECT_EQ(seasonal.ThemeTd->theme(), 10003);
  EXPECT_EQ(Data().themeIter, 0);
  EXPECT_EQ(Data().count, 2);
}

TEST_F(SeasonalThemeTest, ClosedContentWaitsAndTheOpeningStartsTheTheme) {
  Build();
  contentOpen = false;
  seasonal.Init();
  EXPECT_EQ(seasonal.ThemeTd, nullptr);
  EXPECT_EQ(Data().count, 0);
  // Init leaves one callback behind instead of starting a theme; the fixture only collects it, so
  // the test has to run it by hand once the content is open.
  ASSERT_EQ(contentWaits.size(), 1u);
  seasonal.UpdateRemainTime();
  EXPECT_EQ(seasonal.remainTimeProp.Value(), 0) << "nothing counts while closed";
  contentOpen = true;
  contentWaits[0]();
  ASSERT_NE(seasonal.ThemeTd, nullptr);
  EXPECT_EQ(Data().count, 1);
}

TEST_F(SeasonalThemeTest, ExpiryAtStepOneStartsTheNextThemeInTheSameTick) {
  Build(1);
  // Set before Init, which would otherwise queue the opening tutorial. The queue then holds what
  // the expiry itself puts there.
  openTutorialCleared = true;
  seasonal.Init();
  seasonal.EnterSeasonal();
  ASSERT_NE(StageData(), nullptr);
  PastTheEnd();
  seasonal.UpdateRemainTime();
  EXPECT_EQ(Data().count, 2) << "the one row again, by wrap";
  EXPECT_EQ(Data().themeIdx, 10001);
  EXPECT_GT(seasonal.remainTimeProp.Value(), 0);
  // -1 means that no end reward is pending. At step one nothing is recorded for collection, so the
  // rotation need not wait.
  EXPECT_EQ(Data().lastThemeIdx, -1);
  EXPECT_TRUE(Data().lastStepList.empty());
  EXPECT_EQ(Events("m_season_end").size(), 1u);
  EXPECT_EQ(clearedAchievements, std::vector<int>{4});
  EXPECT_EQ(tutorialResets, 1);
  // The player is not in the seasonal mode here, so the time-over is queued rather than run at
  // once, and timeOvers fills only when the queue runs.
  ASSERT_FALSE(queued.empty());
  EXPECT_EQ(queued[0].second, 1);
  RunQueue();
  EXPECT_EQ(timeOvers, std::vector<int>{10001}) << "the time-over step reads the theme when it runs";
}

TEST_F(SeasonalThemeTest, ExpiryAtStepThreeKeepsTheOldThemeUntilTheRewardIsCollected) {
  Build(2);
  openTutorialCleared = true;
  seasonal.Init();
  seasonal.EnterSeasonal();
  StageData()->mileStoneStep.SetValue(3);
  // Being inside the mode changes how the time-over is delivered: it runs directly within the tick
  // and leaves the queue empty.
  mode = GameType::Seasonal;
  PastTheEnd();
  seasonal.UpdateRemainTime();
  EXPECT_EQ(timeOvers, std::vector<int>{10001}) << "run at once in the seasonal mode";
  EXPECT_TRUE(queued.empty());
  EXPECT_EQ(Data().lastThemeIdx, 10001);
  ASSERT_EQ(Data().lastStepList.size(), 1u);
  // An entry pairs the theme in x with the step reached in y, so the reward can still be worked
  // out after the stage is gone.
  EXPECT_EQ(Data().lastStepList[0].x, 10001);
  EXPECT_EQ(Data().lastStepList[0].y, 3);
  EXPECT_EQ(seasonal.ThemeTd->theme(), 10001) << "the old theme stays current";
  EXPECT_EQ(Data().count, 1);
  EXPECT_TRUE(seasonal.HasLastReward());

  // The clock is still past the end, so a second tick meets the same expired theme. The pending
  // reward has to hold it back, or the end event and the step entry would be doubled.
  seasonal.UpdateRemainTime();
  EXPECT_EQ(Events("m_season_end").size(), 1u) << "nothing further while the reward waits";
  EXPECT_EQ(Data().lastStepList.size(), 1u);

  mode = GameType::Main;
  // Collecting is what releases the rotation: it records theme 10001 with the value 2, clears the
  // pending mark, drops the old stage and starts 10002.
  seasonal.GetLastReward(2);
  ASSERT_EQ(Data().lastRewardList.size(), 1u);
  EXPECT_EQ(Data().lastRewardList[0].x, 10001);
  EXPECT_EQ(Data().lastRewardList[0].y, 2);
  EXPECT_EQ(Data().lastThemeIdx, -1);
  EXPECT_EQ(StageData(), nullptr);
  EXPECT_EQ(seasonal.ThemeTd->theme(), 10002);
  EXPECT_EQ(Data().count, 2);
  EXPECT_GE(packageResets, 2);
}

TEST_F(SeasonalThemeTest, AnExpiryWhileAwayMakesTheRewardPendingOnceAndKeepsTheStage) {
  Build(2);
  seasonal.Init();
  seasonal.EnterSeasonal();
  StageData()->mileStoneStep.SetValue(3);
  // The address is kept to show below that the stage is the same object, not an equal one built
  // anew.
  const SeasonalStageData* old = StageData();
  // The app closed across the end.
  PastTheEnd();
  // A second Init on the same records plays the next launch. Unlike a tick during play, it starts
  // the next theme even though a reward is now pending.
  seasonal.Init();
  EXPECT_EQ(Data().lastThemeIdx, 10001);
  ASSERT_EQ(Data().lastStepList.size(), 1u);
  EXPECT_EQ(Data().lastStepList[0].y, 3);
  EXPECT_EQ(seasonal.ThemeTd->theme(), 10002) << "the next theme runs";
  EXPECT_EQ(Data().count, 2);
  EXPECT_EQ(StageData(), old) << "the stage stays for the end popup";

  // That theme too ends while away, uncollected: the first reward is not overwritten.
  PastTheEnd();
  seasonal.Init();
  EXPECT_EQ(Data().lastThemeIdx, 10001);
  EXPECT_EQ(Data().lastStepList.size(), 1u);
  // The rotation still moved on to a third start; only the pending reward of 10001 was held fast.
  EXPECT_EQ(Data().count, 3);
}

TEST_F(SeasonalThemeTest, AStoredThemeWithoutARowStopsTheEventWithOneErrorAndLeavesTheRecords) {
  Build(1);
  // A count above zero with a stored theme makes Init resume instead of taking row 0. The stored
  // end is already behind the clock, so the unknown index has to stop the event before the expiry
  // can rotate it and overwrite these records.
  Data().count = 4;
  Data().themeIdx = 10077;
  Data().themeIter = 0;
  Data().endDate = DateTime(2026, 12, 1, 9, 0, 0);
  seasonal.Init();
  EXPECT_EQ(seasonal.ThemeTd, nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Seasonal_Theme"), std::string::npos);
  EXPECT_NE(errors[0].find("10077"), std::string::npos);
  EXPECT_EQ(Data().count, 4);
  EXPECT_EQ(Data().themeIdx, 10077);
  seasonal.UpdateRemainTime();
  EXPECT_TRUE(KrAnalyticsProp::Record().empty());
  EXPECT_TRUE(queued.empty());

  // Entering with no current theme is refused with a warning: no stage is built and InitEnter
  // stays false.
  seasonal.EnterSeasonal();
  EXPECT_EQ(StageData(), nullptr);
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_FALSE(seasonal.InitEnter);
}

TEST_F(SeasonalThemeTest, EnteringAnOlderStageRebuildsItAndLogsTheJoinBeforeTheDay) {
  Build(1, 7, 3);
  seasonal.Init();
  seasonal.EnterSeasonal();
  const SeasonalStageData* first = StageData();
  ASSERT_NE(first, nullptr);
  // The stage carries the count of the theme start it was built for; entering compares it with the
  // current count to decide between keeping and rebuilding.
  EXPECT_EQ(first->countNum, 1);
  EXPECT_EQ(first->facilityData.size(), 2u);
  EXPECT_EQ(first->managerList.size(), 4u);
  EXPECT_EQ(first->Money.Value(), BigInteger(500));
  EXPECT_EQ(trophyInits, 1);
  EXPECT_EQ(seasonal.StepMax(), 3);
  ASSERT_NE(seasonal.curStep, nullptr);
  EXPECT_EQ(seasonal.curStep->step(), 1);
  EXPECT_EQ(seasonal.mileStoneBase, BigInteger(0));

  const auto& record = KrAnalyticsProp::Record();
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record[0].eventName, "m_season_enter");
  EXPECT_EQ(record[1].eventName, "m_season_enter_day");
  // The parameters are compared by position, so their order in the event is part of what is kept,
  // not just their names.
  const char* keys[] = {"event_id", "stage", "main_stage", "enter"};
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(record[1].parameters[k]._key, keys[k]);
  EXPECT_EQ(Param(record[1], "enter")->_value, 1);
  EXPECT_EQ(Param(record[0], "count")->_value, 1);
  EXPECT_EQ(Param(record[1], "main_stage")->_value, 2);

  // A second entry keeps the stage; the day's count grows.
  seasonal.EnterSeasonal();
  EXPECT_EQ(StageData(), first);
  EXPECT_EQ(Param(Events("m_season_enter_day").back(), "enter")->_value, 2);
  EXPECT_EQ(Events("m_season_enter").size(), 1u);

  // A stage left from another count is rebuilt, and the day's count starts again.
  StageData()->countNum = 0;
  seasonal.EnterSeasonal();
  EXPECT_NE(StageData(), first);
  EXPECT_EQ(Events("m_season_enter").size(), 2u);
  EXPECT_EQ(Param(Events("m_season_enter_day").back(), "enter")->_value, 1);
  EXPECT_EQ(Param(Events("m_season_enter").back(), "count")->_value, 2);
}

TEST_F(SeasonalThemeTest, EnteringAtTheLastStepWithItsTargetMetCompletesTheTrackAndStepMaxFollowsTheTheme) {
  // The rows are added by hand because Build gives every theme the same number of steps.
  SmallTheme(10001, 3);
  SmallTheme(10002, 5);
  Define("seasonal_event_term", 7);
  LoadTables();
  seasonal.Init();
  seasonal.EnterSeasonal();
  StageData()->mileStoneStep.SetValue(3);
  // The target of step 3 is 1000 << 6 = 64000 and its base 1000 << 4 = 16000. The money is
  // compared as a running total, not as the amount above the base: 64000 completes the track and
  // 63999 does not.
  StageData()->mileStoneMoney.SetValue(BigInteger(1000 << 6));
  seasonal.EnterSeasonal();
  EXPECT_TRUE(seasonal.isStepComplete);
  EXPECT_EQ(seasonal.mileStoneBase, BigInteger(1000 << 4));
  StageData()->mileStoneMoney.SetValue(BigInteger((1000 << 6) - 1));
  seasonal.EnterSeasonal();
  EXPECT_FALSE(seasonal.isStepComplete);

  // The next theme has five steps: step 3 is no longer the last.
  PastTheEnd();
  seasonal.UpdateRemainTime();
  ASSERT_EQ(seasonal.ThemeTd->theme(), 10001) << "step 3 leaves the reward pending";
  // Without this collection the five-step theme would not start, since the pending reward keeps
  // 10001 current.
  seasonal.GetLastReward(3);
  ASSERT_EQ(seasonal.ThemeTd->theme(), 10002);
  // The first entry builds the stage for the new theme; the values are then set on it, and a
  // second entry judges them again.
  seasonal.EnterSeasonal();
  EXPECT_EQ(seasonal.StepMax(), 5);
  StageData()->mileStoneStep.SetValue(3);
  StageData()->mileStoneMoney.SetValue(BigInteger(1000 << 6));
  seasonal.EnterSeasonal();
  EXPECT_FALSE(seasonal.isStepComplete);
}

TEST_F(SeasonalThemeTest, TheEndEventNamesEveryManagerAndALevelZeroOneWithoutValue) {
  Build(1);
  seasonal.Init();
  seasonal.EnterSeasonal();
  // One manager is raised to level 2 and the others stay at zero, so the event has both forms to
  // show: man_1101 carries the integer 2 and man_1102 a null text.
  StageData()->managerList[0]->level.SetValue(2);
  StageData()->mileStoneStep.SetValue(2);
  PastTheEnd();
  seasonal.UpdateRemainTime();
  const auto ends = Events("m_season_end");
  ASSERT_EQ(ends.size(), 1u);
  const auto& p = ends[0].parameters;
  // Five fixed parameters and one for each of the stage's four managers make nine; "section" is
  // the milestone step, 2 here.
  ASSERT_EQ(p.size(), 9u);
  const char* keys[] = {"event_id", "stage", "main_stage", "enter", "section", "man_1101", "man_1102", "man_1108",
                        "man_1109"};
  for (size_t k = 0; k < p.size(); ++k) EXPECT_EQ(p[k]._key, keys[k]);
  EXPECT_EQ(p[4]._value, 2);
  EXPECT_EQ(p[5].kind, KrParameter::Kind::Integer);
  EXPECT_EQ(p[5]._value, 2);
  EXPECT_EQ(p[6].kind, KrParameter::Kind::NullText);
}

TEST_F(SeasonalThemeTest, TheOpeningTutorialIsQueuedOnceAndItsEndClearsTheRequest) {
  Build(1);
  seasonal.Init();
  EXPECT_TRUE(seasonal.isCheckTuto);
  EXPECT_GE(hudRefreshes, 1);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].second, 1);
  EXPECT_TRUE(seasonal.startTutorial);
  // The request flag is still set while the step waits in the queue, which keeps a second call
  // from queueing it again.
  seasonal.PlaySeasonalOpen();
  EXPECT_EQ(queued.size(), 1u) << "asked once";
  RunQueue();
  EXPECT_EQ(startedTutorials, std::vector<int>{16});
  ASSERT_TRUE(tutorialEnd);
  // The flag falls only when the tutorial reports its end, not when it starts.
  tutorialEnd();
  EXPECT_FALSE(seasonal.startTutorial);

  // Without the academy HUD nothing is checked, and the tick retries.
  SeasonalSystem other{tables, user};
  SeasonalSystem::Neighbours n;
  n.isContentOpen = [] { return true; };
  n.refreshHud = [] { return false; };
  other.SetNeighbours(n);
  other.Init();
  EXPECT_FALSE(other.isCheckTuto);
}

TEST_F(SeasonalThemeTest, NoSeasonalPushIsEverScheduled) {
  Build(1);
  seasonal.Init();
  for (int day = 0; day < 3; ++day) {
    // The outputs start with values the call must replace, so a call that left them untouched
    // would fail.
    int time = 5, theme = 5;
    std::string title = "x";
    seasonal.GetPushData(day, time, title, theme);
    EXPECT_EQ(time, -1);
    EXPECT_EQ(theme, -1);
    EXPECT_TRUE(title.empty());
  }
}

}  // namespace
}  // namespace Kestrune::seasonaltest
