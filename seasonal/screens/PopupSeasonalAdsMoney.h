#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}  // namespace engine

namespace Kestrune {

class AdsButton;

// The standing gold offer, taken for an advert. Its timer holds still while the popup shows; closing it without
// the advert drops the offer and starts the cool-down again.
class PopupSeasonalAdsMoney : public UIBase {
  ENGINE_TYPE(PopupSeasonalAdsMoney, UIBase)
  ENGINE_FIELDS(PopupSeasonalAdsMoney)

 public:
  KR_UI_PATH(PopupSeasonalAdsMoney);

  engine::Ref<engine::Text> rewardText;
  engine::Ref<AdsButton> adsBtn;
  bool isReward = false;

  void OnShowBefore() override;
  void OnHideAfter() override;
  void OnClick();

 protected:
  void Awake() override;
};

}  // namespace Kestrune
