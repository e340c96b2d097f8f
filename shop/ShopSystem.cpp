#include "shop/ShopSystem.h"

#include <algorithm>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameSystems.h"
#include "game/TimeSystem.h"
#include "player/DailyAdsData.h"
#include "player/PackageData.h"
#include "player/SaturatingInt.h"
#include "player/SeasonalStageData.h"
#include "player/ShopData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "shop/PackageIdx.h"
#include "ui/GameNotificationSystem.h"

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

// ---------------------------------------------------------------- what is offered

namespace {

bool ContentOpen(ContentsOpenIndex key) {
  const ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  return contents && contents->IsOpen(key);
}

// The seasonal stage record, when the player has one.
SeasonalStageData* SeasonalStage() {
  UserDataSystem* user = GameSystems::Current().UserData;
  return user && user->seasonalData ? user->seasonalData->StageData.get() : nullptr;
}

}  // namespace

bool ShopSystem::IsTimePackage(int packageIdx) const {
  const auto* table = tables_.GetTable<Package_Data>();
  const auto* row = table ? table->GetData(packageIdx) : nullptr;
  return row && row->time() > 0;
}

bool ShopSystem::IsOpenPackage(int packageIdx) const {
  using C = ContentsOpenIndex;
  switch (packageIdx) {
    case 1:
    case 2: return ContentOpen(C::StarterPackPopup);
    case 4: return ContentOpen(C::NoAdsPackPopup);
    case 5: return ContentOpen(C::NoAdsSalePackPopup);
    case 13: case 14: case 15: case 40: case 41: case 42: return ContentOpen(C::Manager);
    case 16: {
      const SeasonalStageData* stage = SeasonalStage();
      return stage && stage->facilityData.size() >= 3 && stage->facilityData[1] && stage->facilityData[1]->isOpen.Value();
    }
    case 18: case 19: case 20: case 21: case 22: {
      // The automation pack of facility package - 17 opens past its level 25.
      const SeasonalStageData* stage = SeasonalStage();
      if (!stage || stage->facilityData.size() < 6) return false;
      const auto& facility = stage->facilityData[static_cast<size_t>(packageIdx - 17)];
      return facility && facility->levelProp.Value() > 25;
    }
    case 17: case 23: case 24: case 25: case 26: case 27: case 28: case 29: return ContentOpen(C::Seasonal);
    case 30: return ContentOpen(C::IAAStepPack);
    case 32: return ContentOpen(C::OnePlusSixPack);
    case 33: return ContentOpen(C::IAANewStarterPack);
    case 34: return ContentOpen(C::AttendancePackage);
    case 43: case 44: case 45: return ContentOpen(C::MiniGameEndlessPack);
    default: return false;
  }
}

bool ShopSystem::IsPurchasablePackage(int packageIdx) const {
  const ShopData* shop = Shop();
  if (!shop) return false;
  auto dailyLimited = [&] {
    // The Shop_Data row that sells the package holds its daily limit.
    const auto* items = tables_.GetTable<Shop_Data>();
    if (!items) return false;
    int limit = 0;
    for (const auto& row : items->DataList())
      if (row->reward_type() == static_cast<int>(Config::RewardType::Package) && row->reward_index() == packageIdx) {
        limit = row->daily_limit();
        break;
      }
    return static_cast<int>(std::count(shop->PurchasePackages.begin(), shop->PurchasePackages.end(), packageIdx)) < limit;
  };
  switch (packageIdx) {
    case 3: return !IsBuyPackage(3);
    case 4: {
      std::shared_ptr<PackageData> sale;
      return !IsBuyPackage(4) && !IsBuyPackage(5) && !IsNoAds() && !shop->TryGetPackage(5, sale);
    }
    case 5: return !IsBuyPackage(4) && !IsBuyPackage(5) && !IsNoAds();
    case 16: {
      const SeasonalStageData* stage = SeasonalStage();
      return stage && !stage->isDouble.Value() && !IsBuyPackage(16);
    }
    case 29: case 36: case 37: case 38: case 39: return dailyLimited();
    case 30: case 31: case 33: return false;
    case 32: {
      const auto step = GetStepPackageData(32);
      return !step || step->Step < OnePlusSixMaxStep;
    }
    case 34: return shop->attPackData && shop->attPackData->rewardedStep < AttPackageMaxDay;
    case 43: case 44: case 45: return ContentOpen(ContentsOpenIndex::MiniGameOpen);
    default: return !IsBuyPackage(packageIdx);
  }
}

bool ShopSystem::IsActiveAttendance() const {
  const ShopData* shop = Shop();
  return shop && shop->PurchasePackages.Contains(AttendanceFive) && shop->attPackData &&
         shop->attPackData->rewardedStep < AttPackageMaxDay;
}

bool ShopSystem::IsPurchasablePackage(int packageIdx, int pairIdx) const {
  const ShopData* shop = Shop();
  std::shared_ptr<PairPackageData> pair;
  if (shop && shop->TryGetPairPackage(packageIdx, pairIdx, pair)) return pair->IsPurchasablePackage();
  return IsPurchasablePackage(packageIdx);
}

void ShopSystem::InitPackage() {
  timePackageList.clear();
  ShopData* shop = Shop();
  if (!shop) return;
  const auto* table = tables_.GetTable<Package_Data>();
  for (const auto& record : shop->ActivePackages) {
    if (!record) continue;
    const auto* row = table ? table->GetData(record->Index) : nullptr;
    if (row && row->time() >= 1 && IsOpenPackage(record->Index) && IsPurchasablePackage(record->Index))
      timePackageList.push_back(record);
  }
}

