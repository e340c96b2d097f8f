/*
 * Keeps a paging view and a row of toggles on the same tab, and binds the tabs while the shop is
 * shown. A toggle leads through OnChangeToggle to a page change, and a page change leads through
 * OnChangePage back to the toggle; the loop ends because OnChangeToggle returns when the view is
 * already on that page. Tab indices are fixed while scroll pages shift when the box page is out,
 * so each crossing goes through TabOfPage or PageOfTab. A requested tab waits in FocusContents
 * until the page is ready.
 */
#include "shop/PageShop.h"

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Toggle.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "player/UserDataSystem.h"
#include "shop/PageShopTab.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HUDMaterial.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageShop);
ENGINE_DEFINE_FIELDS(PageShop) {
  fields.Add("hud", &PageShop::hud)
      .Add("scrollSnap", &PageShop::scrollSnap)
      .Add("pageRoot", &PageShop::pageRoot)
      .Add("tabToggleList", &PageShop::tabToggleList)
      .Add("pageList", &PageShop::pageList)
      .Add("pageCurrency", &PageShop::pageCurrency)
      .Add("pagePackage", &PageShop::pagePackage);
}

void PageShop::Awake() {
  FullScreenUI::Awake();
  engine::Ref<PageShop> self(this);
  for (size_t i = 0; i < tabToggleList.size(); ++i)
    if (engine::Toggle* toggle = tabToggleList[i].Get())
      toggle->onValueChanged().AddListener([self, i](bool on) {
        if (PageShop* page = self.Get()) page->OnChangeToggle(static_cast<int>(i), on);
      });
  if (engine::ScrollSnap* snap = scrollSnap.Get())
    snap->onPageChanged().AddListener([self](int page) {
      if (PageShop* shop = self.Get()) shop->OnChangePage(page);
    });
}

// With the box page out, scroll page 0 is tab 0 and scroll page 1 is tab 2; with it in, the
// numbers are equal.
int PageShop::TabOfPage(int page) const { return removedBoxPage && page == typeBox ? typeCurrency : page; }

// Tab 2 becomes page 1 while the box page is out. The box tab also gives page 1 then, so asking
// for it lands on the currency page.
int PageShop::PageOfTab(int tab) const { return removedBoxPage && tab == typeCurrency ? typeBox : tab; }

void PageShop::OnShowBefore() {
  FullScreenUI::OnShowBefore();
  if (HUDMaterial* bar = hud.Get()) bar->Binding();
  GameRoot* root = GameRoot::GetInstance();
  isBoxOpen = root && root->ContentsOpenSystem().IsBoxOpen();
  PageShopTab* boxTab = pageList.size() > typeBox ? pageList[typeBox].Get() : nullptr;
  engine::Toggle* boxToggle = tabToggleList.size() > typeBox ? tabToggleList[typeBox].Get() : nullptr;
  // The paging view pages its active children: the box page goes out by being deactivated in place.
  if (isBoxOpen && removedBoxPage) {
    removedBoxPage->SetActive(true);
    removedBoxPage = nullptr;
    if (boxToggle) boxToggle->SetInteractable(true);
  } else if (!isBoxOpen && !removedBoxPage && boxTab) {
    removedBoxPage = boxTab->gameObject();
    removedBoxPage->SetActive(false);
    if (boxToggle) boxToggle->SetInteractable(false);
  }
  KrUtility::SetActiveCheck(boxToggle, isBoxOpen);
  for (auto& tab : pageList)
    if (PageShopTab* t = tab.Get()) t->Init();

  // From here on this is a scroll page, not a tab. IsTabEmpty(false) returns the result stored by
  // the tab's Init, so the loop above has to run first. A focus on currency with the box page out
  // becomes page 1, and a focus out of range leaves the default.
  int show = pagePackage && pagePackage->IsTabEmpty(false) ? typeBox : typePackage;
  if (FocusContents != ShopContentsType::None) {
    int f = static_cast<int>(FocusContents);
    if (removedBoxPage && f == typeCurrency) f = typeBox;
    if (f >= 0 && f < static_cast<int>(pageList.size())) show = f;
  }
  // The default box tab with the box page out is the currency page at scroll page 1.
  ResetPosition(TabOfPage(show));
  if (engine::ScrollSnap* snap = scrollSnap.Get()) {
    const int before = snap->CurrentPage();
    snap->SetPageImmediately(show);
    // The view reports only a change; showing again on the same page is an arrival too.
    if (snap->CurrentPage() == before) OnChangePage(before);
  }
  FocusContents = ShopContentsType::None;
  isPageOpenDone = true;
}

