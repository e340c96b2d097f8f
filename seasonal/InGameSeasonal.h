#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "game/InGameMode.h"

namespace engine {
class GameObject;
}

namespace Kestrune {

class InGameAcademySeasonal;
class StepChain;

// The seasonal mode's scene component: instantiates the running theme's stage, lets it set itself up, then runs
// the start-of-mode queue (the actions other systems deferred to this mode, the entry tutorial, the starter
// pack, the offline income) a second later with the loading screen gone. An entry that cannot build its stage
// goes back to the academy.
class InGameSeasonal : public InGameMode {
  ENGINE_TYPE(InGameSeasonal, InGameMode)

 public:
  static constexpr int EnterTutorial = 17;
  static constexpr int StarterPack = 17;

  void Load() override;
  void UnLoad() override;
  // Builds and runs the start-of-mode queue; called once the stage has set up.
  void InitPopups();
  // The queue has run to its end.
  bool IsInitPopupsDone() const { return initPopupsDone_; }
  InGameAcademySeasonal* Stage() const { return stage.Get(); }

  engine::Ref<InGameAcademySeasonal> stage;

 protected:
  void OnDestroy() override;

 private:
  void OnStageLoaded(uint32_t generation, engine::GameObject* instance, const std::string& key);
  void OnLoadComplete();
  // The entry failed: the cover goes and the academy comes back, with the seasonal record as it was.
  void Abort();
  engine::Routine AbortRoutine();
  engine::Routine StartQueue(std::shared_ptr<StepChain> chain);
  void ReleaseStage();

  engine::Ref<engine::GameObject> stageObject_;
  uint32_t loadGeneration_ = 0;
  bool initPopupsDone_ = false;
};

}  // namespace Kestrune
