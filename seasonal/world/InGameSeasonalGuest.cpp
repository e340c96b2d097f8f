#include "seasonal/world/InGameSeasonalGuest.h"

#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "seasonal/world/InGameAcademySeasonal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonalGuest);

void InGameSeasonalGuest::Init(InGameAcademySeasonal* stage) {
  stage_ = stage;
  slotIdx = -1;
  isArrived = false;
  InGameUnit::Init(stage ? stage->Astar.Get() : nullptr);
}

void InGameSeasonalGuest::LoadCharacter(std::function<void()> done) {
  if (done) done();
}

bool InGameSeasonalGuest::IsPathFindError(engine::Vector3 pos) { return !IsOnPath({pos.x, pos.y}); }

void InGameSeasonalGuest::MoveToOrder(int slot, engine::Vector3 pos) {
  slotIdx = slot;
  isArrived = false;
  engine::Ref<InGameSeasonalGuest> self(this);
  MoveToAction(pos, [self] {
    if (InGameSeasonalGuest* guest = self.Get()) {
      guest->isArrived = true;
      guest->ChangeState(UnitState::Idle, false);
    }
  });
}

void InGameSeasonalGuest::Attack(int slot, const engine::BigInteger& /*reward*/) {
  isArrived = false;
  engine::Transform* point = stage_ ? stage_->GetAttackPos(slot) : nullptr;
  engine::Ref<InGameSeasonalGuest> self(this);
  auto leave = [self] {
    if (InGameSeasonalGuest* guest = self.Get()) guest->Destroy();
  };
  if (!point) {
    leave();
    return;
  }
  MoveToAction(point->position(), leave);
}

}  // namespace Kestrune
