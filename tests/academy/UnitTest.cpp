#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "academy/world/InGameAstar.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameUnit.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/Time.h"
#include "engine/world/Grid.h"

using Kestrune::InGameAstar;
using Kestrune::InGameUnit;
using engine::Vector2;
using engine::Vector3;
using State = InGameUnit::UnitState;
using Dir = InGameUnit::Direction;

namespace {

// The fixture map (a 5 x 5 square of walkable cells around cell (0, 0) and a corridor along +x) and a unit
// with an animator of every "<state>_<direction>" state, stepped frame by frame.
class Walking : public ::testing::Test {
 protected:
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/tests/academy/fixtures");
    logId_ = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t != engine::LogType::Info) problems.push_back(m);
    });
    auto map = engine::AssetStore::InstantiateAsync("Walk/Map");
    host.Step();
    ASSERT_TRUE(map.Succeeded()) << map.error();
    astar = map.Result()->GetComponentInChildren<InGameAstar>();
    ASSERT_NE(astar, nullptr);
    astar->Init();
    ASSERT_TRUE(astar->isInitDone());
    grid = astar->GetMapGrid();
    unit = MakeUnit();
    ASSERT_NE(unit, nullptr);
  }
  void TearDown() override {
    engine::Log::Unsubscribe(logId_);
    engine::AssetStore::SetDataFolder(oldFolder_);
  }
  InGameUnit* MakeUnit() {
    auto op = engine::AssetStore::InstantiateAsync("Walk/Unit");
    host.Step();
    EXPECT_TRUE(op.Succeeded()) << op.error();
    if (!op.Succeeded()) return nullptr;
    auto* u = op.Result()->GetComponent<InGameUnit>();
    u->charAnim = u->GetComponent<engine::Animator>();
    u->Init(astar);
    u->trans->SetPosition(Centre(0, 0));
    return u;
  }
  Vector3 Centre(int cx, int cy) const { return grid->GetCellCenterWorld({cx, cy, 0}); }
  std::string Playing() const { return unit->charAnim->GetCurrentAnimatorStateInfo().name; }
  // One frame whose walk step (frame time x speed x 2) is `step` world units.
  void StepBy(float step) { host.StepWithDelta(static_cast<double>(step) / (unit->speed * 2)); }
  float Step() const { return engine::Time::deltaTime() * unit->speed * 2; }

  engine::HeadlessHost host;
  std::string oldFolder_;
  int logId_ = 0;
  std::vector<std::string> problems;
  InGameAstar* astar = nullptr;
  engine::Grid* grid = nullptr;
  InGameUnit* unit = nullptr;
};

TEST(UnitFacing, FollowsTheThreeRulesOnXAndYOnly) {
  struct Case {
    Vector2 to;
    Dir expected;
  } cases[] = {{{1, 0}, Dir::Front_Right}, {{-1, 0}, Dir::Front_Left},  {{0, 0}, Dir::Front_Left},
               {{0, 1}, Dir::Back_Right},  {{1, 1}, Dir::Back_Right},   {{-1, 1}, Dir::Back_Left},
               {{0, -1}, Dir::Front_Right}, {{1, -1}, Dir::Front_Right}, {{-1, -1}, Dir::Front_Left}};
  for (const Case& c : cases)
    EXPECT_EQ(InGameUnit::GetDir({0, 0}, c.to), c.expected) << c.to.x << "," << c.to.y;
  EXPECT_EQ(InGameUnit::AniName(State::Move, Dir::Back_Left), "Move_Back_Left");
  EXPECT_EQ(InGameUnit::AniName(State::Working, Dir::Back), "Working_Back");
  EXPECT_EQ(static_cast<int>(Dir::Back), 5);
  EXPECT_EQ(static_cast<int>(State::Working), 2);
}

