#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/GameClockTestSupport.h"
#include "game/TimerSystem.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"

namespace Kestrune {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using Key = Config::RecordCountKeys;

// The systems as the per-second step sees them, every call written down.
class RecordingHost : public TimerSystem::Host {
 public:
  explicit RecordingHost(UserDataSystem& user) : user(user) {}
  UserDataSystem& user;
  bool noAds = false;
  bool runTutorial = false;
  bool tutorialLoaded = false;
  std::vector<std::string> calls;
  DateTime stepResetNow;

  void ShopDailyReset() override { calls.push_back("Shop.DailyReset"); }
  void ResetDailyLegendManagerAbility() override { calls.push_back("Manager.ResetDailyLegendManagerAbility"); }
  void CheckAttendanceRewardTime() override { calls.push_back("Shop.CheckAttendanceRewardTime"); }
  void CheckStepPackageReset(DateTime now) override {
    calls.push_back("Shop.CheckStepPackageReset");
    stepResetNow = now;
  }
  void ResetReddotAbility() override { calls.push_back("MagicStone.ResetReddotAbility"); }
  void ResetSeasonalNoAds() override { calls.push_back("Seasonal.ResetSeasonalNoAds"); }
  void UpdateNotification(TimerSystem::Badge category, int index) override {
    calls.push_back("Badge " + std::to_string(static_cast<int>(category)) + " " + std::to_string(index));
  }
  void PiggyBankDailyReset() override { calls.push_back("PiggyBank.DailyReset"); }
  void SuddenEventDailyReset() override { calls.push_back("SuddenEvent.DailyReset"); }
  void MagicTreeDailyReset() override { calls.push_back("MagicTree.DailyReset"); }
  void MiniGameDailyReset() override { calls.push_back("MiniGame.DailyReset"); }
  void TrophyDailyReset() override { calls.push_back("Trophy.DailyReset"); }
  void SeasonalDailyReset() override { calls.push_back("Seasonal.DailyReset"); }
  void MarketingResetCount() override {
    calls.push_back("Marketing.ResetCount");
    user.mainData->StageData->MarketingData->nextResetTime = DateTime::Now().Date().AddDays(1).AddHours(9);
  }
  bool IsRunTutorial() override { return runTutorial; }
  void SetRunTutorial(bool running) override {
    calls.push_back(std::string("Tutorial.isRunTutorial=") + (running ? "true" : "false"));
    runTutorial = running;
  }
  bool IsTutorialActive(int key) override {
    EXPECT_EQ(key, -1);
    return tutorialLoaded;
  }
  bool NoAds() override { return noAds; }
};

const std::vector<std::string> kDailyReset = {
    "Shop.DailyReset",
    "Manager.ResetDailyLegendManagerAbility",
    "Shop.CheckAttendanceRewardTime",
    "Shop.CheckStepPackageReset",
    "MagicStone.ResetReddotAbility",
    "Seasonal.ResetSeasonalNoAds",
    "Badge 14 -1",  // EnableFreeBox
    "Badge 15 -1",  // EnableAdsBox
    "Badge 18 -1",  // EnableAdsGem
    "Badge 35 -1",  // EnableFreeGem
    "Badge 30 -1",  // SEnableFreeAdsBox
    "PiggyBank.DailyReset",
    "Badge 22 -1",  // EnableAttPackReward
    "SuddenEvent.DailyReset",
    "MagicTree.DailyReset",
    "MiniGame.DailyReset",
    "Trophy.DailyReset",
    "Seasonal.DailyReset",
};

class TimerSystemTest : public ::testing::Test {
 protected:
  // Wednesday 16 December 2026, 14:20 local time.
  clocktest::ClockFixture clock{DateTime(2026, 12, 16, 14, 20, 0)};
  UserDataSystem user;
  RecordingHost host{user};
  TimerSystem timer{user, host};

  DateTime& Daily() { return user.DailyResetTime; }
  DateTime& Weekly() { return user.WeeklyResetTime; }
  DateTime& MarketingNext() { return user.mainData->StageData->MarketingData->nextResetTime; }

