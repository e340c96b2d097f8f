#include "shop/ShopSystem.h"

#include <vector>

#include "core/tables/Define.h"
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

std::shared_ptr<DailyAdsData> ShopSystem::GetDailyAdsData(Config::DailyAdsKeys key) {
  DailyAdsDict* counters = playerData_.dailyAds ? playerData_.dailyAds() : nullptr;
  if (!counters) return nullptr;
  if (auto it = counters->find(key); it != counters->end() && it->second) return it->second;
  using Keys = Config::DailyAdsKeys;
  if (key != Keys::MainShopAdsGem && key != Keys::MainShopFreeBox && key != Keys::MainShopAdsGold) return nullptr;
  const auto* table = tables_.GetTable<Shop_Data>();
  const Shop_DataData* row = table ? table->GetData(static_cast<int>(key)) : nullptr;
  if (!row) {
    engine::Log::Warning("ShopSystem: table Shop_Data has no row {}; the daily counter {} is not made",
                         static_cast<int>(key), static_cast<int>(key));
    return nullptr;
  }
  int coolTime = 0;
  int freeTakes = 0;
  if (key == Keys::MainShopFreeBox) {
    coolTime = TruncateToInt(DefineExtension::FValue(tables_.GetTable<Define>(), "freebox_cooltime"));
    freeTakes = 1;
  }
  auto counter = std::make_shared<DailyAdsData>(key, row->daily_limit(), -1, coolTime, freeTakes);
  (*counters)[key] = counter;
  return counter;
}

}  // namespace Kestrune
