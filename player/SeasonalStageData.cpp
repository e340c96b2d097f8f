/*
 * Fills a seasonal stage record with the start values of a newly entered event. The theme's
 * facility and manager rows become holders in the record's lists, and every field is set anew, so
 * a record that was used before can be entered again. The call also reaches beyond the record,
 * through the game systems into the player's data.
 */
#include "player/SeasonalStageData.h"

#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "game/GameSystems.h"
#include "game/TimeSystem.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"

namespace Kestrune {

void SeasonalStageData::InitStageData(int countNum, int theme, const Tables& tables) {
  const GameSystems& systems = GameSystems::Current();
  this->countNum = countNum;
  // Start money comes from the seasonal system's current row, not from `theme`, so that row must
  // be set before this call; with no system or no row the event starts with 0.
  const Seasonal_ThemeData* themeRow = systems.SeasonalSystem ? systems.SeasonalSystem->ThemeTd : nullptr;
  Money = engine::ObservableValue<engine::BigInteger>(engine::BigInteger(themeRow ? themeRow->start_gold() : 0));
  material = engine::ObservableValue<engine::BigInteger>(engine::BigInteger(0));
  facilityData.clear();
  missionData.clear();
  managerList.clear();
  mileStoneMoney = engine::ObservableValue<engine::BigInteger>(engine::BigInteger(0));
  mileStoneStep = engine::ObservableValue<int>(1);
  openNoAds = false;

  if (UserDataSystem* user = systems.UserData) {
    // Looked up with find, since operator[] would add an empty entry for a missing key.
    auto freeBox = user->DailyAdsDict.find(Config::DailyAdsKeys::SeasonalShopFreeBox);
    if (freeBox != user->DailyAdsDict.end() && freeBox->second) freeBox->second->Reset();
    user->SetRecordValue(Config::RecordKeys::SeasonalFirstManager, -1);
  }

  if (const auto* facilities = tables.GetTable<Seasonal_Facility_Info>()) {
    for (const auto& row : facilities->DataList()) {
      if (row->theme_index() != theme) continue;
      auto facility = std::make_shared<SeasonalFacilityData>();
      facility->idx = row->index();
      facilityData.push_back(std::move(facility));
    }
  }
  if (const auto* managers = tables.GetTable<Seasonal_Manager_Info>()) {
    for (const auto& row : managers->DataList())
      if (row->theme_index() == theme) managerList.push_back(std::make_shared<ManagerData>(row->index()));
  }
  for (int i = 0; i < 3; ++i) missionData.push_back(std::make_shared<SeasonalMissionData>());

  elixirSupplyData = std::make_shared<SeasonalElixirSupplyData>();
  elixirSupplyData->CoolTime = TimeSystem::GetCurTime();
  goldSupplyData = std::make_shared<SeasonalGoldSupplyData>();
  isDouble = engine::ObservableValue<bool>(false);
}

}  // namespace Kestrune
