// The minigame rules on their own: the cycle and its dates, the end of a minigame, tickets and fails, the three
// board generators on a seeded source, the level transitions, the lucky-bead payout and the endless ladder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/tables/ManagerTables.h"
#include "core/tables/Define.h"
#include "core/tables/MinigameTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameSystems.h"
#include "minigames/MiniGameSystem.h"
#include "player/EndlessPackData.h"
#include "player/MiniGameData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/ABTestSystem.h"
#include "services/KrAnalyticsProp.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using Type = MiniGameSystem::MiniGameType;
using State = MiniGameSystem::ChestState;

// A fragment without braces: a test puts "{" before it and the rows after it to form the table
// text. The values in a row have to follow this column order.
const char* kInfoColumns = R"("columns": ["minigame_type", "minigame_order", "name", "desc", "currency_name",
  "currency_icon", "hud_icon", "prefab", "bg_img", "bgm", "package_id", "ad_id"])";
const char* kChestColumns = R"("columns": ["minigame_step", "minigame_level", "cell_value", "lost_bag_value",
  "box_reward_ratio", "step_reward_type", "step_reward_index", "step_reward_value"])";
const char* kDigColumns = R"("columns": ["minigame_step", "minigame_level", "dig_item_index", "cell_value",
  "step_reward_type", "step_reward_index", "step_reward_value"])";

// An info row of type `type` at order `order`.
std::string Info(int type, int order) {
  // Twelve values for the twelve columns: type, order, eight empty texts, then the package and
  // advert ids. Type 3 at order 2 gives [3, 2, eight times "", 38, 65].
  return "[" + std::to_string(type) + ", " + std::to_string(order) + R"(, "", "", "", "", "", "", "", "", )" +
         std::to_string(35 + type) + ", " + std::to_string(59 + 2 * type) + "]";
}

// The shipped minigame tables, Content_Open rows that open the minigames on stage 1 and the ticket shop keys after
// two plays, a player on stage 1, and the system with a seeded source, a clock and a popup queue of the test's.
class MiniGameSystemTest : public ::testing::Test {
 protected:
  // Subscribes to the log before anything is loaded, so warnings and errors raised while reading
  // the tables are captured as well. The player's stage is filled in before Replace runs, because
  // Replace initialises the content keys.
  void SetUp() override {
    logId_ = engine::Log::Subscribe([this](engine::LogType type, const std::string& message) {
      if (type == engine::LogType::Warning) warnings.push_back(message);
      if (type == engine::LogType::Error) errors.push_back(message);
    });
    // Process-wide pointers to members of this fixture; TearDown has to clear them before the
    // members go away.
    GameSystems::Current().UserData = &user;
    GameSystems::Current().ContentsOpenSystem = &contents;
    GameSystems::Current().MiniGameSystem = &system;
    Tables::s_Instance = &tables;
    user.mainData->CurStageIdx = 1;
    user.mainData->StageData = std::make_shared<StageData>();
    user.mainData->StageData->StageIdx = 1;
    tables.ReadFolder(std::filesystem::path(KR_SOURCE_DIR) / "data" / "tables",
                      {"Minigame_Info", "Minigame_Chest", "Minigame_Chemistry", "Minigame_Digkey",
                       "Minigame_Digkey_item", "Endless_PointReward", "Define", "Shop_Data", "Package_Data"});
    // Besides adding its own table, this call loads the shipped ones read just above and checks
    // that none has errors.
    Replace<Content_Open>(R"({"columns": ["index", "type", "type_value"], "rows": [[31, 4, 1], [35, 12, 2],
      [36, 12, 2], [37, 12, 2], [38, 12, 2], [46, 12, 3]]})");
    random.Seed(11);
    // The callbacks capture the fixture and read its fields when called, so a test changes the
    // time or the popup state by assigning now or popupsDone. Popups are just counted, never
    // shown.
    system.SetNeighbours({.now = [this] { return now; },
                          .random = &random,
                          .initPopupsDone = [this] { return popupsDone; },
                          .queuePopup = [this](auto) { ++queued; }});
  }
  // The log handler captures this fixture and the globals point into it. Left in place, they would
  // dangle once the test object is destroyed and the next test would run into them.
  void TearDown() override {
    engine::Log::Unsubscribe(logId_);
    GameSystems::Current() = GameSystems();
    Tables::s_Instance.Reset();
  }

  // Replaces table T by the text's rows and loads the tables again.
  template <class T>
  void Replace(const std::string& text) {
    // The assertions in here end this function and not the calling test, which goes on with
    // whatever tables it has after a failure.
    auto table = std::make_shared<T>();
    std::vector<TableError> readErrors;
    ASSERT_TRUE(ReadTableText(text, *table, readErrors)) << (readErrors.empty() ? "" : readErrors[0].ToString());
    tables.AddTable(typeid(T), table);
    tables.Load();
    ASSERT_FALSE(tables.HasErrors());
    // The content keys are set up again after each load, so they match the rows now in place.
    contents.Init();
  }
  MiniGameData& Data() { return *user.Minigamedata; }
  // A moment in March 2026; the tests differ in day and time of day alone.
  static engine::DateTime At(int day, int hour, int minute = 0) {
    return engine::DateTime(2026, 3, day, hour, minute, 0);
  }

  // The order matters: contents takes references to the tables, the user and the tutorial, and the
  // system to the tables and the A/B test, so those have to be constructed first and destroyed
  // last.
  UserDataSystem user;
  TutorialSystem tutorial;
  Tables tables;
  ContentsOpenSystem contents{tables, user, tutorial};
  ABTestSystem abTest;
  MiniGameSystem system{tables, abTest};
  engine::Random random;
  // Noon on the 10th, after that day's 09:00 boundary, so the next boundary is on the 11th.
  engine::DateTime now = At(10, 12);
  bool popupsDone = true;
  int queued = 0;
  std::vector<std::string> warnings, errors;

 private:
  int logId_ = 0;
};

