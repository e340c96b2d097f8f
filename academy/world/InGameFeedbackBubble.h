#pragma once

#include <string>

#include "core/effects/Effect.h"
#include "core/effects/EffectKeys.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

// What a student says over its head: a good or bad comment, a hint that its class could do better, or anger. A
// pooled effect; the caller sets how long it stays.
class InGameFeedbackBubble : public Effect {
  ENGINE_TYPE(InGameFeedbackBubble, Effect)
  ENGINE_FIELDS(InGameFeedbackBubble)

 public:
  static const EffectPathAttribute& EffectPath() { return EffectKeys::InGameFeedbackBubble; }
  static inline const std::string normalBgStr = "HUD_Frame_FeedbackBubble";
  static inline const std::string focusBgStr = "HUD_Frame_FeedbackBubble_Focus";

  engine::Ref<engine::Image> bg;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::GameObject> goolObj;
  engine::Ref<engine::GameObject> badObj;
  engine::Ref<engine::GameObject> angryObj;
  engine::Ref<engine::Transform> followTrans;
  bool isSet = false;

  void Set(bool isGood, const std::string& feedbackText, engine::Transform* target, bool isFocusMode);
  void SetSuccessRate(engine::Transform* target, const std::string& script);
  void SetAngry(const std::string& script, engine::Transform* target);

 protected:
  // A bubble taken from the pool before anyone filled it shows no face.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Fill(const std::string& background, bool good, bool bad, bool angry, const std::string& script,
            engine::Transform* target);
};

}  // namespace Kestrune
