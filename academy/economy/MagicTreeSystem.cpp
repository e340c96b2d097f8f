/*
 * Rolls the magic tree's rewards, counts down to the next harvest and pays one out automatically.
 * The refresh time and reward list live in the player's MagicTreeData; the observable values are
 * derived from that time, so changing it needs UpdateOneSeconds before listeners see it.
 * ResetMagicTreeCool starts a cycle by writing the refresh time and having RollSlots fill the list
 * through EligibleRows and Draw. MakeRewardList rerolls the list without touching the time, while
 * GetAutoReward pays from it and then starts the next cycle.
 */
#include "academy/economy/MagicTreeSystem.h"

#include <algorithm>
#include <cmath>

#include "academy/economy/MagicStoneSystem.h"
#include "core/tables/DefineExtension.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Transform.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/MagicTreeData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/OneTimeEventSystem.h"
#include "services/KrAnalyticsProp.h"
#include "shop/ShopSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

namespace {

using Count = Config::RecordCountKeys;

constexpr int kPotionTutorial = 9;
// Re-draws of a capped currency before a draw stands whatever its count.
constexpr int kMaxRejectedDraws = 1000;

UserDataSystem* User() { return GameSystems::Current().UserData; }

// Null without a running game or loaded player data; the callers here test for it before touching
// the tree.
std::shared_ptr<MagicTreeData> TreeData() {
  UserDataSystem* user = User();
  return user && user->mainData ? user->mainData->MagicTreeData : nullptr;
}

}  // namespace

// ---- Neighbours

engine::DateTime MagicTreeSystem::Now() const { return neighbours_.now ? neighbours_.now() : TimeSystem::GetCurTime(); }

int MagicTreeSystem::Range(int min, int max) const {
  return neighbours_.range ? neighbours_.range(min, max) : engine::Random::Default().Range(min, max);
}

// Passing false for isForce makes the bonus 0 while the mode being played is not the ability's
// own.
int MagicTreeSystem::Ability(AbilityType type) const {
  if (neighbours_.ability) return neighbours_.ability(type);
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->MagicStoneSystem().GetValueAbility(type, false) : 0;
}

// ---- Tables

Magic_Tree* MagicTreeSystem::GetABTable() const {
  // Daily counts are stored by row index alone, so rows with the same index in both tables share
  // one count.
  if (abTest_.CheckABTest(ABTestSystem::ABTest::abtest_tree, false) == 1) return tables_.GetTable<AB_Magic_Tree>();
  return tables_.GetTable<Magic_Tree>();
}

bool MagicTreeSystem::IsEnable(int idx) const {
  const Magic_Tree* table = GetABTable();
  const Magic_TreeData* row = table ? table->GetData(idx) : nullptr;
  if (!row) return false;
  const UserDataSystem* user = User();
  const int used = user ? user->GetRecordCount(Count::MagicTreeDailyCount, idx) : 0;
  // A negative daily_count means no limit, and 0 bars the row altogether. With a limit of 3,
  // counts 0 to 2 pass and 3 fails.
  const bool withinLimit = row->daily_count() < 0 || used < row->daily_count();
  if (!withinLimit) return false;
  GameRoot* root = GameRoot::GetInstance();
  if (row->currency_index() == Config::IdPotion) {
    if (neighbours_.isClearTuto) return neighbours_.isClearTuto(kPotionTutorial);
    return root && root->TutorialSystem().IsClearTuto(kPotionTutorial);
  }
  if (row->currency_index() == Config::IdCash) {
    if (neighbours_.isOpen) return neighbours_.isOpen(ContentsOpenIndex::MagicTreeGem);
    return root && root->ContentsOpenSystem().IsOpen(ContentsOpenIndex::MagicTreeGem);
  }
  return true;
}

void MagicTreeSystem::DailyReset() {
  UserDataSystem* user = User();
  const Magic_Tree* table = GetABTable();
  if (!user || !table) return;
  for (const auto& row : table->DataList()) {
    if (user->GetRecordCount(Count::MagicTreeDailyCount, row->index()) > 0)
      user->ResetRecordCount(Count::MagicTreeDailyCount, row->index());
  }
}

