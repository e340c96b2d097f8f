// The mission shortcuts as a player takes them from the mission popup: the camera glides to the room, its panel
// opens and a guide finger points at the button that advances the mission, leaving once the mission is done; a
// house panel is pointed into through its init hook; a promotion room still locked by its tutorial shows its
// toast and leaves nothing armed behind.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "academy/screens/ItemStudentInfo.h"
#include "academy/screens/PageStudentPromote.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/screens/PopupBottomDormitory.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/world/Camera.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "play/PlayDriver.h"
#include "player/ClassData.h"
#include "player/HouseData.h"
#include "player/MissionData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/ItemMission.h"
#include "progression/MissionSystem.h"
#include "progression/PopupMission.h"
#include "tutorial/TutorialSystem.h"
#include "ui/ButtonPressed.h"
#include "ui/FingerEffect.h"
#include "ui/HUDBottom.h"
#include "ui/HUDTotal.h"
#include "ui/HudMissionButton.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;
using Type = MissionSystem::MissionType;

bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }

// The shown guide fingers following `target`.
std::vector<FingerEffect*> FingersAt(PlayDriver& play, const engine::Transform* target) {
  std::vector<FingerEffect*> found;
  for (FingerEffect* finger : play.root().gameObject()->GetComponentsInChildren<FingerEffect>(false))
    if (finger->FollowTrans.Get() == target) found.push_back(finger);
  return found;
}

PopupMission* OpenPopup(PlayDriver& play) {
  HUDTotal* hud = play.ui().GetUI<HUDTotal>();
  HUDBottom* bottom = hud ? hud->GetHudBottom() : nullptr;
  if (!bottom || !bottom->MissionBtn) return nullptr;
  if (!play.Tap(bottom->MissionBtn.Get())) return nullptr;
  return play.UntilShown<PopupMission>();
}

TEST(MissionShortCutPlay, AClassLevelShortCutGlidesToTheClassAndPointsAtTheStepUntilTheGoal) {
  PlayDriver play("kr_mission_shortcut_class", true);
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4}, .money = BigInteger(100000000)}));
  GameRoot& root = play.root();
  MissionSystem& missions = root.MissionSystem();
  std::shared_ptr<ClassData> herbology = play.Stage().GetClassData(101);
  ASSERT_TRUE(herbology && herbology->isOpen.Value());
  ASSERT_FALSE(missions.IsClear[2].Value());
  ASSERT_EQ(missions.missionQueue[2].front()->mission_type(), static_cast<int>(Type::ClassLevel));

  PopupMission* popup = OpenPopup(play);
  ASSERT_NE(popup, nullptr);
  ItemMission* row = popup->itemList[2].Get();
  ASSERT_TRUE(row && Shown(row->shortcutBtn.Get()));
  ASSERT_TRUE(play.Tap(row->shortcutBtn.Get()));
  EXPECT_FALSE(play.ui().isOpenUI<PopupMission>()) << "the popup closes at the press";

  PopupBottomClass* panel = play.UntilShown<PopupBottomClass>();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(missions.OnShortCut);
  play.StepSeconds(2.5);
  InGameRoomClass* room = root.InGameSystem().GetInGame<InGameAcademy>()->stage->GetClassRoomByIdx(101);
  ASSERT_NE(room, nullptr);
  engine::Camera* eye = play.Eye();
  ASSERT_NE(eye, nullptr);
  EXPECT_FLOAT_EQ(eye->orthographicSize(), Config::BasicZoom);
  const engine::Vector3 focus = (room->GetFocusTrans() ? room->GetFocusTrans() : room->transform())->position();
  EXPECT_NEAR(eye->transform()->position().x, focus.x, 0.05);
  EXPECT_NEAR(eye->transform()->position().y, focus.y, 0.05);

  std::vector<FingerEffect*> fingers = FingersAt(play, panel->GetLevelBtnTrans());
  ASSERT_EQ(fingers.size(), 1u) << "one finger on the step button";
  FingerEffect* finger = fingers.front();
  EXPECT_TRUE(Shown(finger));
  const size_t free = root.EffectSystem().FreeCount<FingerEffect>();

  // Bought up to one short of the goal the finger stays; the goal sends it back to its pool.
  const int goal = static_cast<int>(missions.missionQueue[2].front()->mission_goal().ToInt64());
  herbology->levelProp[Config::ClassLevelIndexStep]->SetValue(goal - 1);
  play.Step(2);
  EXPECT_TRUE(Shown(finger));
  herbology->levelProp[Config::ClassLevelIndexStep]->SetValue(goal);
  play.Step(2);
  EXPECT_TRUE(missions.IsClear[2].Value());
  EXPECT_FALSE(finger->gameObject()->activeSelf());
  EXPECT_EQ(root.EffectSystem().FreeCount<FingerEffect>(), free + 1);
  EXPECT_FALSE(missions.OnShortCut);
}

