// A stage-1 player's mission popup, drawn offscreen: the cleared slot-3 mission is claimed from its row, which
// takes the slot's next mission; the second claim opens slot 1, whose row unfolds while the popup is open; class
// 102's panel then shows slot 1's mission in the HUD's toast, which completes when the class reaches its goal.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "academy/screens/PopupBottomClass.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "core/config/Config.h"
#include "core/tables/MissionTables.h"
#include "core/ui/UISystem.h"
#include "core/util/ProgressText.h"
#include "engine/animation/Animator.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/InGameSystem.h"
#include "play/GoldenImage.h"
#include "play/MissionGuide.h"
#include "play/PixelRegion.h"
#include "play/PlayDriver.h"
#include "player/ClassData.h"
#include "player/MissionData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/ItemContentMission.h"
#include "progression/ItemMission.h"
#include "progression/MissionSystem.h"
#include "progression/PopupMission.h"
#include "progression/ToastMessageMission.h"
#include "ui/ButtonPressed.h"
#include "ui/HUDBottom.h"
#include "ui/HUDTotal.h"
#include "ui/HudMissionButton.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;
using Type = MissionSystem::MissionType;

bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* part) { return part && part->activeInHierarchy(); }

PopupMission* OpenPopup(PlayDriver& play) {
  HUDTotal* hud = play.ui().GetUI<HUDTotal>();
  HUDBottom* bottom = hud ? hud->GetHudBottom() : nullptr;
  EXPECT_NE(bottom, nullptr);
  if (!bottom || !bottom->MissionBtn) return nullptr;
  EXPECT_TRUE(play.Tap(bottom->MissionBtn.Get()));
  return play.UntilShown<PopupMission>();
}

