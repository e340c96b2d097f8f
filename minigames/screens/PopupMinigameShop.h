/*
 * Declares a popup that is opened in two steps: it is shown, then Init is called with the place it
 * was opened from. The Set methods are private because they rely on the rows Init looks up, while
 * the Refresh methods are public and redraw from the stored state.
 */
#pragma once

#include <memory>
#include <vector>

#include "core/config/Config.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"
#include "shop/InAppPurchaseLocation.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrune {

class AdsButton;
class DailyAdsData;
class ItemCardTotal;
class Package_DataData;
class Shop_DataData;

// The ticket shop: tickets for an advert (or gems while the advert cools down), the minigame's ticket package,
// and the endless package's banner.
class PopupMinigameShop : public UIBase {
  ENGINE_TYPE(PopupMinigameShop, UIBase)
  ENGINE_FIELDS(PopupMinigameShop)

 public:
  KR_UI_PATH(PopupMinigameShop);

  engine::Ref<ItemCardTotal> leftItem;
  engine::Ref<AdsButton> leftBtn;
  engine::Ref<engine::Button> leftGemBtn;
  engine::Ref<engine::Button> leftGemDisableBtn;
  engine::Ref<engine::Text> leftGemText;
  std::vector<engine::Ref<ItemCardTotal>> rightItemList;
  engine::Ref<engine::Button> rightBtn;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Text> originPriceText;
  engine::Ref<engine::GameObject> discountObj;
  engine::Ref<engine::Text> discountText;
  engine::Ref<engine::GameObject> rightCountRoot;
  engine::Ref<engine::Text> rightCountText;
  engine::Ref<engine::GameObject> endlessRoot;
  engine::Ref<engine::Button> endlessBtn;
  engine::Ref<engine::Text> endlessNameText;
  engine::Ref<engine::Text> endlessTimeText;
  engine::Ref<engine::Image> endlessBg;

  // Borrowed from the tables and never freed here; null until Init finds the row.
  const Package_DataData* packTd = nullptr;
  const Shop_DataData* shopTd = nullptr;
  int packageIdx = 0;
  Config::RewardInfo leftReward;
  // Null until SetLeft finds the advert row; RefreshLeft and OnClickAds do nothing without it.
  std::shared_ptr<DailyAdsData> adsData;
  // Stays -1 until SetLeft has worked out a price, and OnClickGem refuses a negative one.
  int gemPrice = -1;
  std::vector<Config::RewardInfo> rightRewardList;
  // Passed on with the package purchase as the place it was made from.
  InAppPurchaseLocation location = InAppPurchaseLocation::shop;

  void Init(InAppPurchaseLocation openLocation);
  void RefreshText();
  void RefreshLeft();
  void RefreshRight();
  void RefreshEndless();
  void OnClickAds();
  void OnClickGem();
  void OnClickIAP();
  void OnClickEndless();

  // The price before a discount of `percent`: the whole part of price / (1 - percent / 100).
  static long long OriginPrice(long long price, int percent);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SetLeft();
  void SetRight();
  void SetEndless();
  void Release();

  // Separate from timeDispose because RefreshLeft empties this group at every change of state,
  // which must not stop the endless banner's clock.
  engine::SubscriptionGroup adsDispose;
  engine::SubscriptionGroup timeDispose;
  std::shared_ptr<engine::Sprite> bannerSprite_;
};

}  // namespace Kestrune
