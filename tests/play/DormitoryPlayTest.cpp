// A returning stage-2 player with house 2001 open: a student at the dormitory step is promised the house by the
// supervisor, claims bed 0, sleeps there for the time level's time, leaves its backpack and walks on; back at the
// end of its route it moves out, the backpack goes and the bed is free again. House 2002, bought through its
// bubble with a tap, opens and grants its fame.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameRoomSupervisor.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/config/Config.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/Tables.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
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

// House `idx` as "Master.dat" holds it: open, and its free-bed flags.
struct SavedHouse {
  bool found = false, open = false;
  std::vector<bool> vacancy;
};
SavedHouse ReadHouse(const std::filesystem::path& file, int idx) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Data::SaveReadResult read = Data::ReadUserData(bytes);
  SavedHouse out;
  if (!read || !read.root->stagedatalist() || !read.root->stagedatalist()->housedata()) return out;
  for (const auto* h : *read.root->stagedatalist()->housedata()) {
    if (h->idx() != idx) continue;
    out.found = true;
    out.open = h->isopen();
    if (h->vacancy())
      for (bool v : *h->vacancy()) out.vacancy.push_back(v);
  }
  return out;
}

TEST(DormitoryPlay, AStudentSleepsInItsBedLeavesItsBackpackMovesOutLaterAndABoughtHouseOpens) {
  boottest::TempFolder folder{"kr_dormitory_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  {
    GameBoot first(settings);
    ASSERT_TRUE(first.Boot());
    GameRoot& root = *first.root();
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    for (int key : {1, 2, 3, 4, 10, TutorialSystem::Tuto_SeasonalOpen}) root.TutorialSystem().TutoClear(key);
    root.InGameSystem().MoveGameStage(2);
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 2); }, 600));
    root.UserData().mainData->StageData->GetHouseData(2001)->OpenHouse(root.StageSupportManager());
    root.UserData().Save(true);
  }

  GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 2); }, 600));
  TutorialSystem::tutorialSpawnStop = true;
  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameHouse* house = stage->GetHouse(2001);
  ASSERT_NE(house, nullptr);
  ASSERT_TRUE(house->IsOpen.Value());
  InGameRoomSupervisor* office = stage->GetSupervisorByHouseIdx(2001);
  ASSERT_TRUE(office && office->IsOpenRoom());
  ASSERT_TRUE(game.host.StepUntil([&] { return office->isInitComplete; }, 120));
  std::shared_ptr<HouseData> data = house->userData;
  InGameSlot* bed = house->GetSlot(0);
  engine::GameObject* backpack = house->backpackList.at(0).Get();
  ASSERT_TRUE(bed && backpack);
  EXPECT_FALSE(backpack->activeSelf());

  // One student at the dormitory step.
  stage->CreateStudent(1);
  InGameStudent* s = nullptr;
  ASSERT_TRUE(game.host.StepUntil(
      [&] {
        const auto active = stage->studentPool.GetActiveList();
        s = active.empty() ? nullptr : active[0];
        return s && s->charLoadDone;
      },
      300));
  s->SetTargetRoom(root.StageSupportManager().HouseOrder, 0);

  // Served and promised the house, it claims bed 0 and sleeps there for the time level's time.
  ASSERT_TRUE(game.host.StepUntil([&] { return bed->IsSlotRunning; }, 60 * 90));
  EXPECT_EQ(s->houseIdx, 2001);
  EXPECT_EQ(s->houseBedIdx, 0);
  const float stay = root.StageSupportManager().GetHouseTimeLevel(2001, data->timeLevel.Value());
  int frames = 0;
  ASSERT_TRUE(game.host.StepUntil(
      [&] {
        ++frames;
        return !bed->IsSlotRunning;
      },
      static_cast<int>(stay * 60) + 120));
  EXPECT_NEAR(frames / 60.0f, stay, 0.2f);
  EXPECT_FALSE(data->vacancy[0]->Value()) << "its own bed now";
  EXPECT_TRUE(backpack->activeSelf());
  EXPECT_TRUE(s->IsMoving()) << "on with its route";
  EXPECT_EQ(s->houseBedIdx, 0);
  // The save holds the owned bed.
  root.UserData().Save(true);
  SavedHouse saved = ReadHouse(settings.player / "Master.dat", 2001);
  ASSERT_TRUE(saved.found);
  EXPECT_EQ(saved.vacancy, (std::vector<bool>{false}));

  // At the end of its route it comes back to its bed, packs up, and the bed is free again.
  s->MoveToOut();
  ASSERT_TRUE(game.host.StepUntil([&] { return bed->IsSlotRunning; }, 60 * 90));
  ASSERT_TRUE(game.host.StepUntil([&] { return !bed->IsSlotRunning; }, static_cast<int>(stay * 60) + 120));
  EXPECT_TRUE(data->vacancy[0]->Value());
  EXPECT_FALSE(backpack->activeSelf());
  EXPECT_EQ(s->houseIdx, -1);
  EXPECT_EQ(house->vacancyCount.Value(), 1);

  // House 2002, after 2001, bought through its bubble with a tap.
  InGameHouse* next = stage->GetHouse(2002);
  ASSERT_NE(next, nullptr);
  const House_InfoData* row = root.Tables().GetTable<House_Info>()->GetData(2002);
  ASSERT_NE(row, nullptr);
  StageData& record = *root.UserData().mainData->StageData;
  record.Money.SetValue(row->unlock_gold() * 2);
  record.FamePoint.SetValue(row->unlock_point_hurdle() + 1);
  ASSERT_TRUE(game.host.StepUntil([&] { return next->IsOpenBubbleActive(); }, 300));
  InGameOpenClassUI* bubble = next->GetOpenBubbleUI();
  engine::Camera* eye = root.InGameSystem().CurInGame.Get()->MainCamera();
  engine::Vector3 c[4];
  static_cast<engine::RectTransform*>(bubble->openBtn->transform())->GetWorldCorners(c);
  const engine::Vector3 centre = (c[0] + c[2]) * 0.5f;
  eye->transform()->SetPosition({centre.x, centre.y, eye->transform()->position().z});
  game.host.Step(2);
  static_cast<engine::RectTransform*>(bubble->openBtn->transform())->GetWorldCorners(c);
  const engine::Vector3 screen = eye->WorldToScreenPoint((c[0] + c[2]) * 0.5f);
  const int fame = record.FamePoint.Value();
  engine::Input::InjectClick({screen.x, screen.y});
  ASSERT_TRUE(game.host.StepUntil([&] { return next->IsOpen.Value(); }, 60 * 10));
  game.host.StepSeconds(3);
  EXPECT_EQ(record.FamePoint.Value(), fame + row->build_get_point());
  EXPECT_TRUE(next->openObject->activeSelf());
  EXPECT_EQ(next->vacancyCount.Value(), 1);
  root.UserData().Save(true);
  saved = ReadHouse(settings.player / "Master.dat", 2002);
  EXPECT_TRUE(saved.open);
  TutorialSystem::tutorialSpawnStop = false;
}

}  // namespace
}  // namespace Kestrune