TEST_F(MiniGameSystemTest, TheCycleFollowsTheOrderAndFallsBackToOrderOneThenTheFirstRow) {
  // The rows are deliberately not in cycle order: by minigame_order the types run 1, 3, 2.
  Replace<Minigame_Info>(std::string("{") + kInfoColumns + ", \"rows\": [" + Info(3, 2) + ", " + Info(1, 1) + ", " +
                         Info(2, 3) + "]}");
  struct Case {
    // A current type of 0 (none yet) and 4 (no such row) both lead to the order-1 row, as does
    // type 2, which holds the last order.
    int cur, next;
  } cases[] = {{0, 1}, {1, 3}, {3, 2}, {2, 1}, {4, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(MiniGameSystem::NextMiniGameRow(tables, c.cur)->minigame_type(), c.next) << "after " << c.cur;
  // Without an order-1 row the table's first row runs.
  Replace<Minigame_Info>(std::string("{") + kInfoColumns + ", \"rows\": [" + Info(3, 2) + ", " + Info(2, 3) + "]}");
  EXPECT_EQ(MiniGameSystem::NextMiniGameRow(tables, 0)->minigame_type(), 3);
  // Type 2 has order 3; there is no order 4 and no order 1 either, so the first row, type 3, is
  // taken.
  EXPECT_EQ(MiniGameSystem::NextMiniGameRow(tables, 2)->minigame_type(), 3);
}

TEST_F(MiniGameSystemTest, AMinigameEndsAtNineOnTheDayItsTermAfterItsStartDay) {
  // The time of day of the start plays no part: 23:59 and 08:00 on the 10th both end on the 13th
  // at 09:00, so the real length varies by almost a day.
  EXPECT_EQ(MiniGameSystem::EndTimeFrom(At(10, 23, 59), 3), At(13, 9));
  EXPECT_EQ(MiniGameSystem::EndTimeFrom(At(10, 8, 0), 3), At(13, 9));
}

TEST_F(MiniGameSystemTest, TheFirstMinigameStartsWithTheStartTicketsAndItsOpenPopup) {
  system.Init();
  EXPECT_EQ(Data().Curtype, 1);
  ASSERT_NE(system.curTd, nullptr);
  EXPECT_EQ(Data().Ticket.Value(), 30) << "minigame_start_currency";
  EXPECT_EQ(Data().Endtime, At(17, 9)) << "minigame_event_term 7 days";
  EXPECT_EQ(queued, 1) << "the open popup";
  // From the 10th at 12:00 to the 17th at 09:00 is 6 days and 21 hours, or 594000 seconds.
  EXPECT_EQ(system.remainTimeProp.Value(), static_cast<int>((At(17, 9) - now).TotalSeconds()));
  EXPECT_TRUE(errors.empty());
}

TEST_F(MiniGameSystemTest, TheEndComesAWholeSecondPastTheEndTimeAfterTheStartUpPopups) {
  system.Init();
  // Values a fresh minigame would not have, so the checks after the change can tell tickets set to
  // 30 from tickets added to 7, and new boards from kept ones.
  Data().Ticket.SetValue(7);
  Data().Chestdata->Step = 2;
  queued = 0;
  now = Data().Endtime + engine::TimeSpan::FromSeconds(0.5);
  system.UpdateOneSeconds();
  // The shown time already reads 0 here, so a remaining time of 0 does not by itself mean that the
  // minigame has ended.
  EXPECT_EQ(system.remainTimeProp.Value(), 0);
  EXPECT_EQ(Data().Curtype, 1) << "half a second past: nothing ends";
  now = Data().Endtime + engine::TimeSpan::FromSeconds(1);
  popupsDone = false;
  system.UpdateOneSeconds();
  EXPECT_EQ(Data().Curtype, 1) << "the start-up popups run: the end waits";
  popupsDone = true;
  // Kept because the next end time is counted from the moment of the change, not from the old end
  // time.
  const engine::DateTime endedAt = now;
  // Nothing but popupsDone differs from the call before: the waiting end is picked up by the next
  // tick once the popups are through.
  system.UpdateOneSeconds();
  EXPECT_EQ(Data().Curtype, 2);
  EXPECT_EQ(queued, 2) << "the end popup, then the next open popup";
  EXPECT_EQ(Data().Ticket.Value(), 30) << "tickets are set, not added";
  EXPECT_EQ(Data().Chestdata->Step, 1) << "fresh boards";
  EXPECT_EQ(Data().Endtime, MiniGameSystem::EndTimeFrom(endedAt, 7));
  // A completed minigame ends without its end popup.
  system.isComplete.SetValue(true);
  queued = 0;
  now = Data().Endtime + engine::TimeSpan::FromSeconds(2);
  system.UpdateOneSeconds();
  EXPECT_EQ(Data().Curtype, 3);
  // One popup instead of two: the next minigame's open popup, with no end popup before it.
  EXPECT_EQ(queued, 1);
}

TEST_F(MiniGameSystemTest, ASavedMinigameIsRestoredAndOneWithoutItsRowStartsTheCycleOver) {
  Data().Curtype = 1;
  // Two days ahead of now, so the saved minigame is still running when Init finds it.
  Data().Endtime = At(12, 9);
  Data().Chestdata->Step = 3;  // past the table's two steps
  system.Init();
  EXPECT_EQ(queued, 0) << "a restored minigame shows no open popup";
  // Completion is worked out again at start-up from the saved step: step 3 has no row in a table
  // of two steps.
  EXPECT_TRUE(system.isComplete.Value());
  // No row has this type. Init logs one error naming it and starts at the first minigame with
  // fresh boards, while tickets and fail count are kept.
  Data().Curtype = 9;
  Data().Ticket.SetValue(4);
  Data().Failcount = 2;
  Data().Chestdata->Step = 2;
  system.Init();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("9"), std::string::npos) << errors[0];
  EXPECT_EQ(Data().Curtype, 1);
  EXPECT_EQ(Data().Chestdata->Step, 1) << "fresh boards";
  EXPECT_EQ(Data().Ticket.Value(), 4);
  EXPECT_EQ(Data().Failcount, 2);
  EXPECT_FALSE(system.isComplete.Value());
  errors.clear();
}

TEST_F(MiniGameSystemTest, TicketsFailsAndThePlayCountKeysThatCloseWithEachMinigame) {
  system.Init();
  // Spending a ticket also raises the hint count: 30 tickets become 29 and the hints go from 0 to
  // 1.
  system.UseMiniGameTicket();
  EXPECT_EQ(Data().Ticket.Value(), 29);
  EXPECT_EQ(Data().Hintcount, 1);
  system.AddFailCount();
  // Fails count only while the ticket shop is open; the same call after two plays does raise the
  // number.
  EXPECT_EQ(Data().Failcount, 0) << "the shop key is closed";
  EXPECT_FALSE(system.IsShopOpen());
  // Two is the type_value of the shop rows in the fixture's Content_Open table.
  Data().Playcount.SetValue(2);
  EXPECT_TRUE(system.IsShopOpen());
  system.AddFailCount();
  EXPECT_EQ(Data().Failcount, 1);
  // The next minigame closes the key again; it opens once more at two plays.
  now = Data().Endtime + engine::TimeSpan::FromSeconds(1);
  system.UpdateOneSeconds();
  // This is the key of the minigame that has just begun; the plays made in the previous one do not
  // open it.
  EXPECT_FALSE(contents.IsOpen(ContentsOpenIndex::MiniGameShopChemistry));
  EXPECT_FALSE(system.IsShopOpen());
  Data().Playcount.SetValue(2);
  EXPECT_TRUE(system.IsShopOpen());
  // A type outside the known ones gives None and not some other minigame's key.
  EXPECT_EQ(MiniGameSystem::GetShopOpenIndex(static_cast<Type>(5)), ContentsOpenIndex::None);
  EXPECT_EQ(system.GetShopPackageIdx(), 37);
}

// ---- Generators

TEST_F(MiniGameSystemTest, ChestBoardsHideDistinctBagsInsideTheGrid) {
  struct Case {
    // The wanted bag count is held between 1 and the number of cells: 0 bags become 1, and 7 bags
    // on 4 cells become 4. The 16 of 16 case shows that a completely filled grid also comes to an
    // end.
    int seed, cells, bags, expectBags;
  } cases[] = {{1, 4, 1, 1}, {2, 9, 3, 3}, {3, 16, 16, 16}, {4, 9, 0, 1}, {5, 4, 7, 4}};
  for (const Case& c : cases) {
    Replace<Minigame_Chest>(std::string("{") + kChestColumns + ", \"rows\": [[1, 1, " + std::to_string(c.cells) + ", " +
                            std::to_string(c.bags) + ", 0, [0], [0], [0]]]}");
    random.Seed(c.seed);
    // A new record for each case, so no board of the previous seed is left in it.
    Data().Chestdata = std::make_shared<MiniGameChestData>();
    warnings.clear();
    system.SetChestData();
    const auto& list = Data().Chestdata->Chestlist;
    ASSERT_EQ(static_cast<int>(list.size()), c.cells) << "seed " << c.seed;
    int bags = 0;
    // The cells store the state as a plain int. Two bags on one cell would show up here as a count
    // that is too low.
    for (int s : list) bags += s == static_cast<int>(State::CloseReward);
    EXPECT_EQ(bags, c.expectBags) << "seed " << c.seed;
    EXPECT_GE(Data().Chestdata->Curlostitem, 1);
    EXPECT_LE(Data().Chestdata->Curlostitem, 10);
    // Only the case asking for more bags than cells warns; raising 0 to 1 happens silently.
    EXPECT_EQ(warnings.size(), c.bags > c.cells ? 1u : 0u) << "seed " << c.seed;
  }
  // Works because the oversized case is the last one and the warnings are cleared at the start of
  // each case.
  EXPECT_NE(warnings.back().find("Minigame_Chest (1, 1) lost_bag_value"), std::string::npos) << warnings.back();
}

TEST_F(MiniGameSystemTest, ChestLevelsClimbToTheLastRowWhichStaysPlayableAndCompletes) {
  system.Init();
  // A reference into the live record: the later checks read the steps and boards that the system
  // changes in place.
  MiniGameChestData& chest = *Data().Chestdata;
  system.SetChestData();
  EXPECT_FALSE(system.CheckChestAnswer());
  for (size_t i = 0; i < chest.Chestlist.size(); ++i)
    if (chest.Chestlist[i] == static_cast<int>(State::CloseReward))
      system.UpdateChestData(static_cast<int>(i), State::OpenReward);
  // Indexes outside the board are ignored: neither call may crash or spoil the answer checked
  // next.
  system.UpdateChestData(-1, State::OpenReward);
  system.UpdateChestData(99, State::OpenReward);
  EXPECT_TRUE(system.CheckChestAnswer());
  Data().Failcount = 2;
  Data().Logcount = 3;
  // Five levels of step 1 (4 cells), five of step 2 (9 cells).
  for (int clear = 0; clear < 9; ++clear) system.ClearChestData();
  EXPECT_EQ(chest.Step, 2);
  EXPECT_EQ(chest.Level, 5);
  EXPECT_EQ(chest.Chestlist.size(), 9u);
  EXPECT_EQ(Data().Failcount, 0);
  EXPECT_EQ(Data().Logcount, 0);
  EXPECT_FALSE(system.isComplete.Value());
  // The tenth clear goes past the table to (3, 1). There is no row for it, so the last row's nine
  // cells are dealt again while the minigame counts as complete.
  system.ClearChestData();
  EXPECT_EQ(chest.Step, 3);
  EXPECT_EQ(chest.Level, 1);
  EXPECT_EQ(chest.Chestlist.size(), 9u) << "the last row's board";
  EXPECT_TRUE(system.isComplete.Value());
}

TEST_F(MiniGameSystemTest, DigItemsNeverOverlapAndOnesWithoutAPlaceAreLeftOut) {
  for (int seed : {1, 2, 3, 4, 5, 6}) {
    random.Seed(seed);
    Data().Digdata = std::make_shared<MiniGameDigData>();
    Data().Digdata->Level = 3;  // items 1, 2 and 3 on 36 cells
    system.SetDigData();
    const auto& map = Data().Digdata->Map;
    ASSERT_EQ(map.size(), 6u);
    // Counts the cells per item number over the whole field. An overlap would overwrite a cell and
    // leave one item short of its footprint of 1, 2 or 4 cells.
    std::map<int, int> cells;
    for (const auto& row : map) {
      ASSERT_EQ(row.Value->size(), 6u);
      for (int v : *row.Value) ++cells[v];
    }
    // Each item covers exactly its footprint: a cell holds one item only.
    EXPECT_EQ(cells[1], 1) << "seed " << seed;
    EXPECT_EQ(cells[2], 2) << "seed " << seed;
    EXPECT_EQ(cells[3], 4) << "seed " << seed;
    EXPECT_FALSE(system.CheckDigAnswer());
  }
  // A 2 x 2 field holds the statue only; the vase and coin find no room in 100 tries, a wider item is skipped.
  Replace<Minigame_Digkey>(std::string("{") + kDigColumns + R"(, "rows": [[1, 1, [3, 2, 1, 9], 4, [0], [0], [0]]]})");
  // Item 3 comes first in the row's list and its 2 x 2 size fills the field. Item 9 is 3 wide and
  // can never fit.
  Replace<Minigame_Digkey_item>(
      R"({"columns": ["index", "icon", "size"], "rows": [[1, "", [1, 1]], [2, "", [1, 2]], [3, "", [2, 2]], [9, "", [3, 1]]]})");
  Data().Digdata = std::make_shared<MiniGameDigData>();
  warnings.clear();
  system.SetDigData();
  for (const auto& row : Data().Digdata->Map)
    for (int v : *row.Value) EXPECT_EQ(v, 3);
  // The single warning is for item 9, which is too large for the field. Items 2 and 1 would fit an
  // empty field, and running out of room for them is not reported.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Minigame_Digkey (1, 1) item 9"), std::string::npos) << warnings[0];
  // Opens each cell directly in the saved map, which is all the answer check needs to succeed.
  for (auto& row : Data().Digdata->Openedmap) row.Value->assign(row.Value->size(), true);
  EXPECT_TRUE(system.CheckDigAnswer());
  system.ClearDigData();
  EXPECT_EQ(Data().Digdata->Step, 2);
  // Unlike the chest board, which stays playable after its last row, the dig field is left empty
  // once no row follows.
  EXPECT_TRUE(Data().Digdata->Map.empty());
  EXPECT_TRUE(system.isComplete.Value()) << "no row at (2, 1)";
}

TEST_F(MiniGameSystemTest, SortPuzzlesArePermutationsAndKeepFiveWrongAttempts) {
  system.Init();
  for (int seed : {1, 2, 3}) {
    random.Seed(seed);
    Data().Sortdata = std::make_shared<MiniGameSortData>();
    Data().Sortdata->Level = 5;
    system.SetSortData();
    // Sorting a copy and comparing it with 0 to 8 proves a permutation: a doubled or missing
    // number would shift a position.
    std::vector<int> sorted = Data().Sortdata->Sortlist;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.size(), 9u) << "element_value 9";
    for (int i = 0; i < 9; ++i) EXPECT_EQ(sorted[i], i) << "seed " << seed;
  }
  // Six attempts for five places: the oldest, {1}, drops out and {2} moves to the front.
  for (int attempt = 1; attempt <= 6; ++attempt) system.SaveWrongList({attempt});
  ASSERT_EQ(Data().Sortdata->Wronglist.size(), 5u);
  EXPECT_EQ(*Data().Sortdata->Wronglist.front().Value, std::vector<int>{2});
  // Level 5 was the last of step 1, so the clear moves on to (2, 1) and also drops the wrong
  // attempts, which belong to the solved puzzle.
  system.ClearSortLevel();
  EXPECT_EQ(Data().Sortdata->Step, 2);
  EXPECT_EQ(Data().Sortdata->Level, 1);
  EXPECT_TRUE(Data().Sortdata->Wronglist.empty());
  // The first step without a row. The record set to step 3 below therefore gets no puzzle and
  // counts as complete.
  EXPECT_EQ(system.SortEndStep, 3);
  Data().Sortdata = std::make_shared<MiniGameSortData>();
  Data().Sortdata->Step = 3;
  system.SetSortData();
  EXPECT_TRUE(Data().Sortdata->Sortlist.empty());
  EXPECT_TRUE(system.isComplete.Value());
}

