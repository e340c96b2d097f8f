/*
 * Runs the seasonal package pages from opening to purchase. The shop opens a page through the
 * callback registered for its package, and the page's Init reads the table rows, shows price and
 * countdown, and fills the slots with the rewards the seasonal system reports. The buy button
 * leads through OnClickBuy to the store, and delivery comes back through OnPurchased, which shows
 * the rewards and hides the page. Hiding ends the subscriptions and runs the close actions. The
 * Inits here need packageIdx, which the page constructors set.
 */
#include "seasonal/screens/PageSeasonalPackage.h"

#include <map>
#include <string>
#include <utility>

#include "core/tables/LocalizeExtension.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "player/ManagerData.h"
#include "player/PackageData.h"
#include "player/SeasonalStageData.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "seasonal/HUDSeasonalTotal.h"
#include "seasonal/PageSeasonalShop.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/ItemSeasonalPackageCard.h"
#include "seasonal/screens/PageSeasonalPackageAutomate.h"
#include "seasonal/screens/PageSeasonalPackageBest.h"
#include "shop/PopupPurchaseDone.h"
#include "shop/ShopSystem.h"
#include "ui/ItemCardSeasonal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageSeasonalPackageBase);
ENGINE_DEFINE_FIELDS(PageSeasonalPackageBase) {
  fields.Add("buyBtn", &PageSeasonalPackageBase::buyBtn)
      .Add("priceText", &PageSeasonalPackageBase::priceText)
      .Add("originPriceText", &PageSeasonalPackageBase::originPriceText)
      .Add("discountText", &PageSeasonalPackageBase::discountText)
      .Add("timeText", &PageSeasonalPackageBase::timeText)
      .Add("hurryObj", &PageSeasonalPackageBase::hurryObj);
}
ENGINE_REGISTER_COMPONENT(PageSeasonalPackageStarter);
ENGINE_DEFINE_FIELDS(PageSeasonalPackageStarter) {
  fields.Add("itemList", &PageSeasonalPackageStarter::itemList)
      .Add("itemCard", &PageSeasonalPackageStarter::itemCard)
      .Add("itemText", &PageSeasonalPackageStarter::itemText);
}
ENGINE_REGISTER_COMPONENT(PageSeasonalPackageHyper);
ENGINE_DEFINE_FIELDS(PageSeasonalPackageHyper) {
  fields.Add("managerIcon1", &PageSeasonalPackageHyper::managerIcon1)
      .Add("managerIcon2", &PageSeasonalPackageHyper::managerIcon2)
      .Add("itemList", &PageSeasonalPackageHyper::itemList)
      .Add("itemCard", &PageSeasonalPackageHyper::itemCard)
      .Add("itemText", &PageSeasonalPackageHyper::itemText);
}
ENGINE_REGISTER_COMPONENT(PageSeasonalPackageRapid);
ENGINE_DEFINE_FIELDS(PageSeasonalPackageRapid) {
  fields.Add("managerIcon", &PageSeasonalPackageRapid::managerIcon)
      .Add("facilityIcon", &PageSeasonalPackageRapid::facilityIcon)
      .Add("itemList", &PageSeasonalPackageRapid::itemList)
      .Add("itemCard", &PageSeasonalPackageRapid::itemCard)
      .Add("itemText", &PageSeasonalPackageRapid::itemText);
}
ENGINE_REGISTER_COMPONENT(PageSeasonalPackageJumping);
ENGINE_DEFINE_FIELDS(PageSeasonalPackageJumping) {
  fields.Add("managerIcon", &PageSeasonalPackageJumping::managerIcon)
      .Add("revenueRoot", &PageSeasonalPackageJumping::revenueRoot)
      .Add("beforeRevenueText", &PageSeasonalPackageJumping::beforeRevenueText)
      .Add("afterRevenueText", &PageSeasonalPackageJumping::afterRevenueText)
      .Add("facilityIcon", &PageSeasonalPackageJumping::facilityIcon)
      .Add("facilityText", &PageSeasonalPackageJumping::facilityText)
      .Add("autoObjs", &PageSeasonalPackageJumping::autoObjs)
      .Add("itemList", &PageSeasonalPackageJumping::itemList)
      .Add("itemCard", &PageSeasonalPackageJumping::itemCard)
      .Add("itemText", &PageSeasonalPackageJumping::itemText);
}
ENGINE_REGISTER_COMPONENT(PageSeasonalPackageSuperJump);
// Adds no field: the ones this page uses are declared and listed by PageSeasonalPackageJumping.
ENGINE_DEFINE_FIELDS(PageSeasonalPackageSuperJump) {}

