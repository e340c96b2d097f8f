// The mission titles with the shipped texts and names: one per kind of stage mission, the minigame daily and
// content forms, the rows they miss, and the shipped texts carrying the placeholders their kinds fill.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MinigameTables.h"
#include "core/tables/MissionKinds.h"
#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/ItemMission.h"
#include "progression/MissionSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using Type = MissionSystem::MissionType;

// Checks the sentences MissionSystem builds for stage, minigame daily and content missions, using
// the shipped tables as the source of names and wording. The fixture joins a mission system to
// those tables and a fresh user, and gathers logged warnings so that a silent empty title can be
// told from a reported one. The title tests hand over a row and compare the whole sentence, while
// the placeholder test scans the text tables directly. The reward card test needs no fixture,
// because it calls a static function.
const Tables& Shipped() { return curvetest::ShippedTables(); }

class MissionTitles : public ::testing::Test {
 public:
  void SetUp() override {
    // The callback captures the fixture, so TearDown has to unsubscribe it before the fixture is
    // destroyed. Log messages of other types are ignored.
    logId_ = engine::Log::Subscribe([this](engine::LogType type, const std::string& message) {
      if (type == engine::LogType::Warning) warnings.push_back(message);
    });
    user.mainData->CurStageIdx = 1;
    MissionSystem::Neighbours n;
    n.tables = &Shipped();
    n.user = &user;
    // Answered by a callback instead of a stored number, so a test can change fieldUi after SetUp
    // and the next title sees the new value.
    n.promoteFieldUiIndex = [this] { return fieldUi; };
    missions.SetNeighbours(n);
  }
  void TearDown() override { engine::Log::Unsubscribe(logId_); }

  // Runs one stage mission row through the title code. Slot, order and stage are fixed at 11, 1
  // and 1, so a case varies the type, object and goal alone.
  std::string Title(int type, int object, int goal) {
    Mission_DataData row;
    row.set_slot(11), row.set_order(1), row.set_stage(1);
    row.set_mission_type(type);
    row.set_mission_object_index(object);
    row.set_mission_goal(BigInteger(goal));
    return missions.GetTitleText(row);
  }

  UserDataSystem user;
  MissionSystem missions;
  std::vector<std::string> warnings;
  int fieldUi = 1;
  int logId_ = 0;
};