TEST_F(MiniGameSystemTest, GivingUpPaysNothingAndTakingAllPaysTheBank) {
  system.Init();
  // Read before the first call, so both endings are measured against the same balance.
  const int gems = user.Cash.Value();
  auto& bead = *Data().Luckybeeddata;
  bead.rewardList = {Config::RewardInfo(Config::TypeCurrency, Config::IdCash, engine::BigInteger(7))};
  bead.round = 4;
  // The step whose round reward has been paid. It has to survive both endings, or a new run could
  // collect that reward again.
  bead.Rewardedstep = 2;
  system.GameOver(MiniGameSystem::LuckyBeedGameOverType::GiveUp);
  EXPECT_EQ(user.Cash.Value(), gems);
  EXPECT_EQ(bead.round, 1);
  // Filled again so that GetAll has a bank of its own to pay, whatever GiveUp left behind.
  bead.rewardList = {Config::RewardInfo(Config::TypeCurrency, Config::IdCash, engine::BigInteger(7))};
  bead.lastChoice = 3;
  system.GameOver(MiniGameSystem::LuckyBeedGameOverType::GetAll);
  EXPECT_EQ(user.Cash.Value(), gems + 7);
  EXPECT_TRUE(bead.rewardList.empty());
  EXPECT_EQ(bead.lastChoice, -1);
  EXPECT_EQ(bead.Rewardedstep, 2);
}

