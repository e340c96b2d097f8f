#include "ui/HUDTotal.h"

#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "progression/ToastMessageMission.h"
#include "shop/PageShop.h"
#include "ui/HUDBottom.h"
#include "ui/HUDMaterial.h"
#include "ui/HudPiggyBankButton.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HUDTotal);
ENGINE_DEFINE_FIELDS(HUDTotal) {
  fields.Add("touchBlock", &HUDTotal::touchBlock)
      .Add("HUDMaterial", &HUDTotal::HUDMaterial)
      .Add("HUDBottom", &HUDTotal::HUDBottom)
      .Add("segmentText", &HUDTotal::segmentText)
      .Add("LeftRoot", &HUDTotal::LeftRoot)
      .Add("RightRoot", &HUDTotal::RightRoot)
      .Add("missionToastParent", &HUDTotal::missionToastParent)
      .Add("oneTimeEventBtn", &HUDTotal::oneTimeEventBtn)
      .Add("seasonalBtn", &HUDTotal::seasonalBtn)
      .Add("miniGameBtn", &HUDTotal::miniGameBtn)
      .Add("piggyBtn", &HUDTotal::piggyBtn)
      .Add("stageBtn", &HUDTotal::stageBtn);
}

namespace {
UISystem* Screens() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->UISystem() : nullptr;
}
engine::Transform* TransformOf(const engine::Ref<engine::Button>& button) {
  engine::Button* b = button.Get();
  return b ? b->transform() : nullptr;
}
}  // namespace

HUDTotal::HUDTotal() { uiType = UIBaseType::Page; }

void HUDTotal::Awake() {
  UIBase::Awake();
  Clear();
  KrUtility::SetActiveCheck(segmentText, false);
  if (UISystem* ui = Screens()) ui->AddLocalizeRefresh(this);
  // The feature and package buttons are bound here, in their order, as they come.
  LoadMissionToast();
  if (Kestrune::HUDMaterial* bar = HUDMaterial.Get()) bar->Binding();
  RefreshText();
  SetTouchBlock(false);
  CheckStageBtn();
}

void HUDTotal::CheckStageBtn() {
  engine::Button* button = stageBtn.Get();
  if (!button) return;
  engine::SubscriptionGroup& wait = contentsOpenDisposeDict[ContentsOpenIndex::MoveStage];
  wait.Clear();
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  const bool open = contents && contents->IsOpen(ContentsOpenIndex::MoveStage);
  button->gameObject()->SetActive(open);
  if (!open && contents) {
    engine::Ref<HUDTotal> self(this);
    contents->Subscribe(
        ContentsOpenIndex::MoveStage,
        [self] {
          if (HUDTotal* hud = self.Get()) hud->CheckStageBtn();
        },
        &wait);
  }
}

void HUDTotal::OnDestroy() {
  if (Kestrune::HUDMaterial* bar = HUDMaterial.Get()) bar->Unbinding();
  if (UISystem* ui = Screens()) ui->RemoveLocalizeRefresh(this);
  Clear();
  // A toast that never moved under the page would outlive it.
  if (ToastMessageMission* toast = missionUi.Get(); toast && !toast->transform()->IsChildOf(transform()))
    engine::AssetStore::ReleaseOrDestroy(toast->gameObject());
  UIBase::OnDestroy();
}

void HUDTotal::LoadMissionToast() {
  engine::Ref<HUDTotal> self(this);
  engine::AssetStore::InstantiateAsync(MissionToastKey).Completed([self](const engine::InstantiateOperation& op) {
    engine::GameObject* instance = op.Result();
    // A failed load was logged by the store with its key; the toast calls then do nothing.
    if (!instance) return;
    HUDTotal* hud = self.Get();
    auto* toast = instance->GetComponent<ToastMessageMission>();
    if (!hud || !toast) {
      if (hud) engine::Log::Warning("HUDTotal: \"{}\" has no ToastMessageMission", MissionToastKey);
      engine::AssetStore::ReleaseOrDestroy(instance);
      return;
    }
    hud->missionUi = toast;
    toast->Init(nullptr, hud->missionToastParent.Get());
  });
}

