/*
 * Points the player to the next room that money can open, using a panel that slides in and out.
 * CheckRoom closes the panel and queues one SearchRoom for the next frame; the search sets
 * targetUI and hands over to CheckCurrency. That method compares the missing money with the income
 * limit and lets Open choose the look, the slide and the hide timer. Money changes enter at
 * CheckCurrency, while fame and room events enter at CheckRoom. nowMoneyEnough and lastTargetIndex
 * carry over between passes, so that reaching the price is announced once per target.
 */
#include "ui/HudGoldNavi.h"

#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/tables/StudentTables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HudGoldNavi);
ENGINE_DEFINE_FIELDS(HudGoldNavi) {
  fields.Add("reqObj", &HudGoldNavi::reqObj)
      .Add("nameText", &HudGoldNavi::nameText)
      .Add("moneyText", &HudGoldNavi::moneyText)
      .Add("enoughObj", &HudGoldNavi::enoughObj)
      .Add("rect", &HudGoldNavi::rect);
}

namespace {

bool InSeasonal(const GameRoot* root) { return root && root->CurGameType == GameType::Seasonal; }

// Null until the user's main data and its stage exist; the callers test for it.
StageData* MainStage(GameRoot* root) {
  return root && root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
}

// A bubble without table data gets {-1, -1}, the same value lastTargetIndex starts with and is
// reset to.
std::pair<int, int> KeyOf(const InGameOpenClassUI& bubble) {
  return bubble.td ? std::pair{bubble.td->type(), bubble.td->type_index()} : std::pair{-1, -1};
}

}  // namespace

// ---- Life cycle

void HudGoldNavi::Awake() {
  // Without an assigned rect the object's own transform is used. The panel is then put at its
  // closed position at once, with no slide.
  if (!rect) rect = dynamic_cast<engine::RectTransform*>(transform());
  engine::Ref<HudGoldNavi> self(this);
  if (auto* button = gameObject()->GetComponent<engine::Button>())
    button->onClick().AddListener([self] {
      if (HudGoldNavi* navi = self.Get()) navi->OnClick();
    });
  HideLooks();
  if (engine::RectTransform* r = rect.Get()) r->SetAnchoredPosition({CloseX, 0});
}

void HudGoldNavi::OnEnable() { HideLooks(); }

void HudGoldNavi::Start() { FirstRun(); }

void HudGoldNavi::OnDestroy() { Clear(); }

void HudGoldNavi::Clear() {
  if (GameRoot* root = GameRoot::GetInstance(); root && inLanguageList_) root->UISystem().RemoveLocalizeRefresh(this);
  inLanguageList_ = false;
  stageEvents_.Clear();
  openDispose.Clear();
  currencyDispose.Clear();
  checkRoomDispose.Clear();
  hideDispose.Clear();
  // The next-frame callback that resets this flag has just been dropped. Left true, it would make
  // every later CheckRoom return at once.
  pendingCheckRoom = false;
}

void HudGoldNavi::FirstRun() {
  // This method runs from Start and again when the content opens, so earlier subscriptions are
  // removed first to keep them from doubling.
  Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root || InSeasonal(root)) return;
  ContentsOpenSystem& contents = root->ContentsOpenSystem();
  const bool open = contents.IsOpen(ContentsOpenIndex::GoldNavi);
  gameObject()->SetActive(open);
  if (!open) {
    engine::Ref<HudGoldNavi> self(this);
    contents.Subscribe(
        ContentsOpenIndex::GoldNavi,
        [self] {
          if (HudGoldNavi* navi = self.Get()) navi->FirstRun();
        },
        &openDispose);
    return;
  }
  engine::Ref<HudGoldNavi> self(this);
  if (StageData* stage = MainStage(root)) {
    stage->Money.AsObservable()
        .Subscribe([self](const engine::BigInteger&) {
          if (HudGoldNavi* navi = self.Get()) navi->CheckCurrency();
        })
        .AddTo(currencyDispose);
    stage->FamePoint.AsObservable()
        .Subscribe([self](const int&) {
          if (HudGoldNavi* navi = self.Get()) navi->CheckRoom();
        })
        .AddTo(currencyDispose);
  }
  StageSupportManager& economy = root->StageSupportManager();
  economy.OpenFacilityEvent.AsObservable()
      .Subscribe([self](const engine::Unit&) {
        if (HudGoldNavi* navi = self.Get()) {
          // Forgets the last target, so the next search treats the bubble it finds as new and
          // resets nowMoneyEnough.
          navi->lastTargetIndex = {-1, -1};
          navi->CheckRoom();
        }
      })
      .AddTo(stageEvents_);
  economy.OpenBubbleLoadedEvent.AsObservable()
      .Subscribe([self](const engine::Unit&) {
        if (HudGoldNavi* navi = self.Get()) navi->CheckRoom();
      })
      .AddTo(stageEvents_);
  root->UISystem().AddLocalizeRefresh(this);
  inLanguageList_ = true;
  CheckRoom();
}

// ---- The room

InGameAcademyStage* HudGoldNavi::Stage() const {
  GameRoot* root = GameRoot::GetInstance();
  const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  return academy ? academy->stage.Get() : nullptr;
}

void HudGoldNavi::CheckRoom() {
  // Every trigger of a frame comes down to one search in the next.
  if (pendingCheckRoom) return;
  // Also blocks CheckCurrency until the search has run, so a money change in between cannot reopen
  // the panel for the old target.
  pendingCheckRoom = true;
  checkRoomDispose.Clear();
  Close();
  engine::Ref<HudGoldNavi> self(this);
  engine::FrameTimers::NextFrame()
      .Subscribe([self](const engine::Unit&) {
        HudGoldNavi* navi = self.Get();
        if (!navi) return;
        // The game type may have changed since the request, so it is tested again; Clear then ends
        // all the subscriptions.
        if (InSeasonal(GameRoot::GetInstance())) return navi->Clear();
        navi->pendingCheckRoom = false;
        navi->SearchRoom();
      })
      .AddTo(checkRoomDispose);
}

