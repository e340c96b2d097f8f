#include "ui/TweenScriptComponent.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(TweenScriptComponent);
ENGINE_DEFINE_FIELDS(TweenScriptComponent) { fields.Add("duration", &TweenScriptComponent::duration); }

void TweenScriptComponent::Awake() {
  origin_ = transform()->localPosition();
  originKept_ = true;
}

void TweenScriptComponent::Restart(const std::string& id) {
  if (running_ && running_->IsActive()) {
    running_->Rewind();
    running_->Kill();
  } else if (originKept_) {
    transform()->SetLocalPosition(origin_);
  }
  running_.reset();
  // Listeners of the last step belong to the sequence they were added to.
  lastStepListeners_.clear();
  engine::Sequence seq = engine::Tweens::MakeSequence();
  if (build) build(seq);
  else seq.AppendInterval(duration);
  seq.SetTarget(gameObject());
  if (!id.empty()) seq.SetId(engine::TweenId(id));
  engine::Ref<TweenScriptComponent> self(this);
  seq.OnComplete([self] {
    TweenScriptComponent* script = self.Get();
    if (!script) return;
    auto run = std::move(script->lastStepListeners_);
    script->lastStepListeners_.clear();
    for (auto& fn : run)
      if (fn) fn();
  });
  running_ = seq;
}

void TweenScriptComponent::AddCallback(std::function<void()> action) {
  if (action) lastStepListeners_.push_back(std::move(action));
}

}  // namespace Kestrune
