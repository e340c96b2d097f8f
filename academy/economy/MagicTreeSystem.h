#pragma once

#include <functional>
#include <vector>

#include "core/config/Config.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "engine/base/BigInteger.h"
#include "engine/base/DateTime.h"
#include "engine/core/Object.h"
#include "engine/reactive/ObservableValue.h"
#include "services/ABTestSystem.h"

namespace engine {
class Transform;
}

namespace Kestrune {

enum class AbilityType;
enum class ContentsOpenIndex : int;

// The magic tree: three currency rewards rolled by weight, with per-currency caps and daily limits, ready after a
// cool-down counted in real time from the saved refresh time (so it also passes while the game is closed), and
// collected from the tree's popup or by the legendary manager's automatic harvest.
class MagicTreeSystem {
 public:
  // Where the system reads the game. A hook left empty reaches the game root and its systems.
  struct Neighbours {
    // A whole number from `min` up to but not including `max`.
    std::function<int(int min, int max)> range;
    // The game's clock (TimeSystem::GetCurTime).
    std::function<engine::DateTime()> now;
    // The academy's income (ProjectUtility::GetAcademyReward).
    std::function<engine::BigInteger()> academyReward;
    // A magic-stone ability's value in percent.
    std::function<int(AbilityType)> ability;
    // The player owns the no-ads package.
    std::function<bool()> noAds;
    std::function<bool(int tutorial)> isClearTuto;
    std::function<bool(ContentsOpenIndex)> isOpen;
    // Grants one reward with its flight from `from` to the HUD.
    std::function<void(const Config::RewardInfo&, engine::Transform* from)> grant;
    // One point of the one-time event for a collection.
    std::function<void()> addPoint;
  };

  MagicTreeSystem(const Tables& tables, const ABTestSystem& abTest) : tables_(tables), abTest_(abTest) {}
  void SetNeighbours(Neighbours neighbours) { neighbours_ = std::move(neighbours); }

  // AB_Magic_Tree for group 1 of abtest_tree, else Magic_Tree; chosen anew on every call.
  Magic_Tree* GetABTable() const;
  // Whether the row `idx` of the active table may be rolled now: within its daily limit, potions once tutorial 9
  // is cleared, gems once their content is open.
  bool IsEnable(int idx) const;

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
  // A new cool-down from now with three new rewards: the first cool-down of a player is
  // "game_start_magictree_time", later ones "magic_tree_cooltime", both cut by the magic stones.
  void ResetMagicTreeCool();
  // The tree's popup opened box `selectIdx` (0..2): that box holds the table's first offer, the others are rolled
  // anew. The refresh time stays.
  void MakeRewardList(int selectIdx);
  // The collection by the legendary manager's ability, at the tree: every reward with no-ads, else one of the
  // three; then the next cool-down.
  void GetAutoReward(engine::Transform* treeTrans);
  // What a reward pays when collected automatically: money follows the academy's income, and the magic stones
  // add their bonus.
  engine::BigInteger AutoRewardValue(const Config::RewardInfo& reward) const;

 private:
  std::vector<const Magic_TreeData*> EligibleRows() const;
  const Magic_TreeData* Draw(const std::vector<const Magic_TreeData*>& rows) const;
  // Rolls every slot into the tree's rewards but `skip` (-1: none), which holds `skipped`; the caps count it.
  void RollSlots(int skip, const Config::RewardInfo& skipped);
  float CoolTimeOf(const char* key) const;

  engine::DateTime Now() const;
  int Range(int min, int max) const;
  int Ability(AbilityType type) const;

  const Tables& tables_;
  const ABTestSystem& abTest_;
  Neighbours neighbours_;
};

}  // namespace Kestrune
