/*
 * Loads and unloads the main mode. Load opens the HUD and requests the current stage's template;
 * when the instance arrives, the callback stores it, finds its stage component and calls Set on
 * it. UnLoad and OnDestroy raise loadGeneration_ and release the instance, so a request still
 * under way is no longer adopted when it completes.
 */
#include "academy/world/InGameAcademy.h"

#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "game/GameRoot.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/HUDTotal.h"

namespace Kestrune {

std::string InGameAcademy::StageKey(int stageIdx) {
  return engine::CompositeFormatter::Format("Stage_{0:D3}", stageIdx);
}

void InGameAcademy::LoadUI() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<HUDTotal>({}, {}, false);
}

void InGameAcademy::Load() {
  LoadUI();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const std::string key = StageKey(root->UserData().mainData->CurStageIdx);
  const uint32_t generation = ++loadGeneration_;
  // The callback may run after this component is gone, so it holds a reference it can test instead
  // of a bare this.
  engine::Ref<InGameAcademy> self(this);
  engine::AssetStore::InstantiateAsync(key).Completed([self, generation, key](const engine::InstantiateOperation& op) {
    engine::GameObject* instance = op.Result();
    if (!instance) return;  // the store logged why
    InGameAcademy* academy = self.Get();
    if (!academy || academy->loadGeneration_ != generation) {
      engine::AssetStore::ReleaseOrDestroy(instance);
      return;
    }
    // Stored before the component check, so the early return below still leaves ReleaseStage
    // something to release.
    academy->stageObject_ = instance;
    InGameAcademyStage* stage = instance->GetComponent<InGameAcademyStage>();
    if (!stage) {
      engine::Log::Warning("InGameAcademy: the template \"{}\" has no InGameAcademyStage; the stage does not start",
                           key);
      return;
    }
    academy->stage = stage;
    stage->Set();
  });
}

void InGameAcademy::UnLoad() {
  UnLoadUI();
  ++loadGeneration_;
  // The stage has to unload while its instance still exists, hence before ReleaseStage.
  if (InGameAcademyStage* current = stage.Get()) current->UnLoad();
  ReleaseStage();
}

void InGameAcademy::ReleaseStage() {
  if (engine::GameObject* instance = stageObject_.Get()) engine::AssetStore::ReleaseOrDestroy(instance);
  stageObject_ = nullptr;
  stage = nullptr;
}

void InGameAcademy::OnDestroy() {
  ++loadGeneration_;
  ReleaseStage();
}

}  // namespace Kestrune