void PageShop::ResetPosition(int tab) {
  if (engine::RectTransform* rect = pageRoot.Get()) rect->SetAnchoredPosition({0, 0});
  if (tab >= 0 && tab < static_cast<int>(pageList.size()))
    if (PageShopTab* t = pageList[static_cast<size_t>(tab)].Get())
      if (engine::RectTransform* content = t->contents.Get()) content->SetAnchoredPosition({0, 0});
}

// Arriving at the box tab adds to the OpenManager count before the badge is updated, so the update
// can take the new count into account.
void PageShop::OnChangePage(int page) {
  const int tab = TabOfPage(page);
  ShowToggle(tab);
  if (tab != typeBox) return;
  if (GameRoot* root = GameRoot::GetInstance()) {
    root->UserData().AddRecordCount(Config::RecordCountKeys::OpenManager, 1);
    root->GameNotification().UpdateNotification(GameNotificationSystem::NotificationCategory::ManagerOpen, -1);
  }
}

void PageShop::ShowToggle(int tab) {
  if (tab < 0 || tab >= static_cast<int>(tabToggleList.size())) return;
  // The others go off by hand: at the first show the toggle group is not active yet and would keep the
  // template's first toggle on beside this one (and then keep that one).
  for (size_t i = 0; i < tabToggleList.size(); ++i)
    if (engine::Toggle* toggle = tabToggleList[i].Get(); toggle && static_cast<int>(i) != tab)
      toggle->SetIsOnWithoutNotify(false);
  // This one does notify, and OnChangeToggle then finds the view already on that page and stops.
  if (engine::Toggle* toggle = tabToggleList[static_cast<size_t>(tab)].Get()) toggle->SetIsOn(true);
}

void PageShop::OnChangeToggle(int idx, bool on) {
  // A tab index outside the tabs is ignored.
  if (!on || idx < 0 || idx >= static_cast<int>(pageList.size())) return;
  const int page = PageOfTab(idx);
  engine::ScrollSnap* snap = scrollSnap.Get();
  if (!snap || page == snap->CurrentPage()) return;
  // The tab is put back to its top before it scrolls into view. Choosing the tab already shown
  // returns above and keeps its scroll position.
  ResetPosition(idx);
  snap->ChangePage(page);
}

// Before the page is ready the request just stays stored and OnShowBefore uses it up; passing None
// withdraws it.
void PageShop::SetFocus(ShopContentsType type) {
  FocusContents = type;
  if (type != ShopContentsType::None && isPageOpenDone) {
    OnChangeToggle(static_cast<int>(type), true);
    FocusContents = ShopContentsType::None;
  }
}

void PageShop::Focus() {
  if (FocusContents == ShopContentsType::None) return;
  OnChangeToggle(static_cast<int>(FocusContents), true);
  FocusContents = ShopContentsType::None;
}

void PageShop::RefreshCurPage() {
  if (!gameObject()->activeInHierarchy()) return;
  engine::ScrollSnap* snap = scrollSnap.Get();
  // Without a paging view the tab is -1, which the range check turns into doing nothing.
  const int tab = snap ? TabOfPage(snap->CurrentPage()) : -1;
  if (tab >= 0 && tab < static_cast<int>(pageList.size()))
    if (PageShopTab* t = pageList[static_cast<size_t>(tab)].Get()) t->Refresh();
}

PageShop::ShopContentsType PageShop::CurrentTab() const {
  const engine::ScrollSnap* snap = scrollSnap.Get();
  // The cast works because the enum values equal the tab indices; keep the two in step.
  return snap ? static_cast<ShopContentsType>(TabOfPage(snap->CurrentPage())) : ShopContentsType::None;
}

engine::Vector3 PageShop::GetCurrencyPos(int cid) const {
  const PageShopTabCurrency* tab = pageCurrency.Get();
  return tab ? tab->GetCurrencyPos(cid) : engine::Vector3{};
}

void PageShop::OnHideAfter() {
  FullScreenUI::OnHideAfter();
  if (HUDMaterial* bar = hud.Get()) bar->Unbinding();
  for (auto& tab : pageList)
    if (PageShopTab* t = tab.Get()) t->UnBinding();
  isPageOpenDone = false;
}

// Drops a waiting focus so that the next show does not open on an old request. As isPageOpenDone
// is off too, a SetFocus made after this call waits for the next show, and OnHideAfter leaves it
// alone.
void PageShop::Hide() {
  FullScreenUI::Hide();
  isPageOpenDone = false;
  FocusContents = ShopContentsType::None;
}

// Covers a page destroyed while still shown. After a normal close this unbinds a second time, so
// UnBinding has to bear repeating.
void PageShop::OnDestroy() {
  if (HUDMaterial* bar = hud.Get()) bar->Unbinding();
  for (auto& tab : pageList)
    if (PageShopTab* t = tab.Get()) t->UnBinding();
  isPageOpenDone = false;
  FullScreenUI::OnDestroy();
}

}  // namespace Kestrune