TEST(MissionPopupPlay, ClaimsFromTheRowsUnfoldTheOpenedSlotAndTheToastCompletesOnItsClass) {
  PlayDriver play("kr_mission_popup", true);
  ASSERT_TRUE(play.Start(
      {.tutorials = {1, 2, 3, 4}, .money = BigInteger(100000000), .more = [](GameRoot& root) {
         // Slot 3's first mission (class 101 at level 5) is at its goal.
         root.UserData().mainData->StageData->GetClassData(101)->levelProp[Config::ClassLevelIndexStep]->SetValue(5);
       }}));
  GameRoot& root = play.root();
  MissionSystem& missions = root.MissionSystem();
  ASSERT_TRUE(missions.IsClear[2].Value());
  ASSERT_FALSE(missions.SlotEnable[0].Value());

  // The HUD's toast is never bound to a cleared slot's mission.
  HUDTotal* hud = play.ui().GetUI<HUDTotal>();
  ASSERT_TRUE(hud && hud->missionUi);
  hud->OpenMissionUI(missions.missionQueue[2].front(), nullptr);
  EXPECT_FALSE(hud->missionUi->gameObject()->activeSelf());
  EXPECT_EQ(playtest::MissionGuideRow(play), nullptr);

  PopupMission* popup = OpenPopup(play);
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->itemList.size(), 3u);
  ItemMission* slot1 = popup->itemList[0].Get();
  ItemMission* slot3 = popup->itemList[2].Get();
  ASSERT_TRUE(slot1 && slot3);
  EXPECT_FALSE(Shown(slot1)) << "a locked slot's row is hidden";
  EXPECT_FALSE(Shown(popup->itemList[1].Get()));
  ASSERT_TRUE(Shown(slot3));
  EXPECT_EQ(slot3->titleText->text(), "Raise Herbology to level 5");
  EXPECT_TRUE(Shown(slot3->rewardBtn.Get()));
  EXPECT_FALSE(Shown(slot3->shortcutBtn.Get()));
  EXPECT_TRUE(slot3->rewardBtn->IsInteractable());
  EXPECT_FLOAT_EQ(slot3->progressBar->value(), 1.0f);

  // The claim pays the row's 10 gems and the row takes the slot's next mission.
  const BigInteger gems = root.UserData().GetCurrency(Config::IdCash);
  ASSERT_TRUE(play.Tap(slot3->rewardBtn.Get()));
  play.StepSeconds(2);
  EXPECT_EQ(root.UserData().GetCurrency(Config::IdCash), gems + 10);
  ASSERT_NE(slot3->data, nullptr);
  EXPECT_EQ(slot3->data->mission_type(), static_cast<int>(Type::ClassOpen));
  EXPECT_EQ(slot3->titleText->text(), "Open Potions");
  EXPECT_TRUE(Shown(slot3->shortcutBtn.Get()));
  EXPECT_FALSE(slot3->rewardBtn->IsInteractable());

  // Class 102 opens: the second claim takes slot 3 past its order 2 and slot 1's row unfolds in 0.3 s.
  play.Stage().GetClassData(102)->isOpen.SetValue(true);
  play.Step(2);
  ASSERT_TRUE(missions.IsClear[2].Value());
  ASSERT_TRUE(Shown(slot3->rewardBtn.Get()));
  ASSERT_TRUE(play.Tap(slot3->rewardBtn.Get()));
  play.Step(1);
  EXPECT_TRUE(missions.SlotEnable[0].Value());
  ASSERT_TRUE(Shown(slot1));
  EXPECT_LT(slot1->transform()->localScale().y, 0.5f) << "the row starts folded";
  play.StepSeconds(0.4);
  EXPECT_FLOAT_EQ(slot1->transform()->localScale().y, 1.0f);
  ASSERT_NE(slot1->data, nullptr);
  EXPECT_EQ(slot1->titleText->text(), "Raise Potions to level 10");

  // Closed, then class 102's panel: the HUD's toast shows slot 1's mission and completes at step 10.
  ASSERT_TRUE(play.Tap(popup->closeBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return !play.ui().isOpenUI<PopupMission>(); }));
  InGameRoomClass* room = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get()->GetClassRoomByIdx(102);
  ASSERT_NE(room, nullptr);
  play.TapWorld(room->transform()->position());
  PopupBottomClass* panel = play.UntilShown<PopupBottomClass>();
  ASSERT_NE(panel, nullptr);
  play.StepSeconds(1);
  const Mission_DataData* head = missions.missionQueue[0].front();
  EXPECT_EQ(playtest::MissionGuideRow(play), head);
  ToastMessageMission* toast = play.ui().GetUI<HUDTotal>()->missionUi.Get();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->titleText->text(), "Raise Potions to level 10");
  std::shared_ptr<ClassData> potions = play.Stage().GetClassData(102);
  const int level = potions->levelProp[Config::ClassLevelIndexStep]->Value();
  ASSERT_LT(level, 10);
  // The steps up to 9, then the promotion step to 10, which asks for fame.
  root.UserData().SetReward(Config::TypeCurrency, Config::IdFamePoint, BigInteger(100), true);
  for (int l = level; l < 10; ++l) {
    const engine::Component* step = l == 9 ? static_cast<const engine::Component*>(panel->stepPromoteBtn.Get())
                                           : static_cast<const engine::Component*>(panel->stepUpBtn.Get());
    ASSERT_TRUE(play.Tap(step)) << "at level " << l;
    play.Step(2);
  }
  EXPECT_EQ(potions->levelProp[Config::ClassLevelIndexStep]->Value(), 10);
  EXPECT_TRUE(missions.IsClear[0].Value());
  EXPECT_TRUE(toast->isComplete);
  ASSERT_TRUE(toast->anim);
  EXPECT_TRUE(toast->anim->IsCurrentState(0, ToastMessageMission::CompleteStateName));
  EXPECT_NE(toast->progressText->GetText()->text().find("10"), std::string::npos);
}

