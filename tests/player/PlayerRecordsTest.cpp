/*
 * Checks small player records in memory, with no save file or game systems behind them. Item
 * counts are driven through their limits while a subscriber watches, the other records are read
 * straight after construction, and the event record is rebuilt from a reward table filled row by
 * row.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/tables/CatalogueTables.h"
#include "player/ItemData.h"
#include "player/LegendManagerAbilityData.h"
#include "player/MagicStoneAbility.h"
#include "player/MagicTreeData.h"
#include "player/ManagerData.h"
#include "player/OneTimeEventSaveData.h"
#include "player/PiggyBankData.h"
#include "player/PlayerTestSupport.h"

namespace Kestrune {
namespace {

TEST(ItemData, TheCountNeverGoesBelowZeroAndBothFieldsAgree) {
  ItemData item(4, 3);
  EXPECT_EQ(item.ItemIdx, 4);
  EXPECT_EQ(item.ItemCount(), 3);
  std::vector<int> seen;
  // Subscribing delivers the current value at once, so the list starts with 3 before any change.
  auto s = item.CountProperty.Subscribe([&](int v) { seen.push_back(v); });
  item.AddCount(-5);
  EXPECT_EQ(item.CountProperty.Value(), 0);
  EXPECT_EQ(item.ItemCount(), 0);
  EXPECT_EQ(seen, (std::vector<int>{3, 0})) << "no negative count on the way";
  item.AddCount(2);
  EXPECT_EQ(item.ItemCount(), 2);
  // One below the top of int, so adding 10 must stop at INT_MAX; a plain int sum would overflow.
  item.CountProperty.SetValue(INT_MAX - 1);
  item.AddCount(10);
  EXPECT_EQ(item.ItemCount(), INT_MAX);
  // INT_MAX + INT_MIN is -1, which the lower limit turns into 0.
  item.AddCount(INT_MIN);
  EXPECT_EQ(item.ItemCount(), 0);
}

TEST(PlayerRecords, StartValues) {
  ManagerData none;
  EXPECT_EQ(none.idx, -1);
  ManagerData m(12);
  EXPECT_EQ(m.idx, 12);
  EXPECT_EQ(m.level.Value(), 0);
  EXPECT_EQ(m.count.Value(), 0);

  MagicStoneAbility a(13, 2);
  EXPECT_EQ(a.idx, 13);
  EXPECT_EQ(a.level.Value(), 2);
  EXPECT_FALSE(a.ischecked);
  EXPECT_EQ(MagicStoneAbility().level.Value(), 0);

  LegendManagerAbilityData legend;
  // An untouched record holds -1, which keeps it distinct from a count of 0.
  EXPECT_EQ(legend.count.Value(), -1);
  EXPECT_FALSE(legend.isAuto.Value());
  EXPECT_EQ(legend.resetTime.Ticks(), 0);

  MagicTreeData tree;
  // The three reward slots exist from construction, each zeroed, rather than being added later.
  EXPECT_EQ(tree.rewardList.size(), 3u);
  for (const auto& r : tree.rewardList) {
    EXPECT_EQ(r.type, 0);
    EXPECT_EQ(r.idx, 0);
    EXPECT_EQ(r.value, 0);
  }
  EXPECT_EQ(tree.refreshTime.Ticks(), 0);

  PiggyBankData piggy;
  EXPECT_EQ(piggy.levelProp.Value(), 1);
  EXPECT_EQ(piggy.saveGemProp.Value(), 0);
  EXPECT_TRUE(piggy.rewardList.empty());

  OneTimeEventSaveData event;
  EXPECT_EQ(event.Idx + event.Level.Value() + event.Point.Value() + event.SavePoint.Value() + event.enterCount, 0);
  EXPECT_TRUE(event.GetStepReward.empty());
}

TEST(OneTimeEventSaveData, CreateNewGivesOneFlagPerRewardRowTheFirstSet) {
  Tables tables;
  for (int level = 1; level <= 5; ++level)
    playertest::AddRow<Onetime_Event_Reward>(tables, std::to_string(level)).set_level(level);
  tables.Load();
  OneTimeEventSaveData event;
  // Both fields are moved off their start values so that the checks after CreateNew prove a reset.
  event.isFirstOpen = true;
  event.enterCount = 4;
  event.CreateNew(7, tables);
  EXPECT_EQ(event.Idx, 7);
  EXPECT_EQ(event.GetStepReward, (std::vector<bool>{true, false, false, false, false}));
  EXPECT_FALSE(event.isFirstOpen);
  EXPECT_EQ(event.enterCount, 0);

  OneTimeEventSaveData withoutTable;
  // These tables were given no rows and not loaded, so there is no first flag to set and the list
  // stays empty.
  withoutTable.CreateNew(1, Tables());
  EXPECT_TRUE(withoutTable.GetStepReward.empty());
}

}  // namespace
}  // namespace Kestrune
