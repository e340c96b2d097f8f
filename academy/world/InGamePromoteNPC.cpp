/*
 * Loads a help bubble, decides whether it is visible and counts how often the help is opened.
 * Start requests the bubble and calls ActiveBubble when it arrives; ActiveBubble either waits for
 * the tutorial or compares the stored count with the limit, and OnClick raises that count and has
 * the bubble checked again.
 */
#include "academy/world/InGamePromoteNPC.h"

#include "academy/screens/PopupHelpinfoExam.h"
#include "academy/world/InGameBubbleBtn.h"
#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/GameRoot.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGamePromoteNPC);
ENGINE_DEFINE_FIELDS(InGamePromoteNPC) { fields.Add("bubbleTrans", &InGamePromoteNPC::bubbleTrans); }

void InGamePromoteNPC::Start() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<InGamePromoteNPC> self(this);
  root->UISystem().LoadFloatingUI<InGameBubbleBtn>([self](InGameBubbleBtn* bubble) {
    InGamePromoteNPC* guide = self.Get();
    // The bubble may arrive after the guide is gone; nobody would then hold it, so it is destroyed
    // at once.
    if (!guide) return bubble->Destroy();
    guide->bubbleBtn = bubble;
    bubble->InitPromoteGuide(guide->bubbleTrans.Get());
    bubble->clickAction = [self] {
      if (InGamePromoteNPC* g = self.Get()) g->OnClick();
    };
    // Hidden first, because ActiveBubble returns without touching the bubble while the tutorial is
    // not cleared.
    KrUtility::SetActiveCheck(bubble->gameObject(), false);
    guide->ActiveBubble();
  });
}

void InGamePromoteNPC::ActiveBubble() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (disposables) disposables->Clear();
  if (!root->TutorialSystem().IsClearTuto(TutoPromote)) {
    if (!disposables) disposables = std::make_unique<engine::SubscriptionGroup>();
    engine::Ref<InGamePromoteNPC> self(this);
    root->UserData()
        .Tutorial.ObserveAdd()
        .Subscribe([self](const auto&) {
          InGamePromoteNPC* guide = self.Get();
          GameRoot* r = GameRoot::GetInstance();
          if (!guide || !r || !r->TutorialSystem().IsClearTuto(TutoPromote)) return;
          // The group is dropped after the call, not by it: this subscription is still running.
          guide->ActiveBubble();
          if (guide->disposables) guide->disposables->Clear();
        })
        .AddTo(*disposables);
    return;
  }
  const int count = root->UserData().GetRecordCount(Config::RecordCountKeys::OpenExamHelpInfo);
  // Counts 0, 1 and 2 show the bubble; 3 hides it.
  if (InGameBubbleBtn* bubble = bubbleBtn.Get())
    KrUtility::SetActiveCheck(bubble->gameObject(), count < MaxHelpOpenCount);
}

void InGamePromoteNPC::OnClick() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || TutorialSystem::tutorialNoPopup) return;
  const TutorialSystem& tutorial = root->TutorialSystem();
  if (!tutorial.IsClearTuto(TutoAddClass) && !tutorial.IsActive(TutoAddClass)) return;
  // Counted before the popup opens, so the ActiveBubble call in the callback reads the new value:
  // the third tap makes it 3 and the bubble goes away.
  root->UserData().AddRecordCount(Config::RecordCountKeys::OpenExamHelpInfo, 1);
  engine::Ref<InGamePromoteNPC> self(this);
  root->UISystem().OpenUI<PopupHelpinfoExam>([self](PopupHelpinfoExam*) {
    if (InGamePromoteNPC* guide = self.Get()) guide->ActiveBubble();
  });
}

void InGamePromoteNPC::OnDestroy() {
  // The bubble is a separate object that would outlast the guide, so it is destroyed here.
  if (InGameBubbleBtn* bubble = bubbleBtn.Get()) bubble->Destroy();
  bubbleBtn = nullptr;
  if (disposables) disposables->Clear();
  disposables.reset();
}

}  // namespace Kestrune
