/*
 * Works out what a magic stone ability is worth, what its next level costs and whether it can be
 * bought, applies the side effects of a level-up, and keeps the red dot for affordable abilities.
 * Values and prices start from the saved entry in `abilities_`, whose level is matched to a table
 * row, so InitAbility has to fill that map first. Questions to the game go to a hook in
 * `services_` when one is set, otherwise to GameRoot or ProjectUtility. The `ischecked` flags
 * drive the red dot: CheckAbility writes them, ResetReddotAbility clears them, and
 * SubscribeReddotAbility picks its watches by them.
 */
#include "academy/economy/MagicStoneSystem.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/tables/CatalogueTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/CafeteriaData.h"
#include "player/DailyAdsData.h"
#include "player/HouseData.h"
#include "player/LibraryData.h"
#include "player/MagicStoneAbility.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/TrophySystem.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

namespace {

constexpr int kFirstAbility = 1;
constexpr int kLastAbility = 17;
// Category 99 acts in every game mode.
constexpr int kEveryMode = 99;

// Whether a facility list has an open room.
template <class List>
bool AnyOpen(const List& list) {
  for (const auto& record : list)
    if (record && record->isOpen.Value()) return true;
  return false;
}

// The highest level below `level` that `table` has a row of ability `index` for; 0 when there is none.
int HighestLevelBelow(const MagicStone_Ability* table, int index, int level) {
  // The keys are scanned to the end, so row order does not matter: with rows at 1, 2 and 5, level
  // 9 gives 5 and level 4 gives 2.
  int top = 0;
  if (table)
    for (const auto& [rowLevel, rowIndex] : table->GetKeys())
      if (rowIndex == index && rowLevel < level) top = std::max(top, rowLevel);
  return top;
}

}  // namespace

// The callbacks behind both sets capture `this`, so the subscriptions have to end before the
// system does.
MagicStoneSystem::~MagicStoneSystem() {
  contentDispose_.Dispose();
  reddotDispose_.Dispose();
}


// ---------------------------------------------------------------- what the system asks of the game

bool MagicStoneSystem::Open(ContentsOpenIndex key) const {
  // With neither a hook nor a game root, the content counts as closed.
  if (services_.isOpen) return services_.isOpen(key);
  GameRoot* root = GameRoot::GetInstance();
  return root && root->ContentsOpenSystem().IsOpen(key);
}

bool MagicStoneSystem::Affordable(int currencyId, int cost) const {
  // -1 stands for "no price": the getters return it for a missing row, and the top level's row
  // holds it. It must not reach the currency check as an amount.
  if (cost < 0) return false;
  if (services_.checkCost) return services_.checkCost(currencyId, engine::BigInteger(cost));
  return ProjectUtility::CheckCost(Config::TypeCurrency, currencyId, engine::BigInteger(cost), false);
}

void MagicStoneSystem::RefreshBadge() const {
  if (services_.refreshBadge) return services_.refreshBadge();
  if (GameRoot* root = GameRoot::GetInstance())
    root->GameNotification().UpdateNotification(
        GameNotificationSystem::NotificationCategory::EnableMagicStoneAbilityUpgrade, -1);
}

std::shared_ptr<DailyAdsData> MagicStoneSystem::DailyAds(Config::DailyAdsKeys key) const {
  if (services_.dailyAds) return services_.dailyAds(key);
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->ShopSystem().GetDailyAdsData(key) : nullptr;
}

std::shared_ptr<StageData> MagicStoneSystem::Stage() const {
  if (services_.stage) return services_.stage();
  GameRoot* root = GameRoot::GetInstance();
  return root && root->UserData().mainData ? root->UserData().mainData->StageData : nullptr;
}

// ---------------------------------------------------------------- rows and levels

const MagicStone_Ability_TypeData* MagicStoneSystem::TypeRow(int index) const {
  const auto* types = tables_.GetTable<MagicStone_Ability_Type>();
  return types ? types->GetData(index) : nullptr;
}

const MagicStone_AbilityData* MagicStoneSystem::Row(int level, int index) const {
  const auto* table = tables_.GetTable<MagicStone_Ability>();
  return table ? table->GetData({level, index}) : nullptr;
}

std::shared_ptr<MagicStoneAbility> MagicStoneSystem::Entry(int index) const {
  auto it = abilities_.find(index);
  return it == abilities_.end() ? nullptr : it->second;
}

