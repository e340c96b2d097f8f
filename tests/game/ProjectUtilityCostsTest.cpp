/*
 * Checks the currency, clamp, timed hiding and analytics helpers of ProjectUtility against a
 * player-data world built in memory. Tests set amounts on the world's user and stage data, call a
 * static helper, then read back its answer, the record counters or the list of events in w.calls.
 * The helpers take no player argument, so they reach that data through shared game state, and the
 * world must be alive while they run. The marketing tests also depend on the static current user
 * and the game type, which change an event's parameters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/Time.h"
#include "game/ProjectUtility.h"
#include "player/PlayerDataWorld.h"
#include "progression/MissionSystem.h"
#include "progression/PiggyBankSystem.h"
#include "services/KrPlatformLoginProp.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using CurrencyID = Config::CurrencyID;

int C(CurrencyID id) { return Config::CurrencyIDInt(id); }
BigInteger B(int64_t v) { return BigInteger(v); }

// A main stage with every currency at a known amount, and a seasonal stage record.
class Wallet : public ::testing::Test {
 protected:
  void SetUp() override {
    // The second argument becomes the fame amount, which is why a cost of 300 is affordable below
    // and 301 is not.
    w.MainStage(1, 300);
    w.user.mainData->StageData->Money.SetValue(B(1000));
    w.user.Cash.SetValue(50);
    w.user.MagicStone.SetValue(5);
    w.user.Potion.SetValue(6);
    w.user.Minigamedata->Ticket.SetValue(2);
    w.user.Trophymat.SetValue(10);
    w.SeasonalStage().Money.SetValue(B(700));
    w.SeasonalStage().material.SetValue(B(80));
  }
  playertest::PlayerDataWorld w;
};

// The pairs stand on either side of the limit: a cost equal to the held amount is affordable, one
// more is not. The last five rows cost 0 and still expect false, so an id or type outside the
// known currencies has to be refused rather than read as an amount of 0, for which 0 would be
// enough.
TEST_F(Wallet, CheckCostComparesTheHeldAmountAndKnowsOnlyCurrencies) {
  struct Case {
    int type, idx;
    int64_t cost;
    bool enough;
  } cases[] = {
      {1, C(CurrencyID::Money), 1000, true},       {1, C(CurrencyID::Money), 1001, false},
      {1, C(CurrencyID::Cash), 50, true},          {1, C(CurrencyID::Cash), 51, false},
      {1, C(CurrencyID::FamePoint), 300, true},    {1, C(CurrencyID::FamePoint), 301, false},
      {1, C(CurrencyID::MagicStone), 5, true},     {1, C(CurrencyID::MagicStone), 6, false},
      {1, C(CurrencyID::Potion), 6, true},         {1, C(CurrencyID::Potion), 7, false},
      {1, C(CurrencyID::SeasonalMoney), 700, true}, {1, C(CurrencyID::SeasonalMoney), 701, false},
      {1, C(CurrencyID::SeasonalMaterial), 80, true}, {1, C(CurrencyID::SeasonalMaterial), 81, false},
      {1, C(CurrencyID::MiniGameTicket), 2, true}, {1, C(CurrencyID::MiniGameTicket), 3, false},
      {1, C(CurrencyID::TrophyMat), 10, true},     {1, C(CurrencyID::TrophyMat), 11, false},
      {1, C(CurrencyID::AdsTicket), 0, false},     {1, C(CurrencyID::OneTimePoint), 0, false},
      {1, 11, 0, false},                           {2, C(CurrencyID::Money), 0, false},
      {4, C(CurrencyID::Money), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.idx) + " cost " + std::to_string(c.cost));
    EXPECT_EQ(ProjectUtility::CheckCost(c.type, c.idx, B(c.cost)), c.enough);
    // With no game running there is no screen to open; the answer stands.
    EXPECT_EQ(ProjectUtility::CheckCost(c.type, c.idx, B(c.cost), true), c.enough);
  }
  // Money is compared as a big integer.
  w.user.mainData->StageData->Money.SetValue(*BigInteger::TryParse("123456789012345678901234567890"));
  EXPECT_TRUE(ProjectUtility::CheckCost(1, C(CurrencyID::Money), *BigInteger::TryParse("123456789012345678901234567890")));
  EXPECT_FALSE(ProjectUtility::CheckCost(1, C(CurrencyID::Money), *BigInteger::TryParse("123456789012345678901234567891")));
  // This cost is beyond int64 while cash is a small count, so the cash has to be widened and not
  // the cost narrowed.
  EXPECT_FALSE(ProjectUtility::CheckCost(1, C(CurrencyID::Cash), *BigInteger::TryParse("99999999999999999999")));
}

TEST_F(Wallet, TheFameHelpIsCountedThreeTimesOnly) {
  // Fame is 300, so a cost of 1000 fails on each of the five calls. The counter rises with the
  // first three and then stays, while the answer remains false.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(ProjectUtility::CheckCost(1, C(CurrencyID::FamePoint), B(1000), true));
  EXPECT_EQ(w.user.GetRecordCount(Config::RecordCountKeys::OpenFameHelpInfo), 3);
  EXPECT_FALSE(ProjectUtility::CheckCost(1, C(CurrencyID::FamePoint), B(1000), false));
  EXPECT_EQ(w.user.GetRecordCount(Config::RecordCountKeys::OpenFameHelpInfo), 3) << "no popup asked, none counted";
}

// A subscription reports the value held at that moment and then the changed one, so Money gives
// 1000 and 1200. The rows with an empty list expect no call at all, not even the first: tickets
// and trophy material can be checked by CheckCost but are not observable here.
TEST_F(Wallet, SubscribeCurrencyDeliversTheCurrentValueAndEveryChange) {
  struct Case {
    CurrencyID id;
    std::function<void()> change;
    std::vector<std::string> values;
  } cases[] = {
      {CurrencyID::Money, [&] { w.user.mainData->StageData->Money.SetValue(B(1200)); }, {"1000", "1200"}},
      {CurrencyID::Cash, [&] { w.user.Cash.SetValue(40); }, {"50", "40"}},
      {CurrencyID::FamePoint, [&] { w.user.mainData->StageData->FamePoint.SetValue(310); }, {"300", "310"}},
      {CurrencyID::MagicStone, [&] { w.user.MagicStone.SetValue(9); }, {"5", "9"}},
      {CurrencyID::Potion, [&] { w.user.Potion.SetValue(1); }, {"6", "1"}},
      {CurrencyID::SeasonalMoney, [&] { w.SeasonalStage().Money.SetValue(B(701)); }, {"700", "701"}},
      {CurrencyID::SeasonalMaterial, [&] { w.SeasonalStage().material.SetValue(B(0)); }, {"80", "0"}},
      {CurrencyID::MiniGameTicket, [&] { w.user.Minigamedata->Ticket.SetValue(7); }, {}},
      {CurrencyID::TrophyMat, [&] { w.user.Trophymat.SetValue(7); }, {}},
      {CurrencyID::AdsTicket, [] {}, {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.id));
    std::vector<std::string> seen;
    engine::SubscriptionGroup group;
    ProjectUtility::SubscribeCurrency(C(c.id), [&seen](const BigInteger& v) { seen.push_back(v.ToString()); },
                                      group);
    c.change();
    EXPECT_EQ(seen, c.values);
    group.Dispose();
    c.change();
    EXPECT_EQ(seen, c.values) << "nothing after the caller's set is disposed";
  }
  // A null action is allowed.
  engine::SubscriptionGroup group;
  ProjectUtility::SubscribeCurrency(C(CurrencyID::Cash), nullptr, group);
  w.user.Cash.SetValue(3);
}

TEST(ProjectUtilityCosts, ASeasonalCurrencyWithoutItsStageRecordSubscribesToNothing) {
  playertest::PlayerDataWorld w;
  // The rest means something only while the record is absent. Neither seasonal currency then
  // delivers even a first value, and a cost of 1 is refused.
  ASSERT_FALSE(w.user.HasSeasonalStage());
  int calls = 0;
  engine::SubscriptionGroup group;
  ProjectUtility::SubscribeCurrency(C(CurrencyID::SeasonalMoney), [&calls](const BigInteger&) { ++calls; }, group);
  ProjectUtility::SubscribeCurrency(C(CurrencyID::SeasonalMaterial), [&calls](const BigInteger&) { ++calls; }, group);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(ProjectUtility::CheckCost(1, C(CurrencyID::SeasonalMoney), B(1)));
}

// Both bounds belong to the range: 10 and 20 come back unchanged from 10..20. The value 10^24 is
// far outside int64 and has to pass through unaltered.
TEST(ProjectUtilityCosts, Clamp) {
  struct Case {
    int64_t value, min, max, clamped;
  } cases[] = {{5, 10, 20, 10}, {25, 10, 20, 20}, {15, 10, 20, 15}, {10, 10, 20, 10}, {20, 10, 20, 20}, {-5, -10, 0, -5}};
  for (const Case& c : cases)
    EXPECT_EQ(ProjectUtility::Clamp(B(c.value), B(c.min), B(c.max)), B(c.clamped)) << c.value;
  const BigInteger huge = *BigInteger::TryParse("1000000000000000000000000");
  EXPECT_EQ(ProjectUtility::Clamp(huge, B(0), huge * B(2)), huge);
}

// The delay runs on scaled time: 1.2 s at scale 0.5 adds 0.6 s, then 0.6 s at full scale brings
// the total to 1.2 s, past the one second. Hiding takes effect at once, before the host steps.
TEST(ProjectUtilityCosts, AnObjectHiddenForOneSecondOfScaledTime) {
  engine::HeadlessHost host(0.1);
  engine::GameObject* close = engine::GameObject::Create("Close");
  engine::GameObject* gone = engine::GameObject::Create("Gone");
  ProjectUtility::SceneObjectActiveDelay(close);
  ProjectUtility::SceneObjectActiveDelay(gone);
  ProjectUtility::SceneObjectActiveDelay(nullptr);
  EXPECT_FALSE(close->activeSelf());
  // The delay of this object is still pending, so the later steps have to cope with a target that
  // no longer exists.
  engine::Destroy(gone);
  engine::Time::SetTimeScale(0.5f);
  host.StepSeconds(1.2);
  EXPECT_FALSE(close->activeSelf()) << "only 0.6 s of scaled time";
  engine::Time::SetTimeScale(1.0f);
  host.StepSeconds(0.6);
  EXPECT_TRUE(close->activeSelf());
  engine::Destroy(close);
  host.Step();
}

// The analytics events, as the player-data world logs them.
class MarketingLogs : public ::testing::Test {
 protected:
  void SetUp() override { w.MainStage(2, 30); }
  // The signed-in user is static and would otherwise carry over into the next test's user_id.
  void TearDown() override { KrPlatformLoginProp::SetCurrentUser(std::nullopt); }
  playertest::PlayerDataWorld w;
};

TEST_F(MarketingLogs, GemsSpentWithTheUserAndTheSeasonalCount) {
  using Use = KrAnalyticsProp::LogCostCashType;
  // Logged before anyone signs in and outside the seasonal mode, so both ids print as -1. The
  // second call follows the sign-in and the mode switch: its stage is the theme index 4 instead of
  // the main stage 2, and s_id is the seasonal count 6.
  ProjectUtility::ConsumeCashLog(20, Use::MoneyQuickBuy);
  KrPlatformLoginProp::SetCurrentUser(CloudUser{"u-17"});
  GameSystems::Current().CurGameType = GameType::Seasonal;
  w.user.seasonalData->themeIdx = 4;
  w.user.seasonalData->count = 6;
  ProjectUtility::ConsumeCashLog(5, Use::SeasonalFacilityUpgrade);
  EXPECT_EQ(w.calls, (std::vector<std::string>{
                         "event m_use_gem stage=2 lv=30 usetype=13 usegem=20 user_id=-1 s_id=-1",
                         "event m_use_gem stage=4 lv=30 usetype=16 usegem=5 user_id=u-17 s_id=6"}));
  const auto& record = KrAnalyticsProp::Record();
  ASSERT_GE(record.size(), 2u);
  // The record can hold events from earlier tests, so these two are addressed from its end. The
  // printed text shows -1 for an empty user id and for an absent seasonal id alike; the parameter
  // kinds tell them apart.
  const KrAnalyticsEvent& first = record[record.size() - 2];
  ASSERT_EQ(first.parameters.size(), 6u);
  EXPECT_EQ(first.parameters[4].kind, KrParameter::Kind::Text) << "nobody signed in: the empty text";
  EXPECT_EQ(first.parameters[4]._strvalue, "");
  EXPECT_EQ(first.parameters[5].kind, KrParameter::Kind::NullText) << "outside the seasonal mode: no value";
  EXPECT_EQ(record.back().parameters[5].kind, KrParameter::Kind::Text);
}

// Eight calls leave five events in call order. The house, package and product calls come in pairs
// with neighbouring ids, and of each pair one id logs while the other stays silent. The stage
// clear event carries the stage number 2 set by the fixture.
TEST_F(MarketingLogs, TheOneLineEventsOnlyForTheirCases) {
  ProjectUtility::SendMarketingLogByStageClear();
  ProjectUtility::SendMarketingLogByHouse(1002);
  ProjectUtility::SendMarketingLogByHouse(1001);
  ProjectUtility::SendMarketingLogByNoAds();
  ProjectUtility::SendMarketingLogByPackage(31);
  ProjectUtility::SendMarketingLogByPackage(32);
  ProjectUtility::SendMarketingLogByInApp("kr.academy.product003");
  ProjectUtility::SendMarketingLogByInApp("kr.academy.product002");
  EXPECT_EQ(w.calls, (std::vector<std::string>{"event m_stage_clear_2", "event m_dorm", "event m_noads_buy",
                                               "event m_one_six_pac", "event m_cheap_buy"}));
}

TEST_F(MarketingLogs, TheOfferwallEventFromTheThirdReportOn) {
  // The threshold row is put in place before Load. The report being made is included in the count,
  // so with a threshold of 3 the first two are silent and the third, fourth and fifth each send
  // one event.
  w.Define("offerwall_reuse_count", 3);
  w.tables.Load();
  ProjectUtility::SendMarketingLogByAdroas(2);
  EXPECT_EQ(w.user.GetRecordCount(Config::RecordCountKeys::AdsRoasOfferWallCount), 0) << "only balance reports count";
  std::vector<size_t> sentAfter;
  for (int report = 1; report <= 5; ++report) {
    ProjectUtility::SendMarketingLogByAdroas(1);
    sentAfter.push_back(w.calls.size());
  }
  EXPECT_EQ(sentAfter, (std::vector<size_t>{0, 0, 1, 2, 3}));
  EXPECT_EQ(w.calls.back(), "event m_offer_adroas");
  EXPECT_EQ(w.user.GetRecordCount(Config::RecordCountKeys::AdsRoasOfferWallCount), 5);
}

// Without the row the threshold is 0, so the first report already sends. The lookup warns once,
// names the key and raises no error.
TEST_F(MarketingLogs, AMissingOfferwallRowReadsZeroWithOneWarning) {
  std::vector<std::string> warnings;
  int errors = 0;
  const int id = engine::Log::Subscribe([&](engine::LogType t, const std::string& m) {
    if (t == engine::LogType::Warning) warnings.push_back(m);
    if (t == engine::LogType::Error) ++errors;
  });
  ProjectUtility::SendMarketingLogByAdroas(1);
  // The handler refers to local variables, so it is removed before an ASSERT can leave the test
  // early.
  engine::Log::Unsubscribe(id);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"event m_offer_adroas"}));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("offerwall_reuse_count"), std::string::npos);
  EXPECT_EQ(errors, 0);
}

// One ad watch fans out to three receivers: a mission report of value 1, a one-time event point
// and a piggy bank fill. points and fills are compared only at the end, where one entry after two
// calls leaves no room for a second from the seasonal state.
TEST_F(MarketingLogs, AnAdWatchCountsOnlyInTheMainDataState) {
  MissionSystem missions;
  PiggyBankSystem piggy(w.user);
  GameSystems::Current().MissionSystem = &missions;
  GameSystems::Current().PiggyBankSystem = &piggy;
  std::vector<PiggyBankSystem::FillType> fills;
  piggy.OnFill.Connect([&fills](PiggyBankSystem::FillType type) { fills.push_back(type); });
  std::vector<MissionSystem::MissionReport> reports;
  missions.OnMissionReport.Connect([&reports](const MissionSystem::MissionReport& r) { reports.push_back(r); });
  std::vector<OneTimeEventSystem::AddPointType> points;
  w.oneTime.OnAddPoint.Connect([&points](OneTimeEventSystem::AddPointType type) { points.push_back(type); });
  w.user.ChangeDataMode(DataState::Seasonal);
  ProjectUtility::UpdateAdWatchMission();
  EXPECT_TRUE(reports.empty());
  w.user.ChangeDataMode(DataState::Main);
  ProjectUtility::UpdateAdWatchMission();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].missionType, MissionSystem::MissionType::AdWatchCount);
  EXPECT_EQ(reports[0].value, B(1));
  EXPECT_EQ(reports[0].subIdx, -1);
  EXPECT_EQ(points, (std::vector<OneTimeEventSystem::AddPointType>{OneTimeEventSystem::AddPointType::AdWatch}));
  EXPECT_EQ(fills, (std::vector<PiggyBankSystem::FillType>{PiggyBankSystem::FillType::AdWatch}));
}

}  // namespace
}  // namespace Kestrune