TEST_F(MiniGameSystemTest, EndlessPointsClimbOneRungPerCallAndWrapToTheRepeatRows) {
  system.Init();
  EndlessPackData& endless = *Data().Endlessdata;
  const Endless_PointRewardData* row = nullptr;
  endless.Pointstep = 5;  // require 100, the last row
  // 250 points against the 100 needed: one rung is paid, 150 points stay, and the step wraps to 4
  // because 5 is the last row.
  EXPECT_TRUE(system.AddEndlessPoint(250, row));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->reward_step(), 5);
  EXPECT_EQ(endless.Point, 150);
  EXPECT_EQ(endless.Pointstep, 4) << "the first repeat row";
  // Adding nothing still climbs, as the points left over are enough: 150 minus the 80 of step 4
  // leaves 70. A caller holding a large surplus gets one rung per call.
  EXPECT_TRUE(system.AddEndlessPoint(0, row));
  EXPECT_EQ(endless.Point, 70);
  EXPECT_EQ(endless.Pointstep, 5);
  // 70 plus 10 is 80, short of step 5's 100. The points are kept although no rung is reached.
  EXPECT_FALSE(system.AddEndlessPoint(10, row));
  EXPECT_EQ(endless.Point, 80);
  // A ladder without repeat rows holds at its top; a step without a row holds as well.
  Replace<Endless_PointReward>(R"({"columns": ["reward_step", "repeat", "require_point", "reward_type",
    "reward_idx", "reward_value"], "rows": [[1, 0, 20, [1], [2], [10]]]})");
  endless.Pointstep = 1;
  endless.Point = 0;
  warnings.clear();
  // 30 points pass the 20 needed, but there is no rung to move to afterwards, so the call reports
  // none and the step stays at 1.
  EXPECT_FALSE(system.AddEndlessPoint(30, row));
  EXPECT_EQ(endless.Pointstep, 1);
  endless.Pointstep = 7;
  EXPECT_FALSE(system.AddEndlessPoint(5, row));
  // The out parameter is set to null when the step has no row, so a row from an earlier call does
  // not linger in it.
  EXPECT_EQ(row, nullptr);
  EXPECT_EQ(warnings.size(), 2u);
}

