#pragma once

#include <string>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class Animator;
}

namespace Kestrune {

// The short celebration over the HUD when a mission is done or a milestone step is reached: it plays its state and hides at the
// state's end, so whoever waits for its close goes on.
class PopupSeasonalMissionClear : public UIBase {
  ENGINE_TYPE(PopupSeasonalMissionClear, UIBase)
  ENGINE_FIELDS(PopupSeasonalMissionClear)

 public:
  KR_UI_PATH(PopupSeasonalMissionClear);
  static constexpr const char* MissionState = "MissionClear";
  static constexpr const char* MissionSound = "seasonal_missionclear";
  static constexpr const char* MileStoneState = "MileStoneClear";
  static constexpr const char* MileStoneSound = "seasonal_milestone";
  // How long it shows when its animator has no such state.
  static constexpr float FallbackSeconds = 1.5f;

  engine::Ref<engine::Animator> anim;
  // The state played.
  std::string key;

  void InitMission();
  void InitMileStone();

 private:
  void Play(const char* state, const char* sound);
  engine::Routine HideAfter(float seconds);
};

}  // namespace Kestrune
