// UserDataSystem::SetReward: every grant and every price of the game passes through here.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "core/tables/CatalogueTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "player/SaturatingInt.h"
#include "player/UserDataSystem.h"
#include "progression/OneTimeEventSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "services/KrAnalyticsProp.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

namespace {

using RewardType = Config::RewardType;
using CurrencyID = Config::CurrencyID;

// Narrows in two steps, first to 64 bits and then by a range check, so a value that fails either
// step gives nullopt instead of a wrapped number. For example, 3,000,000,000 passes TryToInt64 but
// is above the int maximum, so it comes back empty.
std::optional<int> ToInt32(const engine::BigInteger& value) {
  const std::optional<int64_t> wide = value.TryToInt64();
  if (!wide || *wide < std::numeric_limits<int>::min() || *wide > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(*wide);
}

// The kinds whose amount is counted in a 32-bit int: the int currencies, fame, the one-time point, item and
// box stacks, and every card kind. Money and the seasonal currencies take any amount; kinds that change
// nothing take any amount too.
bool CountsInInt(int rewardType, int rewardIdx, const Tables* tables) {
  // SetReward asks this only for an amount that failed ToInt32; true means the grant is refused. A
  // kind added to SetReward that uses the narrowed amount must be listed here too, or an oversized
  // amount would silently become 0.
  switch (static_cast<RewardType>(rewardType)) {
    case RewardType::Currency:
      switch (static_cast<CurrencyID>(rewardIdx)) {
        case CurrencyID::Cash:
        case CurrencyID::FamePoint:
        case CurrencyID::MagicStone:
        case CurrencyID::Potion:
        case CurrencyID::MiniGameTicket:
        case CurrencyID::TrophyMat:
        case CurrencyID::OneTimePoint: return true;
        default: return false;
      }
    case RewardType::Item: {
      // Time items pay money and seasonal items seasonal money; the other items are stacks.
      const auto* items = tables ? tables->GetTable<Item_Data>() : nullptr;
      // An index with no row returns false, so the amount is not refused; GrantItem then finds no
      // row either and changes nothing.
      const auto* row = items ? items->GetData(rewardIdx) : nullptr;
      return row && row->type() != static_cast<int>(Config::ItemType::TimeTravel) &&
             row->type() != static_cast<int>(Config::ItemType::SeasonalMoney);
    }
    case RewardType::Manager:
    case RewardType::Box:
    case RewardType::ManagerGrade:
    case RewardType::SManager:
    case RewardType::SManager_Grade:
    case RewardType::SManager_Random:
    case RewardType::SFacility:
    case RewardType::SFacility_Random:
    case RewardType::Manager_CurStage: return true;
    default: return false;
  }
}

// old + amount held to 0 .. int max, formed without overflow.
void AddHeld(engine::ObservableValue<int>& value, int amount) {
  // Widening one operand first makes the sum 64-bit. 2,147,483,000 + 1,000 is held at
  // 2,147,483,647, and a price of 8 against a balance of 5 gives -3, which is held at 0. No
  // shortfall is reported to the caller.
  const int64_t sum = int64_t{value.Value()} + amount;
  value.SetValue(static_cast<int>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int>::max())));
}

template <class TRows>
std::vector<const typename TRows::value_type::element_type*> Rows(const TRows& rows) {
  // The result holds plain pointers that own nothing, so it is valid only while the table keeps
  // its rows.
  std::vector<const typename TRows::value_type::element_type*> out;
  for (const auto& row : rows) out.push_back(row.get());
  return out;
}

template <class T>
const T* PickUniform(const std::vector<const T*>& candidates) {
  // An empty list must leave here, since there is no index to draw. The line below counts on Range
  // leaving out its upper bound: with three candidates only 0, 1 and 2 are valid.
  if (candidates.empty()) return nullptr;
  return candidates[static_cast<size_t>(engine::Random::Default().Range(0, static_cast<int>(candidates.size())))];
}