void HudGoldNavi::SearchRoom() {
  InGameAcademyStage* stage = Stage();
  if (!stage) return Close();
  InGameOpenClassUI* bubble = stage->FindActiveOpenBubble();
  // A different room starts as not affordable. Open then sees a fresh change if the money already
  // suffices, and slides in with a new hide timer. For the same room the flag is kept.
  if (bubble && KeyOf(*bubble) != lastTargetIndex) {
    nowMoneyEnough = false;
    lastTargetIndex = KeyOf(*bubble);
  }
  // Must be set before CheckCurrency, which reads the target from this field.
  targetUI = bubble;
  const StageData* data = MainStage(GameRoot::GetInstance());
  // Fame is a separate gate: with needFame 50, a stage at 49 shows nothing however much money it
  // has.
  if (bubble && data && data->FamePoint.Value() >= bubble->needFame) {
    CheckCurrency();
    RefreshText();
  } else {
    targetUI = nullptr;
    Close();
  }
}

// ---- The money

void HudGoldNavi::CheckCurrency() {
  if (pendingCheckRoom) return;
  const InGameOpenClassUI* target = targetUI.Get();
  const StageData* stage = MainStage(GameRoot::GetInstance());
  if (!target || !stage) {
    HideLooks();
    isOpen = false;
    return;
  }
  // Negative when there is more money than needed: a price of 800 with 1000 in hand gives -200,
  // which counts as enough.
  const engine::BigInteger remaining = target->needMoney - stage->Money.Value();
  // With an academy reward of 100 the limit is 500: a remainder of 500 still shows, 501 hides.
  if (remaining > ProjectUtility::GetAcademyReward() * engine::BigInteger(NearIncomeFactor)) {
    HideLooks();
    isOpen = false;
    return;
  }
  if (engine::Text* text = moneyText.Get()) text->SetText(KrUtility::CalculateMoneyToString(remaining));
  RefreshText();
  const bool enough = remaining <= engine::BigInteger(0);
  // Open needs the previous flag beside the new one, so the field is updated only afterwards.
  Open(nowMoneyEnough, enough);
  nowMoneyEnough = enough;
}

void HudGoldNavi::Open(bool wasEnough, bool isEnough) {
  KrUtility::SetActiveCheck(reqObj.Get(), !isEnough);
  KrUtility::SetActiveCheck(enoughObj.Get(), isEnough);
  // Further income after the price is reached neither restarts the timer nor brings back a panel
  // that has timed out.
  if (wasEnough && isEnough) return;
  // The money has dropped below the price again, so the panel must no longer time out.
  if (wasEnough) hideDispose.Clear();
  if (!wasEnough && isEnough) {
    openTime = engine::Time::time();
    StartHideTimer();
  }
  if (!isOpen) {
    isOpen = true;
    Slide(OpenX);
  }
}

void HudGoldNavi::StartHideTimer() {
  hideDispose.Clear();
  engine::Ref<HudGoldNavi> self(this);
  engine::FrameTimers::Interval(HideCheckSeconds)
      .Subscribe([self](const int64_t&) {
        HudGoldNavi* navi = self.Get();
        if (!navi) return;
        // The target vanished while the timer ran; CheckRoom closes the panel, which also stops
        // this timer, and looks for another room.
        if (!navi->targetUI) return navi->CheckRoom();
        // The first timed close waits 5 seconds, later ones 2. If openTime is 20, the first check
        // at or after 25 closes the panel.
        if (engine::Time::time() - navi->openTime >= navi->closingTime) {
          navi->closingTime = 2;
          navi->Close();
        }
      })
      .AddTo(hideDispose);
}

// ---- The panel

void HudGoldNavi::Close() {
  // The timer stops even when the panel is already out; the test below only keeps the slide from
  // being started again.
  hideDispose.Clear();
  if (!isOpen) return;
  isOpen = false;
  Slide(CloseX);
}

void HudGoldNavi::Slide(float x) {
  // Ends a slide still under way, so two tweens never pull the panel to different positions.
  fadeTween.Kill();
  fadeTween = engine::TweenLocalMoveX(transform(), x, SlideSeconds);
  fadeTween.SetEase(engine::Ease::InSine);
}

void HudGoldNavi::HideLooks() {
  KrUtility::SetActiveCheck(reqObj.Get(), false);
  KrUtility::SetActiveCheck(enoughObj.Get(), false);
}

void HudGoldNavi::RefreshText() {
  if (const InGameOpenClassUI* target = targetUI.Get())
    if (engine::Text* text = nameText.Get()) text->SetText(target->GetNameText());
}

void HudGoldNavi::OnClick() {
  InGameOpenClassUI* target = targetUI.Get();
  // A tap with no target asks for a new search instead of moving the camera.
  if (!target) return CheckRoom();
  InGameAcademyStage* stage = Stage();
  GameRoot* root = GameRoot::GetInstance();
  if (!stage || !root) return;
  const auto [type, index] = KeyOf(*target);
  engine::Transform* focus = stage->GetRoomFocusTrans(type, index);
  InGameMode* mode = root->InGameSystem().CurInGame.Get();
  PanAndZoom* camera = mode ? mode->IngameCamera() : nullptr;
  if (focus && camera) camera->FocusPosition(focus->position(), Config::BasicZoom, false, engine::Ease::OutQuint, -1);
}

}  // namespace Kestrune
