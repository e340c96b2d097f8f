#include "shop/ShopSystem.h"

#include <vector>

#include "core/tables/DefineExtension.h"
#include "core/tables/ShopTables.h"
#include "engine/base/Log.h"
#include "core/tables/Tables.h"
#include "player/DailyAdsData.h"
#include "player/SaturatingInt.h"
#include "player/ShopData.h"

namespace Kestrune {

void ShopSystem::DailyReset() {
  ShopData* shop = Shop();
  if (!shop) return;
  if (DailyAdsDict* counters = playerData_.dailyAds ? playerData_.dailyAds() : nullptr) {
    for (auto& [key, counter] : *counters)
      if (counter) counter->Reset();
  }
  const auto* table = tables_.GetTable<Shop_Data>();
  if (!table) return;
  // Collected first, then removed once each: a package bought three times is listed three times.
  std::vector<int> daily;
  for (int pid : shop->PurchasePackages) {
    const auto* row = table->GetData(pid);
    if (row && row->daily_limit() > 0) daily.push_back(pid);
  }
  for (int pid : daily) shop->PurchasePackages.Remove(pid);
}

void ShopSystem::CheckAttendanceRewardTime() {}

void ShopSystem::OpenPackagePopup(int pIdx, int openLocation, std::function<void()> actionOnClose, int /*subIdx*/) {
  engine::Log::Warning("ShopSystem: no offer popup for package {} (location {}) yet", pIdx, openLocation);
  if (actionOnClose) actionOnClose();
}

void ShopSystem::CheckStepPackageReset(engine::DateTime now) {
  ShopData* shop = Shop();
  if (!shop) return;
  for (auto& [key, step] : shop->stepPackData) {
    if (!step || step->ResetTime.Ticks() == 0 || now < step->ResetTime) continue;
    step->Step = 0;
    step->ResetTime = engine::DateTime();
    if (key == OnePlusSixPack) shop->PurchasePackages.Remove(OnePlusSixPack);
  }
}

bool ShopSystem::IsBuyPackage(int packageIdx) const {
  const ShopData* shop = Shop();
  return shop && shop->PurchasePackages.Contains(packageIdx);
}

std::shared_ptr<StepPackageData> ShopSystem::GetStepPackageData(int idx) const {
  const ShopData* shop = Shop();
  if (!shop) return nullptr;
  auto it = shop->stepPackData.find(idx);
  return it == shop->stepPackData.end() ? nullptr : it->second;
}

std::shared_ptr<StepPackageData> ShopSystem::GetThemePackageData() const {
  const ShopData* shop = Shop();
  return shop ? shop->themePackData : nullptr;
}

std::shared_ptr<DailyAdsData> ShopSystem::GetDailyAdsData(Config::DailyAdsKeys key) {
  DailyAdsDict* dict = playerData_.dailyAds ? playerData_.dailyAds() : nullptr;
  if (!dict) return nullptr;
  if (auto it = dict->find(key); it != dict->end() && it->second) return it->second;
  using Key = Config::DailyAdsKeys;
  const Shop_Data* shop = tables_.GetTable<Shop_Data>();
  const Shop_DataData* row = shop ? shop->GetData(static_cast<int>(key)) : nullptr;
  const Define* define = tables_.GetTable<Define>();
  auto seconds = [define](const char* name) { return static_cast<int>(DefineExtension::FValue(define, name)); };
  int maxCount = row ? row->daily_limit() : 0;
  int coolTime = 0;
  int free = 0;
  switch (key) {
    case Key::MainShopAdsGem:
    case Key::MainShopAdsGold: break;
    // The free gem item: one free use a day.
    case Key::MainShopFreeGem: free = 1; break;
    case Key::MainShopFreeBox:
      coolTime = seconds("freebox_cooltime");
      free = 1;
      break;
    case Key::MainMiniGameChest:
    case Key::MainMiniGameChemistry:
    case Key::MainMiniGameDigkey:
    case Key::MainMiniGameLuckyBeed: coolTime = seconds("minigame_currency_free_cooltime"); break;
    case Key::SeasonalShopFreeBox:
      if (!row) maxCount = 5;
      coolTime = seconds("seasonal_shop_box_cooltime");
      free = 1;
      break;
    default: return nullptr;
  }
  if (!row && key != Key::SeasonalShopFreeBox) {
    engine::Log::Warning("ShopSystem: Shop_Data has no row {} for its daily counter", static_cast<int>(key));
    return nullptr;
  }
  // Every counter made here counts down from its limit.
  auto counter = std::make_shared<DailyAdsData>(key, maxCount, -1, coolTime, free);
  (*dict)[key] = counter;
  return counter;
}

}  // namespace Kestrune