// A seasonal manager takes its cards; its first card opens it.
void AddSeasonalCards(ManagerData& manager, int amount) {
  manager.count.SetValue(SaturatingAdd(manager.count.Value(), amount));
  // Level 0 marks a manager not yet opened, and opening it uses up one card. With level 0 and no
  // cards, a grant of 5 ends at level 1 with 4 cards. The cards must be added before this test, or
  // the grant that brings the first card would not open the manager.
  if (manager.level.Value() == 0 && manager.count.Value() >= 1) {
    manager.level.SetValue(1);
    manager.count.SetValue(manager.count.Value() - 1);
  }
}

}  // namespace

bool UserDataSystem::SetReward(const Config::RewardInfo& rewardInfo) {
  return SetReward(rewardInfo.type, rewardInfo.idx, rewardInfo.value, true);
}

// A positive amount grants and a negative one takes away. False means only that the amount was
// refused for its size, before anything changed; true is also returned when the kind, row or
// holder was not found and nothing was granted. Surplus cards, time items and graded managers call
// back into this method.
bool UserDataSystem::SetReward(int rewardType, int rewardIdx, const engine::BigInteger& rewardCnt, bool hudRefresh) {
  const Tables* tables = Tables::Instance();
  const std::optional<int> count = ToInt32(rewardCnt);
  if (!count && CountsInInt(rewardType, rewardIdx, tables)) {
    engine::Log::Warning("SetReward refused: amount {} of reward type {} index {} does not fit a 32-bit int",
                         rewardCnt.ToString(), rewardType, rewardIdx);
    return false;
  }
  // The 0 is reached only by kinds that CountsInInt lets through. Currency and Item are handed
  // rewardCnt itself, so a money grant of 10 to the 30th is still paid in full although amount is
  // 0 here.
  const int amount = count.value_or(0);
  const int curStage = mainData ? mainData->CurStageIdx : -1;

  switch (static_cast<RewardType>(rewardType)) {
    case RewardType::Currency: AddCurrency(rewardIdx, rewardCnt); break;
    case RewardType::Item: GrantItem(rewardIdx, rewardCnt); break;
    case RewardType::Manager: GrantManager(rewardIdx, amount, hudRefresh); break;
    case RewardType::Box: GrantBox(rewardIdx, amount); break;
    case RewardType::ManagerGrade: {
      const auto* info = tables ? tables->GetTable<Manager_Info>() : nullptr;
      if (!info) break;
      std::vector<const Manager_InfoData*> candidates;
      for (const auto* row : Rows(info->DataList()))
        if (row->grade() == rewardIdx && row->stage() == curStage) candidates.push_back(row);
      if (candidates.empty()) break;
      // A manager is drawn anew for each card, so an amount of 3 may give three different managers
      // or the same one several times. Going through SetReward lets GrantManager handle the
      // surplus of each card. An amount of zero or less draws nothing.
      for (int i = 0; i < amount; ++i)
        SetReward(Config::TypeManager, PickUniform(candidates)->index(), 1, hudRefresh);
      break;
    }
    case RewardType::Manager_CurStage: {
      const auto* info = tables ? tables->GetTable<Manager_Info>() : nullptr;
      if (!info) break;
      for (const auto* row : Rows(info->DataList())) {
        // The last digit of class_index is what rewardIdx names: 23 matches a rewardIdx of 3, and
        // a rewardIdx of 10 or more matches no row. The first match in table order takes the whole
        // amount.
        if (row->stage() == curStage && row->class_index() % 10 == rewardIdx) {
          GrantMainManager(row->index(), amount, hudRefresh);
          // Leaves only the row loop; the break after the loop ends the case.
          break;
        }
      }
      break;
    }
    case RewardType::SManager:
    case RewardType::SManager_Grade:
    case RewardType::SManager_Random:
    case RewardType::SFacility:
    case RewardType::SFacility_Random:
      GrantSeasonalKind(static_cast<RewardType>(rewardType), rewardIdx, amount);
      break;
    default:
      // Packages are opened by the shop into their contents, which are granted one by one; seasonal boxes and
      // unknown kinds change nothing here.
      break;
  }

  // Every reward is saved, whether its kind changed currencies or cards: a crash before some later save would
  // lose it otherwise.
  RequestDeferredSave();
  if (hudRefresh) SyncHUDCurrency(rewardIdx);
  return true;
}

