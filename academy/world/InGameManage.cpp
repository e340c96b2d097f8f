/*
 * Awake loads a bubble button, anchors it at bubbleTrans, routes its tap to OnClick and shows it
 * only if the tutorial is cleared. The desk owns the bubble: OnDestroy destroys it, and one that
 * arrives after the desk is gone is destroyed on arrival.
 */
#include "academy/world/InGameManage.h"

#include "academy/screens/PopupManage.h"
#include "academy/world/InGameBubbleBtn.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/GameRoot.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

ENGINE_DEFINE_FIELDS(InGameManage) { fields.Add("bubbleTrans", &InGameManage::bubbleTrans); }

void InGameManage::Awake() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<InGameManage> self(this);
  root->UISystem().LoadFloatingUI<InGameBubbleBtn>([self](InGameBubbleBtn* bubble) {
    InGameManage* manage = self.Get();
    if (!manage) return bubble->Destroy();
    manage->bubbleBtn = bubble;
    bubble->InitManage(manage->bubbleTrans.Get());
    bubble->clickAction = [self] {
      if (InGameManage* m = self.Get()) m->OnClick();
    };
    const GameRoot* r = GameRoot::GetInstance();
    KrUtility::SetActiveCheck(bubble->gameObject(), r && r->TutorialSystem().IsClearTuto(TutoManage));
  });
}

void InGameManage::OnDestroy() {
  if (InGameBubbleBtn* bubble = bubbleBtn.Get()) bubble->Destroy();
  bubbleBtn = nullptr;
}

void InGameManage::ActiveBubble() {
  // Does nothing while the bubble is still loading; the load callback then reads the tutorial's
  // state itself.
  if (InGameBubbleBtn* bubble = bubbleBtn.Get()) KrUtility::SetActiveCheck(bubble->gameObject(), true);
}

void InGameManage::OnClick() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || TutorialSystem::tutorialNoPopup) return;
  const TutorialSystem& tutorial = root->TutorialSystem();
  // A tap also counts while the tutorial is still running, not only once it is cleared.
  if (!tutorial.IsClearTuto(TutoManage) && !tutorial.IsActive(TutoManage)) return;
  root->UISystem().OpenUI<PopupManage>();
}

}  // namespace Kestrune
