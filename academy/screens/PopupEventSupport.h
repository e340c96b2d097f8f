#pragma once

#include <memory>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class AdsButton;
class SuddenEventData;
class Sudden_EventData;

// The support delivery: one of money (raised by an advert), gems (a few a day) or potions (once the managers
// are open), taken once; the event ends with it.
class PopupEventSupport : public UIBase {
  ENGINE_TYPE(PopupEventSupport, UIBase)
  ENGINE_FIELDS(PopupEventSupport)

 public:
  KR_UI_PATH(PopupEventSupport);
  static constexpr const char* AcceptKey = "str_accept";
  static constexpr float FlySeconds = 0.5f;

  engine::Ref<engine::Button> moneyBtn;
  engine::Ref<engine::Text> rewardMoneyText;
  engine::Ref<AdsButton> moneyAdsBtn;
  engine::Ref<engine::GameObject> gemRoot;
  engine::Ref<AdsButton> gemBtn;
  engine::Ref<engine::Text> rewardGemText;
  engine::Ref<engine::GameObject> potionRoot;
  engine::Ref<AdsButton> potionBtn;
  engine::Ref<engine::Text> rewardPotionText;
  engine::Ref<engine::GameObject> particleNoPotion;
  engine::Ref<engine::GameObject> particleYesPotion;
  engine::SubscriptionGroup dispose;
  std::shared_ptr<SuddenEventData> userData;
  int moneyIdx = -1;
  int gemIdx = -1;
  int potionIdx = -1;
  int adsMultipleValue = 100;

  void OnClickMoney();
  void OnClickDoubleMoney();
  void OnClickGem();
  void OnClickPotion();
  void RewardAfter();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The money reward with the support ability.
  engine::BigInteger Money() const;
  // Grants `value` of the reward at `idx` from `from`; false when the record or that reward is missing.
  bool Grant(int idx, const engine::BigInteger* value, const engine::Component* from);
  bool rewarded_ = false;
};

}  // namespace Kestrune