TEST_F(MissionTitles, EveryKindOfStageMissionIsPutIntoWords) {
  struct Case {
    Type type;
    // object is -1 in rows whose title takes only the goal. For the time kinds the goal counts
    // hundredths of a second.
    int object, goal;
    const char* title;
  };
  // A class time of 1250 reads 12.5s and a house time of 850 reads 8.5s, so these kinds keep the
  // fraction, while 1000 reads 10s with no trailing zero. The large gold goal is shortened,
  // 12'345'678 becoming 12.3m.
  const std::vector<Case> cases = {
      {Type::GoldGet, -1, 12'345'678, "Earn 12.3m gold"},
      {Type::FameAchieve, -1, 50, "Reach 50 fame"},
      {Type::RecruitUpgrade, -1, 5, "Raise recruiting to level 5"},
      {Type::AdmissionLevel, 2, 10, "Raise Admission Officer 2 to level 10"},
      {Type::AdmissionAdd, 3, 3, "Open 3 admission desks"},
      {Type::SortingHatLevel, 1, 7, "Raise Sorting Hat 1 to level 7"},
      {Type::SortingHatAdd, 2, 2, "Open 2 sorting seats"},
      {Type::ClassLevel, 101, 10, "Raise Herbology to level 10"},
      {Type::ClassSeat, 102, 4, "Give Potions 4 seats"},
      {Type::ClassTime, 101, 1000, "Cut the lesson time of Herbology to 10s"},
      {Type::ClassTime, 101, 1250, "Cut the lesson time of Herbology to 12.5s"},
      {Type::ClassOpen, 102, 1, "Open Potions"},
      {Type::SupervisorLevel, 1, 3, "Raise house office 1 to level 3"},
      {Type::HouseOpen, 1001, 1, "Open Oak House"},
      {Type::HouseObjAllOpen, 1001, 1, "Unlock every object of Oak House"},
      {Type::HouseObjAllLevel, 1001, 5, "Raise every object of Oak House to level 5"},
      {Type::HouseBed, 1001, 6, "Give Oak House 6 beds"},
      {Type::HouseTime, 1001, 850, "Cut the rest time of Oak House to 8.5s"},
      {Type::CafeteriaOpen, 1, 1, "Open Great Hall"},
      {Type::CafeteriaObjOpen, 2, 1, "Unlock the Bread Oven"},
      {Type::CafeteriaTable, 1, 8, "Seat 8 students in Great Hall"},
      {Type::CafeteriaTime, 1, 2000, "Cut the meal time of Great Hall to 20s"},
      {Type::PromoteTime, 1, 3050, "Cut the exam time of Exam Hall to 30.5s"},
      {Type::PromotePerson, 1, 3, "Let Exam Hall seat 3 students"},
      {Type::AdWatchCount, -1, 3, "Watch 3 ads"},
      {Type::MarketingCount, 2, 4, "Run Open Day 4 times"},
      {Type::StudentPromote, 10, 5, "Promote 5 students to Prefect"},
      {Type::LibraryOpen, 1, 1, "Open Old Library"},
      {Type::LibraryObjOpen, 2, 1, "Unlock the Scroll Rack"},
      {Type::LibrarySeat, 1, 6, "Give Old Library 6 seats"},
      // Library and store-view times show whole seconds: 10.5 s reads 10.
      {Type::LibraryTime, 1, 1050, "Cut the reading time of Old Library to 10s"},
      {Type::StudentExp, 2, 50, "Gain 50 experience as Herbology Student"},
      {Type::BoxOpen, -1, 2, "Open 2 boxes"},
      {Type::StoreOpen, 1, 1, "Open Wand Shop"},
      {Type::StoreViewTime, 1, 1575, "Cut the browsing time of Wand Shop to 15s"},
      {Type::StorePayLevel, 1, 3, "Raise the till of Wand Shop to level 3"},
      {Type::PromoteFieldTime, 1, 4500, "Cut the trial time of Trial Grounds to 45s"},
      {Type::StudentPromoteField, 10, 2, "Promote 2 students to Prefect"},
  };
  // A failed EXPECT does not stop the loop, so one run lists each kind whose wording differs, told
  // apart by the printed type number.
  for (const Case& c : cases)
    EXPECT_EQ(Title(static_cast<int>(c.type), c.object, c.goal), c.title) << static_cast<int>(c.type);
  // Kinds nothing counts have no words.
  for (Type uncounted : {Type::PowerTotal, Type::PowerStudent, Type::PowerManager, Type::CreatureKill,
                         Type::MagicStoneCount, Type::MagicStoneStatueLevel, Type::LuckyBeedStart,
                         Type::PromoteFieldExp})
    EXPECT_EQ(Title(static_cast<int>(uncounted), 1, 5), "") << static_cast<int>(uncounted);
  // Worded and uncounted kinds alike must stay silent. The message is evaluated only when the
  // check fails, so front() is not called on an empty list.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// A failed lookup must be reported, unlike an uncounted kind, whose title is empty without a
// warning.
TEST_F(MissionTitles, AMissingKindOrNameRowGivesAnEmptyTitleWithOneWarningNamingIt) {
  struct Case {
    int type, object;
    const char* named;
  };
  // The first case fails on the kind itself; the other three have a known kind and an object index
  // without a row. Cafeteria rows are found by a pair of numbers, so that warning prints both.
  const std::vector<Case> cases = {{99, 1, "Mission_Type has no row 99"},
                                   {static_cast<int>(Type::ClassLevel), 199, "Class_Info has no row 199"},
                                   {static_cast<int>(Type::CafeteriaOpen), 7, "Cafeteria_Info has no row (7, 1)"},
                                   {static_cast<int>(Type::StudentExp), 77, "Student_Category has no row 77"}};
  for (const Case& c : cases) {
    // Without this the count of one below would fail from the second case on.
    warnings.clear();
    EXPECT_EQ(Title(c.type, c.object, 5), "") << c.named;
    // ASSERT, because the next line indexes the first warning.
    ASSERT_EQ(warnings.size(), 1u) << c.named;
    EXPECT_NE(warnings[0].find(c.named), std::string::npos) << warnings[0];
  }
  // A stage without a promotion field.
  fieldUi = -1;
  warnings.clear();
  // Type, object and goal equal those of the case that reads 45s in the test above, so the empty
  // title comes from the missing field alone.
  EXPECT_EQ(Title(static_cast<int>(Type::PromoteFieldTime), 1, 4500), "");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("PromoteField"), std::string::npos) << warnings[0];
}

