/*
 * Runs several pack panels under one page: Init gives each panel its pack, the panel fills itself,
 * and the page keeps the countdown and the purchase follow-up. A tap goes from the page's listener
 * to the panel's OnClickBuy, then through the callback given to Buy back to OnPanelPurchased,
 * which refreshes that panel and the timer. Panels are named by index across these callbacks, and
 * the page is reached through a Ref that is checked when the callback fires. SetTimer reads the
 * packTd set by the panels, so it has to run after their Init.
 */
#include "seasonal/screens/PageSeasonalPackageBest.h"

#include <string>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "player/ManagerData.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/PageSeasonalPackageAutomate.h"
#include "shop/ShopSystem.h"
#include "ui/ItemCardSeasonal.h"

namespace Kestrune {

ENGINE_DEFINE_FIELDS(PageSeasonalPackageBest::PackageInfo) {
  fields.Add("itemList", &PackageInfo::itemList)
      .Add("buyBtn", &PackageInfo::buyBtn)
      .Add("priceText", &PackageInfo::priceText)
      .Add("originPriceText", &PackageInfo::originPriceText)
      .Add("discountText", &PackageInfo::discountText)
      .Add("targetIconList", &PackageInfo::targetIconList)
      .Add("targetNameList", &PackageInfo::targetNameList)
      .Add("prevValueText", &PackageInfo::prevValueText)
      .Add("nextValueText", &PackageInfo::nextValueText);
}
ENGINE_REGISTER_COMPONENT(PageSeasonalPackageBest);
ENGINE_DEFINE_FIELDS(PageSeasonalPackageBest) { fields.Add("packageList", &PageSeasonalPackageBest::packageList); }

namespace {

// Gives null for a missing entry as well as for an empty Ref, so callers need one check even when
// a list is shorter than the rows they fill.
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, size_t i) {
  return i < list.size() ? list[i].Get() : nullptr;
}

std::string Multiple(const engine::BigInteger& value) {
  return LocalizeExtension::GetFormat(Config::Localize(), "str_multiple", KrUtility::CalculateMoneyToShortString(value));
}

}  // namespace

void PageSeasonalPackageBest::Awake() {
  UIBase::Awake();
  engine::Ref<PageSeasonalPackageBest> self(this);
  // The listener captures the index rather than a pointer to the panel, as the elements of
  // packageList move if the vector reallocates.
  for (size_t i = 0; i < packageList.size(); ++i)
    if (engine::Button* button = packageList[i].buyBtn.Get())
      button->onClick().AddListener([self, i] {
        if (PageSeasonalPackageBest* page = self.Get(); page && i < page->packageList.size())
          page->packageList[i].OnClickBuy();
      });
}

void PageSeasonalPackageBest::Init(int where) {
  location = where;
  disposables.Clear();
  const std::vector<int> best = SeasonalSystem::GetPackageIndexListBest();
  // Packs and panels pair up by position, and the shorter list sets the limit. A panel that never
  // gets a pack keeps a null packTd, which SetTimer skips.
  for (size_t i = 0; i < best.size() && i < packageList.size(); ++i) packageList[i].Init(this, where, best[i]);
  SetTimer();
}

// Follows one offer at most: if the first panel has no offer in ShopData and the second has, the
// second drives the countdown and the loop ends. Clearing first keeps repeated calls, from Init
// and after each purchase, from stacking subscriptions.
void PageSeasonalPackageBest::SetTimer() {
  disposables.Clear();
  GameRoot* root = GameRoot::GetInstance();
  const ShopData* shop = root ? root->UserData().ShopData.get() : nullptr;
  if (!shop) return;
  for (const PackageInfo& panel : packageList) {
    std::shared_ptr<PackageData> offer;
    if (!panel.packTd || !shop->TryGetPackage(panel.packTd->index(), offer)) continue;
    FollowTimer(offer->RemainTimeProperty, panel.packTd->time(), timeText, hurryObj, disposables);
    return;
  }
}

