#pragma once

#include <functional>
#include <vector>

#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "shop/InAppPurchaseLocation.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class ItemShopSlot;
enum class ContentsOpenIndex : int;

// A block of shop cells inside a tab; it passes Init, UnBinding and Refresh on to its cells in order.
class IShopContents : public engine::Behaviour {
  ENGINE_TYPE(IShopContents, engine::Behaviour)
  ENGINE_FIELDS(IShopContents)

 public:
  std::vector<engine::Ref<ItemShopSlot>> items;

  virtual void Init();
  virtual void UnBinding();
  virtual void Refresh();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void OnDestroy() override { UnBinding(); }
};

// A block shown while its content is open; the quick-buy popup gives its cells a location and a callback.
class ShopContentsCurrency : public IShopContents {
  ENGINE_TYPE(ShopContentsCurrency, IShopContents)
  ENGINE_FIELDS(ShopContentsCurrency)

 public:
  ContentsOpenIndex contentsOpen{-1};

  void Init() override;
  // Every cell's OnBuy, with the Shop_Data index of what it granted.
  void SetBuyCallback(std::function<void(int)> done);
  void SetLocation(InAppPurchaseLocation location);

 protected:
  bool IsContentOpen() const;
};

// Seasonal money for gems: shown only while the seasonal income is above 0.
class ShopContentsSeasonalMoney : public ShopContentsCurrency {
  ENGINE_TYPE(ShopContentsSeasonalMoney, ShopContentsCurrency)

 public:
  void Init() override;
};

// A block of one currency with the player's count of it.
class ShopContentsSubCurrency : public ShopContentsCurrency {
  ENGINE_TYPE(ShopContentsSubCurrency, ShopContentsCurrency)
  ENGINE_FIELDS(ShopContentsSubCurrency)

 public:
  engine::Ref<engine::Text> countText;
  engine::Ref<engine::Transform> iconTrans;
  Config::CurrencyID currencyID = Config::CurrencyID::MagicStone;
  engine::SubscriptionGroup disposables;

  void Init() override;
  void UnBinding() override;
};

}  // namespace Kestrune
