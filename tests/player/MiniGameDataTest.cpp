/*
 * Checks the start values of the minigame and trophy records and the sharing and bounds rules of
 * the IntArray and BoolArray row wrappers. The records are built on their own, without a save
 * file. The wrapper tests change a list from one side and read it from the other, then try
 * positions outside it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "player/IntArray.h"
#include "minigames/MiniGameSystem.h"
#include "player/MiniGameData.h"
#include "player/TrophyData.h"

namespace Kestrune {
namespace {

TEST(MiniGameData, StartValues) {
  MiniGameData m;
  EXPECT_EQ(m.Curtype, 0);
  EXPECT_EQ(m.Ticket.Value(), 0);
  EXPECT_EQ(m.Playcount.Value(), 0);
  EXPECT_EQ(m.Endtime.Ticks() + m.Missionendtime.Ticks(), 0);
  EXPECT_FALSE(m.Isdailyrewarded);
  EXPECT_TRUE(m.Missiondatalist.empty());
  EXPECT_EQ(m.DailyMissionClearCount + m.Logcount + m.Hintcount + m.Failcount, 0);
  // The boards must exist before the lines below dereference them, so a missing one ends the test
  // here.
  ASSERT_TRUE(m.Chestdata && m.Sortdata && m.Digdata && m.Luckybeeddata && m.Endlessdata);
  EXPECT_EQ(m.Chestdata->Step, 1);
  EXPECT_EQ(m.Chestdata->Level, 1);
  // -1 stands for no hint, because 0 could be a real value; the lost item below follows the same
  // rule.
  EXPECT_EQ(m.Chestdata->Hint, -1);
  EXPECT_EQ(m.Chestdata->Curlostitem, -1);
  EXPECT_EQ(m.Sortdata->Step, 1);
  EXPECT_EQ(m.Sortdata->Level, 1);
  EXPECT_EQ(m.Digdata->Step, 1);
  EXPECT_EQ(m.Digdata->Level, 1);
  EXPECT_TRUE(m.Digdata->Map.empty() && m.Digdata->Openedmap.empty() && m.Digdata->Hint.empty());

  const auto& bead = *m.Luckybeeddata;
  EXPECT_EQ(bead.Rewardedstep, 0);
  EXPECT_EQ(bead.round, 1);
  EXPECT_EQ(bead.lastChoice, -1);
  EXPECT_EQ(bead.adsCount + bead.roundRewardIdx, 0);
  EXPECT_EQ(bead.state, MiniGameSystem::LuckyBeedState::Wait);
  EXPECT_TRUE(bead.rewardList.empty() && bead.curReward.empty() && bead.failIndex.empty());

  const auto& endless = *m.Endlessdata;
  EXPECT_EQ(endless.Themeidx, -1);
  EXPECT_EQ(endless.Step, 1);
  EXPECT_EQ(endless.Point, 0);
  EXPECT_EQ(endless.Pointstep, 1);
  EXPECT_EQ(endless.Resettime.Ticks(), 0);

  MiniGameMissionData mission;
  EXPECT_EQ(mission.Value.Value(), 0);
  EXPECT_FALSE(mission.Isrewarded.Value() || mission.isComplete.Value());

  TrophyData trophy;
  EXPECT_EQ(trophy.Level.Value(), 0);
  EXPECT_EQ(trophy.Achievevalue.Value(), 0);
  EXPECT_FALSE(trophy.Ischecked);
}

TEST(IntArray, TheWrapperSharesTheListItIsGiven) {
  auto values = std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3});
  IntArray row(values);
  // Writes through the wrapper and reads the original list, then does the reverse with push_back,
  // so a wrapper holding a copy would fail.
  row[1] = 9;
  EXPECT_EQ(*values, (std::vector<int>{1, 9, 3}));
  values->push_back(4);
  EXPECT_EQ(row[3], 4);

  // The list lives on with whichever holder is left.
  std::weak_ptr<std::vector<int>> watch = values;
  // Leaves the wrapper as the sole owner; the weak pointer shows the list alive without keeping it
  // so.
  values.reset();
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(row[0], 1);
  // Copying a wrapper copies the pointer, not the cells, so the write below shows in both.
  IntArray copy = row;
  copy[0] = 7;
  EXPECT_EQ(row[0], 7);

  auto flags = std::make_shared<std::vector<bool>>(2, false);
  BoolArray opened(flags);
  // A std::vector<bool> hands out proxies instead of bool references, so the write has to be seen
  // reaching the list.
  opened[1] = true;
  EXPECT_EQ(*flags, (std::vector<bool>{false, true}));
  const BoolArray& view = opened;
  EXPECT_TRUE(view[1]);

  EXPECT_TRUE(IntArray().Value->empty());
  EXPECT_TRUE(BoolArray().Value->empty());
  // A null list becomes an empty one, so Value can be dereferenced.
  EXPECT_TRUE(IntArray(nullptr).Value->empty());
}

TEST(IntArray, APositionOutsideTheListIsAnErrorTheCallerSees) {
  IntArray row(std::make_shared<std::vector<int>>(3, 0));
  BoolArray flags(std::make_shared<std::vector<bool>>(3, false));
  const IntArray& constRow = row;
  // 3 is the first position past the end, and the negative ones must not slip through a conversion
  // to an unsigned index.
  for (int index : {-1, 3, 1000, INT32_MIN}) {
    EXPECT_THROW(row[index] = 1, std::out_of_range) << index;
    EXPECT_THROW((void)constRow[index], std::out_of_range) << index;
    EXPECT_THROW(flags[index] = true, std::out_of_range) << index;
  }
  // The failed writes left the cells as they were.
  EXPECT_EQ(*row.Value, (std::vector<int>{0, 0, 0}));
  EXPECT_THROW((void)IntArray()[0], std::out_of_range);
}

}  // namespace
}  // namespace Kestrune