namespace {

SeasonalSystem* Seasonal() { return GameSystems::Current().SeasonalSystem; }

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->SetText(value);
}

std::string Multiple(const engine::BigInteger& value) {
  return LocalizeExtension::GetFormat(Config::Localize(), "str_multiple", KrUtility::CalculateMoneyToShortString(value));
}

// Gives an empty string for a facility without an info row, so callers can format the result
// without a check.
std::string FacilityName(const SeasonalSystem& seasonal, int facility) {
  const Seasonal_Facility_InfoData* td = seasonal.GetFacilityTd(facility);
  return td ? LocalizeExtension::GetString(Config::Localize(), td->name()) : std::string();
}

}  // namespace

// ---------------------------------------------------------------- shared parts

const Package_DataData* PageSeasonalPackageBase::PackageRow(int packageIdx) {
  GameRoot* root = GameRoot::GetInstance();
  const auto* table = root ? root->Tables().GetTable<Package_Data>() : nullptr;
  return table ? table->GetData(packageIdx) : nullptr;
}

const Shop_DataData* PageSeasonalPackageBase::ShopRow(int packageIdx) {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->ShopSystem().GetShopDataByPackageIdx(packageIdx) : nullptr;
}

void PageSeasonalPackageBase::SetPrice(const Package_DataData* packTd, const Shop_DataData* shopTd, engine::Text* price,
                                       engine::Text* origin, engine::Text* discount) {
  if (!packTd || !shopTd) return;
  // The store gives no localized price here: the table's price stands, without a currency prefix.
  if (price) price->SetText(engine::CompositeFormatter::Format("{0}won", shopTd->price()));
  const int off = packTd->show_discount();
  // The value -1 stands for no former price, and a negative answer from GetOriginPrice is treated
  // the same way. With show_discount() at 0, before is -1, so the badge and the old price are
  // hidden and their texts are left alone.
  const int64_t before = off > 0 ? ShopSystem::GetOriginPrice(shopTd->price(), off) : -1;
  // Without a discount its badge (the text's frame) and the price before it are not shown at all: an empty
  // badge reads as a broken one.
  if (discount && discount->transform()->parent())
    KrUtility::SetActiveCheck(discount->transform()->parent()->gameObject(), off > 0);
  if (origin) KrUtility::SetActiveCheck(origin->gameObject(), before >= 0);
  if (off <= 0) return;
  if (discount) discount->SetText(std::to_string(off));
  if (origin && before >= 0) origin->SetText(std::to_string(before));
}

std::string PageSeasonalPackageBase::Payload(int packageIdx, int facilityIdx) {
  // These three packages are opened for one facility, so it has to travel with the purchase.
  // Package 23 with facility 4 gives "package:23:4", package 23 with facility -1 gives
  // "package:23", and package 17 gives "package:17" whatever the facility.
  if ((packageIdx == 23 || packageIdx == 24 || packageIdx == 29) && facilityIdx >= 0)
    return engine::CompositeFormatter::Format("package:{0}:{1}", packageIdx, facilityIdx);
  return engine::CompositeFormatter::Format("package:{0}", packageIdx);
}

void PageSeasonalPackageBase::FollowTimer(const engine::ObservableValue<int>& remain, int minutes,
                                          const engine::Ref<engine::Text>& time,
                                          const engine::Ref<engine::GameObject>& hurry,
                                          engine::SubscriptionGroup& group) {
  const int halfTime = minutes / 2;
  // The callback copies the two references and needs no page, which lets this method be static. It
  // stays connected until the group is cleared, so a caller clears its group before following
  // another countdown; otherwise two of them would write to the same text.
  remain
      .Subscribe([time, hurry, halfTime](int seconds) {
        SetText(time, ProjectUtility::GetTimeStringFormattingLong(seconds, false));
        KrUtility::SetActiveCheck(hurry.Get(), halfTime >= seconds);
      })
      .AddTo(group);
}

