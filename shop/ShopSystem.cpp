#include "shop/ShopSystem.h"

#include <vector>

#include "core/tables/ShopTables.h"
#include "engine/base/Log.h"
#include "core/tables/Tables.h"
#include "player/DailyAdsData.h"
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

}  // namespace Kestrune
