#include "minigames/MiniGameSystem.h"

namespace Kestrune {

Minigame_Daily_Mission_Data* MiniGameSystem::GetABTable() const {
  if (abTest_.CheckABTest(ABTestSystem::ABTest::abtest_mini, false) == 1)
    return tables_.GetTable<AB_Minigame_Daily_Mission_Data>();
  return tables_.GetTable<Minigame_Daily_Mission_Data>();
}

}  // namespace Kestrune
