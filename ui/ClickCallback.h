#pragma once

#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiEvent.h"

namespace Kestrune {

// Put on a map object with a collider: the world camera's tap rule hands it the tapped object's tag, and a tag
// equal to targetTagName raises OnCallback with the tap's screen position. A template may bind
// the event to a registered method of a component ({"clickTarget": {"$ref": ..}, "clickMethod": "OnClickRoom"});
// a binding whose method the component lacks is reported when the template loads.
class ClickCallback : public engine::Behaviour {
  ENGINE_TYPE(ClickCallback, engine::Behaviour)
  ENGINE_FIELDS(ClickCallback)

 public:
  std::string targetTagName;
  // The bound component and its registered parameterless method, called at each collider click.
  engine::Ref<engine::Component> clickTarget;
  std::string clickMethod;
  // Raised with the screen position of each tap that reaches this object (and of each click of the test
  // server).
  engine::UiEvent<engine::Vector2> OnCallback;

  void Click(const std::string& clickedTag, engine::Vector2 touchPosition);
  // A click forwarded by a tutorial step or the spotlight mask: the event with the pointer's position, whatever
  // the tag.
  void TutorialClick();
  // Raises OnCallback, then the template's binding, with the point, whatever the tag (the test server's click).
  void RaiseCallback(engine::Vector2 point);
  // Whether the binding can be called (no binding counts as sound).
  bool IsBindingValid() const;

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void CheckBinding();
};

}  // namespace Kestrune