void PageSeasonalPackageBase::Buy(const Shop_DataData* shopTd, int packageIdx, int facilityIdx, int location,
                                  std::function<void()> onDone) {
  GameRoot* root = GameRoot::GetInstance();
  // Without a shop row no purchase starts and onDone is not called.
  if (!root || !shopTd) return;
  root->ShopSystem().InappPurchase(shopTd->product_id(), shopTd->index(), location, std::move(onDone), {},
                                   Payload(packageIdx, facilityIdx));
}

void PageSeasonalPackageBase::AfterPurchase(const std::vector<Config::RewardInfo>& rewards, int folder,
                                            std::function<void()> onShown) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  UISystem& ui = root->UISystem();
  // The callback keeps its own copies of the rewards and onShown, so it does not depend on the
  // buying page or its list still being there. onShown runs after the popup has been given its
  // rewards.
  ui.OpenUI<PopupPurchaseDone>([rewards, onShown](PopupPurchaseDone* popup) {
    popup->CloseAllObj();
    popup->SetReward(rewards);
    if (onShown) onShown();
  });
  if (PageSeasonalShop* shop = ui.GetUI<PageSeasonalShop>(); shop && shop->gameObject()->activeInHierarchy())
    shop->RefreshCurPage();
  // Folder 0 is a real folder, used by PageSeasonalPackageSuperJump, so the test is against
  // negative values and not against zero.
  if (folder >= 0)
    if (HUDSeasonalTotal* hud = ui.GetUI<HUDSeasonalTotal>()) hud->SortingPackageBtn(folder);
}

void PageSeasonalPackageBase::Awake() {
  UIBase::Awake();
  engine::Ref<PageSeasonalPackageBase> self(this);
  if (engine::Button* button = buyBtn.Get())
    button->onClick().AddListener([self] {
      if (PageSeasonalPackageBase* page = self.Get()) page->OnClickBuy();
    });
}

// Buys with the rows, facility and location that Init stored. The store may answer after the page
// is gone, so the callback checks its reference first. OnPurchased is virtual, which lets a
// derived page decide when it closes.
void PageSeasonalPackageBase::OnClickBuy() {
  engine::Ref<PageSeasonalPackageBase> self(this);
  Buy(shopTd, packageIdx, facilityIdx, location, [self] {
    if (PageSeasonalPackageBase* page = self.Get()) page->OnPurchased();
  });
}

// Asks for the popup and hides the page straight away, without waiting for the popup to be filled.
// PageSeasonalPackageJumping waits for it instead, and PageSeasonalPackageSuperJump returns to
// this version.
void PageSeasonalPackageBase::OnPurchased() {
  AfterPurchase(rewardList, SortFolder(), {});
  Hide();
}

void PageSeasonalPackageBase::AddCloseAction(std::function<void()> action) {
  if (action) closeActions_.push_back(std::move(action));
}

void PageSeasonalPackageBase::OnHideAfter() {
  UIBase::OnHideAfter();
  // Ends the countdown so that it stops writing to a page that is no longer shown.
  disposables.Clear();
  // Takes the list out before running it. Each action then runs once, and an action that calls
  // AddCloseAction adds to the fresh list for the next closing instead of changing the vector
  // being walked.
  auto actions = std::exchange(closeActions_, {});
  for (auto& action : actions) action();
}

void PageSeasonalPackageBase::OnDestroy() {
  // Covers a page that is destroyed without having been hidden first.
  disposables.Clear();
  UIBase::OnDestroy();
}

// Stores both rows before checking them, so after false either pointer may be null and the Inits
// return at once. After true packTd is set, and the Inits read it without another check.
bool PageSeasonalPackageBase::SetRowsAndPrice() {
  packTd = PackageRow(packageIdx);
  shopTd = ShopRow(packageIdx);
  if (!packTd || !shopTd) return false;
  SetPrice(packTd, shopTd, priceText.Get(), originPriceText.Get(), discountText.Get());
  return true;
}

void PageSeasonalPackageBase::SetTimer() {
  GameRoot* root = GameRoot::GetInstance();
  const ShopData* shop = root ? root->UserData().ShopData.get() : nullptr;
  std::shared_ptr<PackageData> offer;
  // Without a running offer for the package nothing is subscribed.
  if (packTd && shop && shop->TryGetPackage(packTd->index(), offer))
    FollowTimer(offer->RemainTimeProperty, packTd->time(), timeText, hurryObj, disposables);
}

