#pragma once

#include <vector>

#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "ui/FullScreenUI.h"

namespace engine {
class GameObject;
class RectTransform;
class ScrollSnap;
class Toggle;
}  // namespace engine

namespace Kestrune {

class HUDMaterial;
class PageShopTab;
class PageShopTabCurrency;
class PageShopTabPackage;

// The main shop: the package, box and currency tabs as pages of a horizontal paging view, with a toggle each;
// swipes and toggles keep each other in step. While no box content is open the box page is out of the view,
// so the currency page is scroll page 1 though its tab index stays 2.
class PageShop : public FullScreenUI {
  ENGINE_TYPE(PageShop, FullScreenUI)
  ENGINE_FIELDS(PageShop)

 public:
  KR_UI_PATH(PageShop);

  enum class ShopContentsType { None = -1, Package = 0, Box = 1, Currency = 2 };
  static constexpr int typePackage = 0;
  static constexpr int typeBox = 1;
  static constexpr int typeCurrency = 2;

  engine::Ref<HUDMaterial> hud;
  engine::Ref<engine::ScrollSnap> scrollSnap;
  engine::Ref<engine::RectTransform> pageRoot;
  std::vector<engine::Ref<engine::Toggle>> tabToggleList;
  // Package, box, currency.
  std::vector<engine::Ref<PageShopTab>> pageList;
  engine::Ref<PageShopTabCurrency> pageCurrency;
  engine::Ref<PageShopTabPackage> pagePackage;
  // The tab asked for before the page was ready.
  ShopContentsType FocusContents = ShopContentsType::None;
  bool isBoxOpen = false;
  // The box page while it is out of the paging view.
  engine::Ref<engine::GameObject> removedBoxPage;
  bool isPageOpenDone = false;

  void OnShowBefore() override;
  void OnHideAfter() override;
  void Hide() override;
  // Shows that tab now when the page is ready, else at its next show.
  void SetFocus(ShopContentsType type);
  // Changes to the waiting tab, if any.
  void Focus();
  // The shown tab refreshes what it offers (after a purchase or an offer's change).
  void RefreshCurPage();
  // Where the currency tab shows magic stones (5) and potions (6); the zero vector otherwise.
  engine::Vector3 GetCurrencyPos(int cid) const;
  // The tab of the paging view's current page.
  ShopContentsType CurrentTab() const;

  void OnChangePage(int page);
  void OnChangeToggle(int idx, bool on);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // The tab index shown at scroll page `page`, and the other way round.
  int TabOfPage(int page) const;
  int PageOfTab(int tab) const;
  void ResetPosition(int tab);
  // Lights the toggle of `tab` alone.
  void ShowToggle(int tab);
};

}  // namespace Kestrune
