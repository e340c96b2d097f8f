/*
 * Drives the seasonal bottom menu: its buttons open one of three pages, and a marker shows whether
 * the shop's free box can be taken. Opening a page hides the other cached pages at once, and the
 * new page enters the shared cache when its callback runs. Binding and Unbinding follow enabling
 * and disabling, so subscriptions and the cool-down timer exist while the menu is enabled.
 * Callbacks hold a Ref to the menu and check it before use, since they can run after the menu is
 * gone.
 */
#include "seasonal/HUDSeasonalBottom.h"

#include <functional>
#include <utility>

#include "core/config/Config.h"
#include "core/ui/UIBase.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/base/DateTime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/PerEngine.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "game/GameRoot.h"
#include "game/TimeSystem.h"
#include "player/DailyAdsData.h"
#include "seasonal/PageSeasonalFacility.h"
#include "seasonal/PageSeasonalManager.h"
#include "shop/ShopSystem.h"
#include "ui/HudBottomButton.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HUDSeasonalBottom);
ENGINE_DEFINE_FIELDS(HUDSeasonalBottom) {
  fields.Add("shopBtn", &HUDSeasonalBottom::shopBtn)
      .Add("freeBoxObj", &HUDSeasonalBottom::freeBoxObj)
      .Add("facilityBtn", &HUDSeasonalBottom::facilityBtn)
      .Add("managerBtn", &HUDSeasonalBottom::managerBtn)
      .Add("closeBtn", &HUDSeasonalBottom::closeBtn);
}

namespace {

using Category = HUDSeasonalBottom::Category;

// Holds the pages for one engine, reached through PerEngine. It starts empty; CheckCashingUI gives
// it its slots.
struct SeasonalPageCache {
  explicit SeasonalPageCache(engine::Engine&) {}
  std::vector<engine::Ref<UIBase>> pages;
};

int Slot(Category category) { return static_cast<int>(category); }

// The request, then at once the other pages hide; the page takes its slot once it is shown.
template <class Page>
void OpenCached(Category category, std::function<void(Page*)> then = {}) {
  // Without a game root nothing is requested and the pages already shown stay as they are.
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  root->UISystem().OpenUI<Page>(
      [category, then](Page* page) {
        // The caller's step, such as focusing a shop item, runs before the page is cached.
        if (then) then(page);
        HUDSeasonalBottom::CheckCashingUI(category, page);
      },
      {}, true);
  // Runs right after the request and not in the callback, so the other pages hide even if the new
  // one arrives later.
  HUDSeasonalBottom::CloseOther(category);
}

engine::Transform* TransformOf(const engine::Ref<HudBottomButton>& button) {
  HudBottomButton* b = button.Get();
  return b ? b->transform() : nullptr;
}

}  // namespace

// Falls back to one shared empty list when there is no cache. Callers that index by slot must call
// CheckCashingUI first, which sizes the fallback as well.
std::vector<engine::Ref<UIBase>>& HUDSeasonalBottom::cashedUIList() {
  static std::vector<engine::Ref<UIBase>> none;
  SeasonalPageCache* cache = engine::PerEngine<SeasonalPageCache>::Get();
  return cache ? cache->pages : none;
}

void HUDSeasonalBottom::CheckCashingUI() {
  auto& list = cashedUIList();
  // Assigning replaces the whole list, so it is done only while the list is too short; otherwise
  // the cached pages would be lost.
  if (list.size() < static_cast<size_t>(kCategoryCount)) list.assign(static_cast<size_t>(kCategoryCount), nullptr);
}

void HUDSeasonalBottom::CheckCashingUI(Category category, UIBase* page) {
  CheckCashingUI();
  const int slot = Slot(category);
  // Category::None is -1 and Category::Count is 3; neither has a slot, so both are ignored here.
  if (slot < 0 || slot >= kCategoryCount) return;
  auto& entry = cashedUIList()[static_cast<size_t>(slot)];
  // A live page keeps its slot, and a later page of the same category does not replace it.
  if (!entry) entry = page;
}

// Passing Category::None matches no slot and therefore hides all three pages.
void HUDSeasonalBottom::CloseOther(Category exclude) {
  CheckCashingUI();
  auto& list = cashedUIList();
  for (int slot = 0; slot < kCategoryCount; ++slot)
    if (slot != Slot(exclude))
      if (UIBase* page = list[static_cast<size_t>(slot)].Get()) page->Hide();
}

void HUDSeasonalBottom::Close() {
  for (const auto& page : cashedUIList())
    if (UIBase* screen = page.Get()) screen->Hide();
}

void HUDSeasonalBottom::Awake() {
  engine::Ref<HUDSeasonalBottom> self(this);
  if (engine::Button* close = closeBtn.Get())
    close->onClick().AddListener([self] {
      if (HUDSeasonalBottom* menu = self.Get()) menu->Close();
    });
}

