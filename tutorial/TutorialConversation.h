#pragma once

#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

// The tutorial's speech box: one line of text, with the speaker's picture and the bubble's tail when asked.
class TutorialConversation : public engine::Behaviour {
  ENGINE_TYPE(TutorialConversation, engine::Behaviour)
  ENGINE_FIELDS(TutorialConversation)

 public:
  engine::Ref<engine::GameObject> imgObj;
  engine::Ref<engine::GameObject> scriptTailObj;
  engine::Ref<engine::Text> scriptText;

  // Shows the localised text of `scriptkey`. `showAni` is accepted for callers and does nothing.
  void Set(const std::string& scriptkey, bool showImg, bool showAni);
  // Shows `script` as it stands.
  void SetCustom(const std::string& script, bool showImg);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void ShowImage(bool showImg);
};

}  // namespace Kestrune
