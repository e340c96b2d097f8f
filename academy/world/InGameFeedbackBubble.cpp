/*
 * Fills a pooled speech bubble with a frame, a face, a text and a target to follow. The three
 * public setters only choose arguments for Fill, which does all the writing and raises isSet.
 * OnEnable reads that flag to tell a bubble filled before its activation from an unfilled one, and
 * OnDisable lowers it for the next use.
 */
#include "academy/world/InGameFeedbackBubble.h"

#include "core/config/Config.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameFeedbackBubble);
ENGINE_DEFINE_FIELDS(InGameFeedbackBubble) {
  fields.Add("bg", &InGameFeedbackBubble::bg)
      .Add("text", &InGameFeedbackBubble::text)
      .Add("goolObj", &InGameFeedbackBubble::goolObj)
      .Add("badObj", &InGameFeedbackBubble::badObj)
      .Add("angryObj", &InGameFeedbackBubble::angryObj);
}

void InGameFeedbackBubble::Set(bool isGood, const std::string& feedbackText, engine::Transform* target,
                               bool isFocusMode) {
  Fill(isFocusMode ? focusBgStr : normalBgStr, isGood, !isGood, false, feedbackText, target);
}

// Uses the same face as a bad comment, but always on the normal frame, as there is no focus mode
// to choose here.
void InGameFeedbackBubble::SetSuccessRate(engine::Transform* target, const std::string& script) {
  Fill(normalBgStr, false, true, false, script, target);
}

void InGameFeedbackBubble::SetAngry(const std::string& script, engine::Transform* target) {
  Fill(normalBgStr, false, false, true, script, target);
}

// Sets all three faces on each call, so one left on by an earlier use can't remain beside the new
// one.
void InGameFeedbackBubble::Fill(const std::string& background, bool good, bool bad, bool angry,
                                const std::string& script, engine::Transform* target) {
  if (engine::Image* image = bg.Get()) {
    Config* config = Config::Instance();
    // Without the atlas the frame keeps its sprite; the text still shows.
    if (auto sprite = config ? config->GetAtlasImg("hud", background) : nullptr) image->SetSprite(sprite.get());
  }
  KrUtility::SetActiveCheck(goolObj, good);
  KrUtility::SetActiveCheck(badObj, bad);
  KrUtility::SetActiveCheck(angryObj, angry);
  if (engine::Text* label = text.Get()) label->SetText(script);
  followTrans = target;
  // Keeps OnEnable from hiding the chosen face when the object is activated after this call.
  isSet = true;
}

void InGameFeedbackBubble::OnEnable() {
  if (isSet) return;
  KrUtility::SetActiveCheck(goolObj, false);
  KrUtility::SetActiveCheck(badObj, false);
  KrUtility::SetActiveCheck(angryObj, false);
}

// Only the flag is reset; the text, frame and target stay until the next Fill.
void InGameFeedbackBubble::OnDisable() { isSet = false; }

}  // namespace Kestrune