// Looks the offer up by package and facility, so the same package can count down separately for
// two facilities. facilityIdx must be set before this call.
void PageSeasonalPackageBase::SetPairTimer() {
  GameRoot* root = GameRoot::GetInstance();
  const ShopData* shop = root ? root->UserData().ShopData.get() : nullptr;
  std::shared_ptr<PairPackageData> pair;
  if (packTd && shop && shop->TryGetPairPackage(packageIdx, facilityIdx, pair))
    FollowTimer(pair->RemainTimeProperty, packTd->time(), timeText, hurryObj, disposables);
}

// With three rewards and four slots, slots 0 to 2 are filled and slot 3 is hidden. Rewards beyond
// the last slot are not shown here, though rewardList still carries them to the purchase popup.
void PageSeasonalPackageBase::FillSlots(const std::vector<engine::Ref<ItemSeasonalPackageCard>>& slots) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (ItemSeasonalPackageCard* slot = slots[i].Get()) {
      if (i < rewardList.size())
        slot->Set(rewardList[i]);
      else
        KrUtility::SetActiveCheck(slot->gameObject(), false);
    }
}

void PageSeasonalPackageBase::FillElixir(const engine::Ref<ItemCardSeasonal>& card,
                                         const engine::Ref<engine::Text>& text) const {
  for (const auto& reward : rewardList) {
    // Both type and index must match, since other currencies share the type. The search ends at
    // the first match; a list without one leaves the card and its text as they were.
    if (reward.type != Config::TypeCurrency || reward.idx != Config::IdSeasonalMaterial) continue;
    if (ItemCardSeasonal* c = card.Get()) {
      KrUtility::SetActiveCheck(c->gameObject(), true);
      c->Set(reward.type, reward.idx, reward.value);
    }
    SetText(text, LocalizeExtension::GetFormat(Config::Localize(), "str_seasonal_package_elixir",
                                               KrUtility::CalculateMoneyToShortString(reward.value)));
    return;
  }
}

void PageSeasonalPackageBase::SetIcon(engine::Image* image, int rewardType, int idx) {
  if (!image) return;
  auto sprite = ProjectUtility::GetRewardIconImg(rewardType, idx);
  if (!sprite) return;
  image->SetSprite(sprite.get());
  // The image was given a raw pointer, so the page keeps the shared one. Without this the local
  // pointer could be the last owner, and the sprite would be freed on return while the image still
  // used it.
  sprites_.push_back(std::move(sprite));
}

// ---------------------------------------------------------------- starter, hyper, rapid

void PageSeasonalPackageStarter::Init(int where) {
  location = where;
  // Clears the old countdown before SetTimer adds a new one, as Init can run again on the same
  // page.
  disposables.Clear();
  if (!SetRowsAndPrice()) return;
  SetTimer();
  SeasonalSystem* seasonal = Seasonal();
  // Price and countdown are already up at this point, so a package that fails the reward checks
  // still shows them. Four entries are required both in the table row and in the list from the
  // seasonal system.
  if (!seasonal || packTd->reward_value().size() < 4) return;
  rewardList = seasonal->GetPackageRewardList(packageIdx);
  if (rewardList.size() < 4) return;
  FillSlots(itemList);
  FillElixir(itemCard, itemText);
}

void PageSeasonalPackageHyper::Init(int where) {
  location = where;
  disposables.Clear();
  if (!SetRowsAndPrice()) return;
  SetTimer();
  SeasonalSystem* seasonal = Seasonal();
  if (!seasonal) return;
  rewardList = seasonal->GetPackageRewardList(packageIdx);
  // Entries 0 and 1 are read by index below, so this check must stay ahead of the icons.
  if (rewardList.size() < 3) return;
  FillSlots(itemList);
  FillElixir(itemCard, itemText);
  // The two icons rely on the order of the list: its first two entries have to be the managers.
  SetIcon(managerIcon1.Get(), rewardList[0].type, rewardList[0].idx);
  SetIcon(managerIcon2.Get(), rewardList[1].type, rewardList[1].idx);
}

