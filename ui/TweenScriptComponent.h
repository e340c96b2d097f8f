#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace Kestrune {

// Plays a configured tween sequence on its object. The steps are built fresh on every restart; a template
// without steps waits `duration` seconds.
class TweenScriptComponent : public engine::Behaviour {
  ENGINE_TYPE(TweenScriptComponent, engine::Behaviour)
  ENGINE_FIELDS(TweenScriptComponent)

 public:
  float duration = 0.5f;
  // Builds the steps into the sequence (code-made scripts); empty: one interval of `duration`.
  std::function<void(engine::Sequence&)> build;

  // Discards the running sequence (or puts the transform back at its origin), builds and plays a new one.
  void Restart(const std::string& id = {});
  // Runs `action` at the end of the running sequence, or at the next completion when none runs.
  void AddCallback(std::function<void()> action);
  bool IsRunning() const { return running_.has_value() && running_->IsActive(); }

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  std::optional<engine::Sequence> running_;
  std::vector<std::function<void()>> lastStepListeners_;
  engine::Vector3 origin_;
  bool originKept_ = false;
};

}  // namespace Kestrune
