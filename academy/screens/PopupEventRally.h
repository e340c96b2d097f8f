#pragma once

#include <memory>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

class SuddenEventData;
class Sudden_EventData;

// The fame rally: offered, the player's fame, the target range, the two rewards and the priced start button
// with the offer's time bar; accepted, the same with the rally's time left. It hides when the event ends or the
// rally's time is up.
class PopupEventRally : public UIBase {
  ENGINE_TYPE(PopupEventRally, UIBase)
  ENGINE_FIELDS(PopupEventRally)

 public:
  KR_UI_PATH(PopupEventRally);
  static constexpr const char* IdleState = "Idle";
  static constexpr const char* ChangeState = "Change";
  static constexpr const char* AfterState = "After";
  static constexpr const char* TimeKey = "str_unexpected_event_desc_03";

  engine::Ref<engine::Text> myFameText;
  engine::Ref<engine::Text> targetFameText;
  engine::Ref<engine::Text> moneyMinText;
  engine::Ref<engine::Text> moneyMaxText;
  engine::Ref<engine::Button> startBtn;
  engine::Ref<engine::Button> startDisableBtn;
  engine::Ref<engine::Text> startBtnText;
  engine::Ref<engine::GameObject> progressObj;
  engine::Ref<engine::Text> progressTimeText;
  engine::Ref<engine::Animator> btnAnim;
  engine::Ref<engine::Slider> timeSlider;
  engine::Ref<engine::Text> timeSliderText;
  engine::SubscriptionGroup dispose;
  std::shared_ptr<SuddenEventData> userData;
  const Sudden_EventData* td = nullptr;
  engine::BigInteger rewardMin{0};
  engine::BigInteger rewardMax{0};
  engine::BigInteger entryFee{0};
  int targetFameMin = 0;
  int targetFameMax = 0;
  bool changeAni = false;

  void Init();
  void InitWait();
  void InitAccept();
  void OnClickStart();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace Kestrune
