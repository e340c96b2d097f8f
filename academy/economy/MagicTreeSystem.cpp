#include "academy/economy/MagicTreeSystem.h"

#include "game/GameSystems.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

Magic_Tree* MagicTreeSystem::GetABTable() const {
  if (abTest_.CheckABTest(ABTestSystem::ABTest::abtest_tree, false) == 1) return tables_.GetTable<AB_Magic_Tree>();
  return tables_.GetTable<Magic_Tree>();
}

void MagicTreeSystem::DailyReset() {
  UserDataSystem* user = GameSystems::Current().UserData;
  const Magic_Tree* table = GetABTable();
  if (!user || !table) return;
  for (const auto& row : table->DataList()) {
    if (user->GetRecordCount(Config::RecordCountKeys::MagicTreeDailyCount, row->index()) > 0)
      user->ResetRecordCount(Config::RecordCountKeys::MagicTreeDailyCount, row->index());
  }
}

}  // namespace Kestrune
