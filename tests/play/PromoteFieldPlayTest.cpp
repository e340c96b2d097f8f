// The promotion field as a returning stage-3 player meets it on the shipped data, its classes open: a student
// sent to the field enters at lane 0, passes into grade 31, queues for lane 1 and passes there into grade 32,
// with the experience and the field's mission once, then walks on; on the curve lane the student runs along the
// curve during the exam, and a failing one stops part-way and ends early.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGamePath.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/InGameRoomPromoteField.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/config/Config.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/StudentLevelData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;

// Each test gets a game booted twice on one player folder: the first boot prepares and saves a
// stage-3 player, the second loads that save and stays up for the test. `root`, `stage` and
// `field` point into the second game, so they are valid only while `game` lives.
class PromoteFieldPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    {
      // Kept in its own scope so that this game is gone before the second one boots on the same
      // folder.
      GameBoot first(settings);
      ASSERT_TRUE(first.Boot());
      GameRoot& r = *first.root();
      ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(r, 1); }, 600));
      for (int key : {1, 2, 3, 4, 10}) r.TutorialSystem().TutoClear(key);
      r.InGameSystem().MoveGameStage(3);
      ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(r, 3); }, 600));
      // Class 305 opens the field; the field's map area and lane 1's grade need 307 and 308 as well.
      for (const auto& c : r.UserData().mainData->StageData->ClassDataList)
        if (c) c->isOpen.SetValue(true);
      // The second boot sees the stage and the open classes only through this save.
      r.UserData().Save(true);
    }
    game = std::make_unique<GameBoot>(settings);
    ASSERT_TRUE(game->Boot());
    root = game->root();
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(*root, 3); }, 600));
    // A static flag, so it outlasts the game and TearDown has to lower it again.
    TutorialSystem::tutorialSpawnStop = true;
    stage = root->InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
    field = dynamic_cast<InGameRoomPromoteField*>(stage->GetRoomByName(Config::PromoteFieldRoomName, -1));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->IsOpenRoom()) << "open with class 305 from the start";
    // Only draws with an upper bound of 100 take from `rolls`, front first; other draws, and those
    // after the list runs out, give their minimum. With {0, 99} the first such draw gives 0, the
    // second 99 and a third `min`.
    InGameRoomPromote::draw = [this](int min, int maxExclusive) {
      if (maxExclusive != 100 || rolls.empty()) return min;
      const int r = rolls.front();
      rolls.pop_front();
      return r;
    };
  }
  // The draw hooks are static too, and the one from SetUp captures this fixture, so leaving it set
  // would give the next test a dangling `this`. GoogleTest also runs this after a fatal failure in
  // SetUp.
  void TearDown() override {
    InGameRoomPromote::draw = nullptr;
    InGameSlot::services.draw = nullptr;
    TutorialSystem::tutorialSpawnStop = false;
  }
  // A newcomer sent from where it stands to the field (its route order).
  InGameStudent* SendToField() {
    // Taken before the student is created: the newcomer is whoever is active later but not in this
    // list.
    const auto before = stage->studentPool.GetActiveList();
    stage->CreateStudent(1);
    InGameStudent* sent = nullptr;
    game->host.StepUntil(
        [&] {
          // Waits until the character has loaded and has picked a room by itself, so that the
          // target set below replaces that choice.
          for (InGameStudent* s : stage->studentPool.GetActiveList())
            if (std::find(before.begin(), before.end(), s) == before.end() && s->charLoadDone && s->targetRoom)
              sent = s;
          return sent != nullptr;
        },
        600);
    if (!sent) return nullptr;
    sent->SetTargetRoom(field->Order, 0);
    EXPECT_EQ(sent->targetRoom.Get(), field);
    return sent;
  }
  // True while the student is examined in a slot or waits in the lane's queue; one still walking
  // towards the lane counts as outside. `lane` indexes `promoteList` unchecked.
  bool InLane(int lane, const InGameStudent* s) const {
    const PromoteInfo& l = field->promoteList[static_cast<size_t>(lane)];
    for (const auto& slot : l.slotList)
      for (const auto& r : slot->WorkingStudent)
        if (r.Get() == s) return true;
    for (int i = 0; i < l.waitQueue->Count(); ++i)
      if ((*l.waitQueue)[i].Get() == s) return true;
    return false;
  }
  int Exp(int grade) const {
    // A grade without a record yet counts as 0, so a before-and-after difference still works.
    const auto* record = root->UserData().mainData->StageData->StudentDataDict.TryGetValue(grade);
    return record && *record ? (*record)->exp.Value() : 0;
  }

  // Declared before `game`, so it is destroyed after it.
  boottest::TempFolder folder{"kr_promote_field_play"};
  BootSettings settings;
  std::unique_ptr<GameBoot> game;
  GameRoot* root = nullptr;
  InGameAcademyStage* stage = nullptr;
  InGameRoomPromoteField* field = nullptr;
  std::deque<int> rolls;
};

