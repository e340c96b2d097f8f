#include "academy/economy/MagicStoneSystem.h"

#include "core/tables/CatalogueTables.h"
#include "core/tables/Tables.h"
#include "player/MagicStoneAbility.h"

namespace Kestrune {

int MagicStoneSystem::GetValueAbility(AbilityType abilityType, bool isForce) const {
  auto it = abilities_.find(static_cast<int>(abilityType));
  if (it == abilities_.end() || !it->second) return 0;
  return GetValueAbility(abilityType, it->second->level.Value(), isForce);
}

int MagicStoneSystem::GetValueAbility(AbilityType abilityType, int level, bool /*isForce*/) const {
  const auto* table = tables_.GetTable<MagicStone_Ability>();
  const auto* row = table ? table->GetData({level, static_cast<int>(abilityType)}) : nullptr;
  return row ? row->value() : 0;
}

void MagicStoneSystem::ResetReddotAbility() {
  for (const auto& [idx, ability] : abilities_)
    if (ability && ability->level.Value() > 0) ability->ischecked = false;
}

}  // namespace Kestrune