// A chain 1..10 whose rows 6..10 repeat (theme 1), a theme 2 of three rows that never repeat; each step earns its
// number x 10 points and pays one ticket per step number.
const char* kEndlessRows = R"({"columns": ["step", "theme", "repeat", "step_type", "product_id", "earn_point",
  "reward_type", "reward_idx", "reward_value"], "rows": [
  [1, 1, 0, 1, "", 10, [1], [9], [1]], [2, 1, 0, 2, "", 20, [1], [9], [2]], [3, 1, 0, 3, "p", 30, [1], [9], [3]],
  [4, 1, 0, 1, "", 40, [1], [9], [4]], [5, 1, 0, 1, "", 50, [1], [9], [5]], [6, 1, 1, 1, "", 60, [1], [9], [6]],
  [7, 1, 1, 1, "", 70, [1], [9], [7]], [8, 1, 1, 1, "", 80, [1], [9], [8]], [9, 1, 1, 1, "", 90, [1], [9], [9]],
  [10, 1, 1, 3, "p", 100, [1, -1], [9, 0], [10, 0]],
  [1, 2, 0, 1, "", 0, [1], [9], [1]], [2, 2, 0, 1, "", 0, [1], [9], [1]], [3, 2, 0, 1, "", 0, [1], [9], [1]]]})";