int MagicStoneSystem::SavedLevel(int index) const {
  std::shared_ptr<MagicStoneAbility> entry = Entry(index);
  if (!entry) return 0;
  const int level = entry->level.Value();
  // Level 0 needs no row; it is the state InitAbility gives an ability that was not bought yet.
  if (level <= 0 || Row(level, index)) return level;
  // A level the table has no row for (a damaged save, or a table cut short): the highest row below it answers,
  // so nothing bought reads as lost. Found among the table's rows, never stepped down to one level at a time: a
  // saved level may be any number, and 2^31-1 once held start-up for minutes.
  const int top = HighestLevelBelow(tables_.GetTable<MagicStone_Ability>(), index, level);
  // The insertion succeeds only the first time, so reading the same level over and over logs one
  // warning.
  if (warnedLevel_.emplace(index, level).second)
    engine::Log::Warning("MagicStoneSystem: ability {} is saved at level {}, which MagicStone_Ability has no row "
                         "for; it reads level {}",
                         index, level, top);
  return top;
}

// ---------------------------------------------------------------- values, prices and states

int MagicStoneSystem::GetValueAbility(AbilityType abilityType, bool isForce) const {
  const int index = static_cast<int>(abilityType);
  // Without an entry the value is 0 even if the table has a row for level 0. With one, a level
  // past the table still earns the value of the highest row below it, through SavedLevel.
  if (!Entry(index)) return 0;
  return GetValueAbility(abilityType, SavedLevel(index), isForce);
}

int MagicStoneSystem::GetValueAbility(AbilityType abilityType, int level, bool isForce) const {
  const MagicStone_AbilityData* row = Row(level, static_cast<int>(abilityType));
  if (!row) return 0;
  // `isForce` lifts only the mode check; a missing row has already given 0.
  if (!isForce && !IsActiveType(abilityType)) return 0;
  return row->value();
}

bool MagicStoneSystem::IsActiveType(AbilityType abilityType) const {
  const MagicStone_Ability_TypeData* type = TypeRow(static_cast<int>(abilityType));
  if (!type) return false;
  if (type->category() == kEveryMode) return true;
  // Without a hook or a game root the mode stays None, and only a type whose category equals
  // None's value is active.
  GameType current = GameType::None;
  if (services_.gameType) current = services_.gameType();
  else if (GameRoot* root = GameRoot::GetInstance()) current = root->CurGameType;
  return type->category() == static_cast<int>(current);
}

int MagicStoneSystem::GetPriceAbility(AbilityType abilityType) const {
  const int index = static_cast<int>(abilityType);
  if (!Entry(index)) return -1;
  return GetPriceAbility(abilityType, SavedLevel(index));
}

int MagicStoneSystem::GetPriceAbility(AbilityType abilityType, int level) const {
  const MagicStone_AbilityData* row = Row(level, static_cast<int>(abilityType));
  return row ? row->upgrade_cost() : -1;
}

// A type whose before_index is -1 is unlocked from the start. Otherwise one level in the ability
// named there is enough: with before_index 3, ability 3 at level 1 unlocks this one at level 0.
// The ability's own level counts too, so one already bought stays unlocked when the other's entry
// is missing or at 0.
bool MagicStoneSystem::IsUnlock(int index) const {
  const MagicStone_Ability_TypeData* type = TypeRow(index);
  if (!type) return false;
  if (type->before_index() == -1) return true;
  auto levelOf = [this](int i) {
    std::shared_ptr<MagicStoneAbility> entry = Entry(i);
    return entry ? entry->level.Value() : 0;
  };
  return levelOf(index) > 0 || levelOf(type->before_index()) > 0;
}

bool MagicStoneSystem::IsMaxLevelAbility(int index) const {
  std::shared_ptr<MagicStoneAbility> entry = Entry(index);
  // The level as saved, not SavedLevel: saved at 12 in a table ending at 10, no row is found and
  // the answer is true, whatever cost row 10 holds. A missing row at level 0 is not the top.
  const int saved = entry ? entry->level.Value() : 0;
  const MagicStone_AbilityData* row = Row(saved, index);
  // Above the table's last row counts as the top: there is nothing more to buy.
  if (!row) return saved > 0;
  return row->upgrade_cost() == -1;
}

