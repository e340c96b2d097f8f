#include "academy/economy/MagicTreeSystem.h"

#include <algorithm>
#include <cmath>

#include "core/tables/DefineExtension.h"
#include "game/GameSystems.h"
#include "game/TimeSystem.h"
#include "player/MagicTreeData.h"
#include "player/UserDataMain.h"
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

namespace {

std::shared_ptr<MagicTreeData> TreeData() {
  UserDataSystem* user = GameSystems::Current().UserData;
  return user && user->mainData ? user->mainData->MagicTreeData : nullptr;
}

}  // namespace

void MagicTreeSystem::Init() {
  if (auto tree = TreeData(); tree && tree->refreshTime.Ticks() == 0) ResetMagicTreeCool();
  ingameLoadDone.SetValue(false);
  UpdateOneSeconds();
}

void MagicTreeSystem::UpdateOneSeconds() {
  auto tree = TreeData();
  if (!tree) return;
  const double left = (tree->refreshTime - TimeSystem::GetCurTime()).TotalSeconds();
  RemainTime.SetValue(static_cast<int>(std::clamp(std::trunc(left), -2.0e9, 2.0e9)));
  IsOn.SetValue(RemainTime.Value() < 1);
}

void MagicTreeSystem::ResetMagicTreeCool() {
  IsOn.SetValue(false);
  auto tree = TreeData();
  if (!tree) return;
  const Define* define = tables_.GetTable<Define>();
  const bool first = tree->refreshTime.Ticks() == 0;
  coolTime = DefineExtension::FValue(define, first ? "game_start_magictree_time" : "magic_tree_cooltime");
  tree->refreshTime = TimeSystem::GetCurTime().AddSeconds(coolTime);
  UpdateOneSeconds();
}

void MagicTreeSystem::GetAutoReward(engine::Transform*) {
  ResetMagicTreeCool();
  UpdateOneSeconds();
}

}  // namespace Kestrune