// Adds a signed amount to the holder of one currency. A currency whose holder is absent, such as
// money without stage data, is left alone without an error, and SetReward still reports true.
void UserDataSystem::AddCurrency(int currencyId, const engine::BigInteger& amount) {
  StageData* stage = mainData ? mainData->StageData.get() : nullptr;
  // Only the int currencies read this; their amount was checked to fit.
  const int amount32 = ToInt32(amount).value_or(0);
  switch (static_cast<CurrencyID>(currencyId)) {
    case CurrencyID::Money:
      // Money is summed as a BigInteger, with neither the ceiling nor the floor that AddHeld
      // applies.
      if (stage) stage->Money.SetValue(stage->Money.Value() + amount);
      break;
    case CurrencyID::Cash: AddHeld(Cash, amount32); break;
    case CurrencyID::MagicStone: AddHeld(MagicStone, amount32); break;
    case CurrencyID::Potion: AddHeld(Potion, amount32); break;
    case CurrencyID::TrophyMat: AddHeld(Trophymat, amount32); break;
    case CurrencyID::MiniGameTicket:
      if (Minigamedata) AddHeld(Minigamedata->Ticket, amount32);
      break;
    case CurrencyID::FamePoint: {
      if (!stage) break;
      const int fame = SaturatingAdd(stage->FamePoint.Value(), amount32);
      stage->FamePoint.SetValue(fame);
      // Only a gain of fame is logged and refreshes the stage-move badge; a price or a zero amount
      // ends here. The new fame is already stored at this point, so whatever the notification
      // reads from the stage is up to date.
      if (amount32 <= 0) break;
      KrAnalyticsProp::AllEvent(IngameEventType::None, "m_lv",
                                {KrParameter("stage", int64_t{stage->StageIdx}), KrParameter("lv", int64_t{fame})});
      ProjectUtility::SendMarketingLogByFame(fame);
      if (auto* badges = GameSystems::Current().GameNotification)
        badges->UpdateNotification(GameNotificationSystem::NotificationCategory::EnableStageMove, -1);
      break;
    }
    case CurrencyID::SeasonalMoney:
      if (HasSeasonalStage()) seasonalData->StageData->Money.SetValue(seasonalData->StageData->Money.Value() + amount);
      break;
    case CurrencyID::SeasonalMaterial:
      if (HasSeasonalStage())
        seasonalData->StageData->material.SetValue(seasonalData->StageData->material.Value() + amount);
      break;
    case CurrencyID::OneTimePoint: {
      auto* events = GameSystems::Current().OneTimeEventSystem;
      if (events && events->CurUserData)
        events->CurUserData->SavePoint.SetValue(SaturatingAdd(events->CurUserData->SavePoint.Value(), amount32));
      break;
    }
    default:
      // Identifier 4 and unknown identifiers name no currency of the player.
      break;
  }
}

// An item either turns into money at once or joins a stack. The amount stays a BigInteger until
// the stack branch, because the two money branches multiply it and may go far beyond an int.
void UserDataSystem::GrantItem(int rewardIdx, const engine::BigInteger& amount) {
  const Tables* tables = Tables::Instance();
  const auto* items = tables ? tables->GetTable<Item_Data>() : nullptr;
  const auto* row = items ? items->GetData(rewardIdx) : nullptr;
  if (!row) return;
  if (row->type() == static_cast<int>(Config::ItemType::TimeTravel)) {
    // With an academy reward of 500, a row value of 60 and an amount of 2, this pays 60,000 money.
    // The HUD is refreshed whatever the outer caller asked for, since GrantItem is not told that
    // choice.
    SetReward(Config::TypeCurrency, Config::IdMoney, ProjectUtility::GetAcademyReward() * row->value() * amount, true);
    return;
  }
  if (row->type() == static_cast<int>(Config::ItemType::SeasonalMoney)) {
    const SeasonalSystem* seasonal = GameSystems::Current().SeasonalSystem;
    // Without a seasonal system the rate is 0, so the item pays nothing.
    const engine::BigInteger perMinute = seasonal ? seasonal->GetOfflineReward() : engine::BigInteger(0);
    SetReward(Config::TypeCurrency, Config::IdSeasonalMoney, perMinute * row->value() * amount, true);
    return;
  }
  const int count = ToInt32(amount).value_or(0);
  // An item that already has a stack is added to it, so a grant does not make a second stack for
  // the same index. A negative count goes to AddCount as it is.
  for (const auto& stack : ItemData) {
    if (stack && stack->ItemIdx == rewardIdx) {
      stack->AddCount(count);
      return;
    }
  }
  // A price for an item the player does not hold must not leave an empty or negative stack behind.
  if (count > 0) ItemData.Add(std::make_shared<Kestrune::ItemData>(rewardIdx, count));
}