  std::vector<std::string> Tick() {
    host.calls.clear();
    timer.UpdateOneSeconds();
    return host.calls;
  }
  void Advance(TimeSpan span) { clock.device->Advance(span); }
};

TEST_F(TimerSystemTest, ANewPlayersFirstTickRunsEveryReset) {
  std::vector<std::string> expected = kDailyReset;
  expected.push_back("Marketing.ResetCount");
  EXPECT_EQ(Tick(), expected);
  EXPECT_EQ(Daily(), DateTime(2026, 12, 17, 9, 0, 0));
  EXPECT_EQ(Weekly(), DateTime(2026, 12, 21, 9, 0, 0)) << "the coming Monday";
  EXPECT_EQ(host.stepResetNow, DateTime(2026, 12, 16, 14, 20, 0)) << "the step packages get the tick's now";

  EXPECT_TRUE(Tick().empty()) << "once a day";
  Advance(TimeSpan(18, 39, 59));  // 08:59:59 next morning
  EXPECT_TRUE(Tick().empty());
  Advance(TimeSpan(0, 0, 1));  // 09:00:00 exactly: not yet past
  EXPECT_TRUE(Tick().empty());
  Advance(TimeSpan::FromMilliseconds(1));
  expected = kDailyReset;
  expected.push_back("Marketing.ResetCount");
  EXPECT_EQ(Tick(), expected);
  EXPECT_EQ(Daily(), DateTime(2026, 12, 18, 9, 0, 0));
}

TEST_F(TimerSystemTest, APlayerBackAfterThreeDaysGetsOneReset) {
  Daily() = DateTime(2026, 12, 13, 9, 0, 0);
  Weekly() = DateTime(2026, 12, 21, 9, 0, 0);
  MarketingNext() = DateTime(2026, 12, 17, 9, 0, 0);
  EXPECT_EQ(Tick(), kDailyReset);
  EXPECT_EQ(Daily(), DateTime(2026, 12, 17, 9, 0, 0));
  EXPECT_TRUE(Tick().empty());
}

TEST_F(TimerSystemTest, TheWeeklyInstantOnlyMovesOn) {
  Daily() = DateTime(2026, 12, 17, 9, 0, 0);
  MarketingNext() = Daily();
  Weekly() = DateTime(2026, 12, 14, 9, 0, 0);
  EXPECT_TRUE(Tick().empty()) << "no system is called on the weekly boundary";
  EXPECT_EQ(Weekly(), DateTime(2026, 12, 21, 9, 0, 0));
  Weekly() = DateTime(2026, 12, 16, 14, 20, 0);
  Tick();
  EXPECT_EQ(Weekly(), DateTime(2026, 12, 16, 14, 20, 0)) << "strictly later only";
}

TEST_F(TimerSystemTest, TheMarketingCountersResetOnTheirOwnInstant) {
  Daily() = DateTime(2026, 12, 17, 9, 0, 0);
  Weekly() = DateTime(2026, 12, 21, 9, 0, 0);
  MarketingNext() = DateTime(2026, 12, 16, 14, 20, 0);
  EXPECT_TRUE(Tick().empty()) << "not before it has passed";
  Advance(TimeSpan(0, 0, 1));
  EXPECT_EQ(Tick(), std::vector<std::string>{"Marketing.ResetCount"});

  Advance(TimeSpan(1, 0, 0, 0));
  user.mainData->StageData->MarketingData = nullptr;
  Daily() = Weekly() = DateTime(2027, 1, 1);
  EXPECT_TRUE(Tick().empty()) << "no marketing record, nothing to reset";
  user.mainData->StageData = nullptr;
  EXPECT_TRUE(Tick().empty()) << "no main stage either";
}

TEST_F(TimerSystemTest, AStaleTutorialFlagIsCleared) {
  Daily() = Weekly() = MarketingNext() = DateTime(2027, 1, 1);
  host.runTutorial = true;
  host.tutorialLoaded = true;
  EXPECT_TRUE(Tick().empty()) << "a tutorial runs";
  host.tutorialLoaded = false;
  EXPECT_EQ(Tick(), std::vector<std::string>{"Tutorial.isRunTutorial=false"});
  EXPECT_TRUE(Tick().empty());
}

// Integer parameters as (name, value), in order.
std::vector<std::pair<std::string, int64_t>> Parameters(const KrAnalyticsEvent& e) {
  std::vector<std::pair<std::string, int64_t>> out;
  for (const KrParameter& p : e.parameters) out.emplace_back(p._key, p._value);
  return out;
}

class FirstDayTest : public TimerSystemTest {
 protected:
  void SetUp() override {
    Daily() = Weekly() = MarketingNext() = DateTime(2027, 1, 1);
    user.FirstLoginTime = DateTime::Now() - TimeSpan(1, 0, 0);
    user.mainData->StageData->FamePoint.SetValue(42);
    user.AddRecordCount(Key::AdWatchCount, 3);
    user.AddRecordCount(Key::BuyInAppCountTotal, 1);
    listener = KrAnalyticsProp::Listeners().Connect([this](const KrAnalyticsEvent& e) { events.push_back(e); });
  }
  void TearDown() override { KrAnalyticsProp::Listeners().Disconnect(listener); }
  int Count(Key key) const { return user.GetRecordCount(key); }
  void SetCount(Key key, int value) {
    user.RemoveRecordCount(key);
    user.AddRecordCount(key, value);
  }
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) {
      timer.UpdateOneSeconds();
      Advance(TimeSpan(0, 0, 1));
    }
  }
  std::vector<KrAnalyticsEvent> events;
  int listener = -1;

  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.eventName);
    return names;
  }
};

