// The badge hub as the shipped game builds it: the main mode headless to the end of the first start-of-stage chain, a
// red dot laid on a mission slot, a round trip to the seasonal mode and back, and the save file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "academy/economy/ObjectCurves.h"
#include "core/tables/FacilityTables.h"
#include "academy/world/InGameAcademy.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/StageData.h"
#include "player/StudentLevelData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "seasonal/InGameSeasonal.h"
#include "ui/GameNotificationRegister.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainMode;
using Cat = GameNotificationSystem::NotificationCategory;

// The manager indices "Master.dat" holds in the main data.
std::set<int> SavedManagers(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Data::SaveReadResult read = Data::ReadUserData(bytes);
  std::set<int> out;
  if (read && read.root->managerlist())
    for (const auto* m : *read.root->managerlist()) out.insert(m->idx());
  return out;
}

class BadgeHubPlay : public ::testing::Test {
 protected:
  BootSettings Settings() const {
    BootSettings settings;
    settings.player = player;
    return settings;
  }
  boottest::TempFolder folder{"kr_badge_hub_play"};
  std::filesystem::path player = folder.path() / "player";
};

TEST_F(BadgeHubPlay, TheHubFollowsTheStageAndKeepsItsEntriesAcrossAModeRoundTrip) {
  GameBoot game(Settings());
  ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainMode(root); }, 900));
  GameNotificationSystem& hub = root.GameNotification();
  UserDataSystem& user = root.UserData();
  const int stage = user.mainData->CurStageIdx;
  ASSERT_EQ(stage, 1);

  // The default entries, and one entry per manager row of the stage.
  ASSERT_TRUE(hub.GetData(Cat::EnableFreeBox, -1, -1));
  ASSERT_TRUE(hub.GetData(Cat::EnableHouseObjectPurchase, -1, -1));
  EXPECT_EQ(hub.GetData(Cat::GetOneTimeReward, -1, -1), nullptr);
  if (!user.HasSeasonalStage()) {
    EXPECT_TRUE(hub.GetData(Cat::SFacilityLevel, -1, -1));
  }
  std::set<int> stageManagers;
  for (const auto& row : root.Tables().GetTable<Manager_Info>()->DataList())
    if (row->stage() == stage) stageManagers.insert(row->index());
  ASSERT_FALSE(stageManagers.empty()) << "the shipped stage 1 has managers";
  for (int idx : stageManagers) EXPECT_TRUE(hub.GetData(Cat::ManagerLevelUpEach, -1, idx)) << "manager " << idx;
  EXPECT_EQ((*hub.GetNotifications().TryGetValue(Cat::ManagerLevelUpEach))->size(), stageManagers.size() + 1);
  for (int slot = 0; slot <= 3; ++slot) EXPECT_TRUE(hub.GetData(Cat::ClearMission, slot, -1));

  // One entry per object row of the stage for the four object categories, as the economy built the stage.
  std::vector<std::pair<int, int>> houseObjects;
  for (const auto& row : root.Tables().GetTable<House_Upgrade>()->DataList()) {
    bool ofStage = false;
    for (const auto* listed : House_UpgradeExtension::GetCurStageDataList(root.Tables().GetTable<House_Upgrade>()))
      ofStage = ofStage || listed == row.get();
    if (ofStage) houseObjects.emplace_back(row->house_index(), row->index());
  }
  ASSERT_FALSE(houseObjects.empty()) << "the shipped stage 1 has dormitory objects";
  for (const auto& [house, object] : houseObjects)
    EXPECT_TRUE(hub.GetData(Cat::EnableHouseObjectPurchase, house, object)) << house << "/" << object;
  EXPECT_EQ((*hub.GetNotifications().TryGetValue(Cat::EnableHouseObjectPurchase))->size(), houseObjects.size() + 1);
  const auto& libraryRows =
      Library_UpgradeExtension::GetCurStageDataList(root.Tables().GetTable<Library_Upgrade>());
  EXPECT_EQ((*hub.GetNotifications().TryGetValue(Cat::EnableLibraryObjectPurchase))->size(), libraryRows.size() + 1);

  // Every manager row has its saved record, so the save names them.
  ASSERT_EQ(user.SaveFile(), SaveResult::Written);
  const std::set<int> saved = SavedManagers(player / "Master.dat");
  for (int idx : stageManagers) EXPECT_TRUE(saved.count(idx)) << "manager " << idx << " in Master.dat";

  // A dot laid out on mission slot 0, awake before the round trip.
  engine::GameObject* dot = engine::GameObject::Create("RedDot");
  dot->SetActive(false);
  engine::GameObject* holder = engine::GameObject::Create("MissionButton");
  holder->SetActive(false);
  // Laid on the root's persistent HUD, which outlives the scenes.
  engine::Engine::Current()->scenes().DontDestroyOnLoad(dot);
  engine::Engine::Current()->scenes().DontDestroyOnLoad(holder);
  auto* reg = holder->AddComponent<GameNotificationRegister>();
  reg->awakeRegit = true;
  reg->category = Cat::ClearMission;
  reg->targetIdx = 0;
  reg->redDot = dot;
  holder->SetActive(true);
  const auto entry = hub.GetData(Cat::ClearMission, 0, -1);
  ASSERT_TRUE(entry);

  // At stage 1 no seasonal theme runs yet: the seasonal scene loads and turns back to the academy.
  root.ChangeScene(GameType::Seasonal, {});
  ASSERT_TRUE(game.host.StepUntil([&] { return root.InGameSystem().GetInGame<InGameSeasonal>() != nullptr; }, 900))
      << root.ModeSummary();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainMode(root); }, 900)) << root.ModeSummary();

  EXPECT_EQ(hub.GetData(Cat::ClearMission, 0, -1), entry) << "the same entry object";
  entry->on.SetValue(true);
  EXPECT_TRUE(dot->activeSelf()) << "the dot still follows the entry";
  entry->on.SetValue(false);
  EXPECT_FALSE(dot->activeSelf());

  // A student already listed gets no second entry.
  auto& students = user.mainData->StageData->StudentDataDict;
  const std::shared_ptr<GameNotificationSystem::DataList> list =
      *hub.GetNotifications().TryGetValue(Cat::StudentLevelRewardEach);
  const size_t before = list->size();
  EXPECT_EQ(before, static_cast<size_t>(students.Count()) + 1);
  if (students.Count() > 0) {
    hub.AddStudentNoti(*students.begin()->second);
    EXPECT_EQ(list->size(), before);
  }
  StudentLevelData newcomer;
  newcomer.idx = 4242;
  hub.AddStudentNoti(newcomer);
  hub.AddStudentNoti(newcomer);
  EXPECT_EQ(list->size(), before + 1);
  engine::DestroyImmediate(holder);
  engine::DestroyImmediate(dot);
}

}  // namespace
}  // namespace Kestrune
