#include "academy/economy/MagicTreeSystem.h"

namespace Kestrune {

Magic_Tree* MagicTreeSystem::GetABTable() const {
  if (abTest_.CheckABTest(ABTestSystem::ABTest::abtest_tree, false) == 1) return tables_.GetTable<AB_Magic_Tree>();
  return tables_.GetTable<Magic_Tree>();
}

}  // namespace Kestrune
