// New students on the shipped stages as a player meets them: a first launch gets a recruit at the gate every
// 12.5 s of play; the first entry of stage 2 shows three students at the tutorial spots and keeps that in
// "Master.dat"; a reboot with the first tutorials cleared puts back the students saved in seats, in lines and on
// their way; the school bus and the frozen tutorial students on stage 1.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "academy/economy/MagicTreeSystem.h"
#include "academy/economy/SuddenEventSystem.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/SaveStudentData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;
using Save = InGameStudent::SaveState;

InGameAcademyStage* StageOf(const GameRoot& root) {
  return root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
}
bool Near(engine::Vector3 a, engine::Vector3 b, float d = 0.01f) { return (a - b).SqrMagnitude() < d * d; }

// Students as they appear: each frame, those active now that were not the frame before.
class Arrivals {
 public:
  explicit Arrivals(const InGameAcademyStage& stage) : stage_(stage) {}
  std::vector<InGameStudent*> Step() {
    std::vector<InGameStudent*> fresh;
    std::set<const InGameStudent*> now;
    for (InGameStudent* s : stage_.studentPool.GetActiveList()) {
      now.insert(s);
      if (!last_.count(s)) fresh.push_back(s);
    }
    last_ = std::move(now);
    return fresh;
  }

 private:
  const InGameAcademyStage& stage_;
  std::set<const InGameStudent*> last_;
};

TEST(StudentArrivalPlay, AFirstLaunchGetsARecruitAtTheGateAtTheRecruitPace) {
  boottest::TempFolder folder{"kr_arrival_first_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  InGameAcademyStage* stage = StageOf(root);
  EXPECT_TRUE(root.MagicTreeSystem().ingameLoadDone.Value()) << "the stage's magic tree is in place";
  // 60 / 4 students a minute at recruit level 1, less the top feedback band of a new academy (+20 %).
  EXPECT_FLOAT_EQ(stage->recruitTime, 12.5f);
  EXPECT_TRUE(stage->studentPool.GetActiveList().empty()) << "stage 1 gets no first three";

  Arrivals arrivals(*stage);
  arrivals.Step();
  std::vector<int> frames;
  const int start = game.host.framesStepped();
  for (int f = 0; f < 61 * 60; ++f) {
    game.host.Step();
    for (InGameStudent* s : arrivals.Step()) {
      frames.push_back(game.host.framesStepped() - start);
      EXPECT_TRUE(Near(s->transform()->position(), stage->outTrans->position(), 0.1f)) << "at the gate";
    }
  }
  ASSERT_EQ(frames.size(), 5u) << "five in a minute";
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_NEAR(frames[i] - frames[i - 1], 12.5 * 60, 1) << i;
}

TEST(StudentArrivalPlay, TheFirstEntryOfStageTwoShowsThreeAtTheTutorialSpotsOnce) {
  boottest::TempFolder folder{"kr_arrival_stage2_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    root.InGameSystem().MoveGameStage(2);
    ASSERT_TRUE(game.host.StepUntil(
        [&] {
          const InGameAcademy* academy = root.InGameSystem().GetInGame<InGameAcademy>();
          const InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr;
          return stage && root.UserData().mainData->CurStageIdx == 2 && stage->IsRecruitStarted();
        },
        900));
    InGameAcademyStage* stage = StageOf(root);
    const auto first = stage->studentPool.GetActiveList();
    ASSERT_EQ(first.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
      EXPECT_TRUE(Near(first[i]->transform()->position(), stage->tutorialTransList[i]->position(), 0.1f)) << i;
    EXPECT_TRUE(root.UserData().mainData->StageData->CreateFirstStudent);
    // The deferred save writes the flag.
    game.host.StepSeconds(31);
  }
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    EXPECT_TRUE(root.UserData().mainData->StageData->CreateFirstStudent) << "read back from Master.dat";
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 2); }, 900));
    InGameAcademyStage* stage = StageOf(root);
    EXPECT_TRUE(stage->IsRecruitStarted());
    for (InGameStudent* s : stage->studentPool.GetActiveList())
      for (const auto& spot : stage->tutorialTransList)
        EXPECT_FALSE(Near(s->transform()->position(), spot->position(), 0.05f)) << "no second three";
  }
}

