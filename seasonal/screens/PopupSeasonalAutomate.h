#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemSeasonalManager;
class ItemShopSeasonalPackage;

// Automating a facility: below the manager level it asks for, a shortcut to the manager's level-up; from that
// level on, its price in seasonal money and the purchase.
class PopupSeasonalAutomate : public UIBase {
  ENGINE_TYPE(PopupSeasonalAutomate, UIBase)
  ENGINE_FIELDS(PopupSeasonalAutomate)

 public:
  KR_UI_PATH(PopupSeasonalAutomate);

  engine::Ref<engine::Text> conditionText;
  engine::Ref<engine::Button> shortCutBtn;
  engine::Ref<engine::Button> automateBtn;
  engine::Ref<engine::Button> automateDisableBtn;
  engine::Ref<engine::Text> automateMoneyText;
  engine::Ref<ItemSeasonalManager> manager;
  engine::Ref<engine::GameObject> conditionCheck;
  engine::Ref<ItemShopSeasonalPackage> itemPackage;
  engine::SubscriptionGroup dispose;
  engine::BigInteger price{0};
  // The manager shown and the facility it would automate.
  int managerIdx = -1;
  int facilityIdx = -1;
  // The level the shortcut asks the manager popup to reach; -1 when the condition is met.
  int managerLevel = -1;

  void Set(int mid, int fid);
  void OnChangeMoney(const engine::BigInteger& money);
  void OnClickShortCut();
  void OnClickAutomate();

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace Kestrune
