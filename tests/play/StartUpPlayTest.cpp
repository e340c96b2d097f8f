// The whole start-up, headless, with the shipped data: a first launch, then the same player coming back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/tables/ClassTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/platform/PreferenceStore.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/Loading.h"
#include "game/ProjectUtility.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::EventsNamed;
using boottest::GameBoot;

// Both boots are compared with this list element by element, so the order counts as much as the
// names. Only its place differs: on a first launch it follows "launch", for a returning player it
// comes straight after "ReturningPlayer" and before "InitSystem".
const std::vector<std::string> kInitGameSystem = {
    "ABTestSystem.Init",      "TutorialSystem.Init",         "ContentsOpenSystem.Init", "MarketingSystem.Create",
    "FeedbackSystem.Create",  "ManagerSystem.Init",          "StudentSystem.Init",      "SuddenEventSystem.Create",
    "ShopSystem.Init",        "SleepSystem.Init",            "MagicTreeSystem.Init",    "EmojiSystem.Init",
    "MagicStoneSystem.Init",  "MagicStoneSystem.InitAbility", "PiggyBankSystem.Init",   "TimerSystem.CheckFirstDay",
    "OneTimeEventSystem.Init", "PassSystem.Init",            "MiniGameSystem.Init",     "RecruitSystem.Init",
    "TrophySystem.Init",      "GameNotification.Create",     "MissionSystem.Init",      "SeasonalSystem.Init"};

// The first list is taken by value, so the insert grows a copy and the shared lists stay unchanged
// when calls are nested.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Ids keep the order of the list and any repeats, so a comparison catches a moved or doubled room
// as well as a lost one. Entries are dereferenced directly and must not be null.
std::vector<int> ClassIds(const StageData& stage) {
  std::vector<int> ids;
  for (const auto& room : stage.ClassDataList) ids.push_back(room->idx);
  return ids;
}

std::vector<std::string> ParameterNames(const KrAnalyticsEvent& event) {
  std::vector<std::string> names;
  for (const auto& p : event.parameters) names.push_back(p._key);
  return names;
}