TEST_F(Walking, ATargetInTheOwnCellWalksToItsCentreThenArrivesOnce) {
  EXPECT_EQ(unit->state, State::Idle);
  EXPECT_EQ(unit->speed, 2);
  unit->trans->SetPosition(Centre(0, 0) + Vector3(0.1f, 0, 0));
  int arrived = 0;
  unit->MoveToAction(Centre(0, 0) + Vector3(-0.05f, 0.02f, 7), [&] { ++arrived; });
  EXPECT_EQ(unit->TargetPosition, Vector2(-0.05f, 0.27f));
  ASSERT_NE(unit->CurTargetNode, nullptr);
  EXPECT_EQ(unit->CurTargetNode->WorldPos, Centre(0, 0));
  EXPECT_TRUE(unit->MoveNodeList.Empty());
  EXPECT_EQ(unit->state, State::Move);
  EXPECT_EQ(unit->curDir, Dir::Front_Left);
  EXPECT_EQ(Playing(), "Move_Front_Left");
  EXPECT_EQ(unit->charAnim->GetCurrentAnimatorStateInfo().normalizedTime, 0);

  host.Step(10);
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(unit->trans->position(), Centre(0, 0));
  EXPECT_EQ(unit->CurTargetNode, nullptr);
  EXPECT_EQ(unit->state, State::Move) << "arrival leaves the state to the arrival action";
  EXPECT_TRUE(static_cast<bool>(unit->nextAction)) << "the action is kept";
  host.Step(5);
  EXPECT_EQ(arrived, 1);
  EXPECT_TRUE(problems.empty());
}

TEST_F(Walking, AnOvershootLandsOnTheNodeAndGoesOnByTheRestFacingTheNextNode) {
  unit->MoveToAction(Centre(1, 1), [] {});
  ASSERT_NE(unit->CurTargetNode, nullptr);
  ASSERT_EQ(unit->MoveNodeList.Count(), 1u) << "the own cell is dropped from a route of three cells";
  const Vector3 a = unit->trans->position();
  const Vector3 b = unit->CurTargetNode->WorldPos;
  const Vector3 c = unit->MoveNodeList.Peek()->WorldPos;
  const Dir first = InGameUnit::GetDir({a.x, a.y}, {b.x, b.y});
  EXPECT_EQ(unit->curDir, first);
  EXPECT_EQ(Playing(), InGameUnit::AniName(State::Move, first));

  const float ab = Vector3::Distance(a, b);
  StepBy(ab + 0.2f);
  const float rest = Step() - ab;
  const Vector3 expected = b + (c - b).Normalized() * rest;
  EXPECT_TRUE(engine::Approximately(unit->trans->position(), expected, 1e-5f));
  EXPECT_EQ(unit->CurTargetNode->WorldPos, c);
  const Dir second = InGameUnit::GetDir({expected.x, expected.y}, {c.x, c.y});
  ASSERT_NE(second, first) << "the route turns at b";
  EXPECT_EQ(unit->curDir, second);
  EXPECT_EQ(Playing(), InGameUnit::AniName(State::Move, second));
  EXPECT_EQ(unit->moveProgress, 0);
}

TEST_F(Walking, AtMostOneNodeAFrameAndALeftoverAtTheEndLengthensTheNextWalk) {
  int arrived = 0;
  unit->MoveToAction(Centre(2, 0), [&] { ++arrived; });
  ASSERT_EQ(unit->MoveNodeList.Count(), 1u);
  const Vector3 c = unit->MoveNodeList.Peek()->WorldPos;
  // A frame reaching far past both nodes passes one and stops on the next; the rest is lost.
  StepBy(5);
  EXPECT_TRUE(engine::Approximately(unit->trans->position(), c, 1e-6f)) << "never past the following node";
  EXPECT_EQ(unit->CurTargetNode->WorldPos, c);
  EXPECT_EQ(arrived, 0) << "c is reached in the next frame";
  // On the last node with a step to spare: the leftover is kept past the arrival.
  StepBy(0.3f);
  EXPECT_EQ(arrived, 1);
  EXPECT_NEAR(unit->moveProgress, 0.3f, 1e-5f);

  // The next walk's first frame, short of its node, covers the step and the leftover.
  unit->MoveToAction(Centre(3, 0), [&] { ++arrived; });
  const Vector3 d = unit->CurTargetNode->WorldPos;
  StepBy(0.1f);
  const float covered = Vector3::Distance(c, unit->trans->position());
  EXPECT_NEAR(covered, Step() + 0.3f, 1e-5f);
  EXPECT_LT(covered, Vector3::Distance(c, d));
  EXPECT_EQ(unit->moveProgress, 0);
}

