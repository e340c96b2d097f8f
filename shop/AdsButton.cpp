#include "shop/AdsButton.h"

#include <utility>

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(AdsButton);
ENGINE_DEFINE_FIELDS(AdsButton) {
  fields.Add("adsBtn", &AdsButton::adsBtn)
      .Add("adsText", &AdsButton::adsText)
      .Add("flicker", &AdsButton::flicker)
      .Add("noAdsBtn", &AdsButton::noAdsBtn)
      .Add("noAdsText", &AdsButton::noAdsText)
      .Add("forceNoAds", &AdsButton::forceNoAds);
}

void AdsButton::Awake() {
  engine::Ref<AdsButton> self(this);
  if (engine::Button* button = adsBtn.Get())
    button->onClick().AddListener([self] {
      if (AdsButton* ads = self.Get()) ads->OnClickAds();
    });
  if (engine::Button* button = noAdsBtn.Get())
    button->onClick().AddListener([self] {
      if (AdsButton* ads = self.Get()) ads->OnClickNoAds();
    });
}

void AdsButton::Init(std::function<void()> onClickAction, KrMaxProp::AdRewardType type) {
  ShowFlicker(false);
  OnSuccess = std::move(onClickAction);
  rewardType = type;
}

void AdsButton::ShowFlicker(bool show) { KrUtility::SetActiveCheck(flicker, show); }

void AdsButton::SetAdsText(const std::string& text) {
  if (engine::Text* label = adsText.Get()) label->SetText(text);
  if (engine::Text* label = noAdsText.Get()) label->SetText(text);
}

void AdsButton::Interactable(bool value) {
  if (engine::Button* button = adsBtn.Get()) button->SetInteractable(value);
  if (engine::Button* button = noAdsBtn.Get()) button->SetInteractable(value);
}

void AdsButton::SetNoAds(bool on) {
  GameRoot* root = GameRoot::GetInstance();
  const bool noAds = on || forceNoAds || (root && root->ShopSystem().IsNoAds());
  KrUtility::SetActiveCheck(noAdsBtn, noAds);
  KrUtility::SetActiveCheck(adsBtn, !noAds);
}

void AdsButton::OnClickAds() {
  // The actions may hide the screen holding this button; copies keep them alive while they run.
  if (std::function<void()> success = OnSuccess) success();
  if (std::function<void()> extra = OnRewardAds) extra();
}

void AdsButton::OnClickNoAds() {
  if (std::function<void()> success = OnSuccess) success();
  if (std::function<void()> extra = OnRewardNoAds) extra();
}

}  // namespace Kestrune
