#pragma once

#include <memory>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Kestrune {

class AdsButton;
class SuddenEventData;

// The school shuttle: the students it brings, taken for an advert (the player's first shuttle is free); the
// bus sets off once the popup has gone.
class PopupEventShuttle : public UIBase {
  ENGINE_TYPE(PopupEventShuttle, UIBase)
  ENGINE_FIELDS(PopupEventShuttle)

 public:
  KR_UI_PATH(PopupEventShuttle);
  static constexpr const char* ToastKey = "str_student_recruit_toast";

  engine::Ref<engine::Text> shuttleCountText;
  engine::Ref<AdsButton> shuttleAdsBtn;
  engine::SubscriptionGroup dispose;
  std::shared_ptr<SuddenEventData> userData;
  bool isShow = false;

  void OnClickAds();
  void OnHideAfter() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace Kestrune
