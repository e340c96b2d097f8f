// The class-manage popup as a stage-1 player meets it on the shipped data (classes 101 and 102 open): a tap on the
// manage desk's bubble lists the stage's eight classes in order, the open ones with their live success rate and
// waiting students, class 103 with its unlock button (102 is open), the later ones locked; a go or unlock button
// hides the popup and moves the camera to the room's unlock-money point, remembering the view.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemManageClassSlot.h"
#include "academy/screens/PopupManage.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameBubbleBtn.h"
#include "academy/world/InGameManage.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/util/KrUtility.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ProjectUtility.h"
#include "play/PlayDriver.h"
#include "player/ClassData.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;

bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

TEST(ClassManagePlay, TheDeskListsTheStagesClassesLiveAndItsButtonsTakeTheCameraToTheRoom) {
  PlayDriver play("kr_class_manage");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4},
                          .money = BigInteger(1000),
                          .more = [](GameRoot& root) {
                            for (int idx : {101, 102})
                              root.UserData().mainData->StageData->GetClassData(idx)->isOpen.SetValue(true);
                          }}));
  InGameAcademyStage* stage = play.root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameManage* desk = stage->manage.Get();
  ASSERT_TRUE(desk && desk->bubbleBtn);
  // The desk's bubble floats in the world: a finger on it as the camera shows it.
  play.TapWorld(desk->transform()->position());
  const engine::Button* bubble = desk->bubbleBtn->btn.Get();
  const engine::Vector2 at = play.ScreenOfWorld(bubble->transform()->position());
  ASSERT_TRUE(PlayDriver::Hits(at, bubble));
  engine::Input::InjectClick(at);
  play.Step(2);
  PopupManage* popup = play.UntilShown<PopupManage>();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->slotList.size(), 8u);
  ASSERT_EQ(popup->tdList.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_TRUE(Shown(popup->slotList[i].Get())) << i;
    EXPECT_EQ(popup->slotList[i]->classIdx, 101 + static_cast<int>(i));
  }
  EXPECT_EQ(popup->rewardText->text(), KrUtility::CalculateMoneyToShortString(ProjectUtility::GetAcademyReward()));

  // An open class: its rate and its waiting students, followed live.
  ItemManageClassSlot* first = popup->slotList[0].Get();
  std::shared_ptr<ClassData> record = play.Stage().GetClassData(101);
  EXPECT_TRUE(Shown(first->openObj.Get()));
  EXPECT_FALSE(Shown(first->closeObj.Get()));
  EXPECT_EQ(first->successPercentText->text(), std::to_string(record->successProp.Value()) + "%");
  record->successProp.SetValue(73);
  EXPECT_EQ(first->successPercentText->text(), "73%");
  EXPECT_EQ(first->rewardText->text(), KrUtility::CalculateMoneyToShortString(
                                           play.root().StageSupportManager().GetClassReward(
                                               101, record->levelProp[Config::ClassLevelIndexStep]->Value())));
  InGameRoomClass* room = stage->GetClassRoomByIdx(101);
  auto& line = *room->waitQueue[0];
  const int waiting = line.Count();
  EXPECT_EQ(first->peopleText->text(), std::to_string(waiting));
  // One more joins the line (and leaves it again before the world looks).
  line.Add(engine::Ref<InGameStudent>());
  EXPECT_EQ(first->peopleText->text(), std::to_string(waiting + 1));
  line.RemoveAt(line.Count() - 1);

  // Class 103 may be opened (102 is); 104 not yet.
  ItemManageClassSlot* third = popup->slotList[2].Get();
  EXPECT_TRUE(Shown(third->closeObj.Get()));
  EXPECT_TRUE(Shown(third->unLockBtn.Get()));
  EXPECT_FALSE(Shown(third->lockBtnObj.Get()));
  ItemManageClassSlot* fourth = popup->slotList[3].Get();
  EXPECT_FALSE(Shown(fourth->unLockBtn.Get()));
  EXPECT_TRUE(Shown(fourth->lockBtnObj.Get()));
  EXPECT_TRUE(Shown(fourth->beforeTextObj.Get()));

  // Go and unlock: the popup goes and the camera looks at the room, remembering the view before.
  PanAndZoom* camera = play.root().InGameSystem().CurInGame->IngameCamera();
  engine::Camera* eye = play.Eye();
  for (auto [slot, idx] : {std::pair{0, 101}, {2, 103}}) {
    SCOPED_TRACE(idx);
    if (!play.ui().isOpenUI<PopupManage>()) {
      play.ui().OpenUI<PopupManage>();
      popup = play.UntilShown<PopupManage>();
      ASSERT_NE(popup, nullptr);
    }
    const float before = eye->orthographicSize();
    ItemManageClassSlot* item = popup->slotList[static_cast<size_t>(slot)].Get();
    ASSERT_TRUE(play.Tap(idx == 101 ? item->goBtn.Get() : item->unLockBtn.Get()));
    play.StepSeconds(2);
    EXPECT_FALSE(play.ui().isOpenUI<PopupManage>());
    const InGameRoomClass* target = stage->GetClassRoomByIdx(idx);
    const engine::Vector3 at = eye->transform()->position();
    EXPECT_NEAR(at.x, target->GetOpenUITrans()->position().x, 0.01f);
    EXPECT_NEAR(at.y, target->GetOpenUITrans()->position().y, 0.01f);
    EXPECT_NEAR(eye->orthographicSize(), Config::BasicZoom, 0.01f);
    EXPECT_FLOAT_EQ(camera->backupCamSize, before);
  }

  // A stage with fewer classes than slots: the slots past its rows are hidden.
  play.ui().OpenUI<PopupManage>();
  popup = play.UntilShown<PopupManage>();
  ASSERT_NE(popup, nullptr);
  popup->tdList.resize(5);
  popup->OnShowBefore();
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(Shown(popup->slotList[i].Get()), i < 5) << i;

  // A class the stage keeps no record of: its slot hides, with one warning naming it.
  std::vector<std::string> warnings;
  const int listening = engine::Log::Subscribe([&](engine::LogType type, const std::string& line) {
    if (type == engine::LogType::Warning && line.find("ItemManageClassSlot") != std::string::npos)
      warnings.push_back(line);
  });
  popup->slotList[0]->Set(199);
  engine::Log::Unsubscribe(listening);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("199"), std::string::npos) << warnings[0];
  EXPECT_FALSE(Shown(popup->slotList[0].Get()));
}

}  // namespace
}  // namespace Kestrune
