// The trophies over the shipped tables: the rebuild from the saved trophies, the counters of each kind and their
// gates, the toast queue (one at a time, where each mode shows it, what dropping and rebuilding do to it) and the
// stat values.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "core/tables/Tables.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameType.h"
#include "player/StageData.h"
#include "player/TrophyData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/ProgressionFixture.h"
#include "progression/TrophySystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using Achieve = TrophySystem::AchieveType;
using Trophy = TrophySystem::TrophyType;

// Goals and stat values come from the shipped tables, so the numbers expected below have to follow
// any change to those rows.
const Tables& Shipped() { return curvetest::ShippedTables(); }

// The shipped trophies used here: 1 counts logins (goal 30), 2 gems spent (5000), 9 boxes opened (200), 10 trophy
// level rises (50, only once trophies are open).
constexpr int kLogin = 1, kGems = 2, kBoxes = 9, kLevels = 10;

// Runs a TrophySystem whose surroundings are lambdas that only record. Popup actions, scene
// actions and toasts wait in vectors until a test runs or hides them, so each step of the toast
// queue can be checked on its own.
class Trophies : public progressiontest::ProgressionFixture {
 protected:
  void SetUp() override {
    // The override replaces the base SetUp, so it is called by hand; without it the log would not
    // be captured and `warnings` would stay empty.
    ProgressionFixture::SetUp();
    user.mainData->CurStageIdx = 1;
    user.mainData->StageData = std::make_shared<StageData>();
    user.mainData->StageData->InitStageData(1, Shipped());
    contents.Init();
    TrophySystem::Neighbours n;
    n.tables = &Shipped();
    n.user = &user;
    n.contents = &contents;
    // Asked at each call, so a test switches the game mode just by assigning `mode`.
    n.gameType = [this] { return mode; };
    // Popup and scene actions share one vector; the last field tells which of the two ways the
    // toast was queued.
    n.waitNoPopup = [this](std::function<void(std::function<void()>)> action, int order) {
      queued.push_back({std::move(action), order, false});
    };
    n.addSceneAction = [this](GameType type, std::function<void(std::function<void()>)> action) {
      EXPECT_EQ(type, GameType::Main);
      queued.push_back({std::move(action), 0, true});
    };
    n.showToast = [this](int idx, std::function<void()> hidden) { shown.push_back({idx, std::move(hidden)}); };
    trophies.SetNeighbours(n);
    trophies.OnAddAchieve.Connect([this](Achieve type, const BigInteger& v) { added.push_back({type, v}); });
  }

  void Open(ContentsOpenIndex key) { contents.GetOpenProperty(key)->SetValue(true); }
  // Throws for an index the save does not hold, so Init must have created the trophy, or the test
  // must have added it, before this is used.
  TrophyData& Saved(int idx) { return *user.Trophydatas.at(idx); }
  const BigInteger& Value(int idx) { return Saved(idx).Achievevalue.Value(); }
  bool Clear(int idx) { return trophies.AchieveDict.at(idx)->IsClear.Value(); }
  // Runs the oldest queued toast action; its toast then shows.
  void RunQueued() {
    ASSERT_FALSE(queued.empty());
    // The action is moved out and its entry erased before it runs, because it may queue another
    // one, and growing the vector would move the entry in use.
    auto action = std::move(queued.front().action);
    queued.erase(queued.begin());
    // The action receives a continuation that it calls when the quiet-screen queue may go on;
    // `continued` counts those calls.
    action([this] { ++continued; });
  }
  // The toast on screen hides.
  void HideShown() {
    ASSERT_FALSE(shown.empty());
    auto hidden = std::move(shown.front().hidden);
    shown.erase(shown.begin());
    // Called last, after its entry is gone, since hiding a toast can queue the next one.
    hidden();
  }

  struct Queued {
    std::function<void(std::function<void()>)> action;
    int order;
    bool sceneAction;
  };
  struct Shown {
    int idx;
    std::function<void()> hidden;
  };
  UserDataSystem user;
  TutorialSystem tutorial;
  // Holds on to user and tutorial, so both must be declared before it.
  ContentsOpenSystem contents{Shipped(), user, tutorial};
  TrophySystem trophies;
  GameType mode = GameType::Main;
  std::vector<Queued> queued;
  std::vector<Shown> shown;
  std::vector<std::pair<Achieve, BigInteger>> added;
  int continued = 0;
};

// ---- The rebuild

