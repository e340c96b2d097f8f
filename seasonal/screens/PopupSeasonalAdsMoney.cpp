/*
 * Uses isReward to tell the two ways out apart: OnClick sets it before Hide, and OnHideAfter reads
 * it to decide whether the offer was taken or turned down. IsActiveGoldSupply is switched off on
 * show and back on along either path.
 */
#include "seasonal/screens/PopupSeasonalAdsMoney.h"

#include "engine/assets/Fields.h"
#include "engine/ui/Text.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/SeasonalScreenUtil.h"
#include "shop/AdsButton.h"

namespace Kestrune {

using namespace seasonalui;

ENGINE_REGISTER_COMPONENT(PopupSeasonalAdsMoney);
ENGINE_DEFINE_FIELDS(PopupSeasonalAdsMoney) {
  fields.Add("rewardText", &PopupSeasonalAdsMoney::rewardText).Add("adsBtn", &PopupSeasonalAdsMoney::adsBtn);
}

void PopupSeasonalAdsMoney::Awake() {
  UIBase::Awake();
  engine::Ref<PopupSeasonalAdsMoney> self(this);
  if (AdsButton* ads = adsBtn.Get())
    ads->Init(
        [self] {
          if (PopupSeasonalAdsMoney* p = self.Get()) p->OnClick();
        },
        KrMaxProp::AdRewardType::SeasonalGoldSupply);
}

void PopupSeasonalAdsMoney::OnShowBefore() {
  UIBase::OnShowBefore();
  isReward = false;
  SeasonalSystem* seasonal = Seasonal();
  if (!seasonal) return;
  seasonal->IsActiveGoldSupply.SetValue(false);
  SetText(rewardText, KrUtility::CalculateMoneyToShortString(seasonal->goldSupplyReward.Value()));
}

void PopupSeasonalAdsMoney::OnClick() {
  SeasonalSystem* seasonal = Seasonal();
  if (!seasonal) return;
  // Must be set before Hide, or OnHideAfter would reset the supply time as it does for a declined
  // offer.
  isReward = true;
  // Undoes the false set on show before the reward is requested.
  seasonal->IsActiveGoldSupply.SetValue(true);
  seasonal->GetSupplyReward(SeasonalSystem::SupplyType::Gold, adsBtn ? adsBtn->transform() : nullptr);
  Hide();
}

void PopupSeasonalAdsMoney::OnHideAfter() {
  if (!isReward)
    if (SeasonalSystem* seasonal = Seasonal()) {
      seasonal->IsActiveGoldSupply.SetValue(true);
      seasonal->ResetGoldSupplyTime();
    }
  isReward = false;
  UIBase::OnHideAfter();
}

}  // namespace Kestrune
