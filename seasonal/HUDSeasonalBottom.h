#pragma once

#include <array>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "seasonal/PageSeasonalShop.h"

namespace engine {
class Button;
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

class HudBottomButton;
class UIBase;

// The seasonal bottom menu: the shop, facility and manager pages and the free-box marker. One sits in the
// seasonal HUD and one in each seasonal page, so the player switches pages from inside a page; the three pages
// share one cache, so opening one hides the others. The seasonal buttons are never locked.
class HUDSeasonalBottom : public engine::Behaviour {
  ENGINE_TYPE(HUDSeasonalBottom, engine::Behaviour)
  ENGINE_FIELDS(HUDSeasonalBottom)

 public:
  enum class Category { None = -1, Shop = 0, Facility = 1, Manager = 2, Count = 3 };
  static constexpr int kCategoryCount = static_cast<int>(Category::Count);
  // Seconds after a free box's cool-down ends before the marker looks again.
  static constexpr int FreeBoxRecheckSeconds = 2;

  engine::Ref<HudBottomButton> shopBtn;
  engine::Ref<engine::GameObject> freeBoxObj;
  engine::Ref<HudBottomButton> facilityBtn;
  engine::Ref<HudBottomButton> managerBtn;
  engine::Ref<engine::Button> closeBtn;

  // The page cache shared by every seasonal menu of the running engine, one slot per category; a slot whose
  // page was destroyed reads as empty and is filled again.
  static std::vector<engine::Ref<UIBase>>& cashedUIList();
  // Makes sure the cache has its three slots.
  static void CheckCashingUI();
  // Stores the page in its category's slot when that slot is empty or its page is gone.
  static void CheckCashingUI(Category category, UIBase* page);
  // Hides the cached pages of the other categories.
  static void CloseOther(Category exclude);
  // Hides every cached page.
  void Close();

  void Binding();
  void Unbinding();
  void OnClickShop();
  void OnClickFacility();
  void OnClickManager();
  // Opens the seasonal shop (kept loaded) on that tab, scrolled to the item.
  void OpenShop(PageSeasonalShop::ShopContentsType type, int item);
  engine::Transform* GetBtnTrans(Category category) const;
  // Seasonal manager cards (reward types 7 to 9) fly to the manager button, facility cards (10 and 11) to the
  // facility button; null for any other type or a missing button.
  engine::Transform* GetRewardTrans(int rewardType) const;

  // The free-box marker follows the seasonal shop's free box counter.
  void BindingFreeBox();
  void UnBindingFreeBox();
  void UpdateFreeBox();

 protected:
  void Awake() override;
  void OnEnable() override { Binding(); }
  void OnDisable() override { Unbinding(); }
  void OnDestroy() override { Unbinding(); }
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  std::array<engine::SubscriptionGroup, 2> disposables;
  engine::SubscriptionGroup disposable;
  engine::SubscriptionGroup boxCoolTimeDispose;
};

}  // namespace Kestrune
