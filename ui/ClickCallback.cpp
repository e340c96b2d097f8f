/*
 * Routes clicks on a map object to code listeners and then to one method named in the template.
 * Click filters by tag, TutorialClick supplies the pointer position, and both end in
 * RaiseCallback. The binding is checked after loading, which only warns.
 */
#include "ui/ClickCallback.h"

#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ClickCallback);
ENGINE_DEFINE_FIELDS(ClickCallback) {
  fields.Add("targetTagName", &ClickCallback::targetTagName)
      .Add("clickTarget", &ClickCallback::clickTarget)
      .Add("clickMethod", &ClickCallback::clickMethod)
      .AfterLoad(&ClickCallback::CheckBinding);
}

bool ClickCallback::IsBindingValid() const {
  // An empty method name means no binding, whatever the target.
  if (clickMethod.empty()) return true;
  const engine::Component* target = clickTarget.Get();
  return target && engine::TypeRegistry::HasMethod(target, clickMethod);
}

void ClickCallback::CheckBinding() {
  if (IsBindingValid()) return;
  const engine::Component* target = clickTarget.Get();
  const std::string targetName =
      target ? "\"" + target->gameObject()->name() + "\" (" + target->TypeName() + ")" : std::string("no target");
  engine::Log::Warning("ClickCallback on \"{}\": {} has no method \"{}\"; its clicks call nothing",
                       gameObject() ? gameObject()->name() : std::string(), targetName, clickMethod);
}

void ClickCallback::Click(const std::string& clickedTag, engine::Vector2 touchPosition) {
  if (clickedTag != targetTagName) return;
  RaiseCallback(touchPosition);
}

void ClickCallback::TutorialClick() {
  const engine::Vector3 mouse = engine::Input::mousePosition();
  RaiseCallback({mouse.x, mouse.y});
}

void ClickCallback::RaiseCallback(engine::Vector2 point) {
  // A listener may destroy this component, so the Ref is tested before clickMethod is read.
  engine::Ref<ClickCallback> self(this);
  OnCallback.Invoke(point);
  if (!self || clickMethod.empty()) return;
  // Resolved after the listeners ran, so a target they destroyed is skipped.
  if (engine::Component* target = clickTarget.Get()) engine::TypeRegistry::Invoke(target, clickMethod);
}

}  // namespace Kestrune
