/*
 * Fills the page for one automation pack in a single pass of Init, from table rows, the player's
 * facility and manager, and the stat figures of SeasonalSystem. A lookup that fails ends the fill
 * at that point, so the price and timer steps have already run when the facility or manager turns
 * out to be missing. CheckSeasonalCardSize is a free function, shared with the panels of
 * PageSeasonalPackageBest.
 */
#include "seasonal/screens/PageSeasonalPackageAutomate.h"

#include <string>

#include "core/tables/LocalizeExtension.h"
#include "core/tables/SeasonalTables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSystems.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "seasonal/SeasonalSystem.h"
#include "ui/ItemCardSeasonal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageSeasonalPackageAutomate);
ENGINE_DEFINE_FIELDS(PageSeasonalPackageAutomate) {
  fields.Add("managerIcon", &PageSeasonalPackageAutomate::managerIcon)
      .Add("levelObj", &PageSeasonalPackageAutomate::levelObj)
      .Add("nextLvText", &PageSeasonalPackageAutomate::nextLvText)
      .Add("facilityIcon", &PageSeasonalPackageAutomate::facilityIcon)
      .Add("facilityText", &PageSeasonalPackageAutomate::facilityText)
      .Add("revenueRoot", &PageSeasonalPackageAutomate::revenueRoot)
      .Add("beforeRevenueText", &PageSeasonalPackageAutomate::beforeRevenueText)
      .Add("afterRevenueText", &PageSeasonalPackageAutomate::afterRevenueText)
      .Add("itemList", &PageSeasonalPackageAutomate::itemList)
      .Add("autoObjs", &PageSeasonalPackageAutomate::autoObjs)
      .Add("benefitRoot", &PageSeasonalPackageAutomate::benefitRoot);
}

// Surplus cards are hidden, not destroyed, so a later call can show them again: with 4 cards and
// size 2 the last two go inactive; with 2 cards and size 4 both stay visible and two clones are
// added. An empty list, or one whose first entry is null, has nothing to clone and does not grow.
void CheckSeasonalCardSize(std::vector<engine::Ref<ItemCardSeasonal>>& cards, size_t size) {
  for (size_t i = 0; i < cards.size(); ++i)
    if (ItemCardSeasonal* card = cards[i].Get()) KrUtility::SetActiveCheck(card->gameObject(), i < size);
  ItemCardSeasonal* first = cards.empty() ? nullptr : cards.front().Get();
  while (first && cards.size() < size) {
    engine::GameObject* copy = engine::Instantiate(first->gameObject(), first->transform()->parent());
    auto* card = copy ? copy->GetComponent<ItemCardSeasonal>() : nullptr;
    // A failed clone leaves cards.size() unchanged, so without this break the loop would not end.
    // The list can therefore stay shorter than asked, and callers check itemList.size() when
    // filling it.
    if (!card) break;
    KrUtility::SetActiveCheck(copy, true);
    cards.emplace_back(card);
  }
}

void PageSeasonalPackageAutomate::CheckItemSize(size_t size) { CheckSeasonalCardSize(itemList, size); }

void PageSeasonalPackageAutomate::Init(int where, int package) {
  location = where;
  packageIdx = package;
  // Drops subscriptions left from an earlier Init before the timer is set up again.
  disposables.Clear();
  if (!SetRowsAndPrice()) return;
  SetTimer();
  SeasonalSystem* seasonal = GameSystems::Current().SeasonalSystem;
  auto facility = seasonal ? seasonal->GetFacilityDataByPackage(package) : nullptr;
  if (!facility) return;
  const Seasonal_Facility_InfoData* td = seasonal->GetFacilityTd(facility->idx);
  for (const auto& icon : facilityIcon)
    SetIcon(icon.Get(), static_cast<int>(Config::RewardType::SFacility), facility->idx);
  if (engine::Text* text = facilityText.Get())
    text->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_seasonal_package_automate",
                                               td ? LocalizeExtension::GetString(Config::Localize(), td->name())
                                                  : std::string()));
  auto manager = seasonal->GetManagerDataFacility(facility->idx);
  if (!manager) return;
  SetIcon(managerIcon.Get(), static_cast<int>(Config::RewardType::SManager), manager->idx);
  const int autoLevel = td ? td->auto_manager_lv() : 0;
  if (engine::Text* text = nextLvText.Get()) text->SetText(std::to_string(autoLevel));
  KrUtility::SetActiveCheck(levelObj.Get(), manager->level.Value() < 2);

  rewardList = seasonal->GetPackageRewardList(package);
  CheckItemSize(rewardList.size());
  for (size_t i = 0; i < rewardList.size() && i < itemList.size(); ++i)
    if (ItemCardSeasonal* card = itemList[i].Get()) card->Set(rewardList[i].type, rewardList[i].idx, rewardList[i].value);

  // Compares the manager's stat now with its stat at the automating level. A manager at level 1
  // with autoLevel 3 compares levels 1 and 3; one already at level 3 compares equal figures, so
  // gains is false and the revenue block is hidden.
  const engine::BigInteger before = seasonal->GetManagerStat(manager->idx, manager->level.Value());
  const engine::BigInteger after = seasonal->GetManagerStat(manager->idx, autoLevel);
  auto multiple = [](const engine::BigInteger& v) {
    return LocalizeExtension::GetFormat(Config::Localize(), "str_multiple", KrUtility::CalculateMoneyToShortString(v));
  };
  if (engine::Text* text = beforeRevenueText.Get()) text->SetText(multiple(before));
  if (engine::Text* text = afterRevenueText.Get()) text->SetText(multiple(after));
  const bool gains = after > before;
  const bool automatic = facility->isAuto.Value();
  KrUtility::SetActiveCheck(revenueRoot.Get(), gains);
  for (const auto& obj : autoObjs) KrUtility::SetActiveCheck(obj.Get(), !automatic);
  // Needs both conditions: a higher income and a facility that is not automatic yet. With gains on
  // an automatic facility, revenueRoot shows but benefitRoot and autoObjs do not.
  KrUtility::SetActiveCheck(benefitRoot.Get(), gains && !automatic);
}

}  // namespace Kestrune