void PageSeasonalPackageBest::OnPanelPurchased(size_t i) {
  if (i >= packageList.size()) return;
  PackageInfo& panel = packageList[i];
  // The shop drew best pack 1's random cards when it applied the purchase: show the facilities drawn.
  if (panel.packageIdx == 25)
    if (SeasonalSystem* seasonal = GameSystems::Current().SeasonalSystem) panel.rewardList = seasonal->lastBestPackRewards;
  AfterPurchase(panel.rewardList, -1, {});
  // A purchase can change whether the pack is still on sale and which offer runs, so the button
  // and the countdown are both worked out again.
  panel.SetState();
  SetTimer();
}

void PageSeasonalPackageBest::PackageInfo::Init(PageSeasonalPackageBest* page, int where, int package) {
  ui = page;
  location = where;
  packageIdx = package;
  packTd = PackageRow(package);
  shopTd = ShopRow(package);
  SetPrice(packTd, shopTd, priceText.Get(), originPriceText.Get(), discountText.Get());
  SeasonalSystem* seasonal = GameSystems::Current().SeasonalSystem;
  if (!seasonal) return;
  rewardList = seasonal->GetPackageRewardList(package);
  CheckItemSize(rewardList.size());
  for (size_t i = 0; i < rewardList.size() && i < itemList.size(); ++i)
    if (ItemCardSeasonal* card = itemList[i].Get()) card->Set(rewardList[i].type, rewardList[i].idx, rewardList[i].value);
  // This pack also compares manager stats before and after. Its first two rewards are read as
  // managers, with rows 0 and 1 matching the same positions in the target and value lists; further
  // rewards only get a card.
  if (package == 27) {
    const auto* managers = GameRoot::GetInstance() ? GameRoot::GetInstance()->Tables().GetTable<Seasonal_Manager_Info>()
                                                   : nullptr;
    for (size_t row = 0; row < 2 && row < rewardList.size(); ++row) {
      const int idx = rewardList[row].idx;
      if (engine::Image* icon = At(targetIconList, row)) {
        Config* config = Config::Instance();
        auto sprite = !config ? nullptr
                      : idx == seasonal->GetGlobalSpeedManagerIdx()
                          ? config->GetAtlasImg("seasonal_common", "UI_Seasonal_Icon_Manager_Time")
                          : config->GetCommonImg("Icon_Ability_01");
        if (sprite) {
          icon->SetSprite(sprite.get());
          // The icon receives a raw pointer, so the page keeps the shared_ptr to hold the sprite
          // alive after this call.
          if (ui) ui->panelSprites_.push_back(std::move(sprite));
        }
      }
      const Seasonal_Manager_InfoData* info = managers ? managers->GetData(idx) : nullptr;
      if (engine::Text* name = At(targetNameList, row); name && info)
        name->SetText(LocalizeExtension::GetString(Config::Localize(), info->stat_type_text()));
      auto manager = seasonal->GetManagerData(idx);
      // Icon and name are handled by now; without player data for the manager only the two values
      // are left out.
      if (!manager) continue;
      const int next = seasonal->GetManagerNextLevel(idx, static_cast<int>(rewardList[row].value.ToInt64()));
      if (engine::Text* prev = At(prevValueText, row))
        prev->SetText(Multiple(seasonal->GetManagerStat(idx, manager->level.Value())));
      if (engine::Text* after = At(nextValueText, row)) after->SetText(Multiple(seasonal->GetManagerStat(idx, next)));
    }
  }
  SetState();
}

void PageSeasonalPackageBest::PackageInfo::CheckItemSize(size_t size) { CheckSeasonalCardSize(itemList, size); }

void PageSeasonalPackageBest::PackageInfo::SetState() {
  GameRoot* root = GameRoot::GetInstance();
  KrUtility::SetActiveCheck(buyBtn.Get(), root && packTd && root->ShopSystem().IsPurchasablePackage(packTd->index()));
}

void PageSeasonalPackageBest::PackageInfo::OnClickBuy() {
  if (!ui) return;
  engine::Ref<PageSeasonalPackageBest> self(ui);
  size_t index = 0;
  // A panel does not store its own position, so it is found by address. If no element matched,
  // index would equal packageList.size() and OnPanelPurchased would return at its bounds check.
  for (; index < ui->packageList.size(); ++index)
    if (&ui->packageList[index] == this) break;
  Buy(shopTd, packageIdx, -1, location, [self, index] {
    if (PageSeasonalPackageBest* page = self.Get()) page->OnPanelPurchased(index);
  });
}

}  // namespace Kestrune
