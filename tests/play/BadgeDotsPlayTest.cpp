// The HUD's red dots as a player meets them on the shipped data, drawn offscreen: the stage button shows up once
// moving stage opens and lights its dot when the fame reaches stage 2's need; a manager given the cards and potions
// of its next level lights its own badge, then the manager button's dot. The fame and the cards reach "Master.dat".
// With KR_SCREENSHOT_DIR set, the frame with both dots lit is written there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "academy/world/InGameAcademy.h"
#include "core/config/Config.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "play/PixelRegion.h"
#include "player/ClassData.h"
#include "player/ManagerData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "ui/GameNotificationMultiRegister.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HUDBottom.h"
#include "ui/HUDTotal.h"
#include "ui/HudBottomButton.h"

namespace Kestrune {
namespace {

using Cat = GameNotificationSystem::NotificationCategory;
using engine::BigInteger;

using playtest::kFont;

using boottest::InMainMode;

// The share of a region's pixels drawn in the dots' red (#E0402C), within a small tolerance.
double RedShare(const playtest::RegionShot& shot) {
  if (shot.rgb.empty()) return 0;
  int red = 0;
  for (size_t i = 0; i + 2 < shot.rgb.size(); i += 3)
    red += std::abs(shot.rgb[i] - 0xE0) <= 6 && std::abs(shot.rgb[i + 1] - 0x40) <= 6 &&
           std::abs(shot.rgb[i + 2] - 0x2C) <= 6;
  return static_cast<double>(red) / static_cast<double>(shot.rgb.size() / 3);
}

// The main data's fame and the cards of one manager, as "Master.dat" holds them.
struct Saved {
  int fame = -1;
  int cards = -1;
};
Saved ReadSaved(const std::filesystem::path& file, int manager) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Data::SaveReadResult read = Data::ReadUserData(bytes);
  Saved saved;
  if (!read) return saved;
  if (read.root->stagedatalist()) saved.fame = read.root->stagedatalist()->fame();
  if (read.root->managerlist())
    for (const auto* m : *read.root->managerlist())
      if (m->idx() == manager) saved.cards = m->count();
  return saved;
}

TEST(BadgeDotsPlay, TheStageAndManagerDotsLightAsTheFameAndCardsArrive) {
  boottest::TempFolder folder{"kr_badge_dots_play"};
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  boottest::GameBoot game(settings);
  std::string error;
  engine::RenderSettings render;
  render.font = kFont;
  engine::RenderSystem* renderer = engine::RenderSystem::Attach(render, &error);
  ASSERT_NE(renderer, nullptr) << error;
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainMode(root); }, 900));
  game.host.Step(30);
  UserDataSystem& user = root.UserData();
  StageData& stage = *user.mainData->StageData;
  GameNotificationSystem& hub = root.GameNotification();
  HUDTotal* hud = root.UISystem().GetUI<HUDTotal>();
  ASSERT_TRUE(hud && hud->stageBtn);
  engine::GameObject* stageButton = hud->stageBtn->gameObject();
  auto* stageDot = stageButton->GetComponentInChildren<GameNotificationMultiRegister>(true);
  ASSERT_TRUE(stageDot && stageDot->redDot);

  // Moving stage opens with class 108; until then the button is hidden.
  ContentsOpenSystem& contents = root.ContentsOpenSystem();
  ASSERT_FALSE(contents.IsOpen(ContentsOpenIndex::MoveStage)) << "a new player cannot move stage";
  EXPECT_FALSE(stageButton->activeInHierarchy());
  std::shared_ptr<ClassData> lastRoom = stage.GetClassData(108);
  ASSERT_TRUE(lastRoom);
  lastRoom->isOpen.SetValue(true);
  ASSERT_TRUE(contents.IsOpen(ContentsOpenIndex::MoveStage));
  game.host.Step(2);
  ASSERT_TRUE(stageButton->activeInHierarchy()) << "shown once moving stage opens";

  // Stage 2 needs 1,040 fame (group 0 of the stage test); the dot is drawn only from then on.
  auto dotShot = [&] {
    return playtest::Capture(
        *renderer, playtest::RegionOf(stageDot->redDot->GetComponent<engine::RectTransform>(), *renderer));
  };
  const int need = 1040;
  user.SetReward(Config::TypeCurrency, Config::IdFamePoint, BigInteger(need - 1 - stage.FamePoint.Value()), true);
  game.host.Step(2);
  EXPECT_FALSE(hub.GetData(Cat::EnableStageMove, -1, -1)->on.Value()) << "one fame short";
  EXPECT_LT(RedShare(dotShot()), 0.1) << "no dot while the flag is off";
  user.SetReward(Config::TypeCurrency, Config::IdFamePoint, BigInteger(1), true);
  game.host.Step(2);
  EXPECT_TRUE(hub.GetData(Cat::EnableStageMove, -1, -1)->on.Value());
  EXPECT_GT(RedShare(dotShot()), 0.8) << "the dot is drawn over the stage button";

  // A manager of the stage whose class is open, given the cards and potions of its next level.
  ManagerSystem& managers = root.ManagerSystem();
  int idx = -1;
  for (const auto& [candidate, manager] : managers.curStageManagerDict) {
    const Manager_InfoData* info = managers.GetManagerInfoTd(candidate);
    auto room = info ? stage.GetClassData(info->class_index()) : nullptr;
    if (manager && room && room->isOpen.Value() && info->stage() == user.mainData->CurStageIdx &&
        managers.GetManagerUpTd(candidate, manager->level.Value())) {
      idx = candidate;
      break;
    }
  }
  ASSERT_GE(idx, 0) << "stage 1 has a manager of an open class";
  // Unlocked, so that its next level costs potions as well as cards.
  ManagerData& manager = *managers.curStageManagerDict.at(idx);
  manager.level.SetValue(1);
  const Manager_UpgradeData* up = managers.GetManagerUpTd(idx, 1);
  ASSERT_TRUE(up && up->need_card() > 0 && up->need_potion() > 0);
  HUDBottom* bottom = hud->GetHudBottom();
  ASSERT_TRUE(bottom && bottom->ManagerBtn);
  auto* managerDot = bottom->ManagerBtn->gameObject()->GetComponentInChildren<GameNotificationMultiRegister>(true);
  ASSERT_TRUE(managerDot && managerDot->redDot);
  ASSERT_FALSE(hub.GetData(Cat::ManagerLevelUpAll, -1, -1)->on.Value());
  EXPECT_FALSE(managerDot->redDot->activeSelf());

  // Cards alone are not enough; the potions complete the level.
  user.SetReward(Config::TypeCurrency, Config::IdPotion, BigInteger(-user.Potion.Value()), true);
  user.SetReward(Config::TypeManager, idx, BigInteger(up->need_card() - manager.count.Value()), true);
  EXPECT_FALSE(hub.GetData(Cat::ManagerLevelUpEach, -1, idx)->on.Value()) << "no potions";
  user.SetReward(Config::TypeCurrency, Config::IdPotion, BigInteger(up->need_potion()), true);
  EXPECT_TRUE(hub.GetData(Cat::ManagerLevelUpEach, -1, idx)->on.Value());
  EXPECT_TRUE(hub.GetData(Cat::ManagerLevelUpAll, -1, -1)->on.Value()) << "the button's badge follows";
  game.host.Step(2);
  EXPECT_TRUE(managerDot->redDot->activeSelf());
  if (std::getenv("KR_SCREENSHOT_DIR")) {
    EXPECT_TRUE(renderer->SaveScreenshot(playtest::ShotFolder(folder.path()) / "badge-dots.png", &error)) << error;
  }

  ASSERT_EQ(user.SaveFile(), SaveResult::Written);
  const Saved saved = ReadSaved(settings.player / "Master.dat", idx);
  EXPECT_EQ(saved.fame, need);
  EXPECT_EQ(saved.cards, up->need_card());
  engine::RenderSystem::Detach();
}

}  // namespace
}  // namespace Kestrune
