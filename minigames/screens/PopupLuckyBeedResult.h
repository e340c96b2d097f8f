#pragma once

#include <string>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class AdsButton;
class ItemCurrencyGroup;

// The end of a lucky-bead pick that ended the run's progress: the last round won (collect the bank) or a pick
// failed (give the bank up, or continue once by advert).
class PopupLuckyBeedResult : public UIBase {
  ENGINE_TYPE(PopupLuckyBeedResult, UIBase)
  ENGINE_FIELDS(PopupLuckyBeedResult)

 public:
  KR_UI_PATH(PopupLuckyBeedResult);

  engine::Ref<ItemCurrencyGroup> rewardGroup;
  engine::Ref<engine::Text> rewardText;
  engine::Ref<engine::Button> giveupBtn;
  engine::Ref<engine::Button> getBtn;
  engine::Ref<AdsButton> adsBtn;
  engine::Ref<engine::GameObject> continueObj;
  bool isSuccess = false;
  std::string successAniName = "Success";
  std::string failAniName = "Fail";
  engine::SubscriptionGroup disposables;

  void Init(bool success);
  void GiveUp();
  void GetAll();
  // The continue advert paid.
  void OnClickAds();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnHideAfter() override;
};

}  // namespace Kestrune
