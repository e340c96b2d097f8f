#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Text;
}  // namespace engine

namespace Kestrune {

// Announces a new one-time event with its name and time left; its OK button closes it. Shown in the main mode
// only.
class PopupEventOnetimeOpen : public UIBase {
  ENGINE_TYPE(PopupEventOnetimeOpen, UIBase)
  ENGINE_FIELDS(PopupEventOnetimeOpen)

 public:
  KR_UI_PATH(PopupEventOnetimeOpen);

  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> timeText;
  int themeIdx = -1;
  // Whether the event's icon flies to the HUD as the popup closes.
  bool iconFly = false;
  void Set(bool fly) { iconFly = fly; }
  void Init(bool fly) { iconFly = fly; }

  void OnShowBefore() override;
  void OnHideAfter() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::SubscriptionGroup disposables_;
};

}  // namespace Kestrune