bool MagicStoneSystem::IsContentOpen(int index) const {
  if (index < kFirstAbility || index > kLastAbility) return false;
  switch (static_cast<AbilityType>(index)) {
    case AbilityType::Main_Reward_House:
    case AbilityType::Main_Reward_Cafeteria:
    case AbilityType::Main_Reward_Library: {
      std::shared_ptr<StageData> stage = Stage();
      // Rooms are looked at only in stage 1, where one open room of the ability's kind is enough;
      // in a later stage, or with no stage, the content counts as open.
      if (!stage || stage->StageIdx != 1) return true;
      if (index == static_cast<int>(AbilityType::Main_Reward_House)) return AnyOpen(stage->HouseDataList);
      if (index == static_cast<int>(AbilityType::Main_Reward_Cafeteria)) return AnyOpen(stage->CafeteriaDataList);
      return AnyOpen(stage->LibraryDataList);
    }
    case AbilityType::Main_Reward_SchoolBus: return Open(ContentsOpenIndex::SuddenEventShuttle);
    case AbilityType::Main_Time_SuddenEvent1:
    case AbilityType::Main_Cost_SuddenEvent1:
    case AbilityType::Main_Reward_SuddenEvent1: return Open(ContentsOpenIndex::SuddenEventFame);
    case AbilityType::Main_Reward_SuddenEvent2: return Open(ContentsOpenIndex::SuddenEventSupport);
    case AbilityType::Main_Time_FreeBox: {
      if (services_.isBoxOpen) return services_.isBoxOpen();
      GameRoot* root = GameRoot::GetInstance();
      return root && root->ContentsOpenSystem().IsBoxOpen();
    }
    case AbilityType::Main_Money_Supply_Add:
    case AbilityType::Main_FreeBox_Count: return Open(ContentsOpenIndex::Shop);
    default: return true;
  }
}

bool MagicStoneSystem::IsReddotAbility(int index) const {
  std::shared_ptr<MagicStoneAbility> entry = Entry(index);
  if (!entry || entry->ischecked || !IsUnlock(index) || !IsContentOpen(index) || IsMaxLevelAbility(index))
    return false;
  const MagicStone_AbilityData* row = Row(SavedLevel(index), index);
  if (!row) return false;
  // Either currency lights the dot. A price of -1 in one is refused by Affordable and leaves the
  // other to decide.
  return Affordable(Config::IdMagicStone, row->upgrade_cost()) || Affordable(Config::IdCash, row->upgrade_cost_gem());
}

bool MagicStoneSystem::IsReddotOn() const {
  const auto* types = tables_.GetTable<MagicStone_Ability_Type>();
  if (!types) return false;
  for (const auto& type : types->DataList()) {
    // The first ability that is locked or whose content is closed ends the walk, so the order of
    // the table's rows decides which abilities can light the dot.
    if (!IsUnlock(type->index()) || !IsContentOpen(type->index())) break;
    if (IsReddotAbility(type->index())) return true;
  }
  return false;
}

// ---------------------------------------------------------------- set-up

void MagicStoneSystem::Init() {
  contentDispose_.Clear();
  reddotDispose_.Clear();
  IsActive = Open(ContentsOpenIndex::MagicStone);
  if (IsActive) return;
  auto again = [this] { Init(); };
  if (services_.subscribeOpen) {
    services_.subscribeOpen(ContentsOpenIndex::MagicStone, again, &contentDispose_);
  } else if (GameRoot* root = GameRoot::GetInstance()) {
    root->ContentsOpenSystem().Subscribe(ContentsOpenIndex::MagicStone, again, &contentDispose_);
  }
}

// Entries already present keep their level, so a repeated call loses nothing; new ones start at
// level 0.
void MagicStoneSystem::InitAbility() {
  const auto* types = tables_.GetTable<MagicStone_Ability_Type>();
  if (!types) return;
  // Every index the list lacks, whatever the counts: a list holding a stale index and lacking a new ability
  // has as many entries as the table.
  for (const auto& type : types->DataList())
    if (!abilities_.count(type->index()))
      abilities_.emplace(type->index(), std::make_shared<MagicStoneAbility>(type->index(), 0));
}

// ---------------------------------------------------------------- level-ups

