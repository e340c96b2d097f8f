#pragma once

#include <functional>
#include <memory>

#include "academy/world/InGameUnit.h"
#include "engine/assets/FieldsDecl.h"
#include "seasonal/SeasonalSystem.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

class InGameAcademySeasonal;
class InGameSeasonalOrderUI;

// A facility's worker: fetches the facility's stored value at its product point and carries it to the guest of
// the order, showing the value over its head on the way. It stays where it served until sent again.
class InGameSeasonalWorker : public InGameUnit {
  ENGINE_TYPE(InGameSeasonalWorker, InGameUnit)
  ENGINE_FIELDS(InGameSeasonalWorker)

 public:
  // ---- Set in the template
  engine::Ref<engine::Transform> charRoot;
  engine::Ref<engine::Transform> moneyEfcTrans;
  engine::Ref<engine::Transform> progressTrans;

  // ---- Run time
  engine::Ref<engine::GameObject> charInst;
  std::shared_ptr<SeasonalSystem::OrderInfo> curOrder;
  engine::Ref<InGameSeasonalOrderUI> orderUI;
  // Walking to a guest with an order.
  bool isServing = false;
  // Its character came; without one it never serves.
  bool hasCharacter = false;

  void Init(InGameAcademySeasonal* stage);
  // Puts on the theme's worker character and loads the carried value's widget for facility `index`.
  void LoadCharacter(int index, std::function<void()> done);
  // It holds no order (and can serve at all).
  bool IsIdle() const { return hasCharacter && !curOrder; }
  void MoveToProduct(std::shared_ptr<SeasonalSystem::OrderInfo> order, engine::Vector3 target,
                     std::function<void()> action);
  void MoveToServe(std::shared_ptr<SeasonalSystem::OrderInfo> order, std::function<void()> action);

  void UpdateMove() override;
  void SetAni(UnitState aniState, Direction dir) override;

  void SetSpeed(float value) { speed = value; }
  bool IsMoving() const { return state == UnitState::Move; }
  engine::Transform* GetMoneyTrans();
  engine::Transform* GetProgressTrans();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  InGameAcademySeasonal* stage_ = nullptr;
  // Inside the walk step, where a turn to a new node carries while serving.
  bool stepping_ = false;
};

}  // namespace Kestrune
