// The stage missions as a stage-1 player meets them: a class step bought in the class panel clears slot 3's
// class-level mission and lights its badge; the next rows of slot 3 follow, slot 1 opens and counts at once;
// what is saved comes back after a relaunch; the mission before the third class's opening starts the sudden
// events; a restarted mission tutorial leaves one source per open slot.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/economy/SuddenEventSystem.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "core/config/Config.h"
#include "core/tables/MissionTables.h"
#include "engine/ui/Button.h"
#include "game/InGameSystem.h"
#include "play/PlayDriver.h"
#include "player/ClassData.h"
#include "player/MissionData.h"
#include "progression/MissionSystem.h"
#include "ui/ButtonPressed.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;
using Type = MissionSystem::MissionType;
using Cat = GameNotificationSystem::NotificationCategory;

// The slot is zero-based, so 2 is slot 3. An entry that is not found counts as unlit, so a false
// result alone does not tell a dark badge from a missing one.
bool Lit(GameRoot& root, int slot) {
  auto entry = root.GameNotification().GetData(Cat::ClearMission, slot, -1);
  return entry && entry->on.Value();
}

TEST(MissionSlotsPlay, AStepBoughtInTheClassPanelClearsSlotThreeAndTheSlotsGoOnAcrossARelaunch) {
  PlayDriver play("kr_mission_slots");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4}, .money = BigInteger(100000), .more = [](GameRoot& root) {
                            auto first = root.UserData().mainData->StageData->GetClassData(101);
                            // One step short of the goal: the level stands at 4 when the missions
                            // are first read, and the single purchase below takes it to 5, which
                            // clears the mission.
                            first->levelProp[Config::ClassLevelIndexStep]->SetValue(4);
                          }}));
  GameRoot& root = play.root();
  MissionSystem& missions = root.MissionSystem();
  StageData& data = play.Stage();
  ASSERT_TRUE(missions.isOpen);
  // Calling front() on an empty queue is undefined, so this check has to end the test rather than
  // only record a failure.
  ASSERT_FALSE(missions.missionQueue[2].empty());
  const Mission_DataData* head = missions.missionQueue[2].front();
  ASSERT_EQ(head->mission_type(), static_cast<int>(Type::ClassLevel));
  ASSERT_EQ(head->mission_object_index(), 101);
  // The count starts from the level already reached, 4, and not from 0.
  EXPECT_EQ(data.MissionDataList[2]->activeValue.Value(), BigInteger(4));
  EXPECT_FALSE(missions.SlotEnable[0].Value());
  EXPECT_FALSE(Lit(root, 2));

  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  play.TapWorld(stage->GetClassRoomByIdx(101)->transform()->position());
  PopupBottomClass* panel = play.UntilShown<PopupBottomClass>();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(play.Tap(panel->stepUpBtn.Get()));
  EXPECT_EQ(data.MissionDataList[2]->activeValue.Value(), BigInteger(5));
  EXPECT_TRUE(missions.IsClear[2].Value());
  EXPECT_TRUE(Lit(root, 2)) << "the mission button's badge for slot 3";
  ASSERT_TRUE(play.Tap(panel->popupCloseBtn.Get()));
  play.StepSeconds(1);

  // Claimed: class 102's opening is next, and clears when the class opens.
  missions.NextMission(2);
  // Moving on replaces the head of the queue and resets both the clear flag and the badge,
  // although the row just left was cleared.
  EXPECT_FALSE(missions.IsClear[2].Value());
  EXPECT_FALSE(Lit(root, 2));
  ASSERT_EQ(missions.missionQueue[2].front()->mission_type(), static_cast<int>(Type::ClassOpen));
  std::shared_ptr<ClassData> second = data.GetClassData(102);
  // The class is opened directly in the data, without a purchase. No frame is stepped before the
  // check, so the mission has to react within SetValue itself.
  second->isOpen.SetValue(true);
  EXPECT_TRUE(missions.IsClear[2].Value());
  // Raised while slot 1 is still closed. Reading 3 there once the slot opens shows that it takes
  // over a level reached earlier, not just changes made after opening.
  second->levelProp[Config::ClassLevelIndexStep]->SetValue(3);

  // Slot 3 past order 2 opens slot 1, whose class-102 level counts at once.
  missions.NextMission(2);
  EXPECT_TRUE(missions.SlotEnable[0].Value());
  EXPECT_EQ(data.MissionDataList[0]->activeValue.Value(), BigInteger(3));
  play.Step(5);
  root.UserData().Save(true);

  // The buffer and the result read from it stay in scope to the end of the test, because the loop
  // below still reads the saved records after the relaunch.
  std::vector<uint8_t> bytes;
  const auto save = play.ReadSave(bytes);
  ASSERT_TRUE(save.has_value());
  const auto* saved = save->root->stagedatalist()->missiondata();
  // The loop reads records 0 to 2 by index, so fewer than three must stop the test here.
  ASSERT_TRUE(saved && saved->size() == 3u);
  ASSERT_TRUE(play.Relaunch(1));
  // Data and systems are fetched anew after the relaunch; the references taken before it are not
  // used from here on.
  StageData& again = play.Stage();
  MissionSystem& after = play.root().MissionSystem();
  EXPECT_TRUE(after.SlotEnable[0].Value());
  for (unsigned slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(slot);
    const MissionData& record = *again.MissionDataList[slot];
    EXPECT_EQ(record.activeOrder.Value(), saved->Get(slot)->order());
    EXPECT_EQ(record.activeType.Value(), saved->Get(slot)->type());
    // The save holds the value as text, so the number is compared in its string form.
    EXPECT_EQ(record.activeValue.Value().ToString(), saved->Get(slot)->value()->str());
    EXPECT_EQ(record.activeStartTime.Ticks(), saved->Get(slot)->starttime());
  }
  // Two calls of NextMission took slot 3 from order 1 to 3.
  EXPECT_EQ(again.MissionDataList[2]->activeOrder.Value(), 3);
  EXPECT_EQ(again.MissionDataList[0]->activeValue.Value(), BigInteger(3));
  // A matching value only proves the load. Changing the level from 3 to 4 proves that the mission
  // is watching the class again.
  again.GetClassData(102)->levelProp[Config::ClassLevelIndexStep]->SetValue(4);
  EXPECT_EQ(again.MissionDataList[0]->activeValue.Value(), BigInteger(4)) << "still counting after the relaunch";
}

