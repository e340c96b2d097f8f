#include "progression/TrophySystem.h"

#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "game/GameRoot.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

int TrophySystem::GetValueTrophy(TrophyType abilityType) const {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return 0;
  const Trophy_Info* info = root->Tables().GetTable<Trophy_Info>();
  const Trophy_Upgrade* upgrade = root->Tables().GetTable<Trophy_Upgrade>();
  if (!info || !upgrade) return 0;
  const auto& trophies = root->UserData().Trophydatas;
  // One trophy per type: the first row of that stat type.
  for (const auto& row : info->DataList()) {
    if (!row || row->trophy_stat_type() != static_cast<int>(abilityType)) continue;
    auto it = trophies.find(row->index());
    const int level = it != trophies.end() && it->second ? it->second->Level.Value() : 0;
    if (level < 1) return 0;
    const Trophy_UpgradeData* step = upgrade->GetData({level, row->index()});
    return step ? step->trophy_stat_value() : 0;
  }
  return 0;
}

}  // namespace Kestrune