TEST_F(PromoteFieldPlay, AStudentPassesLaneByLaneAndIsPaidOnceAtTheEnd) {
  rolls = {0, 0};
  const int exp32 = Exp(32);
  // The handler stays connected after the test body ends, while the game lives on until the
  // fixture goes; its shared copy keeps the log alive for late reports.
  auto missionLog = std::make_shared<std::vector<MissionSystem::MissionReport>>();
  root->MissionSystem().OnMissionReport.Connect(
      [missionLog](const MissionSystem::MissionReport& r) { missionLog->push_back(r); });
  const auto& missions = *missionLog;
  auto fieldMissions = [&] {
    return std::count_if(missions.begin(), missions.end(), [](const MissionSystem::MissionReport& r) {
      return r.missionType == MissionSystem::MissionType::StudentPromoteField;
    });
  };
  const auto before = fieldMissions();
  InGameStudent* s = SendToField();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(game->host.StepUntil([&] { return InLane(0, s); }, 60 * 120)) << "in at lane 0";
  ASSERT_TRUE(game->host.StepUntil([&] { return s->Grade == 31; }, 60 * 60));
  // Looked at as soon as the grade has changed, so the student must already be queued or seated in
  // lane 1 by then.
  EXPECT_TRUE(InLane(1, s)) << "passed on to lane 1";
  EXPECT_EQ(fieldMissions(), before) << "nothing for lane 0";
  ASSERT_TRUE(game->host.StepUntil([&] { return s->Grade == 32; }, 60 * 60));
  EXPECT_FALSE(InLane(1, s));
  EXPECT_EQ(fieldMissions(), before + 1);
  EXPECT_EQ(Exp(32), exp32 + field->promoteList[1].exp);
  EXPECT_TRUE(s->IsMoving()) << "it walks on";
  // Leaves time for a second report to turn up.
  game->host.StepSeconds(3);
  EXPECT_EQ(fieldMissions(), before + 1) << "once";
}

TEST_F(PromoteFieldPlay, OnTheCurveLaneAFailingStudentRunsAndStopsPartWay) {
  // Passes lane 0 with the lowest roll and fails lane 1 with the highest, 99.
  rolls = {0, 99};
  // The stop comes at its earliest, 1.5 s into the exam.
  InGameSlot::services.draw = [](float min, float) { return min; };
  InGameStudent* s = SendToField();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(game->host.StepUntil([&] { return s->Grade == 31; }, 60 * 180));
  InGameSlot* slot = field->promoteList[1].slotList[0].Get();
  // Start time and position are read only once the exam runs, so the walk to the slot does not
  // count as movement.
  ASSERT_TRUE(game->host.StepUntil([&] { return slot->IsRunning(); }, 60 * 60));
  const InGamePath* path = field->promoteList[1].path.Get();
  ASSERT_NE(path, nullptr);
  const double began = engine::Time::time();
  const engine::Vector3 start = s->transform()->position();
  std::vector<engine::Vector3> seen;
  ASSERT_TRUE(game->host.StepUntil(
      [&] {
        // Sampled before the lane check, so the step on which the student leaves is recorded as
        // well.
        seen.push_back(s->transform()->position());
        return !InLane(1, s);
      },
      60 * 60));
  const double seconds = engine::Time::time() - began;
  EXPECT_LT(seconds, slot->GetWorkingTime()) << "a fail ends before the exam's time";
  EXPECT_TRUE(s->IsStudyFail);
  // The limit is a squared distance: 0.04 means more than 0.2 units from the start. Being 0.3 away
  // gives 0.09 and counts, 0.1 gives 0.01 and does not. One such sample is enough, wherever the
  // run ends.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                          [&](const engine::Vector3& p) { return (p - start).SqrMagnitude() > 0.04f; }))
      << "it ran along the curve";
}

}  // namespace
}  // namespace Kestrune