// ---- The countdown

void MagicTreeSystem::Init() {
  auto tree = TreeData();
  // Zero ticks mark a player who never had a tree. ResetMagicTreeCool reads the same mark to
  // choose the first cool-down, so nothing may write the time before that call.
  if (tree && tree->refreshTime.Ticks() == 0) {
    ResetMagicTreeCool();
  } else if (tree) {
    coolTime = CoolTimeOf("magic_tree_cooltime");
    // A damaged save can hold a refresh time far ahead; no cool-down of ours reaches past the uncut base.
    const float longest = std::max(coolTime, DefineExtension::FValue(tables_.GetTable<Define>(), "magic_tree_cooltime"));
    const engine::DateTime now = Now();
    // Comparing with the uncut base keeps a time saved when the ability cut less. With a base of
    // 3600 s and a 20% cut, coolTime is 2880: a time 3000 s ahead stays, one 5000 s ahead is moved
    // to 2880.
    if ((tree->refreshTime - now).TotalSeconds() > static_cast<double>(longest)) {
      engine::Log::Warning("MagicTreeSystem: the saved refresh time {} is more than one cool-down ({} s) ahead; the "
                           "tree is ready {} s from now",
                           tree->refreshTime.ToString(), longest, coolTime);
      tree->refreshTime = now.AddSeconds(coolTime);
    }
  }
  ingameLoadDone.SetValue(false);
  UpdateOneSeconds();
}

void MagicTreeSystem::UpdateOneSeconds() {
  auto tree = TreeData();
  if (!tree) return;
  const double left = (tree->refreshTime - Now()).TotalSeconds();
  // Truncation drops the fraction, so the tree counts as ready with less than one second left;
  // once the time has passed the value goes negative. The clamp keeps the double within int range,
  // because casting a larger one is undefined.
  RemainTime.SetValue(static_cast<int>(std::clamp(std::trunc(left), -2.0e9, 2.0e9)));
  IsOn.SetValue(RemainTime.Value() < 1);
}

// The ability is a percentage taken off the base: 3600 s with a value of 25 gives 3600 - 900 =
// 2700 s.
float MagicTreeSystem::CoolTimeOf(const char* key) const {
  const float base = DefineExtension::FValue(tables_.GetTable<Define>(), key);
  const int a = Ability(AbilityType::Main_Time_MagicTree);
  return base + base * static_cast<float>(a) / -100.0f;
}

void MagicTreeSystem::ResetMagicTreeCool() {
  IsOn.SetValue(false);
  auto tree = TreeData();
  if (!tree) return;
  // The key must be chosen before the next line overwrites the refresh time, since zero ticks are
  // what tell the first cool-down from later ones.
  coolTime = CoolTimeOf(tree->refreshTime.Ticks() != 0 ? "magic_tree_cooltime" : "game_start_magictree_time");
  tree->refreshTime = Now().AddSeconds(coolTime);
  RollSlots(-1, {});
  UpdateOneSeconds();
}

void MagicTreeSystem::MakeRewardList(int selectIdx) {
  auto tree = TreeData();
  if (!tree) return;
  // RollSlots indexes the reward list with this value unchecked, so the range has to be settled
  // here.
  if (selectIdx < 0 || selectIdx >= static_cast<int>(tree->rewardList.size())) {
    engine::Log::Warning("MagicTreeSystem: box {} does not exist; all three are rolled", selectIdx);
    RollSlots(-1, {});
    return;
  }
  // The opened box always holds the table's first offer, whether or not it may be rolled today, uncounted.
  const Magic_Tree* table = GetABTable();
  // This is the first row in table order, not the first of the weight-sorted list that
  // EligibleRows builds.
  const Magic_TreeData* first = table && !table->DataList().empty() ? table->DataList().front().get() : nullptr;
  // Type 0 marks an empty slot; the box keeps it when the table has no rows or its first row has
  // no amounts.
  Config::RewardInfo chosen(0, 0, engine::BigInteger(0));
  if (first && !first->value().empty())
    chosen = Config::RewardInfo(Config::TypeCurrency, first->currency_index(), engine::BigInteger(first->value().front()));
  RollSlots(selectIdx, chosen);
}

