/*
 * Drives the timer's per-second step against a fake host and a clock the tests move by hand, then
 * compares the logged calls, reset instants and events with the expected ones. The host is input
 * and output at once: a test sets its fields, the step reads and changes them through the
 * overrides, and the test reads them back. Time stands still between advances, so several ticks
 * can run at one instant. The second fixture parks the reset instants in the future to look at
 * first-day logging alone; there CheckFirstDay decides whether the following seconds count.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/GameClockTestSupport.h"
#include "game/TimerSystem.h"

namespace Kestrune {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using Key = Config::RecordCountKeys;

// The rest of the game as the per-second step sees it: the player data in fields, every call written down.
class RecordingHost : public TimerSystem::Host {
 public:
  DateTime daily, weekly, firstLogin, marketingNext;
  std::map<Key, int> records;
  int fame = 0;
  bool noAds = false;
  bool runTutorial = false;
  bool tutorialLoaded = false;
  std::vector<std::string> calls;
  struct Event {
    std::string name;
    TimerSystem::EventParameters parameters;
  };
  std::vector<Event> events;

  // Handed out by reference, so the step moves the instant on in the host's own field; that is why
  // a test can read host.daily after a tick.
  DateTime& DailyResetTime() override { return daily; }
  DateTime& WeeklyResetTime() override { return weekly; }
  DateTime FirstLoginTime() override { return firstLogin; }
  // operator[] inserts a zero for a key not set before, so a fresh player's counts read as 0
  // without any setup.
  int GetRecordCount(Key idx) override { return records[idx]; }
  void AddRecordCount(Key idx, int count) override { records[idx] += count; }
  DateTime MarketingNextResetTime() override { return marketingNext; }
  int MainFamePoint() override { return fame; }
  bool NoAds() override { return noAds; }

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
  // Logs the call and also sets the next instant to 09:00 tomorrow, e.g. from 16 December 14:20 to
  // 17 December 09:00. Without that the instant would stay in the past and the following tick
  // would reset the counters again.
  void MarketingResetCount() override {
    calls.push_back("Marketing.ResetCount");
    marketingNext = DateTime::Now().Date().AddDays(1).AddHours(9);
  }
  bool IsRunTutorial() override { return runTutorial; }
  void SetRunTutorial(bool running) override {
    calls.push_back(std::string("Tutorial.isRunTutorial=") + (running ? "true" : "false"));
    // The flag really changes here, so the tick after a clearing finds nothing left to clear.
    runTutorial = running;
  }
  bool IsTutorialActive(int key) override {
    // The expectation sits inside the fake: asking for another key fails whichever test is
    // running.
    EXPECT_EQ(key, -1);
    return tutorialLoaded;
  }
  void AllEvent(const std::string& eventName, const TimerSystem::EventParameters& parameters) override {
    events.push_back({eventName, parameters});
  }

  DateTime stepResetNow;
};

// Compared as a whole vector, so a changed order fails just like a missing or extra call. The
// marketing reset is left out because it runs on its own instant; tests append it where it is due.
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
  // Members are built in this order: the clock is in place before the host and timer, and the host
  // exists before the timer receives it.
  RecordingHost host;
  TimerSystem timer{host};

  std::vector<std::string> Tick() {
    // Clearing first makes the result the calls of this one step. The clock is not moved, so a
    // second Tick() tests the same instant again.
    host.calls.clear();
    timer.UpdateOneSeconds();
    return host.calls;
  }
  void Advance(TimeSpan span) { clock.device->Advance(span); }
};

// The reset instants are left default-constructed, which the step treats as long past, so the
// daily, weekly and marketing boundaries are all crossed at once.
TEST_F(TimerSystemTest, ANewPlayersFirstTickRunsEveryReset) {
  std::vector<std::string> expected = kDailyReset;
  expected.push_back("Marketing.ResetCount");
  EXPECT_EQ(Tick(), expected);
  EXPECT_EQ(host.daily, DateTime(2026, 12, 17, 9, 0, 0));
  EXPECT_EQ(host.weekly, DateTime(2026, 12, 21, 9, 0, 0)) << "the coming Monday";
  EXPECT_EQ(host.stepResetNow, DateTime(2026, 12, 16, 14, 20, 0)) << "the step packages get the tick's now";

  EXPECT_TRUE(Tick().empty()) << "once a day";
  // 14:20:00 plus 18:39:59 is 32:59:59, which is 08:59:59 on the 17th.
  Advance(TimeSpan(18, 39, 59));  // 08:59:59 next morning
  EXPECT_TRUE(Tick().empty());
  Advance(TimeSpan(0, 0, 1));  // 09:00:00 exactly: not yet past
  EXPECT_TRUE(Tick().empty());
  // The comparison is strict: at the instant itself nothing runs, and one millisecond later the
  // whole list does.
  Advance(TimeSpan::FromMilliseconds(1));
  expected = kDailyReset;
  expected.push_back("Marketing.ResetCount");
  EXPECT_EQ(Tick(), expected);
  EXPECT_EQ(host.daily, DateTime(2026, 12, 18, 9, 0, 0));
}

// The missed days are not made up one by one. The instant jumps from the 13th straight to the next
// 09:00 after now, the 17th; stepping a single day to the 14th would trigger another reset on the
// next tick.
TEST_F(TimerSystemTest, APlayerBackAfterThreeDaysGetsOneReset) {
  host.daily = DateTime(2026, 12, 13, 9, 0, 0);
  host.weekly = DateTime(2026, 12, 21, 9, 0, 0);
  host.marketingNext = DateTime(2026, 12, 17, 9, 0, 0);
  EXPECT_EQ(Tick(), kDailyReset);
  EXPECT_EQ(host.daily, DateTime(2026, 12, 17, 9, 0, 0));
  EXPECT_TRUE(Tick().empty());
}

TEST_F(TimerSystemTest, TheWeeklyInstantOnlyMovesOn) {
  host.daily = DateTime(2026, 12, 17, 9, 0, 0);
  host.marketingNext = host.daily;
  host.weekly = DateTime(2026, 12, 14, 9, 0, 0);
  EXPECT_TRUE(Tick().empty()) << "no system is called on the weekly boundary";
  EXPECT_EQ(host.weekly, DateTime(2026, 12, 21, 9, 0, 0));
  // Now equal to the clock's time, so the instant has been reached but not passed and has to stay
  // as it is.
  host.weekly = DateTime(2026, 12, 16, 14, 20, 0);
  Tick();
  EXPECT_EQ(host.weekly, DateTime(2026, 12, 16, 14, 20, 0)) << "strictly later only";
}

// Daily and weekly lie ahead, so a call in the log can come from the marketing instant alone: none
// when it equals now, one a second later.
TEST_F(TimerSystemTest, TheMarketingCountersResetOnTheirOwnInstant) {
  host.daily = DateTime(2026, 12, 17, 9, 0, 0);
  host.weekly = DateTime(2026, 12, 21, 9, 0, 0);
  host.marketingNext = DateTime(2026, 12, 16, 14, 20, 0);
  EXPECT_TRUE(Tick().empty()) << "not before it has passed";
  Advance(TimeSpan(0, 0, 1));
  EXPECT_EQ(Tick(), std::vector<std::string>{"Marketing.ResetCount"});
}

TEST_F(TimerSystemTest, AStaleTutorialFlagIsCleared) {
  // Parks the three instants beyond the test's time, leaving the tutorial check as the one source
  // of calls.
  host.daily = host.weekly = host.marketingNext = DateTime(2027, 1, 1);
  host.runTutorial = true;
  host.tutorialLoaded = true;
  EXPECT_TRUE(Tick().empty()) << "a tutorial runs";
  host.tutorialLoaded = false;
  EXPECT_EQ(Tick(), std::vector<std::string>{"Tutorial.isRunTutorial=false"});
  EXPECT_TRUE(Tick().empty());
}

class FirstDayTest : public TimerSystemTest {
 protected:
  // Fame, watched adverts and purchases get the values 42, 3 and 1 that come back as lv, ads_count
  // and inapp_count in the sent event.
  void SetUp() override {
    host.daily = host.weekly = host.marketingNext = DateTime(2027, 1, 1);
    // Three arguments are hours, minutes and seconds: the first login was one hour ago.
    host.firstLogin = DateTime::Now() - TimeSpan(1, 0, 0);
    host.fame = 42;
    host.records[Key::AdWatchCount] = 3;
    host.records[Key::BuyInAppCountTotal] = 1;
  }
  // Ticks first and advances afterwards, so n steps run one second apart and the clock ends one
  // second after the last of them.
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) {
      timer.UpdateOneSeconds();
      Advance(TimeSpan(0, 0, 1));
    }
  }
  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    for (const auto& e : host.events) names.push_back(e.name);
    return names;
  }
};

TEST_F(FirstDayTest, ThePlayTimeEventsFollowTheCountedSeconds) {
  timer.CheckFirstDay();
  EXPECT_TRUE(timer.isFirstDay);
  EXPECT_EQ(timer.logTimeIdx, 0);
  EXPECT_EQ(host.records[Key::EnterGameFirstDay], 1) << "a start on the first day is counted";

  // The count rises by one per tick. The thresholds are 300, 600, 1200 and 2400, so 299 ticks send
  // nothing and the 300th sends the first event.
  Seconds(299);
  EXPECT_TRUE(host.events.empty());
  Seconds(1);
  ASSERT_EQ(EventNames(), std::vector<std::string>{"play_5min"});
  // A list of pairs, not a map: the order of the parameters is checked too.
  const TimerSystem::EventParameters expected = {
      {"lv", 42}, {"no_ads", 0}, {"ads_count", 3}, {"inapp_count", 1}, {"cnt", 1}};
  EXPECT_EQ(host.events[0].parameters, expected) << "in this order";
  EXPECT_EQ(host.records[Key::FirstDayLogIdx], 1);
  EXPECT_EQ(timer.logTimeIdx, 1);

  // Paused seconds do not count.
  timer.isAppPause = true;
  // The clock still advances 1000 seconds here while the stored count stays at 300, so play time
  // comes from unpaused ticks and not from clock differences.
  Seconds(1000);
  EXPECT_EQ(host.records[Key::FirstDayLogTime], 300);
  timer.isAppPause = false;

  host.noAds = true;
  Seconds(300);
  ASSERT_EQ(EventNames(), (std::vector<std::string>{"play_5min", "play_10min"}));
  EXPECT_EQ(host.events[1].parameters[1], (std::pair<std::string, int64_t>{"no_ads", 1}));

  // From 600 to 2400 counted seconds: this one run passes both 1200 and 2400.
  Seconds(1800);
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"play_5min", "play_10min", "play_20min", "play_40min"}));
  EXPECT_FALSE(timer.isFirstDay) << "all four sent";
  EXPECT_EQ(host.records[Key::FirstDayLogIdx], 4);
  Seconds(3000);
  EXPECT_EQ(host.events.size(), 4u);

  // A restart within the first day with all four sent sends nothing more and counts no start.
  timer.CheckFirstDay();
  // The stored index is 4 by now, past the last threshold, which keeps logging off although the
  // first day is not over.
  EXPECT_FALSE(timer.isFirstDay);
  EXPECT_EQ(host.records[Key::EnterGameFirstDay], 1);
}

TEST_F(FirstDayTest, OnlyTheFirstTwentyFourHoursCount) {
  // With four arguments the first is days: 24 hours and one second, just outside the window.
  host.firstLogin = DateTime::Now() - TimeSpan(1, 0, 0, 1);
  timer.CheckFirstDay();
  EXPECT_FALSE(timer.isFirstDay);
  Seconds(400);
  EXPECT_TRUE(host.events.empty());
  EXPECT_EQ(host.records[Key::FirstDayLogTime], 0);
  EXPECT_EQ(host.records[Key::EnterGameFirstDay], 0);

  // A run that started on the first day keeps counting past its end.
  host.firstLogin = DateTime::Now() - TimeSpan(23, 59, 0);
  timer.CheckFirstDay();
  EXPECT_TRUE(timer.isFirstDay);
  // The 24 hours run out after 60 of these 300 ticks and the event is still sent, because the
  // window is tested by CheckFirstDay and not again on each tick.
  Seconds(300);
  EXPECT_EQ(EventNames(), std::vector<std::string>{"play_5min"});
}

TEST_F(FirstDayTest, TheStoredIndexPicksTheNextThreshold) {
  host.records[Key::FirstDayLogIdx] = -3;
  timer.CheckFirstDay(DateTime::Now());
  EXPECT_EQ(timer.logTimeIdx, 0) << "a negative index counts as 0";
  EXPECT_TRUE(timer.isFirstDay);

  host.records[Key::FirstDayLogIdx] = 2;
  // One second short of 1200, the threshold at index 2, so a single tick sends play_20min.
  host.records[Key::FirstDayLogTime] = 1199;
  timer.CheckFirstDay(DateTime::Now());
  Seconds(1);
  EXPECT_EQ(EventNames(), std::vector<std::string>{"play_20min"});

  // Outside 0..3 the logging stops.
  timer.logTimeIdx = 7;
  timer.UpdateFirstDay(DateTime::Now());
  EXPECT_FALSE(timer.isFirstDay);
}

TEST_F(FirstDayTest, TheEventIsSentOnlyWhileFirstDayLoggingIsOn) {
  // Switches logging on, so the refusals below come from the argument or the index: zero minutes,
  // negative minutes, then index 4. The last refusal is for the switched-off flag.
  timer.CheckFirstDay();
  timer.SendPlayNMinLog(0);
  timer.SendPlayNMinLog(-5);
  timer.logTimeIdx = 4;
  timer.SendPlayNMinLog(5);
  timer.logTimeIdx = 0;
  timer.isFirstDay = false;
  timer.SendPlayNMinLog(5);
  EXPECT_TRUE(host.events.empty());
  timer.isFirstDay = true;
  // The index is 0 here, yet play_40min goes out: the event name is built from the minutes passed
  // in.
  timer.SendPlayNMinLog(40);
  EXPECT_EQ(EventNames(), std::vector<std::string>{"play_40min"});
}

}  // namespace
}  // namespace Kestrune