// Both boots use the same player folder, which outlives them. Each game sits in its own block, so
// the first is destroyed before the second starts on its save.
TEST(StartUpPlay, AFirstLaunchThenTheSamePlayerComingBack) {
  boottest::TempFolder folder("kr_startup_play");
  const auto player = folder.path() / "player";
  // The steps both launches share. The paths part after the last of them, with "FirstLaunch" or
  // "ReturningPlayer".
  const std::vector<std::string> dataSteps = {"PluginSystem.Init", "FetchNetworkTime",  "Materials",
                                              "SoundPlayer",       "Config",            "Tables",
                                              "FetchRemote",       "UserData.Load",     "InitUILoading",
                                              "InitLastVersionCheck"};
  // Carries the full room order from the first boot into the second, as plain ids that need
  // nothing from the first game.
  std::vector<int> stageOneClasses;
  {
    BootSettings settings;
    settings.player = player;
    // Differs from the second boot's "ja", so the later language check can tell the saved choice
    // from the device's.
    settings.locale = "ko";
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
    GameRoot& root = *game.root();
    std::printf("[ measure ] first launch: %d frames to LoadComplete with the shipped data\n", game.framesToStart);

    // The stage record is built at the end of the frame the first launch moved to stage 1, before start-up
    // completes; its InitGameSystem is the one in the steps.
    EXPECT_EQ(root.StartUpSteps(),
              Concat(Concat(dataSteps, {"FirstLaunch", "InitSystem", "launch"}), Concat(kInitGameSystem, {"LoadComplete"})));
    // A wrong count ends the test here, before element 0 is read from a list that may be empty.
    ASSERT_EQ(EventsNamed("install").size(), 1u);
    EXPECT_TRUE(EventsNamed("install")[0].parameters.empty());
    const auto launch = EventsNamed("launch");
    ASSERT_EQ(launch.size(), 1u);
    EXPECT_EQ(ParameterNames(launch[0]), (std::vector<std::string>{"stage", "lv", "ads_count", "inapp_count", "no_ads",
                                                                     "device_name", "uuid", "segment"}));
    // Index 5 is "device_name" in the order checked just above, counting from "stage" at 0.
    EXPECT_EQ(launch[0].parameters[5]._strvalue, "test-device");

    UserDataSystem& user = root.UserData();
    EXPECT_EQ(user.Language, Config::Language::ko) << "the phone's language on a first launch";
    EXPECT_EQ(root.LocaleCode, "ko");
    EXPECT_EQ(user.GetRecordCount(Config::RecordCountKeys::Init), 1);
    EXPECT_EQ(user.mainData->CurStageIdx, 1);
    ASSERT_TRUE(user.mainData->StageData);
    EXPECT_EQ(user.mainData->StageData->StageIdx, 1);
    EXPECT_NE(user.FirstLoginTime.Ticks(), 0);
    // The fallback of -1 keeps a value that was never stored from passing as build 1.
    EXPECT_EQ(engine::PreferenceStore::Default().GetInt(Config::LastVersion, -1), 1) << "the build of 1.0.1";
    EXPECT_EQ(root.CurGameType, GameType::Main);
    // Without this, two null loadings would compare equal on the next check.
    ASSERT_TRUE(root.GetActiveLoading());
    EXPECT_EQ(root.GetActiveLoading(), root.GetLoadingObj(LoadingType::Basic)) << "the main mode is being entered";
    EXPECT_EQ(root.UISystem().LockScreen(), root.UILock.Get());
    EXPECT_TRUE(root.UISystem().cacheMode());
    EXPECT_FALSE(root.CheatWindow && root.CheatWindow->activeInHierarchy()) << "no developer panel shows";
    EXPECT_EQ(ProjectUtility::str_minute, "분") << "the unit words, in the player's language";
    EXPECT_EQ(ProjectUtility::OfflineTimeMin, 300);
    EXPECT_EQ(ProjectUtility::BoxOpenLimit, 10);

    // The fixture of the returning player: tutorial 1 cleared, and the stage's second class room missing from
    // the save (as if its row had been inserted after the save was written).
    stageOneClasses = ClassIds(*user.mainData->StageData);
    // Three rooms are the least that work: with two, the removed one would return to its old place
    // and the order check could not tell.
    ASSERT_GE(stageOneClasses.size(), 3u);
    user.Tutorial.Add(1);
    // A reference to the live list, so the erase changes the record that SaveFile then writes.
    auto& classes = user.mainData->StageData->ClassDataList;
    classes.erase(classes.begin() + 1);
    ASSERT_EQ(user.SaveFile(), SaveResult::Written);
  }
  {
    BootSettings settings;
    settings.player = player;
    settings.locale = "ja";
    GameBoot game(settings);
    // Stopping at this step shows the record as loaded; by the end of start-up the missing room
    // has been put back.
    ASSERT_TRUE(game.StartUntil("UserData.Load"));
    {
      // The save holds the cleared tutorial and the stage record with its room missing.
      UserDataSystem& user = game.root()->UserData();
      const auto& cleared = user.Tutorial.Items();
      EXPECT_NE(std::find(cleared.begin(), cleared.end(), 1), cleared.end());
      ASSERT_TRUE(user.mainData->StageData);
      EXPECT_EQ(user.mainData->StageData->StageIdx, 1);
      EXPECT_EQ(user.mainData->StageData->ClassDataList.size(), stageOneClasses.size() - 1);
    }
    // Carries on with the same boot, for at most 600 more frames.
    ASSERT_TRUE(game.StepUntilStarted(600)) << game.root()->StartUpError();
    GameRoot& root = *game.root();
    EXPECT_EQ(root.StartUpSteps(),
              Concat(Concat(dataSteps, Concat({"ReturningPlayer"}, kInitGameSystem)), {"InitSystem", "launch", "LoadComplete"}));
    EXPECT_TRUE(EventsNamed("install").empty());
    EXPECT_EQ(EventsNamed("launch").size(), 1u);
    UserDataSystem& user = root.UserData();
    EXPECT_EQ(user.Language, Config::Language::ko) << "a returning player keeps the saved language";
    EXPECT_EQ(user.GetRecordCount(Config::RecordCountKeys::Init), 1);

    // The missing room came back at the end of the list, at its starting levels, and nothing was doubled.
    std::vector<int> expected = stageOneClasses;
    // Moves the second id to the end and keeps the others in order: positions 0, 1, 2, 3 become 0,
    // 2, 3, 1.
    std::rotate(expected.begin() + 1, expected.begin() + 2, expected.end());
    EXPECT_EQ(ClassIds(*user.mainData->StageData), expected);
    const auto back = user.mainData->StageData->GetClassData(stageOneClasses[1]);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->isOpen.Value());
    // Checked before the loop, which would pass without testing anything on an empty list.
    ASSERT_EQ(back->levelProp.size(), 3u);
    for (const auto& level : back->levelProp) EXPECT_EQ(level->Value(), 1);
  }
}

}  // namespace
}  // namespace Kestrune
