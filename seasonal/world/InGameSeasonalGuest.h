#pragma once

#include <functional>
#include <memory>

#include "academy/world/InGameUnit.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/routine/Routine.h"
#include "seasonal/SeasonalStage.h"
#include "seasonal/SeasonalSystem.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

class InGameAcademySeasonal;
class InGameSeasonalOrderUI;
class InGameSeasonalWorkTimeUI;

// A pooled guest of the seasonal stage: it walks in to its wait point, waits while its bar fills, orders from a
// facility, takes what the worker brings to the main object, strikes it and walks out, back into the pool. Every
// spawn puts on a new character; its two widgets stay for the guest's life.
class InGameSeasonalGuest : public InGameUnit, public ISeasonalGuest {
  ENGINE_TYPE(InGameSeasonalGuest, InGameUnit)
  ENGINE_FIELDS(InGameSeasonalGuest)

 public:
  static constexpr float StrikeSeconds = 1.6f;
  static constexpr const char* StrikeState = "action";
  // Parked off the stage while pooled.
  static inline const engine::Vector3 OffStage{999, 999, 0};

  // ---- Set in the template
  engine::Ref<engine::Transform> charRoot;
  engine::Ref<engine::Transform> moneyEfcTrans;
  engine::Ref<engine::Transform> progressTrans;

  // ---- Run time
  engine::Ref<engine::GameObject> charInst;
  std::shared_ptr<SeasonalSystem::OrderInfo> curOrder;
  engine::Ref<InGameSeasonalOrderUI> orderUI;
  engine::Ref<InGameSeasonalWorkTimeUI> timeUI;
  engine::BigInteger saveReward{0};
  int guest_order_time = 0;
  // The wait position it took; -1 before its first walk.
  int slotIdx = -1;
  // It stands at its wait point.
  bool isArrived = false;
  // Its strikes added to the milestone (what reached AddMileStone), for the world's tests.
  int strikes = 0;

  void Init(InGameAcademySeasonal* stage);
  // Puts on a random guest character and, the first time, loads the widgets; `done` (optional) runs when all are in.
  void LoadCharacter(std::function<void()> done);
  // No route leads from where it stands to `pos`.
  bool IsPathFindError(engine::Vector3 pos);
  // Walks to wait position `slot`, whose point is `pos`, waits there and orders.
  void MoveToOrder(int slot, engine::Vector3 pos);
  // Served: takes `reward` to the attack point of `slot` and strikes the main object with it.
  void MoveToAttack(int slot, const engine::BigInteger& reward);
  void Attack(int slot, const engine::BigInteger& reward) override { MoveToAttack(slot, reward); }
  void MoveToOut();
  void Destroy() override;
  // The character's "Action" relay; the strike is timed, not driven by it.
  void ActionAniEvent() {}

  void SetSpeed(float value) { speed = value; }
  bool IsMoving() const { return state == UnitState::Move; }
  engine::Transform* GetMoneyTrans();
  engine::Transform* GetProgressTrans();
  InGameAcademySeasonal* stage() const { return stage_; }

 protected:
  void Awake() override;

 private:
  engine::Routine OrderWait();
  engine::Routine Strike();
  void ReleaseCharacter();

  InGameAcademySeasonal* stage_ = nullptr;
  // Counts spawns, so a character that loads after its guest went back to the pool is let go.
  int life_ = 0;
};

}  // namespace Kestrune
