#include "tutorial/TutorialRegister.h"

#include <algorithm>
#include <vector>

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

namespace {

// Registrations the registry ignored because an earlier one still held their index. A screen rebuilt in place
// (the HUD after a segment change) makes its new targets while the old screen waits for its end-of-frame
// destruction; when the old one goes, the earliest waiting registration takes its index over, so a step waiting
// on that target still finds it.
std::vector<engine::Ref<TutorialRegister>>& Waiting() {
  static std::vector<engine::Ref<TutorialRegister>> waiting;
  return waiting;
}

void Register(TutorialRegister* self, TutorialIdent ident) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  TutorialSystem& tutorial = root->TutorialSystem();
  tutorial.AddRegister(ident, self);
  auto& waiting = Waiting();
  std::erase_if(waiting, [self](const engine::Ref<TutorialRegister>& r) { return !r || r.Get() == self; });
  if (tutorial.GetRegister(ident) != self) waiting.emplace_back(self);
}

}  // namespace

void TutorialRegister::Awake() {
  if (index == TutorialIdent::None) return;
  if (!Target) Target = gameObject();
  Register(this, index);
}

void TutorialRegister::AddData(TutorialIdent ident) {
  index = ident;
  Target = gameObject();
  Register(this, ident);
}

void TutorialRegister::OnDestroy() {
  auto& waiting = Waiting();
  std::erase_if(waiting, [this](const engine::Ref<TutorialRegister>& r) { return !r || r.Get() == this; });
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  TutorialSystem& tutorial = root->TutorialSystem();
  tutorial.RemoveRegister(index, this);
  if (index == TutorialIdent::None || tutorial.GetRegister(index)) return;
  for (auto it = waiting.begin(); it != waiting.end(); ++it) {
    TutorialRegister* next = it->Get();
    if (!next || next->index != index) continue;
    waiting.erase(it);
    tutorial.AddRegister(index, next);
    return;
  }
}

}  // namespace Kestrune