TEST_F(Walking, StatesAndAnimationsPlayOnlyWhenTheyChange) {
  auto* anim = unit->charAnim.Get();
  int entered = 0;
  for (const char* s : {"Idle_Front_Left", "Idle_Back", "Move_Front_Left"})
    anim->AddStateEnterListener(s, [&](engine::Animator&, const engine::AnimatorStateInfo&) { ++entered; });
  host.Step();
  entered = 0;
  // To the current state without force: nothing plays.
  unit->ChangeState(State::Idle, false);
  EXPECT_EQ(entered, 0);
  // With force, while the animator already plays Idle_Front_Left: no replay.
  anim->Play("Idle_Front_Left", 0, 0);
  entered = 0;
  host.Step(3);
  const float running = anim->GetCurrentAnimatorStateInfo().normalizedTime;
  ASSERT_GT(running, 0);
  unit->ChangeState(State::Idle, true);
  EXPECT_EQ(entered, 0);
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().normalizedTime, running);
  // With force while the animator is elsewhere: it plays from the start.
  anim->Play("Idle_Back", 0, 0);
  entered = 0;
  host.Step(3);
  unit->ChangeState(State::Idle, true);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(Playing(), "Idle_Front_Left");
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().normalizedTime, 0);
  // A new state plays its animation for the current facing.
  unit->ChangeState(State::Working, false);
  EXPECT_EQ(unit->state, State::Working);
  EXPECT_EQ(Playing(), "Working_Front_Left");
  // Without an animator nothing is played and nothing fails.
  unit->charAnim = nullptr;
  unit->ChangeState(State::Idle, false);
  EXPECT_EQ(unit->state, State::Idle);
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().name, "Working_Front_Left");
  EXPECT_TRUE(problems.empty());
}

TEST_F(Walking, IsOnPathAnswersAndLeavesAWalkingUnitOnlyItsCurrentNode) {
  int arrived = 0;
  unit->MoveToAction(Centre(2, 0), [&] { ++arrived; });
  InGameAstar::Node* current = unit->CurTargetNode;
  ASSERT_FALSE(unit->MoveNodeList.Empty());
  EXPECT_TRUE(unit->IsOnPath({Centre(-2, 2).x, Centre(-2, 2).y}));
  EXPECT_TRUE(unit->MoveNodeList.Empty());
  EXPECT_EQ(unit->CurTargetNode, current);
  EXPECT_FALSE(unit->IsOnPath({Centre(0, 4).x, Centre(0, 4).y})) << "two cells into the blocked area";
  host.Step(30);
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(unit->trans->position(), current->WorldPos) << "it stops at the node it was walking to";
}

TEST_F(Walking, NoRouteLeavesTheUnitStandingInMoveWithOneWarning) {
  // A fresh unit: nothing to walk, never arrives.
  int arrived = 0;
  const Vector3 start = unit->trans->position();
  unit->MoveToAction(Centre(0, 4), [&] { ++arrived; });
  EXPECT_EQ(unit->state, State::Move);
  EXPECT_EQ(unit->CurTargetNode, nullptr);
  EXPECT_TRUE(unit->MoveNodeList.Empty());
  EXPECT_EQ(unit->curDir, Dir::Front_Left);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("finds no route"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("'Unit(Clone)'"), std::string::npos) << problems[0];
  host.Step(20);
  EXPECT_EQ(arrived, 0);
  EXPECT_EQ(unit->trans->position(), start);

  // A walking unit asked for an unreachable target finishes its node and runs the new action there.
  unit->MoveToAction(Centre(2, 0), [] {});
  InGameAstar::Node* current = unit->CurTargetNode;
  const Dir facing = unit->curDir;
  unit->MoveToAction(Centre(0, 4), [&] { ++arrived; });
  EXPECT_EQ(unit->CurTargetNode, current);
  EXPECT_EQ(unit->curDir, facing);
  host.Step(30);
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(unit->trans->position(), current->WorldPos);
  EXPECT_EQ(problems.size(), 2u);
}

