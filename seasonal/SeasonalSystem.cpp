/*
 * Answers look-ups on packages, prices and surplus cards from the player's stage record, the price
 * curves and the design tables. Missing data gives a fallback, such as null, 1 or -1, that callers
 * must tell from a real answer.
 */
#include "seasonal/SeasonalSystem.h"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "core/tables/CatalogueTables.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "player/ManagerData.h"
#include "player/SaturatingInt.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

namespace {

// Returned by value, so the caller shares ownership and the record stays alive for the whole call.
std::shared_ptr<SeasonalStageData> StageOf(const UserDataSystem& user) {
  return user.seasonalData ? user.seasonalData->StageData : nullptr;
}

}  // namespace

std::shared_ptr<SeasonalFacilityData> SeasonalSystem::GetFacilityDataByPackage(int package) const {
  if (package < 18 || package > 22) return nullptr;
  auto stage = StageOf(userData_);
  // Package 18 maps to position 1 and 22 to position 5; position 0 has no package. A shorter list
  // gives null.
  const auto at = static_cast<size_t>(package - 17);
  return stage && at < stage->facilityData.size() ? stage->facilityData[at] : nullptr;
}

engine::BigInteger SeasonalSystem::GetFacilityPrice(int idx, int level) const {
  if (auto curve = facilityPrice.find(idx); curve != facilityPrice.end())
    if (auto price = curve->second.find(level); price != curve->second.end()) return price->second;
  return engine::BigInteger(1);
}

int SeasonalSystem::GetOverCardCount(int idx, int get) const {
  auto manager = GetManagerData(idx);
  if (!manager) return -1;
  // Worked out in 64 bits so that the sum cannot overflow an int. Holding 10 cards, getting 5 and
  // needing 12 leaves 3 over; needing 20 gives 0, not -5.
  const int64_t needed = CreateNeedCountDict(idx, manager->level.Value());
  return SaturatingInt(std::max<int64_t>(0, int64_t{get} + manager->count.Value() - needed));
}

int SeasonalSystem::GetOverFacilityCount(int idx, int get) const {
  auto facility = GetFacilityData(idx);
  if (!facility) return -1;
  const int64_t needed = CreateFacilityNeedCountDict(idx, facility->upgradeProp.Value());
  return SaturatingInt(std::max<int64_t>(0, int64_t{get} + facility->cardProp.Value() - needed));
}

int SeasonalSystem::GetManagerOverGemPrice(int idx) const {
  // Stays 0 when the manager has no row, so the key then ends in 00; grade 3 reads the key ending
  // in 03.
  int grade = 0;
  if (const auto* info = tables_.GetTable<Seasonal_Manager_Info>())
    if (const auto* row = info->GetData(idx)) grade = row->grade();
  return TruncateToInt(
      DefineExtension::FValue(tables_.GetTable<Define>(), fmt::format("seasonal_manager_gem_refund_{:02}", grade)));
}

void SeasonalSystem::ResetSeasonalNoAds() {
  if (auto stage = StageOf(userData_)) stage->openNoAds = false;
}

}  // namespace Kestrune
