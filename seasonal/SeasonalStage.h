#pragma once

#include <functional>

#include "engine/base/BigInteger.h"

namespace engine {
class Transform;
}

namespace Kestrune {

// What the seasonal rules need of the world: the stage of the running mode, its facilities and its guests.
// The seasonal mode's stage implements them; the rules tests use fakes.

class ISeasonalGuest {
 public:
  virtual ~ISeasonalGuest() = default;
  // Served: the guest walks to the attack point of wait position `slotIdx` and strikes the main object with
  // `reward`.
  virtual void Attack(int slotIdx, const engine::BigInteger& reward) = 0;
};

class ISeasonalFacility {
 public:
  virtual ~ISeasonalFacility() = default;
  // Shows the reward of a run again (a multiplier changed).
  virtual void RefreshReward() = 0;
  // Looks at the pending reward again: an automated facility banks it.
  virtual void CheckReward() = 0;
  // The automation has just been bought.
  virtual void PlayAutoAni() = 0;
  // Its Seasonal_Facility_Info index; -1 when it has none.
  virtual int FacilityIdx() const { return -1; }
  // Where the level-up show looks: the camera point, the spotlit object and the label's anchor.
  virtual engine::Transform* CamFocusTrans() { return nullptr; }
  virtual engine::Transform* ZoomTrans() { return nullptr; }
  virtual engine::Transform* UpgradeIconTrans() { return nullptr; }
  // The missions' shortcuts: the camera to its upgrade button, or to its manager.
  virtual void OnClickShortCut() {}
  virtual void OnClickManager() {}
};

class ISeasonalStage {
 public:
  virtual ~ISeasonalStage() = default;
  // One guest onto the stage, now.
  virtual void SpawnGuest() = 0;
  // Runs `action` after `seconds`, unless the stage has gone by then.
  virtual void After(float seconds, std::function<void()> action) = 0;
  // The loaded facility of that index; null when none.
  virtual ISeasonalFacility* GetFacility(int idx) = 0;
  // The main object's milestone step and feed actions.
  virtual void PlayMainObjStepAction() = 0;
  virtual void PlayMainObjFeedAction() = 0;
};

}  // namespace Kestrune