void PageSeasonalPackageRapid::Init(int where, int facility) {
  location = where;
  facilityIdx = facility;
  disposables.Clear();
  if (!SetRowsAndPrice()) return;
  // Bought for a facility, but timed as one package.
  SetTimer();
  SeasonalSystem* seasonal = Seasonal();
  auto data = seasonal ? seasonal->GetFacilityData(facility) : nullptr;
  // From here a missing piece ends Init and keeps what is already shown. A facility without data
  // leaves price and countdown, and one without a manager gets its own icon as well.
  if (!data) return;
  SetIcon(facilityIcon.Get(), static_cast<int>(Config::RewardType::SFacility), data->idx);
  auto manager = seasonal->GetManagerDataFacility(data->idx);
  if (!manager) return;
  SetIcon(managerIcon.Get(), static_cast<int>(Config::RewardType::SManager), manager->idx);
  // The facility goes along with the package number, unlike in the starter and hyper pages,
  // because this package is bought for one facility.
  rewardList = seasonal->GetPackageRewardList(packageIdx, facility);
  if (rewardList.size() < 3) return;
  FillSlots(itemList);
  FillElixir(itemCard, itemText);
}

// ---------------------------------------------------------------- jumping and super jumping

void PageSeasonalPackageJumping::Init(int where, int facility) {
  location = where;
  facilityIdx = facility;
  disposables.Clear();
  if (!SetRowsAndPrice()) return;
  // Needs the facility stored above, since it is part of the offer's key.
  SetPairTimer();
  const auto& rv = packTd->reward_value();
  SeasonalSystem* seasonal = Seasonal();
  // Guards the reads of rv[0] and rv[1] below.
  if (rv.size() < 3 || !seasonal) return;
  auto data = seasonal->GetFacilityData(facility);
  if (!data) return;
  for (const auto& icon : facilityIcon)
    SetIcon(icon.Get(), static_cast<int>(Config::RewardType::SFacility), data->idx);
  auto manager = seasonal->GetManagerDataFacility(data->idx);
  if (!manager) return;
  SetIcon(managerIcon.Get(), static_cast<int>(Config::RewardType::SManager), manager->idx);

  // Entry 0 of the row's reward values is counted towards the manager and entry 1 towards the
  // facility, so the table row has to keep that order. The results are the levels after the
  // purchase, used for the automation mark and the income.
  const int nextManager = seasonal->GetManagerNextLevel(manager->idx, rv[0]);
  const int nextUpgrade = seasonal->GetFacilityNextLevel(data->idx, rv[1]);
  // A facility that already runs by itself has nothing to gain here, so the marks are hidden.
  // Otherwise they appear when the manager would reach the required level: with auto_manager_lv()
  // at 5, a next level of 5 shows them and 4 hides them.
  if (data->isAuto.Value()) {
    for (const auto& obj : autoObjs) KrUtility::SetActiveCheck(obj.Get(), false);
  } else {
    SetText(facilityText, LocalizeExtension::GetFormat(Config::Localize(), "str_seasonal_package_automate",
                                                       FacilityName(*seasonal, data->idx)));
    const Seasonal_Facility_InfoData* td = seasonal->GetFacilityTd(data->idx);
    const bool automates = td && nextManager >= td->auto_manager_lv();
    for (const auto& obj : autoObjs) KrUtility::SetActiveCheck(obj.Get(), automates);
  }
  // The income multiplier is the manager's stat times the facility's enforce value, taken at the
  // present levels and then at the levels after the purchase. Values of 2 and 3 now against 4 and
  // 5 later would show 6 and 20.
  const engine::BigInteger before = seasonal->GetManagerStat(manager->idx, manager->level.Value()) *
                                    seasonal->GetFacilityEnforceValue(data->idx, data->upgradeProp.Value());
  const engine::BigInteger after =
      seasonal->GetManagerStat(manager->idx, nextManager) * seasonal->GetFacilityEnforceValue(data->idx, nextUpgrade);
  SetText(beforeRevenueText, Multiple(before));
  SetText(afterRevenueText, Multiple(after));
  // One rising level is enough: a manager staying at 3 with a facility going from 2 to 4 shows the
  // block. If neither rises, both texts would give the same number, so it is hidden.
  KrUtility::SetActiveCheck(revenueRoot.Get(),
                            manager->level.Value() < nextManager || data->upgradeProp.Value() < nextUpgrade);

  rewardList = seasonal->GetPackageRewardList(packageIdx, facility);
  // Stops just the slots and the elixir card; the icons, marks and income above do not depend on
  // this list.
  if (rewardList.size() < 3) return;
  FillSlots(itemList);
  FillElixir(itemCard, itemText);
}