TEST_F(Trophies, InitBuildsOneEntryPerTrophyRowAndCreatesTheMissingSavedTrophies) {
  // A trophy saved at level 2 counts as unlocked; the other trophies are absent from the save, so
  // Init has to create them.
  user.Trophydatas[kLogin] = std::make_shared<TrophyData>();
  user.Trophydatas[kLogin]->Idx = kLogin;
  user.Trophydatas[kLogin]->Level.SetValue(2);
  trophies.Init();
  EXPECT_EQ(trophies.AchieveDict.size(), Shipped().GetTable<Trophy_Info>()->DataList().size());
  EXPECT_EQ(user.Trophydatas.size(), trophies.AchieveDict.size()) << "every trophy is saved from now on";
  const auto& login = *trophies.AchieveDict.at(kLogin);
  EXPECT_EQ(login.userData, user.Trophydatas.at(kLogin)) << "shared with the save, not copied";
  EXPECT_EQ(login.type, Achieve::Login);
  EXPECT_EQ(login.goalValue, BigInteger(30));
  EXPECT_EQ(login.saveType, TrophySystem::AchieveSaveType::ContentOpenBefore);
  EXPECT_TRUE(login.IsClear.Value()) << "an unlocked trophy starts clear";
  EXPECT_FALSE(Clear(kGems));
  EXPECT_EQ(Saved(kBoxes).Idx, kBoxes);

  // A rebuild refills the entries in place, so a watch of a flag goes on seeing it.
  const TrophySystem::AchieveInfo* before = trophies.AchieveDict.at(kGems).get();
  int changes = 0;
  // Subscribing reports the current false at once, and the rebuild then sets true, which makes the
  // two changes expected below. A replaced entry would leave this watch at one.
  auto watch = trophies.AchieveDict.at(kGems)->IsClear.Subscribe([&changes](bool) { ++changes; });
  Saved(kGems).Ischecked = true;
  trophies.Init();
  EXPECT_EQ(trophies.AchieveDict.at(kGems).get(), before);
  EXPECT_TRUE(Clear(kGems)) << "a seen toast starts clear";
  EXPECT_EQ(changes, 2);
}

TEST_F(Trophies, ASeenAchievementIsNeverCountedOrQueuedAgain) {
  Open(ContentsOpenIndex::Trophy);
  trophies.Init();
  // The first Init creates the saved trophy so that it can be marked, and the second reads the
  // mark and leaves the trophy unwatched.
  Saved(kGems).Ischecked = true;
  trophies.Init();
  Saved(kGems).Achievevalue.SetValue(BigInteger(5000));
  // Spending 1000 gems would normally add to this counter and clear it.
  user.Cash.SetValue(1000);
  user.Cash.SetValue(0);
  EXPECT_EQ(Value(kGems), BigInteger(5000)) << "nothing watches it";
  EXPECT_TRUE(queued.empty());
}

TEST_F(Trophies, OpeningTheTrophiesRebuildsAndCountsALogin) {
  trophies.Init();
  EXPECT_EQ(Value(kLogin), BigInteger(0));
  // The count goes from 0 to 1 without any call by the test: opening the trophies itself adds the
  // day's login.
  Open(ContentsOpenIndex::Trophy);
  EXPECT_EQ(Value(kLogin), BigInteger(1));
  trophies.DailyReset();
  EXPECT_EQ(Value(kLogin), BigInteger(2));
}

// ---- Counting

TEST_F(Trophies, TheGatesOfTheCounters) {
  trophies.Init();
  // Logins count before the trophies open (the shipped save type); a type that waits for them does not.
  trophies.AddAchieve(Achieve::Login, BigInteger(1));
  EXPECT_EQ(Value(kLogin), BigInteger(1));
  // Changed on the live entry only, to reach the gate that the shipped rows of this trophy do not
  // use.
  trophies.AchieveDict.at(kLogin)->saveType = TrophySystem::AchieveSaveType::ContentOpenAfter;
  trophies.AddAchieve(Achieve::Login, BigInteger(1));
  EXPECT_EQ(Value(kLogin), BigInteger(1));
  trophies.DailyReset();
  EXPECT_EQ(Value(kLogin), BigInteger(1)) << "the daily login needs the trophies open";

  // Boxes count only once the managers are open, whatever the trophy gate says.
  Open(ContentsOpenIndex::Trophy);
  trophies.AddAchieve(Achieve::BoxOpen, BigInteger(3));
  EXPECT_EQ(Value(kBoxes), BigInteger(0));
  Open(ContentsOpenIndex::Manager);
  trophies.AddAchieve(Achieve::BoxOpen, BigInteger(3));
  EXPECT_EQ(Value(kBoxes), BigInteger(3));
  // 3 - 10 would be -7; the counter is held at 0.
  trophies.AddAchieve(Achieve::BoxOpen, BigInteger(-10));
  EXPECT_EQ(Value(kBoxes), BigInteger(0)) << "never below 0";

  // Every call is told, counted or not (the opening's login among them).
  ASSERT_EQ(added.size(), 6u);
  // The six calls are the two logins made by hand, the opening's login at index 2, and the box
  // calls of 3, 3 and -10. The daily reset while closed stops before telling anyone, so it is not
  // among them.
  EXPECT_EQ(added[2].first, Achieve::Login);
  EXPECT_EQ(added[3].first, Achieve::BoxOpen);
  EXPECT_EQ(added[3].second, BigInteger(3));
}