void MagicStoneSystem::ApplyUpgrade(int idx) {
  switch (static_cast<AbilityType>(idx)) {
    case AbilityType::Main_Time_FreeBox:
      if (std::shared_ptr<DailyAdsData> box = DailyAds(Config::DailyAdsKeys::MainShopFreeBox))
        box->RefreshCoolTime(tables_, *this);
      break;
    case AbilityType::Main_FreeBox_Count:
      if (std::shared_ptr<DailyAdsData> box = DailyAds(Config::DailyAdsKeys::MainShopFreeBox)) {
        const int level = SavedLevel(idx);
        // The table's values at the two levels, whatever mode the purchase is made in.
        const int grow = GetValueAbility(AbilityType::Main_FreeBox_Count, level, true) -
                         GetValueAbility(AbilityType::Main_FreeBox_Count, level - 1, true);
        // Only the growth is granted: if level 2 is worth 3 and level 3 is worth 5, the limit
        // rises by 2 and AddCount gets 2. At level 1 a missing row for level 0 counts as 0, so the
        // full value is granted.
        box->maxCount += grow;
        box->AddCount(grow);
      }
      break;
    case AbilityType::Main_Money_Supply_Add: {
      const int value = GetValueAbility(AbilityType::Main_Money_Supply_Add, false);
      const auto* shop = tables_.GetTable<Shop_Data>();
      const Shop_DataData* row = shop ? shop->GetData(static_cast<int>(Config::DailyAdsKeys::MainShopAdsGold)) : nullptr;
      std::shared_ptr<DailyAdsData> gold = row ? DailyAds(Config::DailyAdsKeys::MainShopAdsGold) : nullptr;
      if (gold && value > 0) {
        // The limit is rebuilt from the row's daily limit, so applying one level twice does not
        // add twice: with a daily limit of 3 and a value of 2, maxCount goes from 3 to 5 and
        // AddCount gets 2, then 0 the second time.
        const int old = gold->maxCount;
        gold->maxCount = row->daily_limit() + value;
        gold->AddCount(gold->maxCount - old);
      }
      break;
    }
    default:
      break;
  }
  // Reached from each case above, so an ability without a side effect still counts towards the
  // trophy.
  if (services_.addLevelAchieve) services_.addLevelAchieve(engine::BigInteger(1));
  else if (GameRoot* root = GameRoot::GetInstance())
    root->TrophySystem().AddAchieve(TrophySystem::AchieveType::MagicStoneLevelTotal, engine::BigInteger(1));
}

// ---------------------------------------------------------------- the red dot

void MagicStoneSystem::CheckAbility() {
  reddotDispose_.Clear();
  if (const auto* types = tables_.GetTable<MagicStone_Ability_Type>()) {
    for (const auto& type : types->DataList()) {
      const int index = type->index();
      // The first locked ability ends the walk; the entries after it keep their flags.
      if (!IsUnlock(index)) break;
      std::shared_ptr<MagicStoneAbility> entry = Entry(index);
      if (!entry || IsMaxLevelAbility(index)) continue;
      entry->ischecked = Affordable(Config::IdMagicStone, GetPriceAbility(static_cast<AbilityType>(index)));
    }
  }
  RefreshBadge();
}

void MagicStoneSystem::SubscribeReddotAbility() {
  // Old watches go first; otherwise each call would add another one per ability.
  reddotDispose_.Clear();
  // The stones' changes only: a subscription is handed the current amount at once, which changes nothing.
  auto watch = [this](std::function<void()> onChange) {
    auto changed = [first = true, onChange = std::move(onChange)](const engine::BigInteger&) mutable {
      // Without this skip a seen ability that is no longer affordable would call
      // SubscribeReddotAbility from inside the loop below, while its watches are still being made.
      if (std::exchange(first, false)) return;
      onChange();
    };
    if (services_.subscribeCurrency)
      services_.subscribeCurrency(Config::IdMagicStone, std::move(changed), reddotDispose_);
    else
      ProjectUtility::SubscribeCurrency(Config::IdMagicStone, std::move(changed), reddotDispose_);
  };
  for (const auto& [index, entry] : abilities_) {
    if (!entry || !IsUnlock(index) || IsMaxLevelAbility(index)) continue;
    if (entry->ischecked) {
      // Seen as affordable: once it no longer is, it counts as unseen again.
      watch([this, index = index] {
        std::shared_ptr<MagicStoneAbility> ability = Entry(index);
        if (!ability || !ability->ischecked) return;
        if (Affordable(Config::IdMagicStone, GetPriceAbility(static_cast<AbilityType>(index)))) return;
        ability->ischecked = false;
        RefreshBadge();
        // The ability is unseen now and needs the other kind of watch, so the whole set is built
        // again.
        SubscribeReddotAbility();
      });
    } else {
      // An unseen ability has no flag to update; a change in stones can only turn its dot on or
      // off, so refreshing the badge is enough.
      watch([this] { RefreshBadge(); });
    }
  }
}

// Makes the unlocked abilities unseen again. The flags are cleared before the last two calls
// because the dot and the choice of watches depend on them; each ability still watched then gets
// the one that only refreshes the badge. While the content is closed, flags and watches stay
// untouched.
void MagicStoneSystem::ResetReddotAbility() {
  if (!Open(ContentsOpenIndex::MagicStone)) return;
  reddotDispose_.Clear();
  for (const auto& [index, entry] : abilities_)
    if (entry && IsUnlock(index)) entry->ischecked = false;
  RefreshBadge();
  SubscribeReddotAbility();
}

}  // namespace Kestrune
