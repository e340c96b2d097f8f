/*
 * Walks a figure along a route of map nodes, a step per frame. MoveToAction stores the target and
 * the arrival action, PathFind fills the node queue, and Update drives UpdateMove while the state
 * is Move. Init has to bind the path finder before the first walk. Reaching the last node runs the
 * action but leaves the state at Move, so going back to Idle or on to Working is up to the action
 * or a derived unit. The last function reads a facing from asset data.
 */
#include "academy/world/InGameUnit.h"

#include "academy/world/DirectionField.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/GameRoot.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameUnit);

namespace {

// The squared distance under which a node counts as reached, when no root gives its own.
constexpr float kMoveStopValue = 1.0000001e-6f;

engine::Vector3 MoveTowards(engine::Vector3 from, engine::Vector3 to, float reach) {
  const engine::Vector3 d = to - from;
  const float dist = d.Magnitude();
  // The zero test keeps the division below from dividing by zero. With a reach of 0.5 and a target
  // 2 away, the result lies a quarter of the way along.
  if (dist <= reach || dist == 0) return to;
  return from + d / dist * reach;
}

engine::Vector2 Flat(engine::Vector3 v) { return {v.x, v.y}; }

}  // namespace

const std::string& InGameUnit::AniName(UnitState s, Direction dir) {
  static const auto names = [] {
    std::array<std::array<std::string, dirString.size()>, stateString.size()> out;
    for (size_t i = 0; i < stateString.size(); ++i)
      for (size_t j = 0; j < dirString.size(); ++j) out[i][j] = std::string(stateString[i]) + "_" + dirString[j];
    return out;
  }();
  const auto i = static_cast<size_t>(s), j = static_cast<size_t>(dir);
  // Static because a reference to it is returned. A negative enum number becomes a huge index
  // above and ends up here too.
  static const std::string none;
  if (i >= names.size() || j >= names[0].size()) return none;
  return names[i][j];
}

void InGameUnit::Awake() {
  trans = transform();
  AniName(UnitState::Idle, Direction::Front_Left);  // builds the name table before the first walk
}

void InGameUnit::Init(InGameAstar* astar) { Astar = astar; }

void InGameUnit::Update() {
  if (state == UnitState::Move) UpdateMove();
}

// A higher y gives a Back facing, an equal or lower one a Front facing: from (0, 0), a step to (1,
// 1) faces Back_Right and one to (-1, -1) Front_Left. Straight down counts as right, while two
// equal points give Front_Left.
InGameUnit::Direction InGameUnit::GetDir(engine::Vector2 cur, engine::Vector2 next) {
  if (next.y > cur.y) return next.x >= cur.x ? Direction::Back_Right : Direction::Back_Left;
  if (next.y == cur.y) return next.x > cur.x ? Direction::Front_Right : Direction::Front_Left;
  return next.x >= cur.x ? Direction::Front_Right : Direction::Front_Left;
}

void InGameUnit::MoveToAction(engine::Vector3 target, InplaceAction action) {
  if (!Astar) {
    engine::Log::Warning("InGameUnit '{}' cannot walk to ({}, {}): it has no path finder (Init first)",
                         gameObject() ? gameObject()->name() : name(), target.x, target.y);
    return;
  }
  TargetPosition = {target.x, target.y};
  nextAction = std::move(action);
  // Tells an arrival whose action is running right now that nextAction was replaced, so it does
  // not put the old action back over the new one.
  ++actionSerial_;
  // Comes before ChangeState because it sets curDir, which ChangeState uses to pick the animation.
  PathFind();
  ChangeState(UnitState::Move, false);
}

void InGameUnit::PathFind() {
  MoveNodeList.Clear();
  InGameAstar* astar = Astar.Get();
  const engine::Vector3 pos = trans ? trans->position() : engine::Vector3{};
  const auto* route = astar ? astar->FindPath(pos, {TargetPosition.x, TargetPosition.y, 0}) : nullptr;
  // The finder never answers an empty route; one would count as none.
  if (!route || route->empty()) {
    engine::Log::Warning("InGameUnit '{}' at ({}, {}) finds no route to ({}, {}){}",
                         gameObject() ? gameObject()->name() : name(), pos.x, pos.y, TargetPosition.x,
                         TargetPosition.y, astar ? "" : ": it has no path finder");
    return;
  }
  // Grown to the longest route found yet, not to this one's length: the walker's later routes fit then too.
  if (MoveNodeList.Capacity() < route->size()) MoveNodeList.Reserve(astar->LongestRoute());
  // The queue holds bare pointers, so the nodes have to outlive the walk.
  for (InGameAstar::Node* n : *route) MoveNodeList.Enqueue(n);
  // The first node is the cell the unit stands in; a one-node route keeps it, to walk to the cell's centre.
  if (MoveNodeList.Count() >= 2) MoveNodeList.Dequeue();
  // Dequeue does not check for an empty queue; the early return and the count test above leave at
  // least one node here.
  CurTargetNode = MoveNodeList.Dequeue();
  curDir = GetDir(Flat(pos), Flat(CurTargetNode->WorldPos));
  SetAni(UnitState::Move, curDir);
}