TEST(MissionShortCutPlay, AHouseBedShortCutPointsAtTheBedButtonThroughTheInitHook) {
  PlayDriver play("kr_mission_shortcut_house", true);
  // Past the promotion tutorial, which would take the first house back.
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4, 10}, .money = BigInteger(100000000), .more = [](GameRoot& root) {
                            StageData& stage = *root.UserData().mainData->StageData;
                            // Slot 3 far enough on to open slot 2, which stands at its bed mission.
                            stage.MissionDataList[2]->activeOrder.SetValue(5);
                            stage.MissionDataList[1]->activeOrder.SetValue(2);
                            stage.GetHouseData(1001)->OpenHouse(root.StageSupportManager());
                          }}));
  GameRoot& root = play.root();
  MissionSystem& missions = root.MissionSystem();
  ASSERT_TRUE(missions.SlotEnable[1].Value());
  ASSERT_FALSE(missions.missionQueue[1].empty());
  ASSERT_EQ(missions.missionQueue[1].front()->mission_type(), static_cast<int>(Type::HouseBed));
  ASSERT_EQ(play.ui().GetUI<PopupBottomDormitory>(), nullptr) << "the panel has not been loaded yet";

  PopupMission* popup = OpenPopup(play);
  ASSERT_NE(popup, nullptr);
  ItemMission* row = popup->itemList[1].Get();
  ASSERT_TRUE(row && Shown(row->shortcutBtn.Get()));
  ASSERT_TRUE(play.Tap(row->shortcutBtn.Get()));
  PopupBottomDormitory* panel = play.UntilShown<PopupBottomDormitory>();
  ASSERT_NE(panel, nullptr);
  play.Step(3);
  EXPECT_FALSE(missions.OnShortCut);
  EXPECT_FALSE(panel->actionOnInit) << "the hook ran with the panel's init";
  ASSERT_TRUE(panel->bedUpBtn);
  EXPECT_EQ(FingersAt(play, panel->bedUpBtn->transform()).size(), 1u);
}

TEST(MissionShortCutPlay, APromotionShortCutBeforeItsTutorialShowsTheLockToastAndArmsNothing) {
  PlayDriver play("kr_mission_shortcut_promote", true);
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4}, .money = BigInteger(100000000), .more = [](GameRoot& root) {
                            // The first classes open, and with them the first promotion room.
                            for (auto& cls : root.UserData().mainData->StageData->ClassDataList)
                              if (cls->idx <= 103) cls->isOpen.SetValue(true);
                          }}));
  GameRoot& root = play.root();
  ASSERT_FALSE(root.TutorialSystem().IsClearTuto(InGameRoomPromote::TutoKey));
  MissionSystem& missions = root.MissionSystem();
  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  // The stage's promotion mission of slot 2, taken from its row with the room it names open.
  const Mission_DataData* mission = nullptr;
  for (const auto& r : root.Tables().GetTable<Mission_Data>()->DataList())
    if (r->stage() == 1 && r->mission_type() == static_cast<int>(Type::StudentPromote)) mission = r.get();
  ASSERT_NE(mission, nullptr);
  InGameRoomPromote* room = stage->GetPromoteRoomByStudent(mission->mission_object_index());
  ASSERT_NE(room, nullptr);
  ASSERT_TRUE(room->IsOpenRoom());

  missions.OnShortCut = true;
  missions.ShortCut(*mission);
  EXPECT_FALSE(missions.OnShortCut);
  PopupToastmessageSimple* toast = play.UntilShown<PopupToastmessageSimple>();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->Line(), LocalizeExtension::GetString(Config::Localize(), "str_lock_exam_toast"));
  EXPECT_EQ(play.ui().GetUI<PageStudentPromote>(), nullptr);

  // Once the tutorial lets the room open, its page shows with no focus step left behind from before.
  root.UserData().Tutorial.Add(InGameRoomPromote::TutoKey);
  room->OnClickRoom();
  PageStudentPromote* page = play.UntilShown<PageStudentPromote>();
  ASSERT_NE(page, nullptr);
  play.Step(3);
  for (ItemStudentInfo* entry : page->gameObject()->GetComponentsInChildren<ItemStudentInfo>(false))
    EXPECT_FALSE(entry->focusFx && entry->focusFx->activeSelf()) << "no student is focused";
  EXPECT_FALSE(missions.OnShortCut);
}

}  // namespace
}  // namespace Kestrune