void UserDataSystem::GrantBox(int rewardIdx, int amount) {
  const Tables* tables = Tables::Instance();
  const auto* ratios = tables ? tables->GetTable<Box_Ratio>() : nullptr;
  if (!ratios || !mainData) return;
  const Box_RatioData* box = nullptr;
  // rewardIdx is a box type, not the index of a stack. The row for this type and the current stage
  // supplies box_index, so one box type can land in different stacks on different stages.
  for (const auto* row : Rows(ratios->DataList())) {
    if (row->box_type() == rewardIdx && row->stage() == mainData->CurStageIdx) {
      box = row;
      break;
    }
  }
  if (!box) return;
  for (const auto& stack : BoxData) {
    if (stack && stack->ItemIdx == box->box_index()) {
      stack->AddCount(amount);
      return;
    }
  }
  // As with items, a stack is only made for boxes actually given.
  if (amount > 0) BoxData.Add(std::make_shared<Kestrune::ItemData>(box->box_index(), amount));
}

// Seasonal and main managers live in different systems, each with its own surplus count and gem
// price. The seasonal branch also opens a manager at level 0, which GrantMainManager does not do.
void UserDataSystem::GrantManager(int managerIdx, int amount, bool hudRefresh) {
  if (!ManagerSystem::IsSeasonal(managerIdx)) {
    GrantMainManager(managerIdx, amount, hudRefresh);
    return;
  }
  SeasonalSystem* seasonal = GameSystems::Current().SeasonalSystem;
  auto manager = seasonal ? seasonal->GetManagerData(managerIdx) : nullptr;
  if (!manager) return;
  // The surplus is asked for before the count changes, since the call is given the amount still to
  // be added. If 10 cards are held, 8 are granted and 3 are over, the count becomes 15 and 3 cards
  // are paid in gems.
  const int over = seasonal->GetOverCardCount(managerIdx, amount);
  manager->count.SetValue(SaturatingInt(int64_t{manager->count.Value()} + amount - over));
  if (manager->level.Value() == 0 && manager->count.Value() > 0) {
    manager->level.SetValue(1);
    manager->count.SetValue(manager->count.Value() - 1);
  }
  if (over > 0) PaySurplusCards(int64_t{over} * seasonal->GetManagerOverGemPrice(managerIdx), hudRefresh);
}

// Adds the cards that fit and pays the rest in gems. An unknown manager, or no manager system,
// changes nothing and pays nothing.
void UserDataSystem::GrantMainManager(int managerIdx, int amount, bool hudRefresh) {
  ManagerSystem* managers = GameSystems::Current().ManagerSystem;
  auto manager = managers ? managers->GetManagerData(managerIdx) : nullptr;
  if (!manager) return;
  const int over = managers->GetOverCardCount(managerIdx, amount);
  // The sum is formed in 64 bits and only then brought back to the int range, so a large count
  // plus a large amount cannot overflow on the way.
  manager->count.SetValue(SaturatingInt(int64_t{manager->count.Value()} + amount - over));
  if (over >= 1) PaySurplusCards(int64_t{over} * managers->GetManagerOverGemPrice(managerIdx), hudRefresh);
}