TEST_F(FirstDayTest, ThePlayTimeEventsFollowTheCountedSeconds) {
  timer.CheckFirstDay();
  EXPECT_TRUE(timer.isFirstDay);
  EXPECT_EQ(timer.logTimeIdx, 0);
  EXPECT_EQ(Count(Key::EnterGameFirstDay), 1) << "a start on the first day is counted";

  Seconds(299);
  EXPECT_TRUE(events.empty());
  Seconds(1);
  ASSERT_EQ(EventNames(), std::vector<std::string>{"play_5min"});
  const std::vector<std::pair<std::string, int64_t>> expected = {
      {"lv", 42}, {"no_ads", 0}, {"ads_count", 3}, {"inapp_count", 1}, {"cnt", 1}};
  EXPECT_EQ(Parameters(events[0]), expected) << "in this order";
  EXPECT_EQ(events[0].eventType, IngameEventType::None);
  EXPECT_EQ(Count(Key::FirstDayLogIdx), 1);
  EXPECT_EQ(timer.logTimeIdx, 1);

  // Paused seconds do not count.
  timer.isAppPause = true;
  Seconds(1000);
  EXPECT_EQ(Count(Key::FirstDayLogTime), 300);
  timer.isAppPause = false;

  host.noAds = true;
  Seconds(300);
  ASSERT_EQ(EventNames(), (std::vector<std::string>{"play_5min", "play_10min"}));
  EXPECT_EQ(Parameters(events[1])[1], (std::pair<std::string, int64_t>{"no_ads", 1}));

  Seconds(1800);
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"play_5min", "play_10min", "play_20min", "play_40min"}));
  EXPECT_FALSE(timer.isFirstDay) << "all four sent";
  EXPECT_EQ(Count(Key::FirstDayLogIdx), 4);
  Seconds(3000);
  EXPECT_EQ(events.size(), 4u);

  // A restart within the first day with all four sent sends nothing more and counts no start.
  timer.CheckFirstDay();
  EXPECT_FALSE(timer.isFirstDay);
  EXPECT_EQ(Count(Key::EnterGameFirstDay), 1);
}

TEST_F(FirstDayTest, OnlyTheFirstTwentyFourHoursCount) {
  user.FirstLoginTime = DateTime::Now() - TimeSpan(1, 0, 0, 1);
  timer.CheckFirstDay();
  EXPECT_FALSE(timer.isFirstDay);
  Seconds(400);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Count(Key::FirstDayLogTime), 0);
  EXPECT_EQ(Count(Key::EnterGameFirstDay), 0);

  // A run that started on the first day keeps counting past its end.
  user.FirstLoginTime = DateTime::Now() - TimeSpan(23, 59, 0);
  timer.CheckFirstDay();
  EXPECT_TRUE(timer.isFirstDay);
  Seconds(300);
  EXPECT_EQ(EventNames(), std::vector<std::string>{"play_5min"});
}

TEST_F(FirstDayTest, TheStoredIndexPicksTheNextThreshold) {
  SetCount(Key::FirstDayLogIdx, -3);
  timer.CheckFirstDay(DateTime::Now());
  EXPECT_EQ(timer.logTimeIdx, 0) << "a negative index counts as 0";
  EXPECT_TRUE(timer.isFirstDay);

  SetCount(Key::FirstDayLogIdx, 2);
  SetCount(Key::FirstDayLogTime, 1199);
  timer.CheckFirstDay(DateTime::Now());
  Seconds(1);
  EXPECT_EQ(EventNames(), std::vector<std::string>{"play_20min"});

  // Outside 0..3 the logging stops.
  timer.logTimeIdx = 7;
  timer.UpdateFirstDay(DateTime::Now());
  EXPECT_FALSE(timer.isFirstDay);
}

TEST_F(FirstDayTest, TheEventIsSentOnlyWhileFirstDayLoggingIsOn) {
  timer.CheckFirstDay();
  timer.SendPlayNMinLog(0);
  timer.SendPlayNMinLog(-5);
  timer.logTimeIdx = 4;
  timer.SendPlayNMinLog(5);
  timer.logTimeIdx = 0;
  timer.isFirstDay = false;
  timer.SendPlayNMinLog(5);
  EXPECT_TRUE(events.empty());
  timer.isFirstDay = true;
  timer.SendPlayNMinLog(40);
  EXPECT_EQ(EventNames(), std::vector<std::string>{"play_40min"});
}

}  // namespace
}  // namespace Kestrune
