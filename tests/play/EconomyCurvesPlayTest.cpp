// The shipped data booted as a new player, then moved to stage 2 and advanced to stage 3: at every stage each
// room of the stage's record is timed and priced by its level curve, the rooms left behind answer nothing, and
// no design-data problem was logged.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/LevelCurves.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "engine/base/Log.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;

// The level-1 time and price of every room of the record (the slots included when `withSlots`), as
// "<room>: <time> s, <price>" lines.
std::vector<std::string> LevelOne(const StageData& s, bool withSlots) {
  // Each entry pairs a time with a price in one string, so the test can check both by searching
  // text and a failure names the room.
  std::vector<std::string> out;
  auto add = [&](const std::string& room, float time, const engine::BigInteger& price) {
    // std::to_string writes a float with six decimals, so a time of 4 and a price of 20 read
    // "class 101: 4.000000 s, 20". The searches in the test rely on this exact layout, so change
    // them together.
    out.push_back(room + ": " + std::to_string(time) + " s, " + price.ToString());
  };
  if (withSlots) {
    // Slots are asked by their zero-based position, and at level 1 whatever level the slot has
    // reached.
    for (int slot = 0; slot < s.AdmissionData->slotLevelProp.Count(); ++slot)
      add("admission slot " + std::to_string(slot), Admissions_OfficeExtension::GetLevelTime(nullptr, slot, 1),
          Admissions_OfficeExtension::GetLevelUpPrice(nullptr, slot, 1));
    for (int slot = 0; slot < s.SortingHatData->slotLevelProp.Count(); ++slot)
      add("sorting slot " + std::to_string(slot), Sorting_HatExtension::GetLevelTime(nullptr, slot, 1),
          Sorting_HatExtension::GetLevelUpPrice(nullptr, slot, 1));
  }
  for (const auto& c : s.ClassDataList) {
    // A class has two price curves over one time curve, so it gives two entries: this one with the
    // price from Class_Info, the next with the price from Class_Time.
    add("class " + std::to_string(c->idx), Class_TimeExtension::GetTimeValue(nullptr, c->idx, 1),
        Class_InfoExtension::GetLevelPrice(nullptr, c->idx, 1));
    add("class time " + std::to_string(c->idx), Class_TimeExtension::GetTimeValue(nullptr, c->idx, 1),
        Class_TimeExtension::GetTimePrice(nullptr, c->idx, 1));
  }
  for (const auto& p : s.PromoteDataList)
    add("promotion " + std::to_string(p->idx), Student_PromoteExtension::GetTimeLevelValue(nullptr, p->idx, 1),
        Student_PromoteExtension::GetTimeLevelPrice(nullptr, p->idx, 1));
  for (const auto& v : s.SupervisorDataList)
    add("supervisor " + std::to_string(v->idx), House_SupervisorExtension::GetLevelTime(nullptr, v->idx, 1),
        House_SupervisorExtension::GetLevelUpPrice(nullptr, v->idx, 1));
  for (const auto& h : s.HouseDataList)
    add("house " + std::to_string(h->idx), House_TimeExtension::GetTimeLevel(nullptr, h->idx, 1),
        House_TimeExtension::GetPriceLevel(nullptr, h->idx, 1));
  for (const auto& c : s.CafeteriaDataList)
    add("cafeteria " + std::to_string(c->idx), Cafeteria_TimeExtension::GetTimeLevel(nullptr, c->idx, 1),
        Cafeteria_TimeExtension::GetPriceLevel(nullptr, c->idx, 1));
  for (const auto& l : s.LibraryDataList)
    add("library " + std::to_string(l->idx), Library_TimeExtension::GetTimeLevel(nullptr, l->idx, 1),
        Library_TimeExtension::GetPriceLevel(nullptr, l->idx, 1));
  // Paying and viewing have separate curves, so each store gives two entries.
  for (const auto& st : s.StoreDataList) {
    add("store pay " + std::to_string(st->idx), Store_Pay_TimeExtension::GetTimeLevel(nullptr, st->idx, 1),
        Store_Pay_TimeExtension::GetPriceLevel(nullptr, st->idx, 1));
    add("store view " + std::to_string(st->idx), Store_View_TimeExtension::GetTimeLevel(nullptr, st->idx, 1),
        Store_View_TimeExtension::GetPriceLevel(nullptr, st->idx, 1));
  }
  return out;
}

TEST(EconomyCurvesPlay, EachStageEnteredPricesAndTimesItsRoomsAndForgetsTheRoomsLeftBehind) {
  // Declared before the game, so it is destroyed after it and the player folder outlasts the
  // running game.
  boottest::TempFolder folder{"kr_economy_curves_play"};
  std::vector<std::string> reports;
  // Subscribed before the boot, so problems reported while the tables load are caught too. Only
  // entries above Info that contain "economy" in lower case count.
  const int logId = engine::Log::Subscribe([&](engine::LogType type, const std::string& text) {
    if (type != engine::LogType::Info && text.find("economy") != std::string::npos) reports.push_back(text);
  });
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  // A failed boot may leave no root, so the message tests for one before asking it for the error.
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  UserDataSystem& user = root.UserData();

  // Shared ownership keeps the earlier stage's room lists readable after the player data moves to
  // another record.
  std::shared_ptr<StageData> previous;
  // Stage 1 is where a new player's boot arrives, so the first pass makes no move.
  for (int stage = 1; stage <= 3; ++stage) {
    if (stage == 2) root.InGameSystem().MoveGameStage(2);
    if (stage == 3) {
      // MoveGameStage takes its target as an argument; here the index is set first and
      // NextGameStage is called without one.
      user.mainData->CurStageIdx = 3;
      root.InGameSystem().NextGameStage(false, true);
    }
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, stage); }, 600)) << "stage " << stage;
    std::shared_ptr<StageData> record = user.mainData->StageData;
    ASSERT_EQ(record->StageIdx, stage);

    const std::vector<std::string> rooms = LevelOne(*record, true);
    // An empty record would pass the loop below without checking anything, so a minimum number of
    // entries is required.
    EXPECT_GT(rooms.size(), 10u) << "stage " << stage;
    for (const std::string& line : rooms) {
      EXPECT_EQ(line.find("-1.000000 s"), std::string::npos) << "stage " << stage << ": no time for " << line;
      // The last four characters are compared: a price of -1 ends the line in ", -1", while 20
      // ends it in ", 20".
      EXPECT_NE(line.substr(line.size() - 4), ", -1") << "stage " << stage << ": no level-1 price for " << line;
    }
    // Null on the first pass, so this starts at stage 2. At stage 3 it looks at stage 2's record
    // only.
    if (previous) {
      // The slots share their numbers with every stage; every other room of the stage left behind is gone.
      for (const std::string& line : LevelOne(*previous, false))
        EXPECT_NE(line.find(": -1.000000 s, -1"), std::string::npos) << "stage " << stage << " still answers " << line;
    }
    previous = record;
  }
  engine::Log::Unsubscribe(logId);
  // The message after << is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(reports.empty()) << reports.front();
}

}  // namespace
}  // namespace Kestrune
