// A returning stage-1 player with houses 1001 and 1002 open: students at the dormitory step of their route are
// served at the supervisor's desk one by one, each promised a bed in the richer house while it has one and then
// in the other, paying that house's income once, and walk to the house; with every bed taken the line fills, the
// no-bed bubble shows, and a bed freed calls the head of the line to the desk.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <memory>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameBubbleNoBed.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameRoomSupervisor.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/config/Config.h"
#include "core/tables/FacilityTables.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/HouseData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;
using engine::BigInteger;

// The stage's money as "Master.dat" holds it; empty when the file does not read.
std::string SavedMoney(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Data::SaveReadResult read = Data::ReadUserData(bytes);
  if (!read || !read.root->stagedatalist() || !read.root->stagedatalist()->money()) return {};
  return read.root->stagedatalist()->money()->str();
}

TEST(SupervisorPlay, StudentsGetBedsRichestHouseFirstPayOnceAndQueueWhenNoBedIsLeft) {
  boottest::TempFolder folder{"kr_supervisor_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  {
    // The first run: tutorials done, house 1001 with one bed and 1002 with two; saved.
    GameBoot first(settings);
    ASSERT_TRUE(first.Boot());
    GameRoot& root = *first.root();
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    for (int key : {1, 2, 3, 4, 10}) root.TutorialSystem().TutoClear(key);
    StageData& stage = *root.UserData().mainData->StageData;
    stage.GetHouseData(1001)->OpenHouse(root.StageSupportManager());
    stage.GetHouseData(1002)->OpenHouse(root.StageSupportManager());
    stage.GetHouseData(1002)->AddBed();
    root.UserData().Save(true);
  }

  GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  // Only the students made here walk the map.
  TutorialSystem::tutorialSpawnStop = true;
  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameRoomSupervisor* office = stage->GetSupervisorByHouseIdx(1001);
  ASSERT_NE(office, nullptr);
  ASSERT_TRUE(office->IsOpenRoom());
  ASSERT_TRUE(game.host.StepUntil([&] { return office->isInitComplete && office->bubbleUi.Get(); }, 120));
  EXPECT_EQ(office->totalVacancyCount.Value(), 3);
  InGameHouse* poor = stage->GetHouse(1001);
  InGameHouse* rich = stage->GetHouse(1002);
  ASSERT_TRUE(poor && rich);
  const BigInteger richIncome = rich->GetReward();
  const BigInteger poorIncome = poor->GetReward();
  ASSERT_GT(richIncome, poorIncome);
  ASSERT_GT(poorIncome, 0);

  // Students reaching the dormitory step of their route.
  const int houseOrder = root.StageSupportManager().HouseOrder;
  ASSERT_GT(houseOrder, 0);
  auto arrive = [&](int n) {
    const std::vector<InGameStudent*> before = stage->studentPool.GetActiveList();
    stage->CreateStudent(n);
    std::vector<InGameStudent*> fresh;
    EXPECT_TRUE(game.host.StepUntil(
        [&] {
          fresh.clear();
          for (InGameStudent* s : stage->studentPool.GetActiveList())
            if (std::find(before.begin(), before.end(), s) == before.end() && s->charLoadDone) fresh.push_back(s);
          return static_cast<int>(fresh.size()) == n;
        },
        300));
    for (InGameStudent* s : fresh) s->SetTargetRoom(houseOrder, 0);
    return fresh;
  };
  const std::vector<InGameStudent*> students = arrive(4);

  // Each hand-over pays once: the money rises by the house's income, step by step.
  const BigInteger start = root.UserData().GetCurrency(Config::IdMoney);
  std::vector<int> given;
  std::vector<BigInteger> paid;
  BigInteger last = start;
  // Each student as it is handed over: it walks to its house's entry.
  std::vector<const InGameStudent*> seen;
  int walkingHome = 0;
  ASSERT_TRUE(game.host.StepUntil(
      [&] {
        for (const InGameStudent* s : students) {
          if (s->houseIdx < 0 || std::find(seen.begin(), seen.end(), s) != seen.end()) continue;
          seen.push_back(s);
          const engine::Vector3 entry = stage->GetHouse(s->houseIdx)->TransferTrans->position();
          const float dx = s->TargetPosition.x - entry.x, dy = s->TargetPosition.y - entry.y;
          if (s->IsMoving() && dx * dx + dy * dy < 1e-4f) ++walkingHome;
        }
        const BigInteger now = root.UserData().GetCurrency(Config::IdMoney);
        if (now != last) {
          paid.push_back(now - last);
          last = now;
        }
        return paid.size() == 3u;
      },
      60 * 60));
  for (InGameStudent* s : students)
    if (s->houseIdx >= 0) given.push_back(s->houseIdx);
  std::sort(given.begin(), given.end());
  EXPECT_EQ(given, (std::vector<int>{1001, 1002, 1002}));
  EXPECT_EQ(paid, (std::vector<BigInteger>{richIncome, richIncome, poorIncome})) << "the richer house first";
  EXPECT_EQ(walkingHome, 3);
  EXPECT_EQ(office->totalVacancyCount.Value(), 0);

  // Every bed is promised: the rest line up to the line's capacity, nobody is called to the desk, and the
  // bubble shows.
  const int capacity = office->td->max_student();
  arrive(capacity + 2);
  ASSERT_TRUE(game.host.StepUntil([&] { return office->GetWaitLine(0)->Count() == capacity; }, 60 * 30));
  game.host.StepSeconds(8);
  InGameSlot* desk = office->slotList[0].Get();
  EXPECT_TRUE(desk->WorkingStudent.empty());
  EXPECT_EQ(office->GetWaitLine(0)->Count(), capacity);
  const InGameBubbleNoBed* bubble = office->bubbleUi.Get();
  EXPECT_TRUE(bubble->gameObject()->activeSelf() && !bubble->isHide);
  EXPECT_EQ(root.UserData().GetCurrency(Config::IdMoney), start + richIncome * 2 + poorIncome) << "paid once each";

  // The save holds the incomes paid.
  root.UserData().Save(true);
  EXPECT_EQ(SavedMoney(settings.player / "Master.dat"), (start + richIncome * 2 + poorIncome).ToString());

  // A bed frees: the head of the line goes to the desk and the bubble hides.
  InGameStudent* head = (*office->GetWaitLine(0))[0].Get();
  ASSERT_NE(head, nullptr);
  poor->vacancyCount.SetValue(poor->vacancyCount.Value() + 1);
  EXPECT_EQ(desk->WorkingStudent.size(), 1u);
  EXPECT_EQ(desk->WorkingStudent[0].Get(), head);
  EXPECT_EQ(office->GetWaitLine(0)->Count(), capacity - 1);
  game.host.Step(60);
  EXPECT_TRUE(!bubble->gameObject()->activeSelf() || bubble->isHide);
  TutorialSystem::tutorialSpawnStop = false;
}

}  // namespace
}  // namespace Kestrune
