/*
 * Loads a floating bubble for a point on the map and opens the recruit popup on a tap. Awake asks
 * the UI system for the bubble and finishes the set-up in the load callback, so bubbleBtn stays
 * empty until then and ActiveBubble does nothing before it. Taps on the bubble and on the figure
 * both end in OnClick, which holds the tutorial checks.
 */
#include "academy/world/InGameRecruit.h"

#include "academy/screens/PopupRecruit.h"
#include "academy/world/InGameBubbleBtn.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/GameRoot.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameRecruit);
// A tap on the figure reaches it through its ClickCallback binding, which calls the method by name.
[[maybe_unused]] static const bool kOnClickRegistered = [] {
  engine::TypeRegistry::RegisterMethod<InGameRecruit>("OnClick", &InGameRecruit::OnClick);
  return true;
}();
ENGINE_DEFINE_FIELDS(InGameRecruit) { fields.Add("bubbleTrans", &InGameRecruit::bubbleTrans); }

void InGameRecruit::Awake() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<InGameRecruit> self(this);
  root->UISystem().LoadFloatingUI<InGameBubbleBtn>([self](InGameBubbleBtn* bubble) {
    InGameRecruit* recruit = self.Get();
    // The load may finish after this component is gone; no OnDestroy would then remove the bubble,
    // so the callback does it.
    if (!recruit) return bubble->Destroy();
    recruit->bubbleBtn = bubble;
    bubble->InitRecruit(recruit->bubbleTrans.Get());
    bubble->clickAction = [self] {
      if (InGameRecruit* r = self.Get()) r->OnClick();
    };
    const GameRoot* r = GameRoot::GetInstance();
    KrUtility::SetActiveCheck(bubble->gameObject(), r && r->TutorialSystem().IsClearTuto(TutoRecruit));
  });
}

void InGameRecruit::ActiveBubble() {
  if (InGameBubbleBtn* bubble = bubbleBtn.Get()) KrUtility::SetActiveCheck(bubble->gameObject(), true);
}

void InGameRecruit::OnClick() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || TutorialSystem::tutorialNoPopup) return;
  const TutorialSystem& tutorial = root->TutorialSystem();
  // A tap counts once the tutorial is cleared and also while it is running; before that it does
  // nothing.
  if (!tutorial.IsClearTuto(TutoRecruit) && !tutorial.IsActive(TutoRecruit)) return;
  root->UISystem().OpenUI<PopupRecruit>();
}

void InGameRecruit::OnDestroy() {
  if (InGameBubbleBtn* bubble = bubbleBtn.Get()) bubble->Destroy();
  bubbleBtn = nullptr;
  specialStudentDispose.Clear();
}

}  // namespace Kestrune