// ---- The roll

std::vector<const Magic_TreeData*> MagicTreeSystem::EligibleRows() const {
  std::vector<const Magic_TreeData*> rows;
  const Magic_Tree* table = GetABTable();
  if (!table) return rows;
  for (const auto& row : table->DataList()) {
    if (!IsEnable(row->index())) continue;
    // RollSlots reads at least one amount from the drawn row, so a row without amounts must not
    // get through.
    if (row->value().empty()) {
      engine::Log::Warning("MagicTreeSystem: {} row {} has no amounts in value; it is not rolled",
                           table->TableName(), row->index());
      continue;
    }
    rows.push_back(row.get());
  }
  // Ascending weight, with table order kept between equals. Draw relies on this order for its
  // result when no row has weight.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Magic_TreeData* a, const Magic_TreeData* b) { return a->percent() < b->percent(); });
  return rows;
}

// Walks the rows, subtracting each weight from the drawn number until a row covers what is left.
// With weights 10, 20 and 70 and d = 25, the first row leaves 15 and the second takes it. The rows
// must come sorted from EligibleRows; the result is null only for an empty list.
const Magic_TreeData* MagicTreeSystem::Draw(const std::vector<const Magic_TreeData*>& rows) const {
  long long total = 0;
  for (const Magic_TreeData* row : rows) total += std::max(row->percent(), 0);
  // The sum is kept in 64 bits and capped because Range takes int bounds; negative weights count
  // as 0.
  const int w = static_cast<int>(std::min<long long>(total, INT_MAX));
  int d = w > 0 ? Range(0, w) : 0;
  for (const Magic_TreeData* row : rows) {
    // A row of weight 0 is never drawn while another has weight (d = 0 would take it, first in the sorted list).
    if (w > 0 && row->percent() <= 0) continue;
    if (row->percent() >= d) return row;
    d -= row->percent();
  }
  // Reached with rows present only when no weight is positive; the front row is then the answer.
  return rows.empty() ? nullptr : rows.front();
}

void MagicTreeSystem::RollSlots(int skip, const Config::RewardInfo& skipped) {
  auto tree = TreeData();
  if (!tree) return;
  for (auto& slot : tree->rewardList) slot = Config::RewardInfo(0, 0, engine::BigInteger(0));
  // Placed before the roll so that filledWith counts this box against the caps of the others.
  if (skip >= 0) tree->rewardList[skip] = skipped;
  std::vector<const Magic_TreeData*> rows = EligibleRows();
  if (rows.empty()) {
    const Magic_Tree* table = GetABTable();
    engine::Log::Warning("MagicTreeSystem: {} has no row that may be rolled; the tree's rewards stay empty",
                         table ? table->TableName() : "Magic_Tree");
    return;
  }
  UserDataSystem* user = User();
  // Counts by currency, not by row: two rows of one currency see the same count, each against its
  // own max_count.
  auto filledWith = [&](int currency) {
    int n = 0;
    for (size_t i = 0; i < tree->rewardList.size(); ++i)
      if (tree->rewardList[i].type == Config::TypeCurrency && tree->rewardList[i].idx == currency) ++n;
    return n;
  };
  for (int slot = 0; slot < static_cast<int>(tree->rewardList.size()); ++slot) {
    if (slot == skip) continue;
    // Rows that use up their daily limit leave the list during the loop, so it can run out early;
    // the remaining slots stay empty.
    if (rows.empty()) break;
    const Magic_TreeData* target = Draw(rows);
    // If every remaining row is at its cap, no redraw can succeed. The bound ends the loop then,
    // and the last draw is accepted over its cap.
    for (int rejected = 0; rejected < kMaxRejectedDraws && filledWith(target->currency_index()) >= target->max_count();
         ++rejected)
      target = Draw(rows);
    const auto& amounts = target->value();
    const int pick = amounts.size() > 1 ? Range(0, static_cast<int>(amounts.size())) : 0;
    tree->rewardList[slot] =
        Config::RewardInfo(Config::TypeCurrency, target->currency_index(), engine::BigInteger(amounts[pick]));
    // The count rises when an offer is rolled, not when it is collected, and it must rise before
    // IsEnable reads it again below.
    if (user) user->AddRecordCount(Count::MagicTreeDailyCount, 1, target->index());
    // Each slot counts toward the daily limit: a row that reached it is not rolled for the next slot either.
    if (!IsEnable(target->index())) rows.erase(std::find(rows.begin(), rows.end(), target));
  }
}

