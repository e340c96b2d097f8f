/*
 * Runs a tabbed shop page on which a row of toggles and a paging view mirror each other. A toggle
 * turned on goes through OnChangeToggle to the view, and the view's page change comes back through
 * OnChangePage to light the toggle; the circle ends because a toggle for the page already shown
 * does nothing. FocusContents holds a requested tab, and isPageOpenDone decides whether the
 * request is served now or waits for the next show.
 */
#include "seasonal/PageSeasonalShop.h"

#include "core/config/Config.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Toggle.h"
#include "game/GameRoot.h"
#include "shop/PageShopTab.h"
#include "ui/HUDMaterial.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageSeasonalShop);
ENGINE_DEFINE_FIELDS(PageSeasonalShop) {
  fields.Add("hud", &PageSeasonalShop::hud)
      .Add("scrollSnap", &PageSeasonalShop::scrollSnap)
      .Add("pageRoot", &PageSeasonalShop::pageRoot)
      .Add("tabToggleList", &PageSeasonalShop::tabToggleList)
      .Add("pageList", &PageSeasonalShop::pageList)
      .Add("pagePackage", &PageSeasonalShop::pagePackage)
      .Add("materialCountTrans", &PageSeasonalShop::materialCountTrans);
}

void PageSeasonalShop::Awake() {
  FullScreenUI::Awake();
  engine::Ref<PageSeasonalShop> self(this);
  // The position in the list is the tab number, so toggles and pages must be in the same order.
  for (size_t i = 0; i < tabToggleList.size(); ++i)
    if (engine::Toggle* toggle = tabToggleList[i].Get())
      toggle->onValueChanged().AddListener([self, i](bool on) {
        if (PageSeasonalShop* page = self.Get()) page->OnChangeToggle(static_cast<int>(i), on);
      });
  if (engine::ScrollSnap* snap = scrollSnap.Get())
    snap->onPageChanged().AddListener([self](int page) {
      if (PageSeasonalShop* shop = self.Get()) shop->OnChangePage(page);
    });
}

void PageSeasonalShop::OnShowBefore() {
  FullScreenUI::OnShowBefore();
  if (HUDMaterial* bar = hud.Get()) bar->Binding();
  for (auto& tab : pageList)
    if (PageShopTab* t = tab.Get()) t->Init();
  // Opens on the currency tab once every package is bought, else on the package tab. A pending
  // focus overrides this if it names an existing page; None is -1 and never does.
  int show = pagePackage && pagePackage->allPurchased ? typeCurrency : typePackage;
  const int f = static_cast<int>(FocusContents);
  if (FocusContents != ShopContentsType::None && f >= 0 && f < static_cast<int>(pageList.size())) show = f;
  ResetPosition(show);
  if (engine::ScrollSnap* snap = scrollSnap.Get()) {
    const int before = snap->CurrentPage();
    snap->SetPageImmediately(show);
    // The view reports only a change; the toggle follows a show on the same page too.
    if (snap->CurrentPage() == before) OnChangePage(before);
  }
  // The request is used up here, and the flag is raised last, so a SetFocus arriving earlier in
  // the show is only stored.
  FocusContents = ShopContentsType::None;
  isPageOpenDone = true;
}

void PageSeasonalShop::ResetPosition(int tab) {
  if (engine::RectTransform* rect = pageRoot.Get()) rect->SetAnchoredPosition({0, 0});
  if (tab >= 0 && tab < static_cast<int>(pageList.size()))
    if (PageShopTab* t = pageList[static_cast<size_t>(tab)].Get())
      if (engine::RectTransform* content = t->contents.Get()) content->SetAnchoredPosition({0, 0});
}

void PageSeasonalShop::OnChangePage(int page) {
  ShowToggle(page);
}

void PageSeasonalShop::ShowToggle(int tab) {
  if (tab < 0 || tab >= static_cast<int>(tabToggleList.size())) return;
  // The others go off by hand: at the first show the toggle group is not active yet and would keep the
  // template's first toggle on beside this one (and then keep that one).
  for (size_t i = 0; i < tabToggleList.size(); ++i)
    if (engine::Toggle* toggle = tabToggleList[i].Get(); toggle && static_cast<int>(i) != tab)
      toggle->SetIsOnWithoutNotify(false);
  // Unlike the calls above, this one notifies and so reaches OnChangeToggle, which stops there
  // when the view is already on this page.
  if (engine::Toggle* toggle = tabToggleList[static_cast<size_t>(tab)].Get()) toggle->SetIsOn(true);
}

