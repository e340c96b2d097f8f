#pragma once

#include <functional>

#include "academy/world/InGameUnit.h"
#include "engine/base/BigInteger.h"
#include "seasonal/SeasonalStage.h"

namespace Kestrune {

class InGameAcademySeasonal;

// A pooled guest of the seasonal stage. So far it walks from the entrance to its wait point and stands there;
// ordering, its character and the strike on the main object come with the seasonal walkers.
class InGameSeasonalGuest : public InGameUnit, public ISeasonalGuest {
  ENGINE_TYPE(InGameSeasonalGuest, InGameUnit)

 public:
  // The wait position it took; -1 before its first walk.
  int slotIdx = -1;
  // It stands at its wait point.
  bool isArrived = false;

  void Init(InGameAcademySeasonal* stage);
  // Loads its character; `done` (optional) runs when it stands ready.
  void LoadCharacter(std::function<void()> done);
  // No route leads from where it stands to `pos`.
  bool IsPathFindError(engine::Vector3 pos);
  // Walks to wait position `slot`, whose point is `pos`.
  void MoveToOrder(int slot, engine::Vector3 pos);
  void Attack(int slot, const engine::BigInteger& reward) override;

 private:
  InGameAcademySeasonal* stage_ = nullptr;
};

}  // namespace Kestrune