// The price arrives in 64 bits: 4,000 surplus cards at 1,000,000 gems make 4,000,000,000, which is
// paid as 2,147,483,647. The nested SetReward grants cash, which never leads back to cards, so the
// recursion ends there.
void UserDataSystem::PaySurplusCards(int64_t gems, bool hudRefresh) {
  // Gems stop at the int range anyway; a wider price would only have the grant refused.
  const engine::BigInteger paid(SaturatingInt(gems));
  SetReward(Config::TypeCurrency, Config::IdCash, paid, hudRefresh);
  ProjectUtility::SendGetGemLogCheck(Config::TypeCurrency, Config::IdCash, paid, Config::GemLogPlace::prof);
}

void UserDataSystem::GrantSeasonalKind(Config::RewardType kind, int rewardIdx, int amount) {
  SeasonalSystem* seasonal = GameSystems::Current().SeasonalSystem;
  // Without a current theme no seasonal kind is granted, not even one that names its manager or
  // facility directly.
  if (!seasonal || !seasonal->ThemeTd) return;
  const int theme = seasonal->ThemeTd->theme();
  const Tables* tables = Tables::Instance();
  // A facility that has no data counts as closed, so asking about index - 1 is harmless when there
  // is no such facility.
  auto isOpen = [seasonal](int facilityIdx) {
    auto facility = seasonal->GetFacilityData(facilityIdx);
    return facility && facility->isOpen.Value();
  };

  if (kind == RewardType::SManager || kind == RewardType::SManager_Grade || kind == RewardType::SManager_Random) {
    std::shared_ptr<ManagerData> manager;
    // A named manager is taken as given; the theme and open-facility rules below apply only to the
    // drawn kinds.
    if (kind == RewardType::SManager) {
      manager = seasonal->GetManagerData(rewardIdx);
    } else {
      const auto* info = tables ? tables->GetTable<Seasonal_Manager_Info>() : nullptr;
      if (!info) return;
      std::vector<const Seasonal_Manager_InfoData*> rows;
      for (const auto* row : Rows(info->DataList()))
        if (row->theme_index() == theme && (kind == RewardType::SManager_Random || row->grade() == rewardIdx))
          rows.push_back(row);
      // The first manager is always on offer; the others once their facility, or the one before it, is open.
      std::vector<const Seasonal_Manager_InfoData*> candidates;
      for (size_t i = 0; i < rows.size(); ++i) {
        const int facility = rows[i]->facility_index();
        // If the rows have facilities 0, 5, 6 and 7 and only 5 is open, the first three are on
        // offer: 6 because the one before it is open, but not 7. Position 0 is counted after
        // filtering, so for SManager_Grade it is the first manager of that grade, and the list is
        // empty only when no row matched.
        if (i == 0 || facility < 1 || isOpen(facility) || isOpen(facility - 1)) candidates.push_back(rows[i]);
      }
      const auto* pick = PickUniform(candidates);
      if (!pick) return;
      manager = seasonal->GetManagerData(pick->index());
    }
    // The whole amount goes to the one manager drawn, unlike ManagerGrade, which draws per card.
    // Cards are not checked for surplus on this path.
    if (manager) AddSeasonalCards(*manager, amount);
    return;
  }

  std::shared_ptr<SeasonalFacilityData> facility;
  if (kind == RewardType::SFacility) {
    facility = seasonal->GetFacilityData(rewardIdx);
  } else {
    const auto* info = tables ? tables->GetTable<Seasonal_Facility_Info>() : nullptr;
    if (!info) return;
    std::vector<const Seasonal_Facility_InfoData*> candidates;
    bool first = true;
    for (const auto* row : Rows(info->DataList())) {
      if (row->theme_index() != theme) continue;
      // The same offer rule as for managers, by the facility's own index. The flag falls only
      // after a row of the current theme, so rows of other themes earlier in the table do not use
      // up the place of the first facility.
      if (first || isOpen(row->index()) || isOpen(row->index() - 1)) candidates.push_back(row);
      first = false;
    }
    const auto* pick = PickUniform(candidates);
    if (!pick) return;
    facility = seasonal->GetFacilityData(pick->index());
  }
  // The cards held never drop below zero: 3 held and an amount of -5 leaves 0. Only the card count
  // changes here; whether the facility is open stays as it was.
  if (facility) facility->cardProp.SetValue(std::max(0, SaturatingAdd(facility->cardProp.Value(), amount)));
}

}  // namespace Kestrune
