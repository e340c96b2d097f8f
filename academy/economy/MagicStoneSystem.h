#pragma once

#include <map>
#include <memory>

namespace Kestrune {

class MagicStoneAbility;
class Tables;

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

// The player's magic-stone abilities. So far only their values; buying, red dots and the game-mode rule come
// with the economy.
class MagicStoneSystem {
 public:
  // The player's abilities by ability index, as the player data keeps them.
  using AbilityList = std::map<int, std::shared_ptr<MagicStoneAbility>>;

  // `abilities` is the player's own list and must outlive the system.
  MagicStoneSystem(const Tables& tables, const AbilityList& abilities) : tables_(tables), abilities_(abilities) {}

  const AbilityList& Ability() const { return abilities_; }

  // The ability's value (a percentage) at the player's level; 0 when the player has no such ability.
  int GetValueAbility(AbilityType abilityType, bool isForce) const;
  // The MagicStone_Ability `value` of the ability at `level`; 0 without a row.
  int GetValueAbility(AbilityType abilityType, int level, bool isForce) const;

  // At the daily reset: every unlocked ability shows its red dot again. (The content check and the badge
  // refresh come with the magic-stone screens.)
  void ResetReddotAbility();
  // Buying and the ability effects come with the economy; nothing to set up yet.
  void Init() {}
  void InitAbility() {}

 private:
  const Tables& tables_;
  const AbilityList& abilities_;
};

}  // namespace Kestrune