void ShopSystem::UpdateOneSecond() {
  ShopData* shop = Shop();
  if (!shop) return;
  const engine::DateTime now = TimeSystem::GetCurTime();
  bool changed = false;
  bool expired = false;
  for (const auto& record : timePackageList) {
    record->UpdateRemainTime(now);
    if (record->RemainTimeProperty.Value() <= 0) expired = changed = true;
  }
  // By index from the back: a removal tells the HUD, which may read the lists again; the steady tick allocates
  // nothing.
  for (int i = shop->ManagerPackages.Count() - 1; i >= 0; --i) {
    if (i >= shop->ManagerPackages.Count()) continue;
    const std::shared_ptr<ManagerPackageData> offer = shop->ManagerPackages[i];
    offer->UpdateRemainTime(now);
    if (offer->remainTime.Value() < 1) {
      shop->ManagerPackages.Remove(offer);
      changed = true;
    }
  }
  for (int i = shop->PairPackages.Count() - 1; i >= 0; --i) {
    if (i >= shop->PairPackages.Count()) continue;
    const std::shared_ptr<PairPackageData> pair = shop->PairPackages[i];
    if (pair->IsPurchase.Value()) continue;
    pair->UpdateRemainTime(now);
    if (pair->RemainTimeProperty.Value() < 1) shop->PairPackages.Remove(pair);
  }
  if (!changed) return;
  if (expired) {
    std::vector<std::shared_ptr<PackageData>> ended;
    for (const auto& record : timePackageList)
      if (record->RemainTimeProperty.Value() <= 0) ended.push_back(record);
    for (const auto& record : ended) {
      std::erase(timePackageList, record);
      shop->ActivePackages.Remove(record);
    }
  }
  InitPackage();
}

// ---------------------------------------------------------------- manager offers

int ShopSystem::GetManagerPackIdx(int grade, int level) {
  if (grade < 1 || grade > 3) return -1;
  if (level == 2) return static_cast<int>(PackageIdx::ManagerPackG1_Level3) + grade - 1;
  if (level == 3) return static_cast<int>(PackageIdx::ManagerPackG1_Level5) + grade - 1;
  return -1;
}

void ShopSystem::RemoveManagerPack(int managerIdx) {
  removedManagerPacks.push_back(managerIdx);
  ShopData* shop = Shop();
  if (!shop) return;
  for (const auto& offer : shop->ManagerPackages)
    if (offer && offer->mIdx == managerIdx) {
      // A copy: the element itself goes with the removal.
      const std::shared_ptr<ManagerPackageData> found = offer;
      shop->ManagerPackages.Remove(found);
      break;
    }
}

std::shared_ptr<ManagerPackageData> ShopSystem::GetManagerPackageData(int managerIdx) const {
  const ShopData* shop = Shop();
  if (!shop) return nullptr;
  for (const auto& offer : shop->ManagerPackages)
    if (offer && offer->mIdx == managerIdx) return offer;
  return nullptr;
}

void ShopSystem::AddManagerPackage(int mIdx, int curLevel) {
  ShopData* shop = Shop();
  const ManagerSystem* managers = GameSystems::Current().ManagerSystem;
  const Manager_InfoData* info = managers ? managers->GetManagerInfoTd(mIdx) : nullptr;
  if (!shop || !info || (curLevel != 2 && curLevel != 3)) return;
  const int goal = curLevel == 2 ? 3 : 5;
  int cards = 0, potions = 0;
  for (int level = curLevel; level < goal; ++level) {
    const Manager_UpgradeData* up = managers->GetManagerUpTd(mIdx, level);
    if (!up) break;
    cards += up->need_card();
    potions += up->need_potion();
  }
  if (cards == 0 || potions == 0) return;
  const int pIdx = GetManagerPackIdx(info->grade(), curLevel);
  const auto* table = tables_.GetTable<Package_Data>();
  const auto* row = table && pIdx >= 0 ? table->GetData(pIdx) : nullptr;
  if (!row) {
    engine::Log::Warning("ShopSystem: no Package_Data row {} for the offer of manager {}", pIdx, mIdx);
    return;
  }
  for (const auto& offer : shop->ManagerPackages)
    if (offer && offer->mIdx == mIdx) {
      shop->ManagerPackages.Remove(offer);
      break;
    }
  auto offer = std::make_shared<ManagerPackageData>();
  offer->mIdx = mIdx;
  offer->curLevel = curLevel;
  offer->cardCount = cards;
  offer->potionCount = potions;
  offer->endTime = TimeSystem::GetCurTime().AddMinutes(row->time());
  offer->remainTime.SetValue(row->time() * 60);
  offer->pIdx = row->index();
  shop->ManagerPackages.Add(offer);
  InitPackage();
}

// ---------------------------------------------------------------- attendance

void ShopSystem::SetAttPreviewNoti(bool on) {
  ShopData* shop = Shop();
  const UserDataSystem* user = GameSystems::Current().UserData;
  if (!shop || !shop->attPackData) return;
  const int stage = user && user->mainData ? user->mainData->CurStageIdx : 0;
  const bool value = on && !IsBuyPackage(static_cast<int>(PackageIdx::AttendanceFive)) &&
                     shop->attPackData->previewStage < stage;
  if (GameNotificationSystem* hub = GameSystems::Current().GameNotification)
    if (auto entry = hub->GetData(GameNotificationSystem::NotificationCategory::AttendanceNewReward, -1, -1))
      entry->on.SetValue(value);
  if (value) shop->attPackData->previewStage = stage;
}

}  // namespace Kestrune
