#include "ui/AnimationEventReceiver.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(AnimationEventReceiver);
[[maybe_unused]] static const bool kActionRegistered = [] {
  engine::TypeRegistry::RegisterMethod<AnimationEventReceiver>("Action", &AnimationEventReceiver::Action);
  return true;
}();
ENGINE_DEFINE_FIELDS(AnimationEventReceiver) { fields.Add("callEvent", &AnimationEventReceiver::callEvent); }

void AnimationEventReceiver::Action() {
  // A copy: a listener may replace the event while it runs.
  const engine::AuthoredEvent event = callEvent;
  event.Invoke();
}

}  // namespace Kestrune
