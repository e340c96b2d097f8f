#pragma once

#include <vector>

#include "core/config/Config.h"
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

class ItemCardTotal;
class Package_DataData;
class Shop_DataData;

// The timed new-starter offer (33): its first reward apart as the special card, the others below, the time left
// with a hurry mark in its second half, and its price. The store's "package" grant grants a purchase; the popup
// then plays the reward effect without granting and closes. Once closed unbought, the HUD's new-starter button
// is revealed once by a flying icon.
class PopupPackageIAANewStarter : public UIBase {
  ENGINE_TYPE(PopupPackageIAANewStarter, UIBase)
  ENGINE_FIELDS(PopupPackageIAANewStarter)

 public:
  KR_UI_PATH(PopupPackageIAANewStarter);

  std::vector<engine::Ref<ItemCardTotal>> specialRewardList;
  std::vector<engine::Ref<ItemCardTotal>> normalRewardList;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::GameObject> hurryObj;
  engine::Ref<engine::Button> buyBtn;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Text> originPriceText;
  engine::Ref<engine::Text> discountText;
  const Package_DataData* packTd = nullptr;
  const Shop_DataData* shopTd = nullptr;
  int location = -1;
  engine::SubscriptionGroup disposables;
  std::vector<Config::RewardInfo> totalRewardList;
  std::vector<Config::RewardInfo> rewardList1;
  std::vector<Config::RewardInfo> rewardList2;
  int packageIdx = 33;

  void Init(int openLocation);
  void OnClickBuy();
  void SetRewardList(std::vector<engine::Ref<ItemCardTotal>>& cards, const std::vector<Config::RewardInfo>& rewards);

 protected:
  void Awake() override;
  void OnHideAfter() override;
  void OnDestroy() override;

 private:
  void OnPurchased();
};

}  // namespace Kestrune