TEST_F(MiniGameSystemTest, TheEndlessWindowWrapsIntoItsRepeatingRowsAndStopsWithoutThem) {
  Replace<Endless_Package>(kEndlessRows);
  // Turns the returned rows into their step numbers, so that a window can be compared as a plain
  // list.
  auto steps = [this](int theme, int from, int count) {
    std::vector<int> list;
    for (const Endless_PackageData* row : MiniGameSystem::EndlessWindow(tables, theme, from, count))
      list.push_back(row->step());
    return list;
  };
  // Four steps from 9: the chain ends at 10 and continues with 6, its first repeating row, then 7.
  EXPECT_EQ(steps(1, 9, 4), (std::vector<int>{9, 10, 6, 7}));
  EXPECT_EQ(steps(1, 1, 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(steps(1, 11, 2), (std::vector<int>{6, 7})) << "a step past the rows starts the repeating block";
  EXPECT_TRUE(steps(1, 1, 0).empty());
  warnings.clear();
  EXPECT_EQ(steps(2, 2, 4), (std::vector<int>{2, 3})) << "no repeating row: the chain stops at its last row";
  EXPECT_TRUE(steps(4, 1, 4).empty()) << "a theme without rows";
  // The two warnings come from the last two windows, the chain that cannot repeat and the theme
  // without rows; asking for zero steps was before the clearing.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("theme 2"), std::string::npos) << warnings[0];
}

TEST_F(MiniGameSystemTest, AnEndlessClaimTakesOnlyTheCurrentStepAndPaysAReachedRungOnce) {
  Replace<Endless_Package>(kEndlessRows);
  system.Init();
  ASSERT_EQ(system.EndlessTheme(), 1);
  // Points at the live record; further down the test sets the step and points through it to reach
  // later rungs.
  EndlessPackData& endless = *Data().Endlessdata;
  int saves = 0;
  // Adds a save callback so the test can count the saves: one for an accepted claim and none for a
  // refused one.
  system.SetNeighbours({.now = [this] { return now; }, .random = &random, .save = [&saves] { ++saves; }});
  const int tickets = Data().Ticket.Value();
  const int gems = user.Cash.Value();

  // A free step: its cell grants it; the claim moves the step on and adds 10 points (rung 1 needs 20).
  MiniGameSystem::EndlessClaim claim = system.ClaimEndlessStep(1, 1, false);
  EXPECT_TRUE(claim.claimed);
  EXPECT_EQ(claim.rung, nullptr);
  // With false as the last argument the claim grants no step reward itself, so the list is empty
  // and the tickets stay the same.
  EXPECT_TRUE(claim.granted.empty());
  EXPECT_EQ(endless.Step, 2);
  EXPECT_EQ(endless.Point, 10);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(Data().Ticket.Value(), tickets);

  // Another step, another theme, or the same step again: nothing.
  for (auto [theme, step] : {std::pair{1, 1}, std::pair{1, 3}, std::pair{2, 2}})
    EXPECT_FALSE(system.ClaimEndlessStep(theme, step, true).claimed) << theme << ":" << step;
  // The three refused claims were for a step already taken, a step not yet reached and the right
  // step in the wrong theme; none changed the state.
  EXPECT_EQ(endless.Step, 2);
  EXPECT_EQ(saves, 1);

  // A bought step granted by its delivery: its own tickets, and 20 points reach rung 1 (10 gems) with 10 to spare.
  claim = system.ClaimEndlessStep(1, 2, true);
  // 10 points from the first step plus 20 from this one make 30; rung 1 takes 20, which leaves 10.
  ASSERT_TRUE(claim.claimed);
  ASSERT_NE(claim.rung, nullptr);
  EXPECT_EQ(claim.rung->reward_step(), 1);
  EXPECT_EQ(Data().Ticket.Value(), tickets + 2);
  EXPECT_EQ(user.Cash.Value(), gems + 10);
  EXPECT_EQ(endless.Pointstep, 2);
  EXPECT_EQ(endless.Point, 10);
  // Two entries: the step's own tickets and the rung's gems.
  EXPECT_EQ(claim.granted.size(), 2u);

  // Points crossing two rungs pay one; the rest stays for the next claim.
  endless.Step = 9;
  // Together with the 90 points of step 9 this makes 110. Rung 2 takes 40 and leaves 70, enough
  // for rung 3's 60, which has to wait for another claim.
  endless.Point = 20;
  claim = system.ClaimEndlessStep(1, 9, false);
  ASSERT_NE(claim.rung, nullptr);
  EXPECT_EQ(claim.rung->reward_step(), 2) << "110 points cross rung 2 (40) and rung 3 (60): one is paid";
  EXPECT_EQ(endless.Point, 70);
  EXPECT_EQ(endless.Pointstep, 3);
  EXPECT_EQ(endless.Step, 10);
  // The last row's claim wraps the chain to its first repeating step; an entry of type -1 pays nothing.
  claim = system.ClaimEndlessStep(1, 10, true);
  EXPECT_EQ(endless.Step, 6);
  // Index 9 is the tenth row, step 10 of theme 1. Its second reward has type -1, so one of the two
  // entries is left.
  EXPECT_EQ(MiniGameSystem::EndlessRewards(*tables.GetTable<Endless_Package>()->DataList()[9]).size(), 1u);
  EXPECT_EQ(MiniGameSystem::EndlessPayload(3, 12), "endless:3:12");
}

// ---- Daily missions

const char* kMissionColumns = R"("columns": ["order", "daily_mission_set", "daily_mission_type", "daily_mission_goal",
  "mission_reward_type", "mission_reward_index", "mission_reward_value"])";