TEST_F(Trophies, ACounterStopsAtItsGoalClearsOnceAndQueuesOneToast) {
  Open(ContentsOpenIndex::Trophy);
  Open(ContentsOpenIndex::Manager);
  trophies.Init();
  trophies.AddAchieve(Achieve::BoxOpen, BigInteger(190));
  EXPECT_FALSE(Clear(kBoxes));
  // 190 + 50 would be 240; the value is cut to the goal of 200, and reaching it clears the trophy.
  trophies.AddAchieve(Achieve::BoxOpen, BigInteger(50));
  EXPECT_EQ(Value(kBoxes), BigInteger(200));
  EXPECT_TRUE(Clear(kBoxes));
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].order, 1) << "first in the quiet-screen queue";
  trophies.AddAchieve(Achieve::BoxOpen, BigInteger(50));
  EXPECT_EQ(queued.size(), 1u) << "a clear achievement is skipped";
  RunQueued();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].idx, kBoxes);
  EXPECT_TRUE(Saved(kBoxes).Ischecked);
}

TEST_F(Trophies, GemsCountWhenSpentAndTrophyLevelsOnlyTheirRisesAfterTheRebuild) {
  // Set before the trophies open, so 100 is the mark from which spending is measured.
  user.Cash.SetValue(100);
  Open(ContentsOpenIndex::Trophy);
  trophies.Init();
  user.Cash.SetValue(70);
  EXPECT_EQ(Value(kGems), BigInteger(30));
  user.Cash.SetValue(500);
  EXPECT_EQ(Value(kGems), BigInteger(30)) << "earning adds nothing";
  // The rise to 500 moved the mark, so this drop adds 10 and not the distance from an earlier
  // value.
  user.Cash.SetValue(490);
  EXPECT_EQ(Value(kGems), BigInteger(40));

  Saved(kLogin).Level.SetValue(3);
  EXPECT_EQ(Value(kLevels), BigInteger(3));
  // The rebuild takes the current level 3 as its mark; starting from 0 again would add the same
  // three levels twice.
  trophies.Init();
  EXPECT_EQ(Value(kLevels), BigInteger(3)) << "levels already reached are not summed again";
  // The fall to 2 adds nothing but becomes the new mark, so the rise to 4 adds 2 and the total is
  // 3 + 2 = 5.
  Saved(kLogin).Level.SetValue(2);
  Saved(kLogin).Level.SetValue(4);
  EXPECT_EQ(Value(kLevels), BigInteger(5)) << "a fall only moves the mark";
}

TEST_F(Trophies, ClearAchieveDataRestartsOnlyTheUnclearedOfTheType) {
  Open(ContentsOpenIndex::Trophy);
  trophies.Init();
  // Both values are written straight into the save and stay below their goals, so neither trophy
  // clears and both could be restarted.
  Saved(kBoxes).Achievevalue.SetValue(BigInteger(20));
  Saved(kGems).Achievevalue.SetValue(BigInteger(40));
  trophies.ClearAchieveData(Achieve::BoxOpen);
  EXPECT_EQ(Value(kBoxes), BigInteger(0));
  EXPECT_EQ(Value(kGems), BigInteger(40));
}

// ---- The toast queue

TEST_F(Trophies, TwoClearsInOneFrameShowOneToastAfterTheOther) {
  Open(ContentsOpenIndex::Trophy);
  Open(ContentsOpenIndex::Manager);
  trophies.Init();
  trophies.AddAchieve(Achieve::BoxOpen, BigInteger(200));
  trophies.AddAchieve(Achieve::Login, BigInteger(30));
  // Only one toast at a time is handed to the quiet-screen queue. The next one is handed over when
  // the one on screen hides, which is what the HideShown below sets off.
  ASSERT_EQ(queued.size(), 1u) << "the second waits behind the first";
  EXPECT_TRUE(trophies.isPlayingAchievePopup);
  RunQueued();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(Saved(kLogin).Ischecked) << "still in the queue";
  HideShown();
  EXPECT_EQ(continued, 1) << "the quiet-screen queue goes on";
  ASSERT_EQ(queued.size(), 1u);
  RunQueued();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].idx, kLogin);
  EXPECT_TRUE(Saved(kLogin).Ischecked);
  HideShown();
  EXPECT_FALSE(trophies.isPlayingAchievePopup);
}