void PageSeasonalPackageJumping::OnPurchased() {
  // Closed once the purchase-done popup shows the rewards.
  engine::Ref<PageSeasonalPackageJumping> self(this);
  // The popup may be filled after this page is gone, so the callback goes through the reference
  // and not through a plain pointer.
  AfterPurchase(rewardList, SortFolder(), [self] {
    if (PageSeasonalPackageJumping* page = self.Get()) page->Hide();
  });
}

// ---------------------------------------------------------------- registration

namespace {

// Close actions handed over before their page opened wait for its next opening, whichever of its packages
// opens it (the best packs share one page).
template <class Page>
std::vector<std::function<void()>>& PendingCloseActions() {
  // Each page type has its own list, because the template is instantiated once per type. Packages
  // registered with the same page type therefore share their waiting actions.
  static std::vector<std::function<void()>> pending;
  return pending;
}

template <class Page>
std::function<void()> WithPending(std::function<void()> onClose) {
  // Empties the shared list while taking it, so a waiting action is tied to this one opening and
  // does not run again at a later closing.
  auto pending = std::exchange(PendingCloseActions<Page>(), {});
  if (pending.empty()) return onClose;
  // The caller's own close callback runs first, then the waiting actions in the order they were
  // added.
  return [onClose = std::move(onClose), pending = std::move(pending)] {
    if (onClose) onClose();
    for (const auto& action : pending) action();
  };
}

// Hands the shop two callbacks for one package. The first opens Page and calls init, which picks
// the arguments that this page's Init takes from location, package and sub-index. The second
// accepts an action to run when Page closes.
template <class Page, class InitFn>
void Register(ShopSystem& shop, int package, InitFn init) {
  shop.RegisterPackageScreen(
      package,
      [package, init](int location, std::function<void()> onClose, int subIdx) {
        GameRoot* root = GameRoot::GetInstance();
        std::function<void()> close = WithPending<Page>(std::move(onClose));
        // No page can open without a root, so the close callback runs at once. It already holds
        // the actions taken from the waiting list, which would otherwise be lost here.
        if (!root) {
          if (close) close();
          return;
        }
        root->UISystem().OpenUI<Page>([init, location, subIdx, package](Page* page) { init(*page, location, package, subIdx); },
                                      std::move(close));
      },
      [](std::function<void()> action) {
        GameRoot* root = GameRoot::GetInstance();
        Page* page = root ? root->UISystem().GetUI<Page>() : nullptr;
        // Finding the page is not enough, it must also be active. An open page takes the action
        // for its coming closing, while a hidden or absent one leaves it in the list that
        // WithPending empties at the next opening.
        if (page && page->gameObject()->activeInHierarchy())
          page->AddCloseAction(std::move(action));
        else
          PendingCloseActions<Page>().push_back(std::move(action));
      });
}

}  // namespace

// The lambdas differ in what each Init needs. Packages 17 and 28 take the location alone, while
// 23, 24 and 29 also take the shop's sub-index, which becomes the page's facilityIdx.
void RegisterSeasonalPackageScreens(ShopSystem& shop) {
  Register<PageSeasonalPackageStarter>(shop, 17, [](auto& page, int location, int, int) { page.Init(location); });
  // One page type serves this whole list, so its Init is told which package to show.
  for (int p : SeasonalSystem::GetPackageIndexListAutomate())
    Register<PageSeasonalPackageAutomate>(shop, p,
                                          [](auto& page, int location, int package, int) { page.Init(location, package); });
  Register<PageSeasonalPackageJumping>(shop, 23, [](auto& page, int location, int, int sub) { page.Init(location, sub); });
  // Init is inherited from the jumping page, but registering the derived type gives package 24 its
  // own page and its own waiting list.
  Register<PageSeasonalPackageSuperJump>(shop, 24,
                                         [](auto& page, int location, int, int sub) { page.Init(location, sub); });
  // These packages share a page too, but its Init receives the location without a package number.
  for (int p : SeasonalSystem::GetPackageIndexListBest())
    Register<PageSeasonalPackageBest>(shop, p, [](auto& page, int location, int, int) { page.Init(location); });
  Register<PageSeasonalPackageHyper>(shop, 28, [](auto& page, int location, int, int) { page.Init(location); });
  Register<PageSeasonalPackageRapid>(shop, 29, [](auto& page, int location, int, int sub) { page.Init(location, sub); });
}

}  // namespace Kestrune