TEST_F(Walking, BadInputIsRefusedOrWalksInPlace) {
  // Before Init: the walk is refused with a warning.
  InGameUnit* loose = MakeUnit();
  loose->Astar = nullptr;
  problems.clear();
  loose->MoveToAction(Centre(1, 0), [] {});
  EXPECT_EQ(loose->state, State::Idle);
  EXPECT_EQ(loose->CurTargetNode, nullptr);
  EXPECT_FALSE(loose->IsOnPath({0, 0}));
  EXPECT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("no path finder"), std::string::npos) << problems[0];

  // A speed below zero or not a number stands still instead of walking away from the node.
  for (float bad : {-3.0f, NAN, INFINITY}) {
    unit->trans->SetPosition(Centre(0, 0));
    unit->moveProgress = 0;
    unit->speed = 2;
    unit->MoveToAction(Centre(2, 0), [] {});
    unit->speed = bad;
    host.Step(5);
    EXPECT_EQ(unit->trans->position(), Centre(0, 0)) << bad;
  }
}

TEST_F(Walking, AnArrivalActionMayStartTheNextWalkInTheSameStep) {
  int second = 0;
  unit->MoveToAction(Centre(1, 0), [&] { unit->MoveToAction(Centre(-2, 0), [&] { ++second; }); });
  host.Step(60);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(unit->trans->position(), Centre(-2, 0));
  // And an action that ends the unit leaves no action behind.
  int back = 0;
  unit->onReturn = [&] { ++back; };
  unit->MoveToAction(Centre(-1, 0), [&] { unit->Destroy(); });
  host.Step(30);
  EXPECT_EQ(back, 1);
  EXPECT_FALSE(static_cast<bool>(unit->nextAction));
}

TEST_F(Walking, DestroyReturnsPooledUnitsAndReleasesOrDestroysTheRest) {
  // Pooled: handed back, the object kept.
  int back = 0;
  unit->onReturn = [&] { ++back; };
  unit->MoveToAction(Centre(1, 0), [] {});
  unit->Destroy();
  host.Step();
  EXPECT_EQ(back, 1);
  EXPECT_FALSE(static_cast<bool>(unit->nextAction));
  EXPECT_TRUE(engine::IsAlive(unit->gameObject()));

  // Made by the store: released (the store forgets it) and gone after the frame.
  InGameUnit* made = MakeUnit();
  engine::Ref<engine::GameObject> madeObject = made->gameObject();
  ASSERT_TRUE(engine::AssetStore::IsInstance(madeObject.Get()));
  made->Destroy();
  EXPECT_FALSE(engine::AssetStore::IsInstance(madeObject.Get()));
  host.Step();
  EXPECT_EQ(madeObject.Get(), nullptr);

  // Made by hand: destroyed.
  auto* plain = engine::GameObject::Create("Plain")->AddComponent<InGameUnit>();
  engine::Ref<engine::GameObject> plainObject = plain->gameObject();
  plain->Destroy();
  host.Step();
  EXPECT_EQ(plainObject.Get(), nullptr);
}

// A facing is read by name or by its number; a number past the six facings is refused when the template loads,
// with a warning, and the point keeps the default facing rather than name an animation past the list.
TEST(Facing, ATemplateNumberOutsideTheSixFacingsIsRefusedWithAWarning) {
  engine::HeadlessHost host;
  const std::string oldFolder = engine::AssetStore::DataFolder();
  engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/tests/academy/fixtures");
  std::vector<std::string> warnings;
  const int logId = engine::Log::Subscribe([&](engine::LogType t, const std::string& m) {
    if (t != engine::LogType::Info && m.find("facing") != std::string::npos) warnings.push_back(m);
  });
  auto op = engine::AssetStore::InstantiateAsync("Facing/Slot");
  host.Step();
  ASSERT_TRUE(op.Succeeded()) << op.error();
  const auto* slot = op.Result()->GetComponent<Kestrune::InGameSlot>();
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(slot->SlotProgress.size(), 3u);
  EXPECT_EQ(slot->SlotProgress[0].direction, Dir::Back_Right);
  EXPECT_EQ(slot->SlotProgress[1].direction, Dir::Front_Left) << "refused: the default stays";
  EXPECT_EQ(slot->SlotProgress[2].direction, Dir::Back);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("facing 9"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("SlotProgress"), std::string::npos) << warnings[0];
  EXPECT_STREQ(InGameUnit::DirName(static_cast<Dir>(9)), "");
  EXPECT_STREQ(InGameUnit::DirName(Dir::Back_Left), "Back_Left");
  engine::Log::Unsubscribe(logId);
  engine::AssetStore::SetDataFolder(oldFolder);
}

}  // namespace