void HUDSeasonalBottom::Binding() {
  BindingFreeBox();
  engine::Ref<HUDSeasonalBottom> self(this);
  // Wraps a member function in a callback that looks the menu up again at each click, so the three
  // buttons share one null check.
  auto action = [self](void (HUDSeasonalBottom::*open)()) {
    return [self, open] {
      if (HUDSeasonalBottom* menu = self.Get()) (menu->*open)();
    };
  };
  if (HudBottomButton* b = shopBtn.Get()) b->Set(true, action(&HUDSeasonalBottom::OnClickShop), {});
  if (HudBottomButton* b = managerBtn.Get()) b->Set(true, action(&HUDSeasonalBottom::OnClickManager), {});
  if (HudBottomButton* b = facilityBtn.Get()) b->Set(true, action(&HUDSeasonalBottom::OnClickFacility), {});
}

// Runs on disable and again on destroy, so it must work when the groups are already empty.
void HUDSeasonalBottom::Unbinding() {
  UnBindingFreeBox();
  for (auto& group : disposables) group.Clear();
}

void HUDSeasonalBottom::OnClickShop() { OpenCached<PageSeasonalShop>(Category::Shop); }
void HUDSeasonalBottom::OnClickFacility() { OpenCached<PageSeasonalFacility>(Category::Facility); }
void HUDSeasonalBottom::OnClickManager() { OpenCached<PageSeasonalManager>(Category::Manager); }

void HUDSeasonalBottom::OpenShop(PageSeasonalShop::ShopContentsType type, int item) {
  OpenCached<PageSeasonalShop>(Category::Shop, [type, item](PageSeasonalShop* page) { page->SetFocus(type, item); });
}

engine::Transform* HUDSeasonalBottom::GetBtnTrans(Category category) const {
  switch (category) {
    case Category::Shop: return TransformOf(shopBtn);
    case Category::Facility: return TransformOf(facilityBtn);
    case Category::Manager: return TransformOf(managerBtn);
    default: return nullptr;
  }
}

engine::Transform* HUDSeasonalBottom::GetRewardTrans(int rewardType) const {
  using Type = Config::RewardType;
  switch (static_cast<Type>(rewardType)) {
    case Type::SManager:
    case Type::SManager_Grade:
    case Type::SManager_Random: return TransformOf(managerBtn);
    case Type::SFacility:
    case Type::SFacility_Random: return TransformOf(facilityBtn);
    default: return nullptr;
  }
}

void HUDSeasonalBottom::BindingFreeBox() {
  if (!freeBoxObj) return;
  // Dropping the old subscriptions first keeps repeated binding from updating the marker twice for
  // one change.
  disposable.Clear();
  boxCoolTimeDispose.Clear();
  GameRoot* root = GameRoot::GetInstance();
  std::shared_ptr<DailyAdsData> box =
      root ? root->ShopSystem().GetDailyAdsData(Config::DailyAdsKeys::SeasonalShopFreeBox) : nullptr;
  if (!box) {
    // With no ads record there is nothing to subscribe to; the update then hides the marker.
    UpdateFreeBox();
    return;
  }
  engine::Ref<HUDSeasonalBottom> self(this);
  auto update = [self](int) {
    if (HUDSeasonalBottom* menu = self.Get()) menu->UpdateFreeBox();
  };
  box->curCount.Subscribe(update).AddTo(disposable);
  box->freeCount.Subscribe(update).AddTo(disposable);
}

void HUDSeasonalBottom::UnBindingFreeBox() {
  disposable.Clear();
  boxCoolTimeDispose.Clear();
}

void HUDSeasonalBottom::UpdateFreeBox() {
  // Cancels a pending recheck, since each update decides afresh whether one is needed. At most one
  // timer is left waiting.
  boxCoolTimeDispose.Clear();
  engine::GameObject* marker = freeBoxObj.Get();
  if (!marker) return;
  GameRoot* root = GameRoot::GetInstance();
  std::shared_ptr<DailyAdsData> box =
      root ? root->ShopSystem().GetDailyAdsData(Config::DailyAdsKeys::SeasonalShopFreeBox) : nullptr;
  if (!box) {
    marker->SetActive(false);
    return;
  }
  if (box->IsCoolTime()) {
    marker->SetActive(false);
    const double wait = static_cast<double>((box->nextTime - TimeSystem::GetCurTime()).TotalSeconds());
    // The wait is cut to whole seconds, floored at 0, and then gets the margin: 90.7 seconds left
    // gives 90 + 2 = 92, and a time already past gives 2.
    const double seconds = static_cast<double>(static_cast<int64_t>(wait > 0 ? wait : 0)) + FreeBoxRecheckSeconds;
    engine::Ref<HUDSeasonalBottom> self(this);
    engine::FrameTimers::Timer(seconds)
        .Subscribe([self](int64_t) {
          // The recheck is a full update, so a cool-down that is still running simply starts
          // another timer.
          if (HUDSeasonalBottom* menu = self.Get()) menu->UpdateFreeBox();
        })
        .AddTo(boxCoolTimeDispose);
    return;
  }
  // A free count of 1 or more shows the marker by itself. Below that the current count decides: 0
  // free with 3 current shows it, 0 and 0 hides it.
  marker->SetActive(box->freeCount.Value() < 1 ? box->curCount.Value() > 0 : true);
}

}  // namespace Kestrune
