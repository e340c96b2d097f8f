#pragma once

#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "engine/reactive/ObservableValue.h"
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
  // The magic tree of the current stage is in place; the stage's start-of-stage popups wait for it.
  engine::ObservableValue<bool> ingameLoadDone{false};

  // The next stage's tree is not in place yet; the tree's rewards come with the economy.
  void Init() { ingameLoadDone.SetValue(false); }
  // The one-second tick of the tree's cooldown; the offers come with the economy, so for now nothing runs.
  void UpdateOneSeconds() {}

 private:
  const Tables& tables_;
  const ABTestSystem& abTest_;
};

}  // namespace Kestrune
