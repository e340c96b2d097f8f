// The seasonal theme as a player meets it: a stage-2 player (the seasonal content opens there) has theme 10001
// running to 09:00 of its fourteenth day; its end at step 1 starts the same row again by wrap within one tick; a
// stage at step 3 left to expire shows the HUD's finished theme; and a relaunch keeps the theme, its time and
// the pending reward.

#include <gtest/gtest.h>

#include <memory>

#include "core/tables/SeasonalTables.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/TimeSpan.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/ContentsOpenSystem.h"
#include "game/TimeSystem.h"
#include "play/PlayDriver.h"
#include "player/SeasonalStageData.h"
#include "player/StageData.h"
#include "player/UserDataSeasonal.h"
#include "progression/OneTimeEventSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/PopupSeasonalTimeOver.h"
#include "tutorial/TutorialSystem.h"
#include "ui/HUDTotal.h"

namespace Kestrune {
namespace {

using engine::DateTime;
using engine::TimeSpan;

class SeasonalThemePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    clock->SetFixedOffset(TimeSpan(9, 0, 0));
    clock->SetLocalNow(DateTime(2026, 12, 18, 10, 0, 0));
    engine::DeviceClock::Set(clock);
  }
  void TearDown() override { engine::DeviceClock::Set(nullptr); }

  // The device clock and the running game's clock move together, as after a long wait.
  void Jump(TimeSpan span) {
    clock->Advance(span);
    TimeSystem::standardTime = TimeSystem::standardTime.Add(span);
    // The academy's one-time event keeps its time left: its end popups are not this test's.
    OneTimeEventSystem& events = driver.root().OneTimeEventSystem();
    if (events.CurUserData) {
      events.CurUserData->EndDate += span;
      events.endDate = events.CurUserData->EndDate;
    }
  }
  SeasonalSystem& Seasonal() { return driver.root().SeasonalSystem(); }
  UserDataSeasonal& Data() { return *driver.root().UserData().seasonalData; }
  // Past the running theme's end by a second.
  void PastTheEnd() { Jump(Seasonal().endTime - TimeSystem::GetCurTime() + TimeSpan(0, 0, 1)); }
  HUDTotal* Hud() { return driver.ui().GetUI<HUDTotal>(); }
  // The time-over popup, once it shows, closed with its OK button.
  ::testing::AssertionResult CloseTimeOver(int theme) {
    PopupSeasonalTimeOver* over = nullptr;
    if (!driver.StepUntil([&] {
          over = driver.ui().GetUI<PopupSeasonalTimeOver>();
          return over && over->gameObject()->activeInHierarchy() && over->IsShowDone();
        }, 300))
      return ::testing::AssertionFailure() << "no time-over popup";
    driver.StepSeconds(0.6);
    if (over->themeIdx != theme) return ::testing::AssertionFailure() << "theme " << over->themeIdx;
    return driver.Tap(over->okBtn.Get());
  }
  // Each new theme opens with its tutorial; the player skips it here.
  void SkipOpening() {
    driver.StepUntil([&] { return driver.root().TutorialSystem().IsActive(TutorialSystem::Tuto_SeasonalOpen); }, 120);
    driver.SkipSeasonalOpening();
  }
  // Saved and started again; the academy's absence counts from now, so that no offline reward waits.
  ::testing::AssertionResult Relaunch() {
    driver.Stage().StampLastLoginTime(TimeSystem::GetCurTime());
    driver.root().UserData().Save(true);
    return driver.Relaunch(2);
  }

  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
  playtest::PlayDriver driver{"kr_seasonal_theme_play"};
};

TEST_F(SeasonalThemePlay, ThemesRunOutWrapAndKeepTheirRewardAcrossARelaunch) {
  ASSERT_TRUE(driver.Start({.stage = 2}));
  ASSERT_TRUE(driver.root().ContentsOpenSystem().IsOpen(ContentsOpenIndex::Seasonal));
  ASSERT_NE(Seasonal().ThemeTd, nullptr);
  EXPECT_EQ(Seasonal().ThemeTd->theme(), 10001);
  EXPECT_EQ(Seasonal().endTime, DateTime(2027, 1, 1, 9, 0, 0)) << "14 days after the midnight of the 18th, at 09:00";
  EXPECT_EQ(Data().count, 1);
  HUDTotal* hud = Hud();
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(hud->seasonalRoot.Get(), nullptr);
  EXPECT_TRUE(hud->seasonalRoot->activeSelf());
  EXPECT_TRUE(hud->seasonalTimeRoot->activeSelf());

  // The end at step 1: the same row again (one row, by wrap) within one tick.
  PastTheEnd();
  ASSERT_TRUE(driver.StepUntil([&] { return Data().count == 2; }, 90));
  EXPECT_EQ(Seasonal().ThemeTd->theme(), 10001);
  EXPECT_GT(Seasonal().remainTimeProp.Value(), 13 * 24 * 3600);
  EXPECT_FALSE(Seasonal().HasLastReward());
  EXPECT_TRUE(CloseTimeOver(10001));
  SkipOpening();
  driver.Step(30);

  // A relaunch keeps the running theme and its time.
  const DateTime end = Seasonal().endTime;
  ASSERT_TRUE(Relaunch());
  EXPECT_EQ(Data().count, 2);
  EXPECT_EQ(Seasonal().ThemeTd->theme(), 10001);
  EXPECT_EQ(Seasonal().endTime, end);
  EXPECT_NEAR(Seasonal().remainTimeProp.Value(), (end - TimeSystem::GetCurTime()).TotalSeconds(), 2);

  // A stage at step 3 left to expire: the reward is pending and the HUD shows the finished theme.
  auto stage = std::make_shared<SeasonalStageData>();
  stage->InitStageData(Data().count, 10001, driver.root().Tables());
  stage->mileStoneStep.SetValue(3);
  Data().StageData = stage;
  PastTheEnd();
  ASSERT_TRUE(driver.StepUntil([&] { return Seasonal().HasLastReward(); }, 90));
  EXPECT_EQ(Data().lastThemeIdx, 10001);
  ASSERT_EQ(Data().lastStepList.size(), 1u);
  EXPECT_EQ(Data().lastStepList[0].y, 3);
  EXPECT_TRUE(CloseTimeOver(10001));
  driver.Step(30);
  hud = Hud();
  ASSERT_NE(hud, nullptr);
  EXPECT_TRUE(hud->seasonalRoot->activeSelf());
  EXPECT_FALSE(hud->seasonalTimeRoot->activeSelf()) << "the finished theme shows no time";

  ASSERT_TRUE(Relaunch());
  EXPECT_TRUE(Seasonal().HasLastReward());
  EXPECT_EQ(Data().lastThemeIdx, 10001);
  ASSERT_EQ(Data().lastStepList.size(), 1u);
  EXPECT_EQ(Data().lastStepList[0].y, 3);
  ASSERT_NE(Data().StageData, nullptr) << "the old stage waits for the end popup";
  EXPECT_EQ(Data().StageData->mileStoneStep.Value(), 3);
  EXPECT_EQ(Seasonal().ThemeTd->theme(), 10001) << "the next theme runs beside the pending reward";
  hud = Hud();
  ASSERT_NE(hud, nullptr);
  EXPECT_FALSE(hud->seasonalTimeRoot->activeSelf());
}

}  // namespace
}  // namespace Kestrune