// Set 0 rows 1 to 3 (a login, five boxes, two hours offline) and two rows per set 1 to 3; every reward one ticket
// but the box mission's 1000 gold.
class MiniGameMissionsTest : public MiniGameSystemTest {
 protected:
  // The base set-up comes first, as it provides the tables, the log handler and the globals that
  // this one builds on.
  void SetUp() override {
    MiniGameSystemTest::SetUp();
    std::string rows = "[1, 0, 1, 1, 1, 9, 1], [2, 0, 3, 5, 1, 1, 1000], [3, 0, 12, 7200, 1, 9, 1]";
    // The goal of both rows in a set equals the set number, so one unit of progress finishes set 1
    // but not set 2 or 3, and three units finish whichever set was drawn.
    for (int set = 1; set <= 3; ++set)
      for (int order = 1; order <= 2; ++order)
        rows += ", [" + std::to_string(order) + ", " + std::to_string(set) + ", 6, " + std::to_string(set) +
                ", 1, 9, 1]";
    Replace<Minigame_Daily_Mission_Data>(std::string("{") + kMissionColumns + ", \"rows\": [" + rows + "]}");
    // The second row pays 99 tickets, an amount that would stand out at once if a row other than
    // the first were used.
    Replace<Minigame_Daily_Mission_Allclear_Reward>(R"({"columns": ["index", "allclear_reward_type",
      "allclear_reward_index", "allclear_reward_value"], "rows": [[1, [1, 1], [9, 2], [3, 50]], [2, [1], [9], [99]]]})");
    GameSystems::Current().GameNotification = nullptr;
    // Passes the base fixture's callbacks again and adds save, which the base set-up does not
    // provide.
    system.SetNeighbours({.now = [this] { return now; },
                          .random = &random,
                          .initPopupsDone = [this] { return popupsDone; },
                          .save = [this] { ++saves; },
                          .queuePopup = [this](auto) { ++queued; }});
  }
  // Looks a mission up by order and set together, since the order alone repeats between sets.
  // Gives null when the list has no such mission.
  std::shared_ptr<MiniGameMissionData> Mission(int order, int set) {
    for (const auto& m : Data().Missiondatalist)
      if (m->Order == order && m->Set == set) return m;
    return nullptr;
  }
  // The draw is random, so tests ask for the set instead of assuming one. Gives 0 when the list
  // holds nothing but set 0.
  int DrawnSet() {
    for (const auto& m : Data().Missiondatalist)
      if (m->Set != 0) return m->Set;
    return 0;
  }
  int saves = 0;
};

