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
  // The event runs on its own copy of its listeners, so one that replaces the event, or destroys this
  // receiver, while it runs is safe without a further copy here.
  callEvent.Invoke();
}

}  // namespace Kestrune