// What a reboot must give back of one placed student.
struct Placed {
  Save state;
  int order, index, posIdx, waitNum;
  bool operator<(const Placed& o) const {
    return std::tie(state, order, index, posIdx, waitNum) < std::tie(o.state, o.order, o.index, o.posIdx, o.waitNum);
  }
  bool operator==(const Placed&) const = default;
};
Placed PlacedOf(Save state, int order, int index, int posIdx, int waitNum) {
  // Only seats and lines keep their places; a walker keeps its target.
  if (state == Save::None) return {state, order, index, 0, 0};
  if (state == Save::OnSlot) return {state, order, index, posIdx, 0};
  return {state, order, index, posIdx, waitNum};
}

TEST(StudentArrivalPlay, ARebootPutsBackTheStudentsSavedInSeatsInLinesAndOnTheirWay) {
  boottest::TempFolder folder{"kr_arrival_reboot_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  std::vector<Placed> saved;
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    root.UserData().Tutorial.Add(1);
    root.UserData().Tutorial.Add(2);
    InGameAcademyStage* stage = StageOf(root);
    // Five at the gate: one the admission office seats, two it lines up (as its own seating will), two walk.
    InGameRoomBase* admission = stage->GetRoomByOrder(1, false, -1, {});
    ASSERT_NE(admission, nullptr);
    admission->ReadyLoadStudent();
    stage->CreateStudent(5);
    game.host.Step(2);
    const auto crowd = stage->studentPool.GetActiveList();
    ASSERT_EQ(crowd.size(), 5u);
    ASSERT_TRUE(admission->SetLoadSlot(0, crowd[0], 1.5f));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(admission->SetLoadWaitLine(0, i, crowd[static_cast<size_t>(1 + i)]));
    game.host.Step(30);
    std::map<Save, int> n;
    for (const InGameStudent* s : stage->studentPool.GetActiveList()) ++n[s->saveState];
    ASSERT_EQ(n[Save::OnSlot], 1);
    ASSERT_EQ(n[Save::OnWaitLine], 2);
    ASSERT_EQ(n[Save::None], 2);
    root.UserData().Save(true);
    for (const InGameStudent* s : stage->studentPool.GetActiveList())
      saved.push_back(PlacedOf(s->saveState, s->CurTargetOrder, s->CurTargetIndex, s->PositionIndex, s->waitNum));
    std::printf("[ saved ] %d in seats, %d in lines, %d on their way\n", n[Save::OnSlot], n[Save::OnWaitLine],
                n[Save::None]);
  }
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil(
        [&] {
          const InGameAcademy* academy = root.InGameSystem().GetInGame<InGameAcademy>();
          return academy && academy->stage && academy->stage->isStudentLoadDone;
        },
        600));
    InGameAcademyStage* stage = StageOf(root);
    std::vector<Placed> back;
    for (const InGameStudent* s : stage->studentPool.GetActiveList()) {
      EXPECT_TRUE(s->charLoadDone);
      back.push_back(PlacedOf(s->saveState, s->CurTargetOrder, s->CurTargetIndex, s->PositionIndex, s->waitNum));
    }
    std::sort(saved.begin(), saved.end());
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, saved);
    // The seated ones sit in their slots again.
    for (const InGameStudent* s : stage->studentPool.GetActiveList())
      if (s->saveState == Save::OnSlot) {
        const InGameSlot* slot = s->targetRoom->slotList[static_cast<size_t>(s->PositionIndex)].Get();
        EXPECT_TRUE(std::any_of(slot->WorkingStudent.begin(), slot->WorkingStudent.end(),
                                [s](const engine::Ref<InGameStudent>& r) { return r.Get() == s; }));
      }
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  }
}