// The popup of a player further on: slot 2 is used up and hidden, slot 1 runs a time mission, and the content
// mission with its reward step has opened.
TEST(MissionPopupPlay, ATimeMissionAndTheContentRowAsThePlayerSeesThem) {
  PlayDriver play("kr_mission_popup_look", true);
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4}, .money = BigInteger(100000), .more = [](GameRoot& root) {
                            StageData& stage = *root.UserData().mainData->StageData;
                            stage.MissionDataList[0]->activeOrder.SetValue(5);  // the lesson time of class 101
                            stage.MissionDataList[1]->activeOrder.SetValue(9);  // past slot 2's last mission
                            stage.MissionDataList[2]->activeOrder.SetValue(3);
                          }}));
  GameRoot& root = play.root();
  MissionSystem& missions = root.MissionSystem();
  ASSERT_TRUE(missions.conMission->SlotEnable.Value());
  ASSERT_TRUE(missions.missionQueue[1].empty());
  PopupMission* popup = OpenPopup(play);
  ASSERT_NE(popup, nullptr);
  ItemMission* time = popup->itemList[0].Get();
  ASSERT_TRUE(Shown(time));
  ASSERT_NE(time->data, nullptr);
  EXPECT_EQ(time->data->mission_type(), static_cast<int>(Type::ClassTime));
  EXPECT_TRUE(time->isReverseTime);
  EXPECT_FALSE(Shown(popup->itemList[1].Get())) << "a used-up slot has no row";
  ItemContentMission* content = popup->contentMission.Get();
  ASSERT_TRUE(Shown(content));
  EXPECT_EQ(content->titleText->text(), "Raise Prof. Fern to level 2");
  EXPECT_TRUE(Shown(content->missionArea.Get()));
  EXPECT_FALSE(Shown(content->rewardArea.Get()));
  EXPECT_FLOAT_EQ(content->rewardSlider->maxValue(), 2.0f);
  play.Step(30);

  const std::filesystem::path dump = playtest::ShotFolder(play.PlayerFolder().parent_path());
  std::string error;
  EXPECT_TRUE(play.Renderer()->SaveScreenshot(dump / "mission-popup.png", &error)) << error;
  const playtest::RegionShot shot = playtest::Capture(
      *play.Renderer(), playtest::RegionOf(popup->GetComponent<engine::RectTransform>(), *play.Renderer()));
  const std::string mismatch = playtest::MatchGolden(shot, "mission-popup", 12, 0.002, dump);
  EXPECT_TRUE(mismatch.empty()) << mismatch;

  // A time cut to tenths, the gauge the goal over it; nothing measured yet is an empty gauge, not goal / 0.
  time->RefreshValue(BigInteger(1234));
  EXPECT_NE(time->progressText->GetText()->text().find("12.3"), std::string::npos);
  EXPECT_FLOAT_EQ(time->progressBar->value(), 460.0f / 1230.0f);
  time->RefreshValue(BigInteger(0));
  EXPECT_FLOAT_EQ(time->progressBar->value(), 0.0f);

  // The content mission cleared: its claim pays the row's 20 gems and the next one takes the row.
  missions.ContentMissionCheat(BigInteger(100000));
  play.Step(1);
  ASSERT_TRUE(Shown(content->clearBtn.Get()));
  EXPECT_FALSE(Shown(content->shortcutBtn.Get()));
  const BigInteger gems = root.UserData().GetCurrency(Config::IdCash);
  ASSERT_TRUE(play.Tap(content->clearBtn.Get()));
  play.StepSeconds(2.5);
  EXPECT_EQ(root.UserData().GetCurrency(Config::IdCash), gems + 20);
  EXPECT_EQ(play.Stage().contentMissionData->activeOrder.Value(), 2);
  EXPECT_EQ(content->titleText->text(), "Gain 50 experience as Herbology Student");
  EXPECT_FLOAT_EQ(content->rewardSlider->value(), 1.0f) << "one of the step's two clears";

  // The second clear fills the step: only the reward area shows, and its button pays the step once.
  missions.ContentMissionCheat(BigInteger(100000));
  play.Step(1);
  ASSERT_TRUE(Shown(content->clearBtn.Get()));
  ASSERT_TRUE(play.Tap(content->clearBtn.Get()));
  play.StepSeconds(2.5);
  EXPECT_TRUE(content->hasReward);
  EXPECT_TRUE(Shown(content->rewardArea.Get()));
  EXPECT_FALSE(Shown(content->missionArea.Get()));
  EXPECT_FALSE(Shown(content->clearBtn.Get()) || Shown(content->shortcutBtn.Get()));
  ASSERT_TRUE(play.Tap(content->rewardBtn.Get()));
  play.StepSeconds(2.5);
  EXPECT_EQ(play.Stage().contentMissionRewardStep.Value(), 2);
  EXPECT_FALSE(content->hasReward);
  EXPECT_TRUE(Shown(content->missionArea.Get()));
  EXPECT_FLOAT_EQ(content->rewardSlider->maxValue(), 3.0f);
}

}  // namespace
}  // namespace Kestrune
