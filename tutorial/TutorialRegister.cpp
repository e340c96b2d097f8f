#include "tutorial/TutorialRegister.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/GameRoot.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(TutorialRegister);
ENGINE_DEFINE_FIELDS(TutorialRegister) {
  fields.Add("index", &TutorialRegister::index).Add("Target", &TutorialRegister::Target);
}

void TutorialRegister::Awake() {
  if (index == TutorialIdent::None) return;
  if (!Target) Target = gameObject();
  if (GameRoot* root = GameRoot::GetInstance()) root->TutorialSystem().AddRegister(index, this);
}

void TutorialRegister::AddData(TutorialIdent ident) {
  index = ident;
  Target = gameObject();
  if (GameRoot* root = GameRoot::GetInstance()) root->TutorialSystem().AddRegister(ident, this);
}

void TutorialRegister::OnDestroy() {
  if (GameRoot* root = GameRoot::GetInstance()) root->TutorialSystem().RemoveRegister(index, this);
}

}  // namespace Kestrune
