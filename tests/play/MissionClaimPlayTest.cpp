// A stage-1 player's mission claim: the cleared slot-3 mission pays its gems once with one event, the HUD's
// mission button gets the hint 5 s after the last clear, and the class panel shows the toast of the mission
// about its class while it is open.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/screens/PopupBottomClass.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "core/config/Config.h"
#include "core/tables/MissionTables.h"
#include "engine/ui/Button.h"
#include "game/InGameSystem.h"
#include "play/MissionGuide.h"
#include "play/PlayDriver.h"
#include "player/ClassData.h"
#include "player/MissionData.h"
#include "progression/MissionSystem.h"
#include "ui/ButtonPressed.h"
#include "ui/HudMissionButton.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using Noti = HudMissionButton::MissionNotiType;
using playtest::PlayDriver;
using Type = MissionSystem::MissionType;

// Takes the first entry in the list that is still set, so a null result means no mission button is
// registered and the caller has to check for it.
HudMissionButton* Button(MissionSystem& missions) {
  for (const auto& b : missions.missionBtnList)
    if (b) return b.Get();
  return nullptr;
}

// Nothing in this chain is checked for null, so call it only after Start has succeeded and the
// academy stage exists.
InGameRoomClass* Class101(GameRoot& root) {
  return root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get()->GetClassRoomByIdx(101);
}

TEST(MissionClaimPlay, AClearedMissionIsClaimedOnceAndTheHintComesFiveSecondsAfterTheLastClear) {
  PlayDriver play("kr_mission_claim");
  ASSERT_TRUE(play.Start(
      {.tutorials = {1, 2, 3, 4}, .money = BigInteger(100000), .more = [](GameRoot& root) {
         // Level 4 is one short of the slot-3 mission's goal of 5, so a single tap on the step
         // button clears it.
         root.UserData().mainData->StageData->GetClassData(101)->levelProp[Config::ClassLevelIndexStep]->SetValue(4);
       }}));
  GameRoot& root = play.root();
  MissionSystem& missions = root.MissionSystem();
  // Lets the start-up hint appear first; the checks below need MissionAvailable as the known state
  // before the clear.
  play.StepSeconds(6);
  HudMissionButton* button = Button(missions);
  ASSERT_NE(button, nullptr) << "the HUD's mission button is registered";
  EXPECT_EQ(button->LastMissionNoti(), Noti::MissionAvailable) << "the hint of the start-up";

  play.TapWorld(Class101(root)->transform()->position());
  PopupBottomClass* panel = play.UntilShown<PopupBottomClass>();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(play.Tap(panel->stepUpBtn.Get()));
  // Slots are indexed from zero, so index 2 is slot 3 here and in missionQueue.
  ASSERT_TRUE(missions.IsClear[2].Value());
  ASSERT_TRUE(play.Tap(panel->popupCloseBtn.Get()));
  // The hint must still be the old one at 4 s; the next 1.5 s take the wait to about 5.5 s, just
  // past the delay.
  play.StepSeconds(4);
  EXPECT_EQ(button->LastMissionNoti(), Noti::MissionAvailable);
  play.StepSeconds(1.5);
  EXPECT_EQ(button->LastMissionNoti(), Noti::RewardReceivable);

  // Drops the events recorded so far, so the count below covers the two claims alone.
  KrAnalyticsProp::ClearRecord();
  const BigInteger cash = root.UserData().GetCurrency(Config::IdCash);
  // Both calls run with no step between them, so the second arrives before any frame has passed
  // since the first.
  missions.GetReward(2, Class101(root)->transform()->position());
  missions.GetReward(2, Class101(root)->transform()->position());
  play.StepSeconds(2);
  EXPECT_EQ(root.UserData().GetCurrency(Config::IdCash), cash + 10) << "the row's 10 gems, once";
  EXPECT_EQ(boottest::EventsNamed("m_mission_clear").size(), 1u);
  EXPECT_EQ(button->LastMissionNoti(), Noti::MissionAvailable) << "nothing left to claim";
  EXPECT_EQ(missions.missionQueue[2].front()->mission_type(), static_cast<int>(Type::ClassOpen));

  // Three clears within 4 s: one hint, 5 s after the third.
  button->ShowMissionNoti(Noti::None);
  // The clears fall at 0, 2 and 4 s and the loop ends at 6 s. A wait counted from the first or
  // second clear would end at 5 or 7 s, so None at 8.5 s shows that the last clear restarts it.
  for (int i = 0; i < 3; ++i) {
    missions.ClearMission(2);
    play.StepSeconds(2);
  }
  play.StepSeconds(2.5);  // 4.5 s after the third
  EXPECT_EQ(button->LastMissionNoti(), Noti::None);
  play.StepSeconds(1);
  EXPECT_EQ(button->LastMissionNoti(), Noti::RewardReceivable);
}

TEST(MissionClaimPlay, TheClassPanelShowsTheToastOfTheMissionAboutItsClassUntilItCloses) {
  PlayDriver play("kr_mission_toast");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4}, .money = BigInteger(100000), .more = [](GameRoot& root) {
                            // Order 4 puts the class seat mission at the head of slot 3, which the
                            // type check below confirms.
                            root.UserData().mainData->StageData->MissionDataList[2]->activeOrder.SetValue(4);
                          }}));
  GameRoot& root = play.root();
  MissionSystem& missions = root.MissionSystem();
  // The toast's row is compared with this pointer by address, so it must be the queue's own row
  // and not a copy.
  const Mission_DataData* seat = missions.missionQueue[2].front();
  ASSERT_EQ(seat->mission_type(), static_cast<int>(Type::ClassSeat));
  // With no panel open the toast has no row, so the later match comes from opening the class
  // panel.
  EXPECT_EQ(playtest::MissionGuideRow(play), nullptr);

  play.TapWorld(Class101(root)->transform()->position());
  PopupBottomClass* panel = play.UntilShown<PopupBottomClass>();
  ASSERT_NE(panel, nullptr);
  play.StepSeconds(1);
  EXPECT_EQ(playtest::MissionGuideRow(play), seat);
  ASSERT_TRUE(play.Tap(panel->popupCloseBtn.Get()));
  play.StepSeconds(2);
  EXPECT_EQ(playtest::MissionGuideRow(play), nullptr) << "closing the panel hides the toast";
}

}  // namespace
}  // namespace Kestrune