// Only the toggle going on acts. Moving from tab 0 to tab 1, the "off" of toggle 0 is ignored, and
// the "on" of toggle 1 scrolls its content back to the start and changes the page.
void PageSeasonalShop::OnChangeToggle(int idx, bool on) {
  if (!on || idx < 0 || idx >= static_cast<int>(pageList.size())) return;
  engine::ScrollSnap* snap = scrollSnap.Get();
  if (!snap || idx == snap->CurrentPage()) return;
  ResetPosition(idx);
  snap->ChangePage(idx);
}

// Before the page is ready the request just stays in FocusContents for OnShowBefore; passing None
// withdraws a waiting one.
void PageSeasonalShop::SetFocus(ShopContentsType type) {
  FocusContents = type;
  if (type != ShopContentsType::None && isPageOpenDone) {
    OnChangeToggle(static_cast<int>(type), true);
    FocusContents = ShopContentsType::None;
  }
}

void PageSeasonalShop::SetFocus(ShopContentsType type, int idx) {
  SetFocus(type);
  const int tab = static_cast<int>(type);
  GameRoot* root = GameRoot::GetInstance();
  if (!root || tab < 0 || tab >= static_cast<int>(pageList.size())) return;
  engine::Ref<PageShopTab> target = pageList[static_cast<size_t>(tab)];
  // The delay counts from this call, not from the page's show. The tab is held by a Ref and
  // resolved only when the time is up.
  root->WaitTimeAndCallback(kFocusBlockDelay, [target, idx] {
    if (PageShopTab* t = target.Get()) t->Focus(idx);
  });
}

// Serves a stored request without asking whether the page is ready, then clears it so that it is
// not repeated at the next show.
void PageSeasonalShop::Focus() {
  if (FocusContents == ShopContentsType::None) return;
  OnChangeToggle(static_cast<int>(FocusContents), true);
  FocusContents = ShopContentsType::None;
}

void PageSeasonalShop::RefreshCurPage() {
  if (!gameObject()->activeInHierarchy()) return;
  engine::ScrollSnap* snap = scrollSnap.Get();
  const int tab = snap ? snap->CurrentPage() : -1;
  if (tab >= 0 && tab < static_cast<int>(pageList.size()))
    if (PageShopTab* t = pageList[static_cast<size_t>(tab)].Get()) t->Refresh();
}

// The cast relies on the enum values matching the page order; without a paging view the result is
// None.
PageSeasonalShop::ShopContentsType PageSeasonalShop::CurrentTab() const {
  const engine::ScrollSnap* snap = scrollSnap.Get();
  return snap ? static_cast<ShopContentsType>(snap->CurrentPage()) : ShopContentsType::None;
}

engine::Vector3 PageSeasonalShop::GetCurrencyPos(int cid) const {
  const engine::Transform* count = materialCountTrans.Get();
  return cid == Config::IdSeasonalMaterial && count ? count->position() : engine::Vector3{};
}

void PageSeasonalShop::OnHideAfter() {
  isPageOpenDone = false;
  FullScreenUI::OnHideAfter();
  if (HUDMaterial* bar = hud.Get()) bar->Unbinding();
}

// The flag drops before the base class starts closing, so a focus requested from then on is not
// applied to a closing page. Requests made up to the end of this call are discarded; later ones
// wait for the next show.
void PageSeasonalShop::Hide() {
  isPageOpenDone = false;
  FullScreenUI::Hide();
  FocusContents = ShopContentsType::None;
}

void PageSeasonalShop::OnDestroy() {
  isPageOpenDone = false;
  if (HUDMaterial* bar = hud.Get()) bar->Unbinding();
  // The tabs unbind in their own destruction.
  FullScreenUI::OnDestroy();
}

}  // namespace Kestrune