void InGameUnit::UpdateMove() {
  if (!CurTargetNode || !trans) return;
  const engine::Vector3 p = trans->position();
  const engine::Vector3 t = CurTargetNode->WorldPos;
  const float d = engine::Vector3::Distance(p, t);
  // A speed below 0 (bonuses past -100 %) or not a number stands still rather than walking away.
  const float walk = (std::isfinite(speed) && speed > 0) ? speed : 0.0f;
  // At speed 2, a frame of 0.05 seconds gives a step of 0.2 units.
  const float step = engine::Time::deltaTime() * walk * 2;
  engine::Vector3 np;
  if (step > d) {
    // The part of the step beyond the node is carried over: with a step of 0.2 and the node 0.15
    // away, the unit lands on the node and 0.05 is left for the next one.
    moveProgress = step - d;
    np = t;
  } else {
    np = MoveTowards(p, t, step + moveProgress);
    moveProgress = 0;
  }

  const GameRoot* root = GameRoot::GetInstance();
  const float stop = root ? root->MoveStopValue : kMoveStopValue;
  // Both sides are squared lengths: a stop value of 0.01 accepts a node 0.1 away.
  if ((np - t).SqrMagnitude() < stop) {
    if (MoveNodeList.Empty()) {
      // Cleared before the action runs, because a walk started by the action sets a new node here
      // that must not be wiped afterwards.
      CurTargetNode = nullptr;
      if (nextAction) {
        // Called from a local: the action may start the next walk (replacing nextAction) or end the unit
        // (clearing it). When it did neither, the action stays.
        const uint32_t serial = actionSerial_;
        InplaceAction action = std::move(nextAction);
        nextAction = nullptr;
        action();
        // Equal serials mean that neither MoveToAction nor Destroy ran meanwhile. The restored
        // action does not fire again next frame, since UpdateMove returns early without a current
        // node.
        if (serial == actionSerial_) nextAction = std::move(action);
      }
    } else {
      CurTargetNode = MoveNodeList.Dequeue();
      // The remainder is spent in the same frame, so passing a node costs no time. It reaches the
      // next node at most; what would go beyond that is dropped.
      np = MoveTowards(np, CurTargetNode->WorldPos, moveProgress);
      curDir = GetDir(Flat(np), Flat(CurTargetNode->WorldPos));
      SetAni(UnitState::Move, curDir);
      moveProgress = 0;
    }
  }
  trans->SetPosition(np);
}

bool InGameUnit::IsOnPath(engine::Vector2 pos) {
  // A walk under way therefore ends at its current node, and its arrival action runs there.
  MoveNodeList.Clear();
  InGameAstar* astar = Astar.Get();
  if (!astar) {
    engine::Log::Warning("InGameUnit '{}' cannot look for a route to ({}, {}): it has no path finder (Init first)",
                         gameObject() ? gameObject()->name() : name(), pos.x, pos.y);
    return false;
  }
  const engine::Vector3 here = trans ? trans->position() : engine::Vector3{};
  return astar->FindPath(here, {pos.x, pos.y, 0}) != nullptr;
}

void InGameUnit::ChangeState(UnitState newState, bool isForce) {
  if (!isForce && newState == state) return;
  state = newState;
  SetAni(newState, curDir);
}

void InGameUnit::SetAni(UnitState aniState, Direction dir) {
  engine::Animator* anim = charAnim.Get();
  if (!anim) return;
  const std::string& aniName = AniName(aniState, dir);
  // Without this test, PathFind and each node reached on a straight line would restart the running
  // walk cycle from its beginning.
  if (anim->IsCurrentState(0, aniName)) return;
  anim->Play(aniName, 0, 0);
}

void InGameUnit::Destroy() {
  nextAction = nullptr;
  // When the arrival action itself ends the unit, the changed serial stops UpdateMove from putting
  // that action back, where it would survive into a pooled unit's next use.
  ++actionSerial_;
  if (onReturn) {
    onReturn();
    return;
  }
  engine::AssetStore::ReleaseOrDestroy(gameObject());
}

}  // namespace Kestrune

// Accepts a facing by name or by number, so "Back_Right" and 4 mean the same. A checking pass
// validates without writing to out. An unknown name is an error and returns false, while a number
// out of range, such as 6, returns true and leaves out as it was.
bool engine::FieldTraits<Kestrune::InGameUnit::Direction>::Read(const FieldValue& value,
                                                               Kestrune::InGameUnit::Direction& out,
                                                               FieldContext& context) {
  using Kestrune::InGameUnit;
  if (const std::string* name = value.AsString()) {
    std::string known;
    for (const auto& n : EngineEnumNames(InGameUnit::Direction{})) {
      if (*name == n.name) {
        if (!context.checking()) out = n.value;
        return true;
      }
      known += known.empty() ? "" : ", ";
      known += n.name;
    }
    context.Error("unknown value \"" + *name + "\" (one of: " + known + ")");
    return false;
  }
  int64_t number = 0;
  if (!detail::ReadInteger(value, number, context)) return false;
  if (number < 0 || number >= static_cast<int64_t>(InGameUnit::dirString.size())) {
    // Told once, when the template loads; every build keeps the default facing.
    if (context.checking())
      Log::Warning("InGameUnit: the facing {} of \"{}\" is outside 0..{}; it is refused and the default kept", number,
                   context.FieldPath(), InGameUnit::dirString.size() - 1);
    return true;
  }
  if (!context.checking()) out = static_cast<InGameUnit::Direction>(number);
  return true;
}