// ---- The automatic harvest

engine::BigInteger MagicTreeSystem::AutoRewardValue(const Config::RewardInfo& reward) const {
  // For money the stored value is a percentage of the academy's income: 150 with an income of 1000
  // gives 1500, and a 20% ability makes that 1800. Other rewards get just the ability bonus.
  engine::BigInteger v = reward.value;
  if (reward.type == Config::TypeCurrency && reward.idx == Config::IdMoney) {
    const engine::BigInteger a = neighbours_.academyReward ? neighbours_.academyReward() : ProjectUtility::GetAcademyReward();
    v = v * a / engine::BigInteger(100);
  }
  return v + v * engine::BigInteger(Ability(AbilityType::Main_Reward_MagicTree)) / engine::BigInteger(100);
}

// Readiness is not tested here: a call pays whatever the list holds, so the caller decides when a
// harvest is due.
void MagicTreeSystem::GetAutoReward(engine::Transform* treeTrans) {
  auto tree = TreeData();
  GameRoot* root = GameRoot::GetInstance();
  if (tree) {
    const bool noAds = neighbours_.noAds ? neighbours_.noAds() : root && root->ShopSystem().IsNoAds();
    std::vector<Config::RewardInfo> granted;
    if (noAds) {
      granted.assign(tree->rewardList.begin(), tree->rewardList.end());
    } else {
      granted.push_back(tree->rewardList[Range(0, static_cast<int>(tree->rewardList.size()))]);
    }
    bool gem = false, gold = false;
    for (const Config::RewardInfo& slot : granted) {
      // An empty slot (a table with nothing to roll) pays nothing.
      if (slot.type == 0) continue;
      const Config::RewardInfo paid(slot.type, slot.idx, AutoRewardValue(slot));
      if (neighbours_.grant) {
        neighbours_.grant(paid, treeTrans);
      } else {
        ProjectUtility::PlayGoodsEffect(paid.type, paid.idx, paid.value,
                                        {.startPos = treeTrans ? treeTrans->position() : engine::Vector3{},
                                         .delayOnEnd = 0.5f,
                                         .reward = true});
      }
      ProjectUtility::SendGetGemLogCheck(paid, Config::GemLogPlace::tree);
      gem = gem || (paid.type == Config::TypeCurrency && paid.idx == Config::IdCash);
      gold = gold || (paid.type == Config::TypeCurrency && paid.idx == Config::IdMoney);
    }
    const UserDataMain* main = User() ? User()->mainData.get() : nullptr;
    const StageData* stage = main ? main->StageData.get() : nullptr;
    KrAnalyticsProp::AllEvent(IngameEventType::None, "m_tree",
                              {KrParameter("stage", int64_t{main ? main->CurStageIdx : -1}),
                               KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0}),
                               KrParameter("is_ad", int64_t{noAds ? 1 : 0}), KrParameter("gem", int64_t{gem ? 1 : 0}),
                               KrParameter("gold", int64_t{gold ? 1 : 0}),
                               KrParameter("gem_yn", int64_t{gem ? 1 : 0})});
  }
  // Must follow the payout, because it rolls new rewards over the ones just paid.
  ResetMagicTreeCool();
  UpdateOneSeconds();
  if (neighbours_.addPoint) {
    neighbours_.addPoint();
  } else if (root) {
    root->OneTimeEventSystem().AddPoint(OneTimeEventSystem::AddPointType::MagicTree);
  }
}

}  // namespace Kestrune
