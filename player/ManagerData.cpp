#include "player/ManagerData.h"

#include "academy/economy/ManagerSystem.h"
#include "core/tables/ManagerTables.h"
#include "game/GameSystems.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

bool ManagerData::CanLevelUp() const {
  const GameSystems& systems = GameSystems::Current();
  if (!systems.ManagerSystem || !systems.UserData) return false;
  const Manager_UpgradeData* row = systems.ManagerSystem->GetManagerUpTd(idx, level.Value());
  // need_card -1 marks the last level: there is nothing to level up to.
  if (!row || row->need_card() == -1) return false;
  return count.Value() >= row->need_card() && systems.UserData->Potion.Value() >= row->need_potion();
}

}  // namespace Kestrune