TEST(MissionSlotsPlay, TheThirdClassesOpeningAsTheNextMissionStartsTheSuddenEvents) {
  PlayDriver play("kr_mission_sudden");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4}, .money = BigInteger(1000), .more = [](GameRoot& root) {
                            auto& stage = *root.UserData().mainData->StageData;
                            // Set during setup, so the queue is built with row 5 at its head, one
                            // call of NextMission before the opening of class 103.
                            stage.MissionDataList[2]->activeOrder.SetValue(5);
                            // Class 103 unlocks the first kind of event.
                            stage.GetClassData(103)->isOpen.SetValue(true);
                          }}));
  GameRoot& root = play.root();
  MissionSystem& missions = root.MissionSystem();
  SuddenEventSystem& events = root.SuddenEventSystem();
  ASSERT_EQ(missions.missionQueue[2].front()->order(), 5);
  // Twice the wait used after the mission moves on. Class 103 is already open here, so this shows
  // that the open class alone starts no event.
  play.StepSeconds(3);
  ASSERT_FALSE(events.IsActive.Value()) << "no event before the mission";
  missions.NextMission(2);
  const Mission_DataData* head = missions.missionQueue[2].front();
  ASSERT_EQ(head->mission_type(), static_cast<int>(Type::ClassOpen));
  ASSERT_EQ(head->mission_object_index(), 103);
  // The flag is up as soon as NextMission returns, while the event itself is only expected after
  // time has passed.
  EXPECT_TRUE(events.startSuddenEvent);
  play.StepSeconds(1.5);
  EXPECT_TRUE(events.IsActive.Value()) << "an event runs after the tick";
}

TEST(MissionSlotsPlay, ARestartedMissionTutorialLeavesOneSourcePerOpenSlotOnTheNewRecords) {
  PlayDriver play("kr_mission_restart");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 4}, .money = BigInteger(1000)}));
  GameRoot& root = play.root();
  root.UserData().Tutorial.Remove(3);
  MissionSystem& missions = root.MissionSystem();
  StageData& data = play.Stage();
  // Order 3 is the row at which slot 1 opens. Init then rebuilds the missions from that order.
  data.MissionDataList[2]->activeOrder.SetValue(3);
  missions.Init();
  ASSERT_TRUE(missions.SlotEnable[0].Value());
  const auto& level = *data.GetClassData(101)->levelProp[Config::ClassLevelIndexStep];
  // Baseline taken with slot 3 at order 3. Going back to the first row has to add exactly one
  // observer to it.
  const size_t watchers = level.ObserverCount();
  // A copy of the list, so the replaced records can still be compared and read once the restart
  // has filled the list with new ones.
  const auto old = data.MissionDataList;
  const BigInteger oldValue = old[2]->activeValue.Value();
  root.StageSupportManager().CheckRestartTutorial(3);
  ASSERT_NE(data.MissionDataList[2], old[2]) << "the records were made afresh";
  EXPECT_FALSE(missions.SlotEnable[0].Value()) << "slot 3 is back at its first row";
  // The mission system must hold the same records as the stage data; otherwise progress would
  // count into a record that is no longer the player's.
  for (size_t slot = 0; slot < 3; ++slot) EXPECT_EQ(missions.userData[slot], data.MissionDataList[slot]) << slot;
  // Slot 3's first row watches class 101's level: one source, however often the missions are rebuilt.
  EXPECT_EQ(level.ObserverCount(), watchers + 1);
  // A rebuild that added a source without dropping the previous one would give watchers + 2 here.
  missions.Init();
  EXPECT_EQ(level.ObserverCount(), watchers + 1);
  EXPECT_EQ(data.MissionDataList[2]->activeOrder.Value(), 1);
  // Slot 3's class-101 level counts into the new record only.
  data.GetClassData(101)->levelProp[Config::ClassLevelIndexStep]->SetValue(3);
  EXPECT_EQ(data.MissionDataList[2]->activeValue.Value(), BigInteger(3));
  // A source left over from before the restart would have written the 3 into the old record as
  // well.
  EXPECT_EQ(old[2]->activeValue.Value(), oldValue);
}

}  // namespace
}  // namespace Kestrune
