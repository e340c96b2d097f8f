/*
 * Grants rewards through SetReward and checks the balance, the save request, the HUD value and the
 * order of the outgoing calls for each kind. PlayerDataWorld supplies the user, the design tables
 * and the `calls` list that records events, badge refreshes and, after LogCash, gem changes. A
 * test adds its table rows, calls tables.Load, sets up the stage and the owned records, and then
 * grants. `saving` shows that a save was requested, which also happens for many grants that change
 * nothing, while an amount too large for an int kind is refused before that.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/ProjectUtility.h"
#include "player/PlayerDataWorld.h"

namespace Kestrune {
namespace {

using playertest::PlayerDataWorld;
using RT = Config::RewardType;
using CurrencyID = Config::CurrencyID;

// SetReward takes the kind and the index as plain ints, and scoped enums do not convert on their
// own.
int T(RT type) { return static_cast<int>(type); }
int C(CurrencyID id) { return static_cast<int>(id); }

// Dereferences the parse result unchecked, so the text must be a valid whole number.
engine::BigInteger Big(const char* text) { return *engine::BigInteger::TryParse(text); }

// Every log line at or above warning level, while alive.
class LogLines {
 public:
  // The callback holds `this`, so the object must stay at one address until the destructor
  // unsubscribes it; do not copy or move it.
  LogLines() {
    id_ = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type != engine::LogType::Info) lines.push_back({type, text});
    });
  }
  ~LogLines() { engine::Log::Unsubscribe(id_); }
  std::vector<std::pair<engine::LogType, std::string>> lines;

 private:
  int id_;
};

// Returns the live value, so tests can both set the start and read the result through it. Ids
// without a case of their own fall through to Trophymat, which is how TrophyMat is reached.
engine::ObservableValue<int>& IntCurrency(UserDataSystem& u, CurrencyID id) {
  switch (id) {
    case CurrencyID::Cash: return u.Cash;
    case CurrencyID::MagicStone: return u.MagicStone;
    case CurrencyID::Potion: return u.Potion;
    case CurrencyID::MiniGameTicket: return u.Minigamedata->Ticket;
    default: return u.Trophymat;
  }
}

// Sums are clamped at both ends, not wrapped: 2147483640 + 10 would be 2147483650 and becomes
// 2147483647, and 5 - 20 becomes 0. The INT_MIN rows check the largest negative amount from both
// ends of the allowed range.
TEST(SetReward, IntCurrenciesStayWithinZeroAndTheIntMaximum) {
  struct Case {
    int start;
    int amount;
    int expected;
  };
  const std::vector<Case> cases = {
      {2147483640, 10, 2147483647}, {5, -20, 0}, {5, 7, 12}, {2147483647, 2147483647, 2147483647},
      {0, INT_MIN, 0},              {2147483647, INT_MIN, 0}, {3, -3, 0}};
  for (CurrencyID id : {CurrencyID::Cash, CurrencyID::MagicStone, CurrencyID::Potion, CurrencyID::MiniGameTicket,
                        CurrencyID::TrophyMat}) {
    for (const Case& c : cases) {
      // A new world for each case keeps `saving` from being left set by the case before.
      PlayerDataWorld w;
      IntCurrency(w.user, id).SetValue(c.start);
      EXPECT_TRUE(w.user.SetReward(T(RT::Currency), C(id), c.amount, false));
      EXPECT_EQ(IntCurrency(w.user, id).Value(), c.expected) << EnumToString(id) << " " << c.start << " + " << c.amount;
      EXPECT_TRUE(w.user.saving);
    }
  }
}

// The second money amount is one larger in size than the first, so the balance ends at exactly -1.
// That shows both that no digits are lost at this size and that there is no floor at 0.
TEST(SetReward, MoneyAndSeasonalCurrenciesAreUnbounded) {
  PlayerDataWorld w;
  w.MainStage(1);
  w.user.SetReward(T(RT::Currency), C(CurrencyID::Money), Big("99999999999999999999999999"), false);
  w.user.SetReward(T(RT::Currency), C(CurrencyID::Money), Big("-100000000000000000000000000"), false);
  EXPECT_EQ(w.user.GetCurrency(1).ToString(), "-1") << "money may go below 0 when a caller does not check";

  // Without a seasonal stage record nothing changes.
  w.user.SetReward(T(RT::Currency), C(CurrencyID::SeasonalMoney), 5, false);
  EXPECT_EQ(w.user.seasonalData->StageData, nullptr);
  // From here a seasonal stage record exists, so the same currencies that were ignored above now
  // reach it.
  auto& stage = w.SeasonalStage();
  w.user.SetReward(T(RT::Currency), C(CurrencyID::SeasonalMoney), Big("12345678901234567890"), false);
  w.user.SetReward(T(RT::Currency), C(CurrencyID::SeasonalMaterial), -4, false);
  EXPECT_EQ(stage.Money.Value().ToString(), "12345678901234567890");
  EXPECT_EQ(stage.material.Value(), -4);
}

// The milestone record is set to 0 beforehand because an unset record is only brought up to date,
// without an event. 95 + 5 = 100 then reaches the first milestone, which moves the record to 1.
// The calls are compared as one ordered list, so swapping the level event, the milestone event and
// the badge refresh fails the test.
TEST(SetReward, FameGrantLogsThenMarksTheMilestoneThenRefreshesTheBadge) {
  PlayerDataWorld w;
  w.MainStage(1, 95);
  w.user.SetRecordValue(Config::RecordKeys::LogFameAchieve, 0, 1);
  w.user.SetReward(T(RT::Currency), C(CurrencyID::FamePoint), 5, true);
  EXPECT_EQ(w.user.mainData->StageData->FamePoint.Value(), 100);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"event m_lv stage=1 lv=100", "event m_1_stage_100 time=-1",
                                               "badge 24 -1"}));
  EXPECT_EQ(w.user.GetRecordValue(Config::RecordKeys::LogFameAchieve, 1), 1);

  // A loss changes fame only, and fame has no lower bound.
  w.calls.clear();
  w.user.SetReward(T(RT::Currency), C(CurrencyID::FamePoint), -105, true);
  EXPECT_EQ(w.user.mainData->StageData->FamePoint.Value(), -5);
  EXPECT_TRUE(w.calls.empty());

  // A sum past the int range stops at its limit.
  w.user.SetReward(T(RT::Currency), C(CurrencyID::FamePoint), INT_MAX, false);
  // The first of the two grants gives -5 + 2147483647 = 2147483642, which still fits; this one is
  // the sum that has to be clamped.
  w.user.SetReward(T(RT::Currency), C(CurrencyID::FamePoint), INT_MAX, false);
  EXPECT_EQ(w.user.mainData->StageData->FamePoint.Value(), INT_MAX);
}

// The record starts unset at -1. The first change to 250 moves it straight to 2 and sends only the
// level event, so old progress is not reported as new. The later rise to 550 finds a set record,
// sends the 300 milestone with the play time of 61 and moves the record to 3.
TEST(SetReward, FameMilestonesPassedBeforeTheFirstChangeAreNotSent) {
  PlayerDataWorld w;
  w.MainStage(1, 0);
  w.user.SetReward(T(RT::Currency), C(CurrencyID::FamePoint), 250, false);
  EXPECT_EQ(w.user.GetRecordValue(Config::RecordKeys::LogFameAchieve, 1), 2);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"event m_lv stage=1 lv=250", "badge 24 -1"}));
  w.calls.clear();
  w.user.mainData->StageData->SetStagePlayTime(61);
  w.user.SetReward(T(RT::Currency), C(CurrencyID::FamePoint), 300, false);  // 550: one milestone per change
  EXPECT_EQ(w.calls, (std::vector<std::string>{"event m_lv stage=1 lv=550", "event m_1_stage_300 time=61",
                                               "badge 24 -1"}));
  EXPECT_EQ(w.user.GetRecordValue(Config::RecordKeys::LogFameAchieve, 1), 3);

  PlayerDataWorld late;
  // Stage 5 shows that a stage without milestones leaves the record at -1, even at 5000 fame.
  late.MainStage(5, 0);
  late.user.SetReward(T(RT::Currency), C(CurrencyID::FamePoint), 5000, false);
  EXPECT_EQ(late.user.GetRecordValue(Config::RecordKeys::LogFameAchieve, 5), -1) << "stage 5 has no milestones";
}

// These grants find nothing to change, yet SetReward returns true and requests a save. The return
// value therefore tells whether the amount was accepted, not whether something was received.
TEST(SetReward, CurrencyFourAndUnknownKindsOnlyRequestASave) {
  for (auto [type, idx] : std::vector<std::pair<int, int>>{{T(RT::Currency), 4},
                                                           {T(RT::Currency), 42},
                                                           {T(RT::Package), 32},
                                                           {T(RT::SeasonalBox), 1},
                                                           {77, 2}}) {
    PlayerDataWorld w;
    w.MainStage(1, 10);
    w.user.Cash.SetValue(3);
    // The HUD value starts at 0 while Cash is 3, so it becomes 3 only if the refresh runs for the
    // gem index. Among these pairs only {77, 2} has that index, although its kind is unknown.
    auto cash = std::make_shared<engine::ObservableValue<engine::BigInteger>>(engine::BigInteger(0));
    w.user.HUDCurrency[CurrencyID::Cash] = cash;
    EXPECT_TRUE(w.user.SetReward(type, idx, 1, true));
    EXPECT_TRUE(w.user.saving) << type;
    EXPECT_EQ(w.user.Cash.Value(), 3);
    EXPECT_EQ(w.user.GetCurrency(3), 10);
    EXPECT_TRUE(w.user.ItemData.Empty() && w.user.BoxData.Empty());
    EXPECT_EQ(cash->Value(), idx == 2 ? 3 : 0) << "the HUD refresh still runs with the reward's index";
    EXPECT_EQ(w.user.GetCurrency(4), 0);
  }
}

// The two amounts lie one past each end of the int range. Refusal must come before every side
// effect: the balance, the save request, the HUD value and the recorded calls all stay as they
// were.
TEST(SetReward, AmountsBeyondThirtyTwoBitsAreRefusedForIntKinds) {
  const engine::BigInteger tooBig = Big("2147483648");
  const engine::BigInteger tooSmall = Big("-2147483649");
  struct Kind {
    int type;
    int idx;
  };
  // Item 5 belongs here because it is a stacking item with an int count. Item 1, a time item, is
  // in the accepted list further down.
  const std::vector<Kind> kinds = {
      {T(RT::Currency), C(CurrencyID::Cash)},        {T(RT::Currency), C(CurrencyID::FamePoint)},
      {T(RT::Currency), C(CurrencyID::MagicStone)},  {T(RT::Currency), C(CurrencyID::Potion)},
      {T(RT::Currency), C(CurrencyID::MiniGameTicket)}, {T(RT::Currency), C(CurrencyID::TrophyMat)},
      {T(RT::Currency), C(CurrencyID::OneTimePoint)}, {T(RT::Item), 5},
      {T(RT::Manager), 101},                         {T(RT::Box), 1},
      {T(RT::ManagerGrade), 1},                      {T(RT::SManager), 1101},
      {T(RT::SManager_Grade), 1},                    {T(RT::SManager_Random), 0},
      {T(RT::SFacility), 2001},                      {T(RT::SFacility_Random), 0},
      {T(RT::Manager_CurStage), 1}};
  for (const Kind& k : kinds) {
    for (const auto& amount : {tooBig, tooSmall}) {
      PlayerDataWorld w;
      w.Item(5, 2, 0);
      w.tables.Load();
      w.MainStage(1, 7);
      w.user.Cash.SetValue(9);
      auto cash = std::make_shared<engine::ObservableValue<engine::BigInteger>>(engine::BigInteger(0));
      w.user.HUDCurrency[CurrencyID::Cash] = cash;
      w.LogCash();
      // Created after the setup, so its lines come from the SetReward call alone.
      LogLines log;
      EXPECT_FALSE(w.user.SetReward(k.type, k.idx, amount, true)) << k.type << "/" << k.idx;
      EXPECT_FALSE(w.user.saving);
      EXPECT_EQ(w.user.Cash.Value(), 9);
      EXPECT_EQ(w.user.GetCurrency(3), 7);
      EXPECT_EQ(cash->Value(), 0) << "refused before the HUD refresh";
      EXPECT_TRUE(w.calls.empty());
      // An ASSERT, because the next line reads the first element and would be out of bounds on an
      // empty list.
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_EQ(log.lines[0].first, engine::LogType::Warning) << "an error line would stop the backups";
    }
  }

  // Money, the seasonal currencies, time items and kinds that change nothing take any amount.
  PlayerDataWorld w;
  w.Item(1, 1, 3600);
  w.tables.Load();
  w.MainStage(1);
  w.SeasonalStage();
  for (Kind k : std::vector<Kind>{{T(RT::Currency), C(CurrencyID::Money)},
                                  {T(RT::Currency), C(CurrencyID::SeasonalMoney)},
                                  {T(RT::Currency), C(CurrencyID::SeasonalMaterial)},
                                  {T(RT::Currency), 4},
                                  {T(RT::Item), 1},
                                  {T(RT::Package), 1}})
    EXPECT_TRUE(w.user.SetReward(k.type, k.idx, tooBig, false)) << k.type << "/" << k.idx;
  // Money is exactly the granted amount although time item 1 was granted after it, so that item's
  // payout adds nothing in this world.
  EXPECT_EQ(w.user.GetCurrency(1), tooBig);
  EXPECT_EQ(w.user.GetCurrency(7), tooBig);
}

// The points live in the current event's save data, not in the user's own data. With an event set,
// 3 + 5 gives 8, and a further INT_MAX stops at the int maximum instead of wrapping.
TEST(SetReward, OneTimePointGoesToTheCurrentEvent) {
  PlayerDataWorld w;
  EXPECT_TRUE(w.user.SetReward(T(RT::Currency), C(CurrencyID::OneTimePoint), 5, false));
  EXPECT_TRUE(w.user.saving) << "no current event: nothing changes, but the save is requested";
  w.oneTime.CurUserData = std::make_shared<OneTimeEventSaveData>();
  w.oneTime.CurUserData->SavePoint.SetValue(3);
  w.user.SetReward(T(RT::Currency), C(CurrencyID::OneTimePoint), 5, false);
  EXPECT_EQ(w.oneTime.CurUserData->SavePoint.Value(), 8);
  w.user.SetReward(T(RT::Currency), C(CurrencyID::OneTimePoint), INT_MAX, false);
  EXPECT_EQ(w.oneTime.CurUserData->SavePoint.Value(), INT_MAX);
  EXPECT_EQ(w.user.GetCurrency(99), 0);
}

// A stack is created only by a positive amount. Once it exists a negative amount lowers it: 2 - 3
// stops at 0, and the empty stack stays in the list, so its index remains valid.
TEST(SetReward, ItemStacks) {
  PlayerDataWorld w;
  w.Item(5, 2, 0);
  w.Item(1, 1, 3600);
  w.Item(3, 3, 10000);
  w.tables.Load();
  w.MainStage(1);

  w.user.SetReward(T(RT::Item), 5, -3, false);
  EXPECT_TRUE(w.user.ItemData.Empty()) << "no stack is made for a negative amount";
  w.user.SetReward(T(RT::Item), 5, 0, false);
  EXPECT_TRUE(w.user.ItemData.Empty());
  w.user.SetReward(T(RT::Item), 5, 2, false);
  ASSERT_EQ(w.user.ItemData.Count(), 1);
  EXPECT_EQ(w.user.ItemData[0]->ItemIdx, 5);
  EXPECT_EQ(w.user.ItemData[0]->ItemCount(), 2);
  w.user.SetReward(T(RT::Item), 5, -3, false);
  EXPECT_EQ(w.user.ItemData[0]->ItemCount(), 0) << "a stack stops at 0";

  // Time and seasonal items pay their currency instead of stacking; a missing row changes nothing.
  w.user.saving = false;
  // `saving` was cleared just above, so the final check proves that these grants requested a save
  // of their own, although none of them adds a stack.
  w.user.SetReward(T(RT::Item), 1, 2, false);
  w.user.SetReward(T(RT::Item), 3, 2, false);
  w.user.SetReward(T(RT::Item), 404, 2, false);
  EXPECT_EQ(w.user.ItemData.Count(), 1);
  EXPECT_TRUE(w.user.saving);
}

// The reward index is a box type, and the row is found by type and current stage together. On
// stage 2, type 1 therefore resolves to row 21 and not to row 11 of stage 1. The stack stores that
// row's index, and a second grant joins it: 2 + 1 = 3.
TEST(SetReward, BoxStacksOfTheCurrentStage) {
  PlayerDataWorld w;
  w.Box(11, 1, 1);
  w.Box(21, 1, 2);
  w.Box(22, 2, 2);
  w.tables.Load();
  w.MainStage(2);
  w.user.SetReward(T(RT::Box), 1, -2, false);
  EXPECT_TRUE(w.user.BoxData.Empty()) << "no stack for a negative amount";
  w.user.SetReward(T(RT::Box), 1, 2, false);
  w.user.SetReward(T(RT::Box), 1, 1, false);
  ASSERT_EQ(w.user.BoxData.Count(), 1);
  EXPECT_EQ(w.user.BoxData[0]->ItemIdx, 21);
  EXPECT_EQ(w.user.BoxData[0]->ItemCount(), 3);
  w.user.SetReward(T(RT::Box), 3, 1, false);
  EXPECT_EQ(w.user.BoxData.Count(), 1) << "box type without a row for the current stage";
}

// A manager that can take 6 more cards, given 10: 6 kept, 4 paid in gems and logged as from the profile.
TEST(SetReward, ManagerCardsBeyondTheMaximumArePaidInGems) {
  PlayerDataWorld w;
  w.Manager(101, 2, 1, 101);
  // The levels need 4 and 6 cards, 10 in all, and the -1 row marks the last level. With 4 cards
  // held there is room for 6, so a grant of 10 leaves 4 over. At 3 gems each for grade 2 that pays
  // 12, taking Cash from 100 to 112.
  w.ManagerUpgrade(101, 1, 4);
  w.ManagerUpgrade(101, 2, 6);
  w.ManagerUpgrade(101, 3, -1);
  w.Define("manager_gem_refund_grade2", 3);
  w.tables.Load();
  w.MainStage(1);
  auto m = w.OwnManager(101, 1, 4);
  w.user.Cash.SetValue(100);
  auto cash = std::make_shared<engine::ObservableValue<engine::BigInteger>>(engine::BigInteger(0));
  w.user.HUDCurrency[CurrencyID::Cash] = cash;
  // Started after Cash was set to 100, so the list compared below holds only the change made by
  // the reward.
  w.LogCash();

  w.user.SetReward(T(RT::Manager), 101, 10, true);
  EXPECT_EQ(m->count.Value(), 10);
  EXPECT_EQ(m->level.Value(), 1) << "main managers are levelled by the manager system";
  EXPECT_EQ(w.user.Cash.Value(), 112);
  EXPECT_EQ(cash->Value(), 112) << "the gems take the reward's HUD refresh";
  EXPECT_EQ(w.calls, (std::vector<std::string>{"cash 112", "event m_get_gem stage=1 lv=0 amt=12 place=prof"}));

  // Without the HUD refresh, and without surplus.
  w.calls.clear();
  // With the count back at 0, two cards fit under the maximum, so no gems are paid and no event is
  // sent.
  m->count.SetValue(0);
  w.user.SetReward(T(RT::Manager), 101, 2, false);
  EXPECT_EQ(m->count.Value(), 2);
  EXPECT_TRUE(w.calls.empty());
  w.user.SetReward(T(RT::Manager), 102, 2, false);  // no record
  EXPECT_TRUE(w.calls.empty());
}

// The manager starts at level 0, and its first card is spent on opening it: level 1, count 0.
// Level 1 then needs 2 cards and is followed by the last level, so of the next 5 cards 2 are kept
// and 3 are paid at 5 gems each, which makes 15.
TEST(SetReward, ASeasonalManagerOpensWithItsFirstCard) {
  PlayerDataWorld w;
  w.SeasonalManager(1101, 10001, 2, 0);
  w.SeasonalManagerUpgrade(1101, 1, 2);
  w.SeasonalManagerUpgrade(1101, 2, -1);
  w.Define("seasonal_manager_gem_refund_02", 5);
  w.tables.Load();
  w.MainStage(1);
  auto m = std::make_shared<ManagerData>(1101);
  w.SeasonalStage().managerList.push_back(m);
  w.LogCash();

  w.user.SetReward(T(RT::Manager), 1101, 1, false);
  EXPECT_EQ(m->level.Value(), 1);
  EXPECT_EQ(m->count.Value(), 0);
  w.user.SetReward(T(RT::Manager), 1101, 5, false);
  EXPECT_EQ(m->count.Value(), 2);
  EXPECT_EQ(w.user.Cash.Value(), 15);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"cash 15", "event m_get_gem stage=1 lv=0 amt=15 place=prof"}));
}

// Only 101 and 103 match both grade 1 and stage 1. The 600 cards must be drawn one by one, since a
// single draw would put them all on one manager. An even split gives about 300 each with a spread
// of about 12, so the limit of 200 leaves room for chance while still catching a skewed draw.
TEST(SetReward, ManagerGradeDrawsUniformlyAmongTheStagesManagersOfThatGrade) {
  PlayerDataWorld w;
  w.Manager(101, 1, 1, 101);
  w.Manager(102, 2, 1, 102);
  w.Manager(103, 1, 1, 103);
  w.Manager(201, 1, 2, 201);  // another stage
  // A need of 1000 cards leaves room for all 600, so none are lost as surplus and the counts add
  // up exactly.
  for (int idx : {101, 102, 103, 201}) w.ManagerUpgrade(idx, 1, 1000);
  w.tables.Load();
  w.MainStage(1);
  auto a = w.OwnManager(101, 1, 0);
  auto b = w.OwnManager(102, 1, 0);
  auto c = w.OwnManager(103, 1, 0);
  auto other = w.OwnManager(201, 1, 0);
  w.user.SetReward(T(RT::ManagerGrade), 1, 600, false);
  EXPECT_EQ(a->count.Value() + c->count.Value(), 600);
  EXPECT_EQ(b->count.Value() + other->count.Value(), 0);
  EXPECT_GT(a->count.Value(), 200);
  EXPECT_GT(c->count.Value(), 200);
  // No manager of grade 3 exists, so the draw must end without touching any count.
  w.user.SetReward(T(RT::ManagerGrade), 3, 5, false);  // no candidate
  EXPECT_EQ(a->count.Value() + c->count.Value(), 600);
}

// The index is a class number within the current stage, not a manager index. Classes 203 and 213
// share the last digit 3, and the cards go to the earlier row alone. Class 1 exists only on stage
// 1, so on stage 2 it gives nothing.
TEST(SetReward, ManagerOfTheCurrentStageByClassNumber) {
  PlayerDataWorld w;
  w.Manager(101, 1, 1, 101);
  w.Manager(203, 1, 2, 203);
  w.Manager(213, 1, 2, 213);
  for (int idx : {101, 203, 213}) w.ManagerUpgrade(idx, 1, 1000);
  w.tables.Load();
  w.MainStage(2);
  auto first = w.OwnManager(203, 1, 0);
  auto second = w.OwnManager(213, 1, 0);
  w.user.SetReward(T(RT::Manager_CurStage), 3, 2, false);
  EXPECT_EQ(first->count.Value(), 2) << "the first row whose class number is 3";
  EXPECT_EQ(second->count.Value(), 0);
  w.user.SetReward(T(RT::Manager_CurStage), 1, 2, false);  // class 101 is on stage 1
  EXPECT_EQ(first->count.Value(), 2);
}

// Sets up one theme whose managers and facilities each meet or miss one candidate rule, plus rows
// of another theme that must stay out of the draws. No theme is running after SetUp; a test starts
// one by pointing ThemeTd at `themeRow`.
class SeasonalRewards : public ::testing::Test {
 protected:
  void SetUp() override {
    w.SeasonalFacility(2001, theme);
    w.SeasonalFacility(2002, theme);
    w.SeasonalFacility(2003, theme);
    w.SeasonalFacility(2004, theme);
    w.SeasonalFacility(9001, 9);
    w.SeasonalManager(1101, theme, 1, 2003);  // first: always on offer
    w.SeasonalManager(1102, theme, 1, 0);     // no facility
    w.SeasonalManager(1103, theme, 1, 2002);  // its previous facility 2001 is open
    w.SeasonalManager(1104, theme, 1, 2004);  // 2004 and 2003 closed
    w.SeasonalManager(1105, theme, 2, 2001);  // open, but another grade
    w.SeasonalManager(1901, 9, 1, 0);         // another theme
    themeRow = &w.Theme(theme, 0);
    w.tables.Load();
    auto& stage = w.SeasonalStage();
    for (int idx : {2001, 2002, 2003, 2004}) {
      auto f = std::make_shared<SeasonalFacilityData>();
      f->idx = idx;
      // Only 2001 is open. That makes 2002 eligible through the facility before it, while 2003 and
      // 2004 have neither themselves nor their predecessor open.
      f->isOpen.SetValue(idx == 2001);
      stage.facilityData.push_back(f);
    }
    for (int idx : {1101, 1102, 1103, 1104, 1105, 1901})
      stage.managerList.push_back(std::make_shared<ManagerData>(idx));
  }
  // Adds the level to the count because the first card opens a manager and is not counted. One
  // card gives level 1 and count 0, which still sums to 1, so the total equals the cards granted
  // as long as nobody rises past level 1.
  std::map<int, int> Cards() {
    std::map<int, int> out;
    for (auto& m : w.SeasonalStage().managerList) out[m->idx] = m->count.Value() + m->level.Value();
    return out;
  }
  std::map<int, int> FacilityCards() {
    std::map<int, int> out;
    for (auto& f : w.SeasonalStage().facilityData) out[f->idx] = f->cardProp.Value();
    return out;
  }

  const int theme = 10001;
  PlayerDataWorld w;
  const Seasonal_ThemeData* themeRow = nullptr;
};

// ThemeTd is left unset here. All five seasonal kinds are accepted and request a save, but no card
// reaches a manager or facility, even where a valid index is named.
TEST_F(SeasonalRewards, NothingWithoutARunningTheme) {
  for (RT kind : {RT::SManager, RT::SManager_Grade, RT::SManager_Random, RT::SFacility, RT::SFacility_Random}) {
    EXPECT_TRUE(w.user.SetReward(T(kind), kind == RT::SManager ? 1101 : kind == RT::SFacility ? 2001 : 1, 3, false));
    EXPECT_TRUE(w.user.saving);
  }
  for (auto [idx, n] : Cards()) EXPECT_EQ(n, 0) << idx;
  for (auto [idx, n] : FacilityCards()) EXPECT_EQ(n, 0) << idx;
}

// Naming a manager directly skips the candidate rules: 1104 gets its 3 cards, one to open it and 2
// counted, although its facilities are closed. It is then reset to 0, so that the draws below can
// show it is never picked.
TEST_F(SeasonalRewards, ManagersOfTheThemeByTheCandidateRules) {
  w.seasonal.ThemeTd = themeRow;
  w.user.SetReward(T(RT::SManager), 1104, 3, false);
  auto m = w.seasonal.GetManagerData(1104);
  EXPECT_EQ(m->level.Value(), 1);
  EXPECT_EQ(m->count.Value(), 2);
  m->level.SetValue(0);
  m->count.SetValue(0);

  // With three candidates and 400 draws, the chance that one of them gets nothing is negligible,
  // so the checks for more than 0 are stable without a fixed seed.
  for (int i = 0; i < 400; ++i) w.user.SetReward(T(RT::SManager_Grade), 1, 1, false);
  auto cards = Cards();
  EXPECT_GT(cards[1101], 0);
  EXPECT_GT(cards[1102], 0);
  EXPECT_GT(cards[1103], 0);
  EXPECT_EQ(cards[1104], 0) << "neither its facility nor the one before it is open";
  EXPECT_EQ(cards[1105], 0) << "another grade";
  EXPECT_EQ(cards[1901], 0) << "another theme";
  // The sum proves that each draw gave its card to one of the three and that none was dropped.
  EXPECT_EQ(cards[1101] + cards[1102] + cards[1103], 400);

  // Index 99 matches no grade, which shows that the random kind ignores the index. The draws now
  // include grade 2, but the facility and theme rules still apply.
  for (int i = 0; i < 400; ++i) w.user.SetReward(T(RT::SManager_Random), 99, 1, false);
  cards = Cards();
  EXPECT_GT(cards[1105], 0) << "any grade";
  EXPECT_EQ(cards[1104], 0);
  EXPECT_EQ(cards[1901], 0);
  // No surplus conversion for these kinds.
  EXPECT_EQ(w.user.Cash.Value(), 0);
  w.user.SetReward(T(RT::SManager_Grade), 7, 1, false);  // no row of that grade
  EXPECT_EQ(Cards(), cards);
}

// 4 - 9 stops at 0, and the shortfall is not remembered: the next grant of 2 gives 2. Facility
// 2003 accepts cards by name although it is closed, and those 2 cards must still be there,
// unchanged, after the random draws.
TEST_F(SeasonalRewards, FacilityCardsNeverGoBelowZero) {
  w.seasonal.ThemeTd = themeRow;
  w.user.SetReward(T(RT::SFacility), 2003, 4, false);
  w.user.SetReward(T(RT::SFacility), 2003, -9, false);
  EXPECT_EQ(FacilityCards()[2003], 0);
  w.user.SetReward(T(RT::SFacility), 2003, 2, false);
  EXPECT_EQ(FacilityCards()[2003], 2);

  for (int i = 0; i < 300; ++i) w.user.SetReward(T(RT::SFacility_Random), 0, 1, false);
  auto cards = FacilityCards();
  EXPECT_GT(cards[2001], 0) << "the first, always";
  EXPECT_GT(cards[2002], 0) << "the one before it is open";
  EXPECT_EQ(cards[2003], 2) << "neither it nor the one before it is open";
  EXPECT_EQ(cards[2004], 0);
  EXPECT_EQ(cards[9001], 0);
}

// The form that takes a RewardInfo has no HUD argument and refreshes the HUD. The second grant
// passes false, so Cash rises to 30 while the HUD value stays at 25.
TEST(SetReward, RewardInfoFormRefreshesTheHud) {
  PlayerDataWorld w;
  auto cash = std::make_shared<engine::ObservableValue<engine::BigInteger>>(engine::BigInteger(0));
  w.user.HUDCurrency[CurrencyID::Cash] = cash;
  w.user.SetReward(Config::RewardInfo(T(RT::Currency), C(CurrencyID::Cash), 25));
  EXPECT_EQ(cash->Value(), 25);
  w.user.SetReward(T(RT::Currency), C(CurrencyID::Cash), 5, false);
  EXPECT_EQ(cash->Value(), 25) << "an effect in flight synchronises on landing";
  EXPECT_EQ(w.user.Cash.Value(), 30);
}

// An event needs both the currency kind and the gem index, so money and an item that shares the
// gem's number send nothing.
TEST(ProjectUtility, GemLogOnlyForGemsAndWithTheModesStage) {
  PlayerDataWorld w;
  w.MainStage(2, 30);
  ProjectUtility::SendGetGemLogCheck(T(RT::Currency), C(CurrencyID::Money), 50, Config::GemLogPlace::mission);
  ProjectUtility::SendGetGemLogCheck(T(RT::Item), C(CurrencyID::Cash), 50, Config::GemLogPlace::mission);
  EXPECT_TRUE(w.calls.empty());
  ProjectUtility::SendGetGemLogCheck(Config::RewardInfo(T(RT::Currency), C(CurrencyID::Cash), 50),
                                     Config::GemLogPlace::mission);
  w.user.seasonalData->themeIdx = 4;
  ProjectUtility::SendGetGemLogCheck(T(RT::Currency), C(CurrencyID::Cash), 1, Config::GemLogPlace::tree);
  // The theme index replaces the stage only once the game type is seasonal. Setting themeIdx to 4
  // alone still logged stage 2, now stage 4 is logged, and the level stays at the main stage's
  // fame of 30 throughout.
  GameSystems::Current().CurGameType = GameType::Seasonal;
  ProjectUtility::SendGetGemLogCheck(T(RT::Currency), C(CurrencyID::Cash), 2, Config::GemLogPlace::tree);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"event m_get_gem stage=2 lv=30 amt=50 place=mission",
                                               "event m_get_gem stage=2 lv=30 amt=1 place=tree",
                                               "event m_get_gem stage=4 lv=30 amt=2 place=tree"}));
}

}  // namespace
}  // namespace Kestrune