void HUDTotal::ScreenAction(bool value) {
  for (const auto& object : LeftRoot) KrUtility::SetActiveCheck(object, value);
  for (const auto& object : RightRoot) KrUtility::SetActiveCheck(object, value);
  screenAction = value;
}

// Layers sort before orders, so the lift moves the canvas to the top layer: order 20000 on the page layer would
// still draw under every popup.
void HUDTotal::ScreenTopOn(bool value) {
  auto* canvas = GetComponent<engine::Canvas>();
  if (!canvas) return;
  canvas->SetSortingLayerName(value ? UISystem::STR_SORTINGLAYER_TOP : UISystem::STR_SORTINGLAYER_PAGE);
  canvas->SetSortingOrder(value ? TopOnSortingOrder : RestSortingOrder);
}

bool HUDTotal::IsScreenTopOn() const {
  auto* canvas = GetComponent<engine::Canvas>();
  return canvas && canvas->sortingOrder() == TopOnSortingOrder;
}

void HUDTotal::RefreshText() {
  // The package and seasonal buttons' texts come with those buttons.
}

void HUDTotal::SetTouchBlock(bool value) { KrUtility::SetActiveCheck(touchBlock, value); }

void HUDTotal::Clear() {
  disposables.Clear();
  suddenEvtDispose.Clear();
  magicTreeDispose.Clear();
  oneTimeEventDispose.Clear();
  miniGameDispose.Clear();
  if (HudPiggyBankButton* piggy = piggyBtn.Get()) piggy->Clear();
  seasonalTimeDispose.Clear();
  for (auto& [index, group] : contentsOpenDisposeDict) group.Clear();
  contentsOpenDisposeDict.clear();
}

engine::Vector3 HUDTotal::GetHUDWorldPos(int currency) const {
  switch (static_cast<Config::CurrencyID>(currency)) {
    case Config::CurrencyID::Money:
    case Config::CurrencyID::Cash:
    case Config::CurrencyID::FamePoint: {
      const Kestrune::HUDMaterial* bar = HUDMaterial.Get();
      return bar ? bar->GetCurrencyPos(currency) : engine::Vector3{};
    }
    case Config::CurrencyID::MagicStone:
    case Config::CurrencyID::Potion: {
      UISystem* ui = Screens();
      if (PageShop* shop = ui ? ui->GetUI<PageShop>() : nullptr; shop && shop->gameObject()->activeInHierarchy())
        return shop->GetCurrencyPos(currency);
      const Kestrune::HUDBottom* bottom = HUDBottom.Get();
      return bottom ? bottom->GetCurrencyPos(currency) : engine::Vector3{};
    }
    case Config::CurrencyID::OneTimePoint: {
      const engine::Transform* button = TransformOf(oneTimeEventBtn);
      return button ? button->position() : engine::Vector3{};
    }
    default: return {};
  }
}

engine::Transform* HUDTotal::GetOneTimeBtnTrans() const { return TransformOf(oneTimeEventBtn); }
engine::Transform* HUDTotal::GetSeasonalBtnTrans() const { return TransformOf(seasonalBtn); }
engine::Transform* HUDTotal::GetMiniGameBtnTrans() const { return TransformOf(miniGameBtn); }

void HUDTotal::OpenMissionUI(const Mission_DataData* row, engine::Transform* parent) {
  ToastMessageMission* toast = missionUi.Get();
  if (!toast) return;
  if (!row) {
    CloseMissionUI();
    return;
  }
  toast->Init(row, parent ? parent : missionToastParent.Get());
}

void HUDTotal::CloseMissionUI() {
  ToastMessageMission* toast = missionUi.Get();
  engine::Transform* parent = missionToastParent.Get();
  if (toast && parent) toast->Hide(parent);
}

}  // namespace Kestrune
