/*
 * Listens from Awake on to the tutorial system's running flag and switches its own object by it.
 * The rising flag saves the object's state and may hide it, and the falling flag writes that saved
 * state back.
 */
#include "tutorial/TutorialObjectControl.h"

#include <algorithm>

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/GameRoot.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(TutorialObjectControl);
ENGINE_DEFINE_FIELDS(TutorialObjectControl) { fields.Add("tutoNumList", &TutorialObjectControl::tutoNumList); }

void TutorialObjectControl::Awake() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<TutorialObjectControl> self(this);
  subscription_ = root->TutorialSystem().isRunTutorial.Subscribe([self](bool running) {
    TutorialObjectControl* control = self.Get();
    GameRoot* r = GameRoot::GetInstance();
    if (!control || !r) return;
    engine::GameObject* go = control->gameObject();
    if (running) {
      // Saved before the hide below, and also when the key is not listed, because the falling flag
      // restores from this field in both cases.
      control->isPrevActive = go->activeSelf();
      const auto& keys = control->tutoNumList;
      const auto key = static_cast<TutorialNum>(r->TutorialSystem().ActiveTutorialKey);
      if (std::find(keys.begin(), keys.end(), key) != keys.end()) go->SetActive(false);
    } else {
      KrUtility::SetActiveCheck(go, control->isPrevActive);
    }
  });
}

}  // namespace Kestrune
