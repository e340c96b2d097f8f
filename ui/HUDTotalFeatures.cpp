// The HUD's feature buttons: the teasers of contents still closed, the magic tree's and the sleeping students'.

#include <string>

#include "academy/economy/MagicTreeSystem.h"
#include "academy/economy/SleepSystem.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/FingerEffect.h"
#include "ui/HUDTotal.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {

namespace {

bool IsOpen(ContentsOpenIndex key) {
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  return contents && contents->IsOpen(key);
}

int CurStage() {
  GameRoot* root = GameRoot::GetInstance();
  return root && root->UserData().mainData ? root->UserData().mainData->CurStageIdx : 0;
}

void Toast(const std::string& key) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  root->UISystem().OpenUI<PopupToastmessageSimple>([key](PopupToastmessageSimple* toast) {
    if (toast) toast->ShowKey(key);
  });
}

PanAndZoom* ModeCamera() {
  GameRoot* root = GameRoot::GetInstance();
  InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  return mode ? mode->IngameCamera() : nullptr;
}

void OnClick(const engine::Ref<engine::Button>& button, engine::Ref<HUDTotal> self, void (HUDTotal::*action)()) {
  if (engine::Button* b = button.Get())
    b->onClick().AddListener([self, action] {
      if (HUDTotal* hud = self.Get()) (hud->*action)();
    });
}

}  // namespace

// ---- Gates

void HUDTotal::ClearContentsOpen(ContentsOpenIndex index) {
  if (auto it = contentsOpenDisposeDict.find(index); it != contentsOpenDisposeDict.end()) it->second.Clear();
}

engine::SubscriptionGroup& HUDTotal::GetContentOpenDispose(ContentsOpenIndex index) {
  return contentsOpenDisposeDict[index];
}

// ---- Set-up

void HUDTotal::BindFeatureButtons() {
  engine::Ref<HUDTotal> self(this);
  OnClick(seasonalTeasingBtn, self, &HUDTotal::OnClickSeasonalTeasing);
  OnClick(miniGameTeasingBtn, self, &HUDTotal::OnClickMiniGameTeasing);
  OnClick(magicTreeBtn, self, &HUDTotal::OnClickMagicTree);
  OnClick(sleepNaviBtn, self, &HUDTotal::OnClickNaviBtn);
  CheckSeasonalTeasingBtn();
  CheckMiniGameTeasingBtn();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  root->SleepSystem()
      .sleepSlotList.ObserveCountChanged()
      .Subscribe([self](const int&) {
        if (HUDTotal* hud = self.Get()) hud->OnChangeSleepCount();
      })
      .AddTo(disposables);
  OnChangeSleepCount();
  magicTreeDispose.Clear();
  root->MagicTreeSystem()
      .IsOn.AsObservable()
      .Subscribe([self](const bool& on) {
        if (HUDTotal* hud = self.Get()) KrUtility::SetActiveCheck(hud->magicTreeBtn, on);
      })
      .AddTo(magicTreeDispose);
}

// ---- Teasers

void HUDTotal::CheckSeasonalTeasingBtn() {
  ClearContentsOpen(ContentsOpenIndex::SeasonalTeasing);
  const bool seasonal = IsOpen(ContentsOpenIndex::Seasonal);
  const bool teasing = IsOpen(ContentsOpenIndex::SeasonalTeasing);
  KrUtility::SetActiveCheck(seasonalTeasingBtn, !seasonal && teasing);
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  if (seasonal || teasing || !contents) return;
  engine::Ref<HUDTotal> self(this);
  contents->Subscribe(
      ContentsOpenIndex::SeasonalTeasing,
      [self] {
        if (HUDTotal* hud = self.Get()) hud->CheckSeasonalTeasingBtn();
      },
      &GetContentOpenDispose(ContentsOpenIndex::SeasonalTeasing));
}

void HUDTotal::CheckMiniGameTeasingBtn() {
  ClearContentsOpen(ContentsOpenIndex::MiniGameTeasing);
  const bool minigame = IsOpen(ContentsOpenIndex::MiniGameOpen);
  const bool teasing = IsOpen(ContentsOpenIndex::MiniGameTeasing);
  KrUtility::SetActiveCheck(miniGameTeasingBtn, !minigame && teasing);
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  if (minigame || teasing || !contents) return;
  engine::Ref<HUDTotal> self(this);
  contents->Subscribe(
      ContentsOpenIndex::MiniGameTeasing,
      [self] {
        if (HUDTotal* hud = self.Get()) hud->CheckMiniGameTeasingBtn();
      },
      &GetContentOpenDispose(ContentsOpenIndex::MiniGameTeasing));
}

void HUDTotal::OnClickSeasonalTeasing() {
  Toast(CurStage() < 3 ? "str_stage3_unlock_toast" : "str_seasonal_lock_require_toast");
}

void HUDTotal::OnClickMiniGameTeasing() {
  Toast(CurStage() == 1 ? "str_stage2_unlock_toast" : "str_minigame_lock_require_toast");
}

// ---- The magic tree

void HUDTotal::OnClickMagicTree() {
  GameRoot* root = GameRoot::GetInstance();
  engine::Transform* tree = root ? root->MagicTreeSystem().IngameTreeTrans.Get() : nullptr;
  if (!tree) return;
  if (PanAndZoom* camera = ModeCamera())
    camera->FocusPosition(tree->position(), Config::BasicZoom, true, engine::Ease::OutQuint, -1);
  root->EffectSystem().MultiPlay<FingerEffect>(
      tree->position(),
      [](FingerEffect* finger) {
        if (finger) finger->IsWorldSpace(true);
      },
      tree);
}

// ---- Sleeping students

void HUDTotal::OnChangeSleepCount() {
  GameRoot* root = GameRoot::GetInstance();
  const int count = root ? static_cast<int>(root->SleepSystem().sleepSlotList.Count()) : 0;
  KrUtility::SetActiveCheck(sleepNaviBtn, count > 0);
  if (engine::Text* text = sleepNaviCountText.Get()) text->SetText(std::to_string(count));
}

void HUDTotal::OnClickNaviBtn() {
  GameRoot* root = GameRoot::GetInstance();
  engine::RectTransform* last = root ? root->SleepSystem().GetLastSleepRt() : nullptr;
  PanAndZoom* camera = ModeCamera();
  if (!last || !camera) return;
  camera->FocusPosition(last->position(), camera->ZoomSize(), true, engine::Ease::OutQuint, -1);
}

}  // namespace Kestrune
