#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "core/config/Config.h"
#include "engine/base/BigInteger.h"
#include "engine/reactive/Subscription.h"
#include "game/GameType.h"

namespace Kestrune {

class DailyAdsData;
class MagicStoneAbility;
class MagicStone_AbilityData;
class MagicStone_Ability_TypeData;
class StageData;
class Tables;
enum class ContentsOpenIndex : int;

// The magic-stone abilities, by their index in MagicStone_Ability_Type.
enum class AbilityType {
  Main_Reward_Admission = 1,
  Main_Reward_House = 2,
  Main_Reward_Cafeteria = 3,
  Main_Reward_Library = 4,
  Main_Reward_AdWatch = 5,
  Main_Reward_SchoolBus = 6,
  Main_Speed_Student = 7,
  Main_Time_SuddenEvent1 = 8,
  Main_Cost_SuddenEvent1 = 9,
  Main_Reward_SuddenEvent1 = 10,
  Main_Reward_SuddenEvent2 = 11,
  Main_Reward_MagicTree = 12,
  Main_Time_FreeBox = 13,
  Main_Time_MagicTree = 14,
  Main_Money_Supply_Add = 15,
  Main_Reward_Offline = 16,
  Main_FreeBox_Count = 17,
};

// The player's magic-stone abilities: their values in the mode being played, which are unlocked, available
// and at their top, what a level bought changes elsewhere, and the red dot of the magic-stone page.
class MagicStoneSystem {
 public:
  // The player's abilities by ability index, as the player data keeps them.
  using AbilityList = std::map<int, std::shared_ptr<MagicStoneAbility>>;
  // What the system asks of the rest of the game. An entry left empty is read from the game root's systems,
  // or answers as a closed content, an empty purse or no counter without a root.
  struct Services {
    std::function<bool(ContentsOpenIndex)> isOpen;
    // Runs the action once the content opens later; the watch goes into the group.
    std::function<void(ContentsOpenIndex, std::function<void()>, engine::SubscriptionGroup*)> subscribeOpen;
    std::function<bool()> isBoxOpen;
    std::function<GameType()> gameType;
    // Whether the player holds `cost` of the currency (no lack popup).
    std::function<bool(int currencyId, const engine::BigInteger& cost)> checkCost;
    std::function<void(int currencyId, std::function<void(const engine::BigInteger&)>, engine::SubscriptionGroup&)>
        subscribeCurrency;
    // Recomputes the badge of the ability upgrades (category 13) for every entry.
    std::function<void()> refreshBadge;
    // The shop's daily counter of the key, created on first use; null when there is none.
    std::function<std::shared_ptr<DailyAdsData>(Config::DailyAdsKeys)> dailyAds;
    // Adds to the trophies' magic-stone level total.
    std::function<void(const engine::BigInteger&)> addLevelAchieve;
    // The current main stage's record.
    std::function<std::shared_ptr<StageData>()> stage;
  };

  // `abilities` is the player's own list and must outlive the system.
  MagicStoneSystem(const Tables& tables, AbilityList& abilities) : tables_(tables), abilities_(abilities) {}
  ~MagicStoneSystem();
  MagicStoneSystem(const MagicStoneSystem&) = delete;
  MagicStoneSystem& operator=(const MagicStoneSystem&) = delete;
  void SetServices(Services services) { services_ = std::move(services); }

  // Whether the content MagicStone is open.
  bool IsActive = false;
  const AbilityList& Ability() const { return abilities_; }

  // The ability's value (a percentage) at the player's level; 0 without an entry.
  int GetValueAbility(AbilityType abilityType, bool isForce) const;
  // The MagicStone_Ability `value` at `level`; 0 without a row, and 0 outside the ability's game mode unless
  // `isForce`.
  int GetValueAbility(AbilityType abilityType, int level, bool isForce) const;
  // Whether the ability acts in the mode being played (category 99: in every mode).
  bool IsActiveType(AbilityType abilityType) const;
  // Magic stones for the next level, at the player's level or at `level`; -1 without a row or at the top.
  int GetPriceAbility(AbilityType abilityType) const;
  int GetPriceAbility(AbilityType abilityType, int level) const;
  // Whether the ability can be bought: it needs no other, or it or the one it needs has a level.
  bool IsUnlock(int index) const;
  // Whether the ability is at its highest level (a saved level above the table's last row counts as it).
  bool IsMaxLevelAbility(int index) const;
  // Whether the feature the ability improves exists yet.
  bool IsContentOpen(int index) const;
  // Whether the ability shows the red dot: unlocked, its feature there, not yet seen, below its top and
  // affordable in magic stones or gems.
  bool IsReddotAbility(int index) const;
  // The badge of the page: some ability shows its red dot, walking the table up to the first one that is
  // locked or whose feature is not there yet.
  bool IsReddotOn() const;

  // Reads whether the content is open, and watches it while it is closed.
  void Init();
  // Gives every ability of the table an entry (level 0, unseen) where the player's list lacks one.
  void InitAbility();
  // What a level just bought of ability `idx` changes elsewhere.
  void ApplyUpgrade(int idx);
  // Marks as seen every affordable ability up to the first locked one, then refreshes the badge.
  void CheckAbility();
  // Watches the magic stones for every ability that is unlocked and below its top.
  void SubscribeReddotAbility();
  // At the daily reset, with the content open: every unlocked ability shows its red dot again.
  void ResetReddotAbility();

 private:
  const MagicStone_Ability_TypeData* TypeRow(int index) const;
  const MagicStone_AbilityData* Row(int level, int index) const;
  // The ability's saved level, read at the table's last row when it is above it (one warning an ability).
  int SavedLevel(int index) const;
  std::shared_ptr<MagicStoneAbility> Entry(int index) const;
  bool Open(ContentsOpenIndex key) const;
  bool Affordable(int currencyId, int cost) const;
  void RefreshBadge() const;
  std::shared_ptr<DailyAdsData> DailyAds(Config::DailyAdsKeys key) const;
  std::shared_ptr<StageData> Stage() const;

  const Tables& tables_;
  AbilityList& abilities_;
  Services services_;
  engine::SubscriptionGroup contentDispose_;
  engine::SubscriptionGroup reddotDispose_;
  mutable std::map<int, int> warnedLevel_;
};

}  // namespace Kestrune
