#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "academy/world/InGameAstar.h"
#include "core/util/InplaceAction.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace Kestrune {

// The base of every figure that walks on a map: it asks the map's path finder for a route, walks it node by
// node every frame at its own speed, faces the node it walks to and plays "<state>_<direction>" on its
// animator. It knows nothing of rooms; derived units decide where to go and what to do on arrival.
//
// Walking allocates nothing: the route is copied into storage the unit keeps, and the animation names come
// from one table built for all units.
class InGameUnit : public engine::Behaviour {
  ENGINE_TYPE(InGameUnit, engine::Behaviour)

 public:
  // The member names are animation name parts; the numbers are stored.
  enum class UnitState : int { Idle = 0, Move = 1, Working = 2 };
  // Walking faces only the four diagonals; Front and Back are for slots facing straight ahead or away.
  enum class Direction : int { Front_Left = 0, Front_Right = 1, Front = 2, Back_Left = 3, Back_Right = 4, Back = 5 };

  // Nodes still to walk after the current one, first in first out; keeps its storage between walks.
  class NodeQueue {
   public:
    void Clear() {
      items_.clear();
      head_ = 0;
    }
    void Enqueue(InGameAstar::Node* n) { items_.push_back(n); }
    // Room for `n` nodes, kept across Clear.
    void Reserve(size_t n) { items_.reserve(n); }
    size_t Capacity() const { return items_.capacity(); }
    InGameAstar::Node* Dequeue() { return items_[head_++]; }
    InGameAstar::Node* Peek() const { return items_[head_]; }
    size_t Count() const { return items_.size() - head_; }
    bool Empty() const { return head_ == items_.size(); }

   private:
    std::vector<InGameAstar::Node*> items_;
    size_t head_ = 0;
  };

  engine::Ref<engine::Animator> charAnim;
  engine::Ref<InGameAstar> Astar;
  engine::Transform* trans = nullptr;
  engine::Vector2 TargetPosition{};
  NodeQueue MoveNodeList;
  InGameAstar::Node* CurTargetNode = nullptr;
  InplaceAction nextAction;
  UnitState state = UnitState::Idle;
  Direction curDir = Direction::Front_Left;
  float speed = 2;
  // How a pooled unit goes back to its pool; Destroy runs it instead of destroying the object.
  // Held in place: it is set each time a pooled unit is lent.
  InplaceAction onReturn;
  float moveProgress = 0;

  // The member names, in enumeration order.
  static constexpr std::array<const char*, 3> stateString{"Idle", "Move", "Working"};
  static constexpr std::array<const char*, 6> dirString{"Front_Left", "Front_Right", "Front",
                                                        "Back_Left",  "Back_Right",  "Back"};
  // "<state>_<direction>", built once.
  static const std::string& AniName(UnitState state, Direction dir);
  // The facing's name; "" for a number that names no facing.
  static const char* DirName(Direction dir) {
    const auto i = static_cast<size_t>(dir);
    return i < dirString.size() ? dirString[i] : "";
  }

  // ---- Virtual steps, in this order: creation (Awake), Init, the frame step (Update), UpdateMove,
  // ChangeState, Destroy, SetAni.

  // Binds the map's path finder; a walk before it is refused.
  virtual void Init(InGameAstar* astar);
  // One frame of walking toward CurTargetNode.
  virtual void UpdateMove();
  // Sets the state and plays its animation, when it differs or isForce.
  virtual void ChangeState(UnitState newState, bool isForce);
  // Ends the unit's life on the map: back to its pool through onReturn, else released or destroyed.
  virtual void Destroy();
  // Plays "<state>_<dir>" from its start unless the animator already plays it.
  virtual void SetAni(UnitState aniState, Direction dir);

  // Walks to (target.x, target.y); action runs on arrival (once; it is kept until the next walk).
  void MoveToAction(engine::Vector3 target, InplaceAction action);
  // Loads the route to TargetPosition into the queue.
  void PathFind();
  // Whether a route leads from here to the position; empties the queue (a walking unit finishes its node).
  bool IsOnPath(engine::Vector2 pos);
  static Direction GetDir(engine::Vector2 curPos, engine::Vector2 nextPos);

 protected:
  // The creation step; derived units call it first from their own.
  void Awake() override;
  // Walks while in Move.
  void Update() override;
  uint8_t FrameCalls() const override { return kCallUpdate; }

 private:
  // Counts changes of nextAction, so an arrival can tell whether its action replaced or cleared it.
  uint32_t actionSerial_ = 0;
};

// Templates may name a facing ("Back_Right") as well as give its number.
ENGINE_ENUM_NAMES(InGameUnit::Direction, {"Front_Left", InGameUnit::Direction::Front_Left},
                  {"Front_Right", InGameUnit::Direction::Front_Right}, {"Front", InGameUnit::Direction::Front},
                  {"Back_Left", InGameUnit::Direction::Back_Left}, {"Back_Right", InGameUnit::Direction::Back_Right},
                  {"Back", InGameUnit::Direction::Back})

}  // namespace Kestrune
