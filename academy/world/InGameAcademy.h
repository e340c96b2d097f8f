#pragma once

#include <cstdint>
#include <string>

#include "academy/world/InGameAcademyStage.h"
#include "engine/core/Object.h"
#include "game/InGameMode.h"

namespace engine {
class GameObject;
}

namespace Kestrune {

// The main mode's scene component: opens the HUD and instantiates the stage of the current stage index, and
// releases that stage again when the mode is unloaded or its scene goes away.
class InGameAcademy : public InGameMode {
  ENGINE_TYPE(InGameAcademy, InGameMode)

 public:
  // The instantiated stage; empty while it loads, after an unload, or when its template has no stage.
  engine::Ref<InGameAcademyStage> stage;

  // "Stage_{0:D3}" of a stage index: Stage_001, Stage_012, Stage_1234.
  static std::string StageKey(int stageIdx);

  void Load() override;
  void UnLoad() override;
  void LoadUI() override;

 protected:
  void OnDestroy() override;

 private:
  void ReleaseStage();
  // The stage instance (also one without a stage component), so nothing the mode made outlives it.
  engine::Ref<engine::GameObject> stageObject_;
  // Counts loads; an instance that arrives for an older one (the mode was unloaded meanwhile) is released.
  uint32_t loadGeneration_ = 0;
};

}  // namespace Kestrune
