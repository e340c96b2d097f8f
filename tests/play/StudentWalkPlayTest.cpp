// Students on the shipped stage 1 as a player meets them: made at the gate, they head for the admission office;
// one set up while the route's first room is missing goes home; a save taken while they walk, and a reboot that
// puts every walker back on its way; a campaign's head icon riding on a new student until its first room.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "academy/economy/MarketingSystem.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameFloatingUI.h"
#include "academy/world/InGameStudent.h"
#include "core/tables/StudentTables.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/HouseData.h"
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

// What the reboot must give back of one walker.
struct Walker {
  int grade, color, order, index, point, house, bed;
  bool operator<(const Walker& o) const {
    return std::tie(grade, color, order, index, point, house, bed) <
           std::tie(o.grade, o.color, o.order, o.index, o.point, o.house, o.bed);
  }
  bool operator==(const Walker&) const = default;
};

TEST(StudentWalkPlay, StudentsWalkFromTheGateAndASaveTakenOnTheWayPutsThemBackAfterAReboot) {
  boottest::TempFolder folder{"kr_student_walk_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  std::vector<Walker> saved;
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    InGameAcademyStage* stage = StageOf(root);
    const InGameRoomBase* admission = stage->GetRoomByOrder(1, true, -1, {});
    ASSERT_NE(admission, nullptr);
    const engine::Vector3 gate = stage->outTrans->position();

    // Four at the gate: each takes a model and heads for the room of order 1 along its way in.
    stage->CreateStudent(4);
    game.host.Step(2);
    std::vector<InGameStudent*> walkers = stage->studentPool.GetActiveList();
    ASSERT_EQ(walkers.size(), 4u);
    for (InGameStudent* s : walkers) {
      EXPECT_TRUE(s->charLoadDone);
      EXPECT_TRUE(s->charInst);
      EXPECT_EQ(s->targetRoom.Get(), admission);
      EXPECT_EQ(s->CurTargetOrder, 1);
      EXPECT_EQ(s->saveState, Save::None);
      EXPECT_TRUE(s->IsMoving());
      EXPECT_GE(s->colorIdx, 1);
      EXPECT_LE(s->colorIdx, 2) << "no third colour before tutorial 4";
    }
    // A student set up while the route's first room is missing walks back out of the gate and into the pool.
    InGameRoomBase* moved = stage->GetRoomByOrder(1, true, -1, {});
    const int order = moved->Order;
    moved->Order = 99;
    const size_t idle = stage->studentPool.IdleCount();
    stage->CreateStudent(1);
    game.host.Step(2);
    moved->Order = order;
    ASSERT_TRUE(game.host.StepUntil([&] { return stage->studentPool.GetActiveList().size() == 4; }, 1200));
    EXPECT_EQ(stage->studentPool.IdleCount(), idle);

    // The save taken on the way: tutorials 1 and 2 cleared, one walker with a bed of house 1001.
    game.host.StepSeconds(1);
    for (InGameStudent* s : walkers) ASSERT_EQ(s->saveState, Save::None) << "still on the way in";
    root.UserData().Tutorial.Add(1);
    root.UserData().Tutorial.Add(2);
    std::shared_ptr<HouseData> house;
    for (const auto& h : root.UserData().mainData->StageData->HouseDataList)
      if (h && h->idx == 1001) house = h;
    ASSERT_TRUE(house);
    house->OpenHouse(root.StageSupportManager());
    ASSERT_EQ(house->vacancy.Count(), 1);
    walkers[0]->houseIdx = 1001;
    walkers[0]->houseBedIdx = 0;
    root.UserData().Save(true);
    for (InGameStudent* s : walkers)
      saved.push_back({s->Grade, s->colorIdx, s->CurTargetOrder, s->CurTargetIndex, s->movePointIdx, s->houseIdx,
                       s->houseBedIdx});
    for (InGameStudent* s : walkers) EXPECT_GT((s->transform()->position() - gate).SqrMagnitude(), 0.01f);
  }
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    // What "Master.dat" holds: each walker with its state and point on the way.
    const auto& list = root.UserData().mainData->StageData->SaveStudentList;
    ASSERT_EQ(list.size(), saved.size());
    std::vector<Walker> inFile;
    for (const SaveStudentData& d : list) {
      EXPECT_EQ(d.saveState, Save::None);
      inFile.push_back({d.grade, d.colorIdx, d.targetOrder, d.targetIndex, d.movePointIdx, d.houseIdx, d.houseBedIdx});
    }
    std::sort(saved.begin(), saved.end());
    std::sort(inFile.begin(), inFile.end());
    EXPECT_EQ(inFile, saved);

    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    InGameAcademyStage* stage = StageOf(root);
    EXPECT_TRUE(stage->isStudentLoadDone);
    // Each walker is back with its target, grade, colour and bed, walking its way in from its saved point on.
    std::vector<Walker> back;
    int lowestPoint = 1000;
    for (const Walker& w : saved) lowestPoint = std::min(lowestPoint, w.point);
    for (InGameStudent* s : stage->studentPool.GetActiveList()) {
      EXPECT_TRUE(s->charLoadDone);
      ASSERT_TRUE(s->targetRoom) << "on its way to its target";
      EXPECT_EQ(s->targetRoom->Index, s->CurTargetIndex);
      EXPECT_GE(s->movePointIdx, lowestPoint);
      back.push_back({s->Grade, s->colorIdx, s->CurTargetOrder, s->CurTargetIndex, 0, s->houseIdx, s->houseBedIdx});
    }
    std::vector<Walker> expected = saved;
    for (Walker& w : expected) w.point = 0;
    std::sort(expected.begin(), expected.end());
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, expected);
    // They walk on and reach the admission office.
    ASSERT_TRUE(game.host.StepUntil(
        [&] {
          const auto active = stage->studentPool.GetActiveList();
          return std::all_of(active.begin(), active.end(), [](const InGameStudent* s) { return s->saveState != Save::None; });
        },
        3000));
    // The bed of the walker that held one is taken again in its house's record.
    bool bedTaken = false;
    for (const auto& house : root.UserData().mainData->StageData->HouseDataList)
      if (house && house->idx == 1001 && house->vacancy.Count() == 1) bedTaken = !house->vacancy[0]->Value();
    EXPECT_TRUE(bedTaken);
  }
}

