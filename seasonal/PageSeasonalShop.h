#pragma once

#include <vector>

#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "ui/FullScreenUI.h"

namespace engine {
class RectTransform;
class ScrollSnap;
class Toggle;
class Transform;
}  // namespace engine

namespace Kestrune {

class HUDMaterial;
class PageShopTab;
class PageShopTabSeasonalPackage;

// The seasonal event's shop: its package and currency tabs as pages of a horizontal paging view, with a toggle
// each; swipes and toggles keep each other in step. Its openers name a tab and a block of it to scroll to.
class PageSeasonalShop : public FullScreenUI {
  ENGINE_TYPE(PageSeasonalShop, FullScreenUI)
  ENGINE_FIELDS(PageSeasonalShop)

 public:
  KR_UI_PATH(PageSeasonalShop);

  enum class ShopContentsType { None = -1, Package = 0, Currency = 1 };
  static constexpr int typePackage = 0;
  static constexpr int typeCurrency = 1;
  // Seconds from a focus to the scroll of its tab to the block asked for.
  static constexpr float kFocusBlockDelay = 0.5f;

  engine::Ref<HUDMaterial> hud;
  engine::Ref<engine::ScrollSnap> scrollSnap;
  engine::Ref<engine::RectTransform> pageRoot;
  std::vector<engine::Ref<engine::Toggle>> tabToggleList;
  // Package, currency.
  std::vector<engine::Ref<PageShopTab>> pageList;
  engine::Ref<PageShopTabSeasonalPackage> pagePackage;
  engine::Ref<engine::Transform> materialCountTrans;
  // The tab asked for before the page was ready.
  ShopContentsType FocusContents = ShopContentsType::None;
  bool isPageOpenDone = false;

  void OnShowBefore() override;
  void OnHideAfter() override;
  void Hide() override;
  // Shows that tab now when the page is ready, else at its next show.
  void SetFocus(ShopContentsType type);
  // The same, then half a second later scrolls that tab to block `idx` (nothing for a block beyond its list).
  void SetFocus(ShopContentsType type, int idx);
  void Focus();
  void RefreshCurPage();
  // Where the page shows the seasonal material (8); the zero vector otherwise.
  engine::Vector3 GetCurrencyPos(int cid) const;
  ShopContentsType CurrentTab() const;

  void OnChangePage(int page);
  void OnChangeToggle(int idx, bool on);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void ResetPosition(int tab);
  // Lights the toggle of `tab` alone.
  void ShowToggle(int tab);
};

}  // namespace Kestrune
