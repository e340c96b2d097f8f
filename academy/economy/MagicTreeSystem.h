#pragma once

#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "services/ABTestSystem.h"

namespace Kestrune {

// The magic tree's offers. So far only the choice of its table by the player's group in the tree's A/B test.
class MagicTreeSystem {
 public:
  MagicTreeSystem(const Tables& tables, const ABTestSystem& abTest) : tables_(tables), abTest_(abTest) {}

  // AB_Magic_Tree for group 1 of abtest_tree, else Magic_Tree; chosen anew on every call.
  Magic_Tree* GetABTable() const;

  // At the daily reset: the daily count of every offer of the player's table goes back to 0 (the player data
  // of the running game; nothing without it).
  void DailyReset();
  // The tree's rewards come with the economy; nothing to set up yet.
  void Init() {}

 private:
  const Tables& tables_;
  const ABTestSystem& abTest_;
};

}  // namespace Kestrune