TEST_F(Trophies, AClearInTheSeasonalModeWaitsForTheMainModesStartOfStage) {
  Open(ContentsOpenIndex::Trophy);
  trophies.Init();
  // Outside the main mode the toast goes through addSceneAction, and the fixture's lambda checks
  // that it is registered for GameType::Main.
  mode = GameType::Seasonal;
  trophies.AddAchieve(Achieve::Login, BigInteger(30));
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_TRUE(queued[0].sceneAction);
}

TEST_F(Trophies, DroppedToastsComeBackAtTheRebuildAndAStageMoveDoesNotHoldTheQueueShut) {
  Open(ContentsOpenIndex::Trophy);
  Open(ContentsOpenIndex::Manager);
  trophies.Init();
  trophies.AddAchieve(Achieve::BoxOpen, BigInteger(200));
  // The box toast has already been handed over, so this one waits in achievePopupQueue, the part
  // that ClearPopupQueue empties.
  trophies.AddAchieve(Achieve::Login, BigInteger(30));
  // The magic-stone page drops the waiting toast; the one already given to the quiet-screen queue stays.
  trophies.ClearPopupQueue();
  EXPECT_TRUE(trophies.achievePopupQueue.empty());
  EXPECT_FALSE(Saved(kLogin).Ischecked);
  // A stage move drops the queued action too: the rebuild starts the queue afresh with the unseen toast.
  queued.clear();
  // The rebuild has to reset the playing state as well: the lost box toast will never hide, and a
  // queue still waiting for it would hand over nothing more. Only the login toast returns, because
  // the box toast had already been handed over.
  trophies.Init();
  ASSERT_EQ(queued.size(), 1u);
  RunQueued();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].idx, kLogin);
  HideShown();
  // A later clear still shows its toast.
  Saved(kGems).Achievevalue.SetValue(BigInteger(5000));
  ASSERT_EQ(queued.size(), 1u);
  RunQueued();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].idx, kGems);
}

TEST_F(Trophies, NothingIsQueuedWhileTheTrophiesAreClosed) {
  trophies.Init();
  trophies.AddAchieve(Achieve::Login, BigInteger(30));
  // The trophy clears while closed and only its toast is held back. The flag in the save still
  // says unseen, so the rebuild at the opening can find it.
  EXPECT_TRUE(Clear(kLogin));
  EXPECT_TRUE(queued.empty());
  Open(ContentsOpenIndex::Trophy);
  ASSERT_EQ(queued.size(), 1u) << "the rebuild at the opening queues it";
}

// ---- Queries

TEST_F(Trophies, StatValuesNamesAndUnknownIndices) {
  trophies.Init();
  EXPECT_EQ(trophies.GetValueTrophy(Trophy::Main_Reward_Room), 0) << "locked, and no level-0 row";
  // Without a level argument the saved level is used, so level 2 gives 4. An explicit level
  // overrides it: 1 gives 2, and 999, which has no row, gives 0.
  Saved(kLogin).Level.SetValue(2);
  EXPECT_EQ(trophies.GetValueTrophy(Trophy::Main_Reward_Room), 4);
  EXPECT_EQ(trophies.GetValueTrophy(Trophy::Main_Reward_Room, 1), 2);
  EXPECT_EQ(trophies.GetValueTrophy(Trophy::Main_Reward_Room, 999), 0);
  // The entry stays in AchieveDict while its saved trophy is gone; the query has to answer 0 and
  // not fail on the lookup.
  user.Trophydatas.erase(kGems);
  EXPECT_EQ(trophies.GetValueTrophy(Trophy::Main_Cost_Room), 0) << "never created in the save";

  EXPECT_FALSE(trophies.IsAchieve(77));
  // Exactly one warning in the whole test so far, so the queries above that returned 0 did so
  // silently and only the unknown index is reported.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("77"), std::string::npos);
  EXPECT_FALSE(trophies.GetAchieveName(Trophy::Main_Reward_Room).empty());
  // The name has the trophy's goal of 30 written into it.
  EXPECT_NE(trophies.GetAchieveName(Trophy::Main_Reward_Room).find("30"), std::string::npos);
  EXPECT_TRUE(trophies.GetAchieveName(static_cast<Trophy>(77)).empty());
  EXPECT_TRUE(TrophySystem::IsKMBTAchieve(Achieve::SeasonalCurrent));
  EXPECT_FALSE(TrophySystem::IsKMBTAchieve(Achieve::BoxOpen));
}

}  // namespace
}  // namespace Kestrune