TEST_F(MiniGameMissionsTest, EachDaysListHoldsSetZeroAndOneDrawnSetWithTheLoginDone) {
  std::set<int> drawn;
  for (int seed = 1; seed <= 12; ++seed) {
    random.Seed(seed);
    system.ResetMission();
    // Three rows of set 0 plus the two of the one drawn set.
    ASSERT_EQ(Data().Missiondatalist.size(), 5u) << "seed " << seed;
    const int set = DrawnSet();
    drawn.insert(set);
    EXPECT_NE(Mission(1, set), nullptr);
    EXPECT_NE(Mission(2, set), nullptr);
  }
  // Twelve seeds have to reach each of the three sets, and never a number outside them.
  EXPECT_EQ(drawn, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(Data().Missionendtime, At(11, 9)) << "the next 09:00 after noon";
  EXPECT_FALSE(Data().Isdailyrewarded);
  EXPECT_EQ(saves, 12);
  // Before 09:00 the list lasts until that morning.
  now = At(10, 8);
  // At 08:00 the same day's 09:00 is still ahead, so this list lasts one hour and not until the
  // next morning.
  system.ResetMission();
  EXPECT_EQ(Data().Missionendtime, At(10, 9));

  // The day's list is drawn by the start-up once its end has passed; the login is claimable at once.
  Data().Missiondatalist.clear();
  // An end time in the past is what makes Init deal a new list.
  Data().Missionendtime = At(1, 9);
  now = At(10, 12);
  system.Init();
  ASSERT_EQ(Data().Missiondatalist.size(), 5u);
  EXPECT_TRUE(Mission(1, 0)->isComplete.Value());
  EXPECT_EQ(Mission(1, 0)->Value.Value(), engine::BigInteger(1));
  // The bar counts paid missions, not finished ones: the login is complete but not yet collected,
  // so it stays at 0.
  EXPECT_FLOAT_EQ(system.rewardProgressProp.Value(), 0);
}

TEST_F(MiniGameMissionsTest, ProgressIsHeldAtTheGoalAndOnlyItsTypeCounts) {
  system.Init();
  auto boxes = Mission(2, 0);
  boxes->Value.SetValue(engine::BigInteger(3));
  // 3 plus 10 would be 13; the value is held at the goal of 5, which keeps the progress at exactly
  // 1.
  system.UpdateMission(MiniGameSystem::MiniGameMissionType::OpenGacha, engine::BigInteger(10));
  EXPECT_EQ(boxes->Value.Value(), engine::BigInteger(5));
  EXPECT_FLOAT_EQ(boxes->progress, 1);
  EXPECT_TRUE(boxes->isComplete.Value());
  system.UpdateMission(MiniGameSystem::MiniGameMissionType::GetOfflineTime, engine::BigInteger(3600));
  // 3600 of 7200 seconds. The box report before it did not touch this mission, as its type is
  // different.
  EXPECT_FLOAT_EQ(Mission(3, 0)->progress, 0.5f);
  EXPECT_FALSE(Mission(3, 0)->isComplete.Value());
  const int set = DrawnSet();
  system.UpdateMission(MiniGameSystem::MiniGameMissionType::Upgrade, engine::BigInteger(1));
  EXPECT_EQ(Mission(1, set)->Value.Value(), engine::BigInteger(1));
  // Depends on the draw: one upgrade meets the goal of set 1 and falls short in sets 2 and 3.
  EXPECT_EQ(Mission(1, set)->isComplete.Value(), set == 1);
  // Restarted: completion and progress come back from the saved values.
  for (const auto& m : Data().Missiondatalist) m->isComplete.SetValue(false);
  // The completion flags were cleared above while the values stayed, so they have to be worked out
  // again by comparing value and goal.
  system.InitMission();
  EXPECT_TRUE(boxes->isComplete.Value());
  EXPECT_TRUE(Mission(1, 0)->isComplete.Value());
}

TEST_F(MiniGameMissionsTest, ARewardIsPaidOnceWhenCompleteAndTheAllClearOnceEveryCountedMissionIsPaid) {
  system.Init();
  const int set = DrawnSet();
  const int tickets = Data().Ticket.Value();
  const engine::BigInteger gold = user.mainData->StageData->Money.Value();
  std::vector<std::string> events;
  // Keeps just the m_daily events and writes two of their parameters as "idx/cnt".
  const int listener = KrAnalyticsProp::Listeners().Connect([&](const KrAnalyticsEvent& e) {
    if (e.eventName == "m_daily") events.push_back(std::to_string(e.parameters[3]._value) + "/" +
                                                   std::to_string(e.parameters[4]._value));
  });
  system.GetMissionReward(1, 0, {});
  system.GetMissionReward(1, 0, {});
  EXPECT_EQ(Data().Ticket.Value(), tickets + 1) << "a second tap pays nothing";
  // Claiming an unfinished mission does nothing; it stays unpaid and can be collected after the
  // progress below.
  system.GetMissionReward(2, 0, {});  // 0 of 5 boxes
  EXPECT_FALSE(Mission(2, 0)->Isrewarded.Value());
  system.UpdateMission(MiniGameSystem::MiniGameMissionType::OpenGacha, engine::BigInteger(5));
  system.GetMissionReward(2, 0, {});
  EXPECT_EQ(user.mainData->StageData->Money.Value(), gold + engine::BigInteger(1000)) << "no legend bonus here";
  EXPECT_EQ(events, (std::vector<std::string>{"1/1", "2/2"})) << "idx is the order, cnt already raised";
  // Two of the five missions are paid: 2 / 5.
  EXPECT_FLOAT_EQ(system.rewardProgressProp.Value(), 0.4f);

  // A mission whose row is gone (the A/B group changed) does not hold the all-clear back.
  Mission(1, set)->Order = 9;
  // Finishes the offline mission and, with three upgrades, the remaining row of the drawn set
  // whatever its number.
  system.UpdateMission(MiniGameSystem::MiniGameMissionType::GetOfflineTime, engine::BigInteger(7200));
  system.UpdateMission(MiniGameSystem::MiniGameMissionType::Upgrade, engine::BigInteger(3));
  system.GetDailyReward({});
  // The unpaid ones are order 3 of set 0 and order 2 of the drawn set. The mission changed to
  // order 9 is not counted, since no table row matches it.
  EXPECT_FALSE(Data().Isdailyrewarded) << "two missions are still unpaid";
  system.GetMissionReward(3, 0, {});
  system.GetMissionReward(2, set, {});
  // Without a row there is no reward to read, so the claim leaves the mission unpaid.
  system.GetMissionReward(9, set, {});
  EXPECT_FALSE(Mission(9, set)->Isrewarded.Value());
  const int beforeAllClear = Data().Ticket.Value();
  const int gems = user.Cash.Value();
  system.GetDailyReward({});
  // The second call has to find the reward already taken; otherwise the tickets would rise by 6
  // and the gems by 100.
  system.GetDailyReward({});
  EXPECT_TRUE(Data().Isdailyrewarded);
  EXPECT_EQ(Data().Ticket.Value(), beforeAllClear + 3) << "the first all-clear row, once";
  EXPECT_EQ(user.Cash.Value(), gems + 50);
  // The listener refers to this test's local list, so it must be disconnected before the test
  // returns.
  KrAnalyticsProp::Listeners().Disconnect(listener);

  // The daily reset deals a new list with the all-clear open again.
  now = Data().Missionendtime + engine::TimeSpan::FromSeconds(1);
  // One second past the list's end, so the reset deals a new one and sets the all-clear flag and
  // the clear count back.
  system.DailyReset();
  EXPECT_FALSE(Data().Isdailyrewarded);
  EXPECT_EQ(Data().DailyMissionClearCount, 0);
  for (const auto& m : Data().Missiondatalist) EXPECT_FALSE(m->Isrewarded.Value());
}

}  // namespace
}  // namespace Kestrune
