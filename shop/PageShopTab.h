#pragma once

#include <vector>

#include "core/ui/ILocalizeRefresh.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class IShopContents;
class ItemShopManagerPackage;
class ItemShopPackage;
class ItemShopSeasonalPackage;

// One tab of a shop page: its blocks, driven in order, and the scrolled content that holds them.
class PageShopTab : public engine::Behaviour {
  ENGINE_TYPE(PageShopTab, engine::Behaviour)
  ENGINE_FIELDS(PageShopTab)

 public:
  std::vector<engine::Ref<IShopContents>> contentsList;
  engine::Ref<engine::RectTransform> contents;
  // Seconds of the scroll to a block (speed 1).
  static constexpr float kFocusSeconds = 0.3f;

  virtual void Init();
  virtual void UnBinding();
  virtual void Refresh();
  // Scrolls the content so that block `idx` comes into view; nothing for an index outside the blocks.
  virtual void Focus(int idx);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

// The box tab, named after the current stage.
class PageShopTabBox : public PageShopTab, public ILocalizeRefresh {
  ENGINE_TYPE(PageShopTabBox, PageShopTab)
  ENGINE_FIELDS(PageShopTabBox)

 public:
  engine::Ref<engine::Text> stageNameText;
  engine::Ref<engine::Image> stageIconImg;

  void Init() override;
  void RefreshText() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

// The currency tab; the HUD's flights of magic stones and potions end at its icons.
class PageShopTabCurrency : public PageShopTab {
  ENGINE_TYPE(PageShopTabCurrency, PageShopTab)
  ENGINE_FIELDS(PageShopTabCurrency)

 public:
  engine::Ref<engine::Transform> stoneIconTrans;
  engine::Ref<engine::Transform> potionIconTrans;

  // The icon of magic stones (5) or potions (6); the zero vector for any other currency.
  engine::Vector3 GetCurrencyPos(int cid) const;
};

// The package tab: its package cells while they can be bought, then one cell per manager offer of the current
// stage, grown from a template.
class PageShopTabPackage : public PageShopTab {
  ENGINE_TYPE(PageShopTabPackage, PageShopTab)
  ENGINE_FIELDS(PageShopTabPackage)

 public:
  std::vector<engine::Ref<ItemShopPackage>> items;
  engine::Ref<engine::GameObject> allPurchasedObj;
  std::vector<engine::Ref<ItemShopManagerPackage>> managerPackList;
  engine::Ref<ItemShopManagerPackage> managerPackTemplate;
  // The purchase location forced on the cells; -1 for none.
  int fixLocation = -1;
  engine::SubscriptionGroup disposables;
  bool allPurchased = false;

  void Init() override;
  // Init, showing only the package cells of `packageList`.
  void Init(const std::vector<int>& packageList);
  void Refresh() override;
  void UnBinding() override;
  bool IsTabEmpty(bool forceCheck);
  // No package or manager-offer cell is shown.
  bool IsListItemEmpty() const;
  void CheckAllPurchased();

 protected:
  void OnDestroy() override;

 private:
  void InitCells(const std::vector<int>* packageList);
  void InitManagerPack();
  void SyncManagerPack();
  void CheckListSize();
  bool warnedTemplate_ = false;
};

// The seasonal package tab: one cell per seasonal package in shop order, the jumping offers and rapid support
// once per facility of the seasonal stage; cells are grown from the last one.
class PageShopTabSeasonalPackage : public PageShopTab {
  ENGINE_TYPE(PageShopTabSeasonalPackage, PageShopTab)
  ENGINE_FIELDS(PageShopTabSeasonalPackage)

 public:
  std::vector<engine::Ref<ItemShopSeasonalPackage>> items;
  engine::Ref<engine::GameObject> allPurchasedObj;
  // The purchase location forced on the cells; -1 for none.
  int fixLocation = -1;
  engine::SubscriptionGroup disposables;
  bool allPurchased = false;

  void Init() override;
  void Refresh() override;
  void UnBinding() override;
  bool IsTabEmpty() const { return allPurchased; }
  void CheckAllPurchased();

 protected:
  void OnDestroy() override;

 private:
  // Cells below `n` shown, the rest hidden; copies of the last cell make up a shortfall.
  void CheckItemSize(size_t n);
};

}  // namespace Kestrune