TEST(StudentArrivalPlay, TheSchoolBusAndTheFrozenTutorialStudentsOfStageOne) {
  boottest::TempFolder folder{"kr_arrival_bus_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  InGameAcademyStage* stage = StageOf(root);
  ASSERT_TRUE(stage->BusValidate()) << "the template wires the bus";
  PanAndZoom* camera = root.InGameSystem().GetInGame<InGameAcademy>()->IngameCamera();
  ASSERT_NE(camera, nullptr);

  // The bus: the camera goes to where its students get off, the bus drives up, lets them out and drives back.
  stage->StartBusMove();
  game.host.StepSeconds(1.6);
  const engine::Vector3 spawn = stage->busSpawnTrans->position(), view = camera->transform()->position();
  EXPECT_TRUE(Near({view.x, view.y, 0}, {spawn.x, spawn.y, 0}, 0.05f));
  EXPECT_NEAR(camera->ZoomSize(), 10.5f, 0.01f);
  Arrivals arrivals(*stage);
  arrivals.Step();
  int out = 0;
  for (int f = 0; f < 20 * 60; ++f) {
    game.host.Step();
    for (InGameStudent* s : arrivals.Step())
      if (s->isBus) ++out;
  }
  // The bus serves the open rooms of orders 3 to 6.
  bool anyClassOpen = false;
  for (int order = 3; order <= 6; ++order)
    if (const InGameRoomBase* room = stage->GetRoomByOrder(order, false, -1, {}); room && room->IsOpenRoom())
      anyClassOpen = true;
  EXPECT_EQ(out, anyClassOpen ? root.SuddenEventSystem().GetShuttleStudentCount() : 0);
  EXPECT_TRUE(Near(stage->busTrans->position(), stage->busStartTrans->position())) << "parked again";
  const engine::Vector3 after = camera->transform()->position();
  EXPECT_TRUE(Near({after.x, after.y, 0}, {spawn.x, spawn.y, 0}, 0.05f)) << "the camera is left where it is";

  // Between tutorials 1 and 2 a frozen tutorial student sits in the sorting-hat tutorial room: idx 1 in slot 0.
  root.UserData().Tutorial.Clear();
  root.UserData().Tutorial.Add(1);
  const auto* hat = dynamic_cast<const InGameRoomSortingHatTutorial*>(stage->GetRoomByOrder(2, false, -1, {}));
  ASSERT_NE(hat, nullptr);
  stage->CreateTutorialStudent(1);
  ASSERT_EQ(stage->tutorialStudent.size(), 1u);
  InGameStudent* seated = stage->tutorialStudent[0].Get();
  const engine::Vector3 placed = seated->transform()->position();
  EXPECT_TRUE(Near(placed, hat->slotList[0]->GetProgressTransform(0)->position(), 0.1f));
  EXPECT_EQ(seated->Grade, 2);
  game.host.StepSeconds(2);
  EXPECT_TRUE(Near(seated->transform()->position(), placed)) << "it stands still until the tutorial lets it go";
  // The room has two seats: the third student (idx 0) waits at the front of its first line, so all three show.
  ASSERT_EQ(hat->slotList.size(), 2u);
  stage->CreateTutorialStudent(2);
  stage->CreateTutorialStudent(0);
  ASSERT_EQ(stage->tutorialStudent.size(), 3u);
  EXPECT_TRUE(Near(stage->tutorialStudent[1]->transform()->position(),
                   hat->slotList[1]->GetProgressTransform(0)->position(), 0.1f));
  EXPECT_TRUE(Near(stage->tutorialStudent[2]->transform()->position(),
                   hat->waitSpotList[0].spotList[0]->position(), 0.1f));
  for (const auto& s : stage->tutorialStudent) EXPECT_EQ(s->Grade, 2);
}

}  // namespace
}  // namespace Kestrune