TEST_F(MissionTitles, MinigameAndContentMissionsHaveTheirOwnForms) {
  // The row's type selects the GetTitleText overload for daily missions; only a kind and a goal
  // are set.
  auto daily = [this](int type, int goal) {
    Minigame_Daily_Mission_DataData row;
    row.set_daily_mission_type(type);
    row.set_daily_mission_goal(goal);
    return missions.GetTitleText(row);
  };
  // 7199 is one second short of two hours: 7199 / 3600 is 1 in whole numbers, where rounding would
  // give 2.
  EXPECT_EQ(daily(12, 7199), "Collect 1 hours of offline income") << "seconds cut to whole hours";
  // The goal of 5 does not appear in this title, which agrees with the placeholder test expecting
  // no {0} for type 1.
  EXPECT_EQ(daily(1, 5), "Log in today");
  EXPECT_EQ(daily(2, 3), "Play 3 minigames");

  EXPECT_EQ(missions.GetContentMissionTitleText(), "") << "no content mission";
  const auto* rows = Shipped().GetTable<Content_Mission_Data>();
  struct Case {
    int order;
    const char* title;
  };
  // The rows are looked up by order and 1 in the shipped table, so editing that data can fail
  // these cases as well as editing the code.
  for (const Case& c : std::vector<Case>{{1, "Raise Prof. Fern to level 2"},
                                         {2, "Gain 50 experience as Herbology Student"},
                                         {3, "Keep 80% good feedback"},
                                         {4, "Raise Admission Bonus to level 2"},
                                         {5, "Spend 100 gems"}}) {
    missions.conMission->td = rows->GetData({c.order, 1});
    ASSERT_NE(missions.conMission->td, nullptr);
    EXPECT_EQ(missions.GetContentMissionTitleText(), c.title) << c.order;
  }
  // Works on a copy, since the shipped row is shared and must not change. The copy has to stay
  // alive while the mission system points at it.
  Content_Mission_DataData unnamed = *rows->GetData({1, 1});
  unnamed.set_content_mission_object_index(999);
  missions.conMission->td = &unnamed;
  warnings.clear();
  EXPECT_EQ(missions.GetContentMissionTitleText(), "");
  EXPECT_EQ(warnings.size(), 1u);
}

// The reward card of a row counts a money reward with the legend manager's bonus as the claim pays it, in big
// integers: 32 bits would overflow for large rewards.
TEST(MissionRewardCard, MoneyGetsTheLegendBonusOtherCurrenciesDoNot) {
  // The last argument is a percentage: 1000 with 25 gives 1000 + 250 = 1250.
  EXPECT_EQ(ItemMission::RewardCount(Config::TypeCurrency, Config::IdMoney, 1000, 25), BigInteger(1250));
  EXPECT_EQ(ItemMission::RewardCount(Config::TypeCurrency, Config::IdMoney, 1000, 0), BigInteger(1000));
  // Amount and bonus equal those of the first check, so only the currency id can account for the
  // missing 250.
  EXPECT_EQ(ItemMission::RewardCount(Config::TypeCurrency, Config::IdCash, 1000, 25), BigInteger(1000));
  // The amount still fits a 32-bit int, but half as much again passes its limit of 2'147'483'647.
  // Comparing the text checks every digit.
  EXPECT_EQ(ItemMission::RewardCount(Config::TypeCurrency, Config::IdMoney, 2'000'000'000, 50).ToString(), "3000000000");
}

// The shipped texts of each kind carry exactly the placeholders its title fills.
TEST_F(MissionTitles, ShippedTextsHaveThePlaceholdersTheirKindsFill) {
  // A kind absent from this set is expected to have one placeholder, so a new kind with two values
  // must be added here.
  const std::set<int> twoArguments = {4, 6, 8, 9, 10, 12, 15, 16, 17, 20, 21, 22, 23, 25, 26, 29, 30, 31, 41, 42, 43, 45};
  const auto* texts = Shipped().GetTable<Localize>();
  auto has = [](const std::string& text, const char* mark) { return text.find(mark) != std::string::npos; };
  for (const auto& row : Shipped().GetTable<Mission_Type>()->DataList()) {
    // Uncounted kinds have an empty title, so their texts are not held to any placeholder.
    if (IsUncountedMissionType(row->index())) continue;
    const std::string text = LocalizeExtension::GetString(texts, row->desc());
    EXPECT_TRUE(has(text, "{0}")) << row->index() << ": " << text;
    // Checks both directions: a listed kind must have {1}, and an unlisted one must not.
    EXPECT_EQ(has(text, "{1}"), twoArguments.count(row->index()) == 1) << row->index() << ": " << text;
  }
  const std::map<int, bool> contentTwo = {{8, true},   {9, true},   {10, false}, {11, true},
                                          {12, true},  {13, false}, {14, false}, {15, false}};
  for (const auto& row : Shipped().GetTable<Content_Mission_Type>()->DataList()) {
    const std::string text = LocalizeExtension::GetString(texts, row->desc());
    EXPECT_TRUE(has(text, "{0}")) << row->index() << ": " << text;
    // at() throws for an index missing from the map, so a new content kind fails the test until it
    // is listed.
    EXPECT_EQ(has(text, "{1}"), contentTwo.at(row->index())) << row->index() << ": " << text;
  }
  for (const auto& row : Shipped().GetTable<Minigame_Daily_Mission_Type>()->DataList()) {
    const std::string text = LocalizeExtension::GetString(texts, row->desc());
    // Type 1 is the log-in mission, whose title shows no number; the other daily kinds show their
    // goal.
    EXPECT_EQ(has(text, "{0}"), row->index() != 1) << row->index() << ": " << text;
    EXPECT_FALSE(has(text, "{1}")) << row->index() << ": " << text;
  }
}

}  // namespace
}  // namespace Kestrune
