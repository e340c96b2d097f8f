#include "tutorial/TutorialEntityCamera.h"

#include "academy/world/PanAndZoom.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "tutorial/TutorialRegister.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(TutorialEntityFocus);

ENGINE_DEFINE_FIELDS(TutorialEntityFocus) {
  fields.Add("id", &TutorialEntityFocus::id)
      .Add("targetIdx", &TutorialEntityFocus::targetIdx)
      .Add("targetSubIdx", &TutorialEntityFocus::targetSubIdx)
      .Add("zoomSize", &TutorialEntityFocus::zoomSize);
}

void TutorialEntityFocus::StartEntity() {
  TutorialEntity::StartEntity();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return CompleteUnfinishable("no game");
  TutorialSystem& tutorial = root->TutorialSystem();
  engine::Vector3 pos{};
  if (TutorialSystem::IsDynamicTarget(id)) {
    if (engine::GameObject* t = tutorial.GetTarget(id, targetIdx, targetSubIdx)) pos = t->transform()->position();
  } else {
    TutorialRegister* reg = tutorial.GetRegister(id);
    engine::GameObject* t = reg ? reg->Target.Get() : nullptr;
    if (!t) return CompleteUnfinishable("target " + std::to_string(id) + " is not registered");
    pos = t->transform()->position();
  }
  InGameMode* mode = root->InGameSystem().CurInGame.Get();
  PanAndZoom* camera = mode ? mode->IngameCamera() : nullptr;
  if (!camera) return CompleteUnfinishable("no camera");
  camera->FocusPosition(pos, zoomSize > 0 ? zoomSize : camera->ZoomSize(), true, engine::Ease::OutQuint, -1);
  engine::Ref<TutorialEntityFocus> self(this);
  camera->OnFocusEnd.clear();
  camera->OnFocusEnd.push_back([self] {
    if (TutorialEntityFocus* step = self.Get(); step && !step->Complete) step->Done();
  });
}

}  // namespace Kestrune
