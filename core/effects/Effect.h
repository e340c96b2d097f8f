#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/ParticleSystem.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace Kestrune {

class EffectSystem;

// The template key of an effect type and the layer it lives in; the first true flag picks the parent, none
// means the game root.
struct EffectPathAttribute {
  std::string Path;
  bool InUI = false;
  bool InWorldUI = false;
  bool InProgressUI = false;
  bool InBubbleUI = false;
};

// Base of every effect. A pooled effect returns itself (OnForceCollect) instead of being destroyed.
class Effect : public engine::Behaviour {
  ENGINE_TYPE(Effect, engine::Behaviour)
  ENGINE_FIELDS(Effect)

 public:
  std::vector<engine::Ref<engine::ParticleSystem>> particles;
  engine::Ref<engine::Transform> FollowTrans;
  bool RemoveOnEndOfTween = true;
  bool autoRemove = false;
  float deltaTime = 0;
  float targetTime = 1;
  std::function<void()> actionOnReturn;

  virtual void Play(engine::Vector3 worldPos, engine::Transform* followTrans);
  virtual void Play();
  virtual void Stop();
  void SetAutoRemove(bool value, float time);
  void OnForceCollect();

 protected:
  void Update() override;
  uint8_t FrameCalls() const override { return kCallUpdate; }

 private:
  friend class EffectSystem;
  // The system that made this instance; a return goes there.
  std::weak_ptr<EffectSystem*> owner_;
  bool shared_ = false;  // the single instance of its type: never pooled
  // Waiting in its type's free list: a second return is refused without a walk of the list.
  bool idle_ = false;
  // Its place in the system's list of lent instances, so a return finds it at once.
  size_t liveAt_ = static_cast<size_t>(-1);
};

}  // namespace Kestrune
