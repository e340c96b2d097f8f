/*
 * Fills a popup with a seasonal facility's income per run, run time, automation state and the
 * managers that boost it. Init stores the facility index, draws the facility's own figures, then
 * runs the three manager setters. Each setter picks a manager index and passes its group of
 * widgets to SetSection, which decides whether that group is shown and writes its texts. The index
 * must be stored first, because the facility manager's lookup and its skill text read it. Nothing
 * here subscribes to changes, so the figures are those of the moment Init ran.
 */
#include "seasonal/screens/PopupSeasonalFacilityRevenue.h"

#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/SeasonalScreenUtil.h"
#include "shop/InAppPurchaseLocation.h"
#include "shop/ItemShopSeasonalPackage.h"
#include "ui/ItemCardSeasonal.h"

namespace Kestrune {

using namespace seasonalui;

ENGINE_REGISTER_COMPONENT(PopupSeasonalFacilityRevenue);
// `fid` is not in the list because it is runtime state that Init sets.
ENGINE_DEFINE_FIELDS(PopupSeasonalFacilityRevenue) {
  using P = PopupSeasonalFacilityRevenue;
  fields.Add("titleText", &P::titleText)
      .Add("facilityCard", &P::facilityCard)
      .Add("facilityLevelText", &P::facilityLevelText)
      .Add("rewardText", &P::rewardText)
      .Add("timeText", &P::timeText)
      .Add("autoEnableObj", &P::autoEnableObj)
      .Add("autoDisableObj", &P::autoDisableObj)
      .Add("rewardManagerRoot", &P::rewardManagerRoot)
      .Add("rewardManagerCard", &P::rewardManagerCard)
      .Add("rewardManagerLevelText", &P::rewardManagerLevelText)
      .Add("rewardSkillText", &P::rewardSkillText)
      .Add("rewardManagerNameText", &P::rewardManagerNameText)
      .Add("rewardValueText", &P::rewardValueText)
      .Add("timeManagerRoot", &P::timeManagerRoot)
      .Add("timeManagerCard", &P::timeManagerCard)
      .Add("timeManagerLevelText", &P::timeManagerLevelText)
      .Add("timeSkillText", &P::timeSkillText)
      .Add("timeManagerNameText", &P::timeManagerNameText)
      .Add("timeValueText", &P::timeValueText)
      .Add("facilityManagerRoot", &P::facilityManagerRoot)
      .Add("facilityManagerCard", &P::facilityManagerCard)
      .Add("facilityManagerLevelText", &P::facilityManagerLevelText)
      .Add("facilitySkillText", &P::facilitySkillText)
      .Add("facilityManagerNameText", &P::facilityManagerNameText)
      .Add("facilityValueText", &P::facilityValueText)
      .Add("itemPackage", &P::itemPackage);
}

// When there is no seasonal system or no record for the facility, this returns with the widgets
// untouched, though `fid` already holds the new index.
void PopupSeasonalFacilityRevenue::Init(int facility) {
  fid = facility;
  SeasonalSystem* seasonal = Seasonal();
  std::shared_ptr<SeasonalFacilityData> data = seasonal ? seasonal->GetFacilityData(fid) : nullptr;
  if (!data) return;
  // `seasonal` needs no further check from here on: `data` is non-null only if it came from it.
  const Seasonal_Facility_InfoData* td = seasonal->GetFacilityTd(fid);
  const std::string name = td ? Loc(td->name()) : std::string();
  SetText(titleText, Fmt("str_seasonal_faclility_stat", name));
  if (ItemCardSeasonal* card = facilityCard.Get())
    card->Set(Config::RewardTypeInt(Config::RewardType::SFacility), fid, engine::BigInteger(0));
  // The level is read once so that the level label and the income below describe the same level.
  const int level = data->upgradeProp.Value();
  SetText(facilityLevelText, Fmt("str_lv", level));
  SetText(rewardText, KrUtility::CalculateMoneyToShortString(seasonal->GetFacilityReward(fid, level)));
  const Tables* tables = DesignTables();
  const auto* upgrades = tables ? tables->GetTable<Seasonal_Facility_Upgrade>() : nullptr;
  // The row's base time goes through GetFacilityTime before it is shown. Without a row the time
  // text keeps its earlier content.
  if (const Seasonal_Facility_UpgradeData* row = upgrades ? upgrades->GetData(fid) : nullptr)
    SetText(timeText, Fmt("str_magicstone_ability_second", seasonal->GetFacilityTime(row->base_time())));
  KrUtility::SetActiveCheck(autoEnableObj, data->isAuto.Value());
  KrUtility::SetActiveCheck(autoDisableObj, !data->isAuto.Value());

  SetRewardManager();
  SetTimeManager();
  SetFacilityManager();
  if (ItemShopSeasonalPackage* cell = itemPackage.Get()) {
    cell->location = InAppPurchaseLocation::banner;
    cell->InitFacility(fid);
  }
}

// Without a seasonal system the index is -1, which SetSection treats as no manager and hides the
// section.
void PopupSeasonalFacilityRevenue::SetRewardManager() {
  SeasonalSystem* seasonal = Seasonal();
  // The braces fill Section by position: root, card, level, skill, name, value. The last four are
  // all Text pointers, so swapping two of them would still compile and put texts in the wrong
  // place.
  SetSection({rewardManagerRoot.Get(), rewardManagerCard.Get(), rewardManagerLevelText.Get(), rewardSkillText.Get(),
              rewardManagerNameText.Get(), rewardValueText.Get()},
             seasonal ? seasonal->GetGlobalRewardManagerIdx() : -1, false);
}

void PopupSeasonalFacilityRevenue::SetTimeManager() {
  SeasonalSystem* seasonal = Seasonal();
  SetSection({timeManagerRoot.Get(), timeManagerCard.Get(), timeManagerLevelText.Get(), timeSkillText.Get(),
              timeManagerNameText.Get(), timeValueText.Get()},
             seasonal ? seasonal->GetGlobalSpeedManagerIdx() : -1, false);
}

// Unlike the two global sections, this one starts from the manager record tied to `fid` and passes
// true, so the skill text gets the facility's name.
void PopupSeasonalFacilityRevenue::SetFacilityManager() {
  SeasonalSystem* seasonal = Seasonal();
  std::shared_ptr<ManagerData> own = seasonal ? seasonal->GetManagerDataFacility(fid) : nullptr;
  SetSection({facilityManagerRoot.Get(), facilityManagerCard.Get(), facilityManagerLevelText.Get(),
              facilitySkillText.Get(), facilityManagerNameText.Get(), facilityValueText.Get()},
             own ? own->idx : -1, true);
}

void PopupSeasonalFacilityRevenue::SetSection(const Section& section, int manager, bool withFacility) {
  SeasonalSystem* seasonal = Seasonal();
  const Tables* tables = DesignTables();
  // Indices of 0 and below mean no manager, so the -1 from the callers never reaches
  // GetManagerData.
  std::shared_ptr<ManagerData> data = seasonal && manager > 0 ? seasonal->GetManagerData(manager) : nullptr;
  const auto* upgrades = tables ? tables->GetTable<Seasonal_Manager_Upgrade>() : nullptr;
  // The key is level first, then manager: manager 12 at level 3 looks up {3, 12}. Level 0 is a
  // manager not recruited yet and gets no row.
  const Seasonal_Manager_UpgradeData* row =
      data && upgrades && data->level.Value() > 0 ? upgrades->GetData({data->level.Value(), manager}) : nullptr;
  // The root is switched before the early return, so a section left visible by an earlier facility
  // is hidden. A non-null `row` also proves that `tables`, `data` and `seasonal` are non-null
  // below.
  KrUtility::SetActiveCheck(section.root, row != nullptr);
  if (!row) return;
  const auto* info = tables->GetTable<Seasonal_Manager_Info>();
  const Seasonal_Manager_InfoData* td = info ? info->GetData(manager) : nullptr;
  if (section.card) section.card->SetManager(manager, 0);
  SetText(section.level, Fmt("str_lv", data->level.Value()));
  if (td) {
    std::string skill = Loc(td->stat_type_text());
    // The same text key is used again, this time as a format that takes the facility's name; a
    // missing facility row gives an empty name.
    if (withFacility) {
      const Seasonal_Facility_InfoData* ftd = seasonal->GetFacilityTd(fid);
      skill = Fmt(td->stat_type_text(), ftd ? Loc(ftd->name()) : std::string());
    }
    SetText(section.skill, skill);
    SetText(section.name, Loc(td->name()));
  }
  // The multiplier comes from the upgrade row, so it is written even when the info row is missing.
  SetText(section.value, Fmt("str_multiple", KrUtility::CalculateMoneyToShortString(row->value())));
}

}  // namespace Kestrune
