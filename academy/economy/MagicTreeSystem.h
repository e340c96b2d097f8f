#pragma once

#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "engine/core/Object.h"
#include "engine/reactive/ObservableValue.h"
#include "services/ABTestSystem.h"

namespace engine {
class Transform;
}

namespace Kestrune {

// The magic tree: its cool-down, counted every second in real time from the saved refresh time, and the choice
// of its table by the player's group in the tree's A/B test. The rewards' rolls and payments come with the
// tree's economy; until then a collection only starts the next cool-down.
class MagicTreeSystem {
 public:
  MagicTreeSystem(const Tables& tables, const ABTestSystem& abTest) : tables_(tables), abTest_(abTest) {}

  // AB_Magic_Tree for group 1 of abtest_tree, else Magic_Tree; chosen anew on every call.
  Magic_Tree* GetABTable() const;

  // At the daily reset: the daily count of every offer of the player's table goes back to 0 (the player data
  // of the running game; nothing without it).
  void DailyReset();
  // The tree is ready to be collected.
  engine::ObservableValue<bool> IsOn{false};
  // Whole seconds until the tree is ready.
  engine::ObservableValue<int> RemainTime{0};
  // The magic tree of the current stage is in place; the stage's start-of-stage popups wait for it.
  engine::ObservableValue<bool> ingameLoadDone{false};
  // The stage's tree, for whoever focuses the camera on it.
  engine::Ref<engine::Transform> IngameTreeTrans;
  // Seconds of the current cool-down.
  float coolTime = 0;

  // A player who never had a tree gets the first cool-down; the next stage's tree is not in place yet.
  void Init();
  // The one-second tick: the remaining time and whether the tree is ready.
  void UpdateOneSeconds();
  // A new cool-down from now: the first one of a player is "game_start_magictree_time", later ones
  // "magic_tree_cooltime".
  void ResetMagicTreeCool();
  // The collection by the legendary manager's ability, at the tree.
  void GetAutoReward(engine::Transform* treeTrans);

 private:
  const Tables& tables_;
  const ABTestSystem& abTest_;
};

}  // namespace Kestrune