TEST(StudentWalkPlay, ACampaignsHeadIconRidesOnANewStudentUntilItsFirstRoom) {
  boottest::TempFolder folder{"kr_student_icon_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  InGameAcademyStage* stage = StageOf(root);

  // Without a campaign nobody wears the icon.
  stage->CreateStudent(1);
  game.host.Step(2);
  ASSERT_EQ(stage->studentPool.GetActiveList().size(), 1u);
  EXPECT_FALSE(stage->studentPool.GetActiveList()[0]->marketingUI);

  // The money campaign runs; the first roll after stage 1's first campaign always shows the icon.
  const School_MarketingData* row = root.MarketingSystem().GetTd(0);
  ASSERT_NE(row, nullptr);
  root.MarketingSystem().ApplyMarketing(*row);
  ASSERT_TRUE(root.MarketingSystem().IsRun.Value());
  root.MarketingSystem().showFirstAnim = true;
  stage->CreateStudent(1);
  game.host.Step(2);
  InGameStudent* wearer = nullptr;
  for (InGameStudent* s : stage->studentPool.GetActiveList())
    if (s->marketingUI) wearer = s;
  ASSERT_NE(wearer, nullptr);
  engine::Ref<engine::GameObject> icon(wearer->marketingUI->gameObject());
  EXPECT_TRUE(icon->activeInHierarchy());
  EXPECT_EQ(wearer->marketingUI->FollowTrans.Get(), wearer->marketingTrans.Get());

  // It follows the walk, and is given back when the student reaches the admission office.
  game.host.Step(30);
  const engine::Vector3 head = wearer->marketingTrans->position() + wearer->marketingUI->TrackingOffset;
  EXPECT_LT((icon->transform()->position() - head).SqrMagnitude(), 1e-4f);
  ASSERT_TRUE(game.host.StepUntil([&] { return !wearer->marketingUI; }, 3000));
  EXPECT_NE(wearer->targetRoom.Get(), nullptr);
  EXPECT_TRUE(!icon || !icon->activeInHierarchy());
}

}  // namespace
}  // namespace Kestrune
