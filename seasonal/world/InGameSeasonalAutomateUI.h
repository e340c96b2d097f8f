#pragma once

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace Kestrune {

// The automate badge over an open facility still collected by hand: its look once the facility's manager has
// reached the automate level, with a red dot while the seasonal money covers the automation.
class InGameSeasonalAutomateUI : public InGameFloatingUI {
  ENGINE_TYPE(InGameSeasonalAutomateUI, InGameFloatingUI)
  ENGINE_FIELDS(InGameSeasonalAutomateUI)

 public:
  KR_FLOATING_UI_PATH(InGameSeasonalAutomateUI);

  engine::Ref<engine::GameObject> onObj;
  engine::Ref<engine::GameObject> redDot;
  engine::Ref<engine::GameObject> offObj;
  engine::Ref<engine::Animator> anim;
  engine::SubscriptionGroup disposables;

  void Init(engine::Transform* trans, bool isAuto);
  void SetAuto(bool isAuto);
  // With `start`, the red dot follows whether the money covers manager `mid`'s auto_activate_gold.
  void SubscribeMoney(bool start, int mid);
  void PlayHide();

 protected:
  void OnDestroy() override;
};

}  // namespace Kestrune
