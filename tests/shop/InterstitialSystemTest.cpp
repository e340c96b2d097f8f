// The interstitial control on player data and a clock set by hand: the rule that a store purchase keeps
// interstitials off, the interval of each 09:00 period, the stage gate, the count to the wait for a loaded
// advert and its five checks, and the warnings of missing settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/tables/Define.h"
#include "engine/base/Log.h"
#include "game/GameClockTestSupport.h"
#include "game/TimeSystem.h"
#include "player/ClassData.h"
#include "player/PlayerDataWorld.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "shop/InterstitialSystem.h"

namespace Kestrune {
namespace {

using engine::DateTime;

class Interstitials : public ::testing::Test {
 protected:
  void SetUp() override {
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
  }
  void TearDown() override { engine::Log::Unsubscribe(logId); }
  void Settings(int run) {
    world.Define("interstitial_run_firebase", run);
    world.Define("interstitial_uskrjp_time_firebase", 180);
    world.Define("interstitial_ww_time_firebase", 120);
  }
  void Load() {
    world.tables.Load();
    ASSERT_FALSE(world.tables.HasErrors());
    world.MainStage(2);
  }
  void Seconds(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      clock.device->Advance(engine::TimeSpan(0, 0, 1));
      clock.host.Step(60);
    }
  }

  clocktest::ClockFixture clock{DateTime(2026, 12, 16, 8, 0, 0)};
  playertest::PlayerDataWorld world;
  InterstitialSystem system;
  int logId = 0;
  std::vector<std::string> warnings;
};

TEST_F(Interstitials, AStorePurchaseKeepsThemOffForGood) {
  Settings(1);
  Load();
  EXPECT_TRUE(system.IsAdsLoad());
  system.SetRun(true);
  EXPECT_TRUE(system.run);
  EXPECT_TRUE(system.IsRun());
  world.user.BuyInappIds.Add("kr.academy.product002");
  EXPECT_FALSE(system.IsAdsLoad()) << "any real-money product, not only no-ads";
  system.SetRun(true);
  EXPECT_FALSE(system.run);
  EXPECT_FALSE(system.IsRun());
}

// Without a stored period the first interval is a minute and now is stored; before the next 09:00 the remote
// interval of the player's tier; from 09:00 on a new period of a minute.
TEST_F(Interstitials, EachNineOClockPeriodStartsWithAMinute) {
  Settings(1);
  Load();
  system.SetMaxTime();
  EXPECT_EQ(system.timerMax, 60);
  EXPECT_EQ(world.user.GetRecordTime(Config::RecordTimeKeys::InterstitialTime), TimeSystem::GetCurTime());
  const DateTime stored = system.resetTime;

  InterstitialSystem relaunched;  // reads the stored period
  clock.device->SetLocalNow(DateTime(2026, 12, 16, 8, 59, 0));
  relaunched.SetMaxTime();
  EXPECT_EQ(relaunched.resetTime, stored);
  EXPECT_EQ(relaunched.timerMax, 180) << "English, Korean and Japanese";
  relaunched.SetLocal(Config::Language::de);
  relaunched.SetMaxTime();
  EXPECT_EQ(relaunched.timerMax, 120);

  clock.device->SetLocalNow(DateTime(2026, 12, 16, 9, 0, 0));
  relaunched.SetMaxTime();
  EXPECT_EQ(relaunched.timerMax, 60);
  EXPECT_EQ(world.user.GetRecordTime(Config::RecordTimeKeys::InterstitialTime), TimeSystem::GetCurTime());
}

TEST_F(Interstitials, TheyWaitForStageTwoOrClass103) {
  Settings(1);
  Load();
  EXPECT_TRUE(system.CheckContentOpen());
  world.MainStage(1);
  EXPECT_TRUE(system.CheckContentOpen()) << "no record of class 103";
  auto room = std::make_shared<ClassData>();
  room->idx = 103;
  world.user.mainData->StageData->ClassDataList.push_back(room);
  EXPECT_FALSE(system.CheckContentOpen());
  room->isOpen.SetValue(true);
  EXPECT_TRUE(system.CheckContentOpen());
  world.MainStage(0);
  EXPECT_FALSE(system.CheckContentOpen());
}

// Running, the count passes the minute and asks for an advert; none is loaded, so after five checks a second
// apart the count starts again. Switched off remotely, nothing counts; showing while not running does nothing.
TEST_F(Interstitials, TheCountAsksForAnAdvertAndGivesUpAfterFiveChecks) {
  Settings(1);
  Load();
  system.run = true;
  for (int i = 0; i < 61; ++i) system.UpdateOneSecond();
  EXPECT_EQ(system.timer, InterstitialSystem::kRequested);
  EXPECT_EQ(system.timerMax, 180) << "the remote interval from now on";
  system.UpdateOneSecond();
  EXPECT_GT(system.timer, InterstitialSystem::kRequested - 1) << "no second request while one is asked for";
  Seconds(4);
  EXPECT_GT(system.timer, InterstitialSystem::kRequested - 1);
  Seconds(2);
  EXPECT_EQ(system.timer, 0);

  system.run = false;
  system.UpdateOneSecond();
  EXPECT_EQ(system.timer, 0);
  int called = 0;
  system.ShowInterstitial([&] { ++called; });
  Seconds(3);
  EXPECT_EQ(called, 0);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(Interstitials, MissingSettingsLeaveThemOffWithOneWarningEach) {
  Load();
  system.run = true;
  for (int i = 0; i < 100; ++i) system.UpdateOneSecond();
  EXPECT_EQ(system.timer, 0);
  EXPECT_FALSE(system.IsRun());
  system.SetLocal(Config::Language::de);
  system.resetTime = DateTime();
  system.SetMaxTime();
  system.SetMaxTime();
  system.SetLocal(Config::Language::en);
  system.SetMaxTime();
  for (const char* key : {"interstitial_run_firebase", "interstitial_ww_time_firebase", "interstitial_uskrjp_time_firebase"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [&](const std::string& w) { return w.find(key) != std::string::npos; }),
              1);
  }
}

}  // namespace
}  // namespace Kestrune
