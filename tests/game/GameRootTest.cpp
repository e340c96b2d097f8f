// The game root's start-up, booted headless with the shipped data: the version gate, the branches of the
// system set-up, the repair of the stage's rooms, the forced save and the loading-screen registry.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/tables/Define.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/GameStart.h"
#include "game/InGameSystem.h"
#include "game/Loading.h"
#include "game/PopupUpdatePlease.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::TempFolder;

// The lookup tells that a step was recorded, not when or how often. Tests that care about order
// read StartUpSteps() themselves and compare positions.
bool HasStep(const GameRoot& root, const std::string& step) {
  const auto& steps = root.StartUpSteps();
  return std::find(steps.begin(), steps.end(), step) != steps.end();
}

// The ids come out in list order, so comparing two results also checks the order of the rooms. The
// room repair test needs that to tell an appended room from one put back in its old place.
std::vector<int> ClassIds(const StageData& stage) {
  std::vector<int> ids;
  for (const auto& room : stage.ClassDataList) ids.push_back(room->idx);
  return ids;
}

// ---- The version gate's rule

TEST(VersionGate, TheBuildNumberIsTheLastPartOfTheVersion) {
  // The text after the last dot must be a whole number that fits an int, and a version without a
  // dot counts as that text itself. So "2.3.120" gives 120 and "7" gives 7, while "1.0.12x" has
  // trailing text, "1.0." has nothing after the dot and 99999999999 overflows; these give no build
  // number at all rather than 0 or a cut-off value.
  struct Case {
    const char* version;
    std::optional<int> build;
  } cases[] = {{"1.0.1", 1},    {"2.3.120", 120},   {"7", 7},           {"1.0.beta", std::nullopt},
               {"1.0.", std::nullopt}, {"1.0.12x", std::nullopt}, {"1.0.99999999999", std::nullopt},
               {"", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(GameRoot::BuildNumber(c.version), c.build) << c.version;
}

// The larger of the two rows is the build that is needed, and an update is due when the running
// build is below it. It is forced when the force row is at least as large as the plain one. With
// rows 130 and 120, build 125 is below 130, and 130 is the plain row, so the update is offered;
// with 120 and 130 the same build is forced.
TEST(VersionGate, TheRowsSayWhatBuildIsNeededAndWhetherItIsForced) {
  struct Case {
    int normal;  // 0: no row
    int force;
    int build;
    bool update;
    bool forced;
  } cases[] = {
      {0, 0, 5, false, false},      // neither row: no gate
      {130, 0, 125, true, false},   // only "version_aos": offered, not forced
      {130, 0, 130, false, false},  // reached
      {0, 120, 119, true, true},    // only the force row: forced
      {120, 120, 119, true, true},  // a tie is forced
      {120, 120, 120, false, false},
      {130, 120, 125, true, false},  // the greater row asks, and it is the plain one
      {120, 130, 125, true, true},
  };
  for (const Case& c : cases) {
    // A fresh table for each case keeps the rows of one case from reaching the next.
    Define define;
    auto add = [&define](const char* key, int value) {
      auto row = std::make_unique<DefineData>();
      row->set_index(key);
      row->set_ratio(1);
      row->set_value(value);
      define.DataList().push_back(std::move(row));
      // The row and its key go into two separate lists, so both are filled, in the same order,
      // before Load() runs.
      define.FirstKey().push_back(key);
    };
    // A zero adds no row at all, so these cases cover an absent key and not a row whose value is
    // 0.
    if (c.normal) add("version_aos", c.normal);
    if (c.force) add("version_aos_force", c.force);
    define.Load();
    bool forced = false;
    const bool update = GameRoot::ForceUpdateByAppVersion(&define, c.build, forced);
    EXPECT_EQ(update, c.update) << c.normal << "/" << c.force << " build " << c.build;
    // The forced flag is compared just when an update is due; without one, its value is left
    // unchecked.
    if (update) {
      EXPECT_EQ(forced, c.forced) << c.normal << "/" << c.force << " build " << c.build;
    }
  }
  bool forced = false;
  EXPECT_FALSE(GameRoot::ForceUpdateByAppVersion(nullptr, 1, forced)) << "no table: no gate";
}

// ---- Booted start-ups

class GameRootBoot : public ::testing::Test {
 protected:
  // Repeated calls within one test name the same player folder, which is how a second GameBoot
  // finds what an earlier one saved. The fixture is built anew for each test, so nothing carries
  // over between tests.
  BootSettings Settings() const {
    BootSettings settings;
    settings.player = folder_.path() / "player";
    return settings;
  }
  // An installation that has run before: its preferences hold the build it last ran.
  void SetLastVersion(int build) {
    // This boot is not started. It stands for the time the preferences are written and ends with
    // the function, before the test creates its own GameBoot on the same folder.
    GameBoot prefs(Settings());
    engine::PreferenceStore::Default().SetInt(Config::LastVersion, build);
    // The explicit save puts the value on disk, where the next boot reads it. A failed ASSERT here
    // leaves this helper but not the calling test.
    ASSERT_TRUE(engine::PreferenceStore::Default().Save());
  }
  // Sets both version rows once the tables are loaded, then lets start-up run `frames` more frames.
  static void SetVersionRows(GameBoot& game, int normal, int force) {
    // Start-up is held once the tables are loaded and before the gate has read them, so the values
    // set below are the ones it compares. The caller then moves on with Step, StepUntilStarted or
    // Boot.
    ASSERT_TRUE(game.StartUntil("Tables"));
    Define* define = game.root()->Tables().GetTable<Define>();
    ASSERT_TRUE(define);
    // Both rows must exist in the loaded data, as the results are used without a null check.
    // Setting a row to 0 takes it out of play: with 130 and 0 the plain row is the greater, so the
    // update is not forced.
    define->GetData("version_aos")->set_value(normal);
    define->GetData("version_aos_force")->set_value(force);
  }

  // As a fixture member the folder outlives the GameBoot objects, which are locals of the test
  // bodies and helpers.
  TempFolder folder_{"kr_game_root"};
};

// SetLastVersion is not called, so no earlier build is stored and the start counts as a first
// launch.
TEST_F(GameRootBoot, AFirstLaunchRunsNoGateEvenOnAnOldBuild) {
  BootSettings settings = Settings();
  settings.version = "1.0.0";  // older than the rows ask for
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
  EXPECT_FALSE(game.root()->UISystem().GetUI<PopupUpdatePlease>());
  // The build is stored even though the gate did not run. It is 0 for "1.0.0", so the default of
  // -1 tells a stored 0 from a missing entry.
  EXPECT_EQ(engine::PreferenceStore::Default().GetInt(Config::LastVersion, -1), 0);
}

TEST_F(GameRootBoot, AnUnparsableBuildTurnsTheGateOff) {
  // The stored build makes this an installation that has run before, so the missing popup is due
  // to the version text and not to the first-launch rule.
  SetLastVersion(1);
  BootSettings settings = Settings();
  settings.version = "1.0.beta";
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
  EXPECT_FALSE(game.root()->UISystem().GetUI<PopupUpdatePlease>());
}

TEST_F(GameRootBoot, AnOfferedUpdateCanBeDismissed) {
  SetLastVersion(100);
  BootSettings settings = Settings();
  settings.version = "1.0.125";
  GameBoot game(settings);
  // Build 125 is below the plain row's 130 and there is no force value, which gives an offered
  // update.
  SetVersionRows(game, 130, 0);
  // These frames give the popup time to load and show. Start-up is still held at the gate
  // afterwards, however many frames pass.
  game.host.Step(30);
  GameRoot& root = *game.root();
  EXPECT_FALSE(GameRoot::LoadComplete) << "start-up waits at the gate";
  PopupUpdatePlease* popup = root.UISystem().GetUI<PopupUpdatePlease>();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->gameObject()->activeInHierarchy());
  EXPECT_FALSE(popup->IsForce());
  EXPECT_EQ(popup->GetComponent<engine::Canvas>()->sortingOrder(), PopupUpdatePlease::SortingOrder);
  EXPECT_TRUE(popup->hideBtn->gameObject()->activeSelf());
  EXPECT_TRUE(popup->closeBtn->gameObject()->activeSelf());
  // The running build has already replaced the stored 100 while the player is still at the gate,
  // so the entry does not depend on how the popup is answered.
  EXPECT_EQ(engine::PreferenceStore::Default().GetInt(Config::LastVersion, -1), 125);

  // Dismissing the popup releases the gate, and start-up then has to finish within the next 120
  // frames.
  popup->hideBtn->onClick().Invoke();
  EXPECT_TRUE(game.StepUntilStarted(120)) << root.StartUpError();
}

TEST_F(GameRootBoot, AForcedUpdateOnlyOffersTheLink) {
  SetLastVersion(100);
  ::setenv("KR_UPDATE_URL", "https://store.example/academy", 1);
  BootSettings settings = Settings();
  settings.version = "1.0.119";
  GameBoot game(settings);
  // Equal rows are a tie, which counts as forced, and build 119 is one short of 120.
  SetVersionRows(game, 120, 120);
  game.host.Step(30);
  PopupUpdatePlease* popup = game.root()->UISystem().GetUI<PopupUpdatePlease>();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->IsForce());
  EXPECT_FALSE(popup->hideBtn->gameObject()->activeSelf());
  EXPECT_FALSE(popup->closeBtn->gameObject()->activeSelf());

  popup->updateBtn->onClick().Invoke();
  // The whole list is compared, so the click must open exactly one address, the one taken from the
  // environment variable.
  EXPECT_EQ(engine::Application::OpenedUrls(), std::vector<std::string>{"https://store.example/academy"});
  popup->Hide();  // the back key's way: a forced popup stays
  // Stepping on gives a hide that takes several frames time to finish, so the popup still being
  // active shows that the call was refused and not merely slow.
  game.host.Step(60);
  EXPECT_TRUE(popup->gameObject()->activeInHierarchy());
  EXPECT_FALSE(GameRoot::LoadComplete);
  ::unsetenv("KR_UPDATE_URL");
}

TEST_F(GameRootBoot, TheBuildTheRowsAskForPasses) {
  SetLastVersion(100);
  BootSettings settings = Settings();
  settings.version = "1.0.120";
  GameBoot game(settings);
  // The build equals both rows. The comparison is strict, so 120 against 120 passes, one build
  // above the forced case of 119.
  SetVersionRows(game, 120, 120);
  ASSERT_TRUE(game.StepUntilStarted(120)) << game.root()->StartUpError();
  EXPECT_FALSE(game.root()->UISystem().GetUI<PopupUpdatePlease>());
}

TEST_F(GameRootBoot, ThereIsOnlyEverOneRoot) {
  GameBoot game(Settings());
  // A root built without the boot (placed in a scene by hand) asks for the real one and leaves.
  auto stray = engine::AssetStore::InstantiateAsync(GameRoot::TemplateKey);
  // The frames run both the real start-up and the stray's load. The message checks root() first,
  // since it may be null if no root was ever built.
  ASSERT_TRUE(game.StepUntilStarted(600)) << (game.root() ? game.root()->StartUpError() : "no root");
  ASSERT_TRUE(stray.IsDone());
  EXPECT_FALSE(stray.Result()) << "the stray root destroyed itself";
  GameRoot* root = game.root();
  EXPECT_EQ(root->gameObject()->name(), "GameRoot");
  EXPECT_TRUE(GameRoot::InitTry);
  EXPECT_TRUE(GameRoot::IsInit());

  // Later boots (a second Load, the first scene loaded again) change nothing.
  GameRoot::Load();
  engine::AssetStore::LoadSceneAsync(GameStart::SceneKey);
  game.host.Step(10);
  EXPECT_EQ(game.root(), root);
  // An instantiated copy that had not been given the plain name would be found under this one.
  // Together with the unchanged pointer above, it rules out a replacement as well as an extra
  // root.
  EXPECT_EQ(engine::GameObject::Find("GameRoot(Clone)"), nullptr) << "no second root was built";
}

TEST_F(GameRootBoot, MoreThan2000MegabytesKeepScreensCached) {
  // The limit itself is excluded: 2000 leaves the cache mode off and 2001 turns it on.
  for (int mb : {2000, 2001}) {
    BootSettings settings = Settings();
    settings.memoryMB = mb;
    GameBoot game(settings);
    ASSERT_TRUE(game.StartUntil("PluginSystem.Init"));
    EXPECT_EQ(game.root()->UISystem().cacheMode(), mb == 2001) << mb;
  }
}

// A player saved at the end of one boot; the next boot of the same folder is a returning player.
class ReturningPlayer : public GameRootBoot {
 protected:
  template <class Edit>
  void SaveFirstLaunch(Edit edit) {
    // The save keeps its own tutorial list: the first tutorial is not cleared unless the edit clears it.
    BootSettings settings = Settings();
    // With this set, the save reflects the tutorials the player really cleared, so tests can
    // choose the branch for an uncleared first tutorial.
    settings.tutorials = true;
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
    // The edit runs after start-up has completed, so no start-up step can overwrite it before the
    // save. The GameBoot ends on return, and the next one reads the edited state from the file.
    edit(game.root()->UserData());
    ASSERT_EQ(game.root()->UserData().SaveFile(), SaveResult::Written);
  }
};

TEST_F(ReturningPlayer, StartsOverAtStageOneWithoutTheFirstTutorial) {
  engine::DateTime firstLogin;
  SaveFirstLaunch([&](UserDataSystem& user) { firstLogin = user.FirstLoginTime; });
  BootSettings settings = Settings();
  settings.locale = "ja";
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
  GameRoot& root = *game.root();
  // The restart leaves the systems to the stage move's end-of-frame step, which runs before start-up completes.
  const auto& steps = root.StartUpSteps();
  auto restart = std::find(steps.begin(), steps.end(), "RestartAtStage1");
  ASSERT_NE(restart, steps.end());
  // The distance includes the restart entry itself. It also guards the iterator arithmetic below,
  // which reads the three entries after the restart and the last two of the list.
  ASSERT_GE(steps.end() - restart, 28);
  EXPECT_EQ(std::vector<std::string>(restart + 1, restart + 4),
            (std::vector<std::string>{"InitSystem", "launch", "ABTestSystem.Init"}));
  EXPECT_EQ(std::vector<std::string>(steps.end() - 2, steps.end()),
            (std::vector<std::string>{"SeasonalSystem.Init", "LoadComplete"}));
  EXPECT_EQ(root.UserData().Language, Config::Language::ja) << "the phone's language again";
  EXPECT_EQ(root.UserData().mainData->CurStageIdx, 1);
  EXPECT_NE(root.UserData().FirstLoginTime, engine::DateTime());
  // Starting over at stage 1 must not be reported as a new installation.
  EXPECT_TRUE(boottest::EventsNamed("install").empty());
}

TEST_F(ReturningPlayer, KeepsALaterStageEvenWithoutTheFirstTutorial) {
  // The stage is raised while tutorial 1 stays uncleared. The missing tutorial alone would send
  // the player back to stage 1; the saved stage above 1 prevents it.
  SaveFirstLaunch([](UserDataSystem& user) { user.mainData->CurStageIdx = 2; });
  std::vector<std::string> lines;
  // Subscribing before the boot is needed because the expected line is logged during start-up.
  const int listener = engine::Log::Subscribe([&lines](engine::LogType, const std::string& text) { lines.push_back(text); });
  GameBoot game(Settings());
  ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
  engine::Log::Unsubscribe(listener);
  EXPECT_TRUE(HasStep(*game.root(), "ReturningPlayer"));
  EXPECT_EQ(game.root()->UserData().mainData->CurStageIdx, 2);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Start-up: stage 2 is kept although tutorial 1 is not cleared"),
            lines.end());
}

TEST_F(ReturningPlayer, RoomRecordsAreRepairedOnlyForTheStageTheyBelongTo) {
  // With the first tutorial cleared the player is not sent back to stage 1, so the stage record
  // reaches the repair as the test left it.
  SaveFirstLaunch([](UserDataSystem& user) { user.Tutorial.Add(1); });
  // A record list with one room missing and one room the rows no longer have; the save would give it.
  for (int stageOfRecord : {1, 2}) {
    GameBoot game(Settings());
    // The hand-made record has to go in after the save is loaded, which would otherwise replace
    // it, and before start-up checks the rooms.
    ASSERT_TRUE(game.StartUntil("UserData.Load"));
    auto stage = std::make_shared<StageData>();
    stage->InitStageData(1, game.root()->Tables());
    // The rooms are stage 1's in both passes; just the stage number changes. In the second pass
    // the record therefore claims stage 2 while the player is at stage 1.
    stage->StageIdx = stageOfRecord;
    auto& classes = stage->ClassDataList;
    // Taken before the list is changed, this is the room order that a newly started stage 1 has.
    const std::vector<int> fresh = ClassIds(*stage);
    ASSERT_GE(classes.size(), 3u);
    const int missing = classes[2]->idx;
    classes.erase(classes.begin() + 2);
    auto extra = std::make_shared<ClassData>();
    extra->idx = 199;
    classes.push_back(extra);
    // Taken after both changes. If the fresh rooms were a, b, c, d, this holds a, b, d, 199, and
    // the repaired list is expected to be a, b, d, 199, c.
    std::vector<int> before = ClassIds(*stage);
    game.root()->UserData().mainData->StageData = stage;
    ASSERT_TRUE(game.StepUntilStarted(600)) << game.root()->StartUpError();

    std::vector<int> after = ClassIds(*game.root()->UserData().mainData->StageData);
    if (stageOfRecord == 1) {
      before.push_back(missing);
      EXPECT_EQ(after, before) << "the missing room appended, the extra one kept";
    } else {
      // A record of another stage is not repaired room by room: the current stage starts afresh.
      EXPECT_EQ(game.root()->UserData().mainData->StageData->StageIdx, 1);
      EXPECT_EQ(after, fresh);
      EXPECT_TRUE(HasStep(*game.root(), "RepairStageRecord"));
    }
  }
}

// Returning: the Init record count is not 0, or the save shows play (a stage above 1, a tutorial), the record
// then rebuilt; a returning player without the first tutorial starts over at stage 1 unless a
// later stage is saved.
TEST_F(ReturningPlayer, TheStartUpBranchFollowsTheInitCountTheProgressAndTheFirstTutorial) {
  using Count = Config::RecordCountKeys;
  // A stage of -1 is saved as the current stage without a stage record being built for it. The
  // branch is the step name that start-up must record for the saved combination.
  struct Case {
    const char* name;
    int initCount;
    int stage;
    bool tutorial;
    bool firstLogin;
    const char* branch;
  } cases[] = {
      {"never entered a stage", 0, -1, false, false, "FirstLaunch"},
      {"stage 1, count 0, nothing played", 0, 1, false, false, "FirstLaunch"},
      {"stage 1, count 0, tutorial cleared", 0, 1, true, false, "ReturningPlayer"},
      {"stage 1, count 0, only a first login", 0, 1, false, true, "FirstLaunch"},
      {"stage 2, count 0", 0, 2, false, false, "ReturningPlayer"},
      {"stage 1, count 1, tutorial cleared", 1, 1, true, true, "ReturningPlayer"},
      {"stage 1, count 1, no tutorial", 1, 1, false, true, "RestartAtStage1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::BigInteger money;
    {
      GameBoot game(Settings());
      ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
      GameRoot& root = *game.root();
      UserDataSystem& user = root.UserData();
      // The first boot has already counted Init once, so the count is removed before the case's
      // own number is added; otherwise a case with 0 would really hold 1.
      user.RemoveRecordCount(Count::Init);
      if (c.initCount) user.AddRecordCount(Count::Init, c.initCount);
      user.Tutorial.Clear();
      if (c.tutorial) user.Tutorial.Add(1);
      if (!c.firstLogin) user.FirstLoginTime = engine::DateTime();
      // Building the record for the same stage that is stored as current keeps the two in
      // agreement, which is why no RepairStageRecord step is expected later.
      if (c.stage > 0) root.InGameSystem().InitStageData(c.stage);
      user.mainData->CurStageIdx = c.stage;
      // The amount is a marker: a first launch run again would start the stage afresh and lose it.
      if (c.stage > 0) user.mainData->StageData->Money.SetValue(engine::BigInteger(777777));
      ASSERT_EQ(user.SaveFile(), SaveResult::Written);
    }
    GameBoot game(Settings());
    ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
    UserDataSystem& user = game.root()->UserData();
    EXPECT_TRUE(HasStep(*game.root(), c.branch));
    EXPECT_FALSE(HasStep(*game.root(), "RepairStageRecord")) << "the record matches";
    // A saved stage of -1 becomes stage 1, and stages 1 and 2 stay as they are.
    EXPECT_EQ(user.mainData->CurStageIdx, std::max(c.stage, 1));
    // A count of 0 ends at 1 in both kinds of case, whether a first launch counts it or a
    // returning player's record is rebuilt. A saved 1 stays 1, so returning does not count again.
    EXPECT_EQ(user.GetRecordCount(Count::Init), std::max(c.initCount, 1)) << "counted once, or rebuilt";
    if (std::string(c.branch) == "ReturningPlayer") {
      EXPECT_EQ(user.mainData->StageData->Money.Value(), engine::BigInteger(777777)) << "not a first launch replayed";
    }
  }
}

TEST_F(ReturningPlayer, AForcedSaveWaitsForTheNetworkWithoutHoldingStartUp) {
  SaveFirstLaunch([](UserDataSystem& user) { user.Forcesavetrigger = true; });
  BootSettings settings = Settings();
  settings.network = engine::NetworkReachability::NotReachable;
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
  GameRoot& root = *game.root();
  EXPECT_TRUE(root.IsForceSaveWaiting());
  // The flag stays set while the save is pending, so the request is not lost in the meantime.
  EXPECT_TRUE(root.UserData().Forcesavetrigger);
  root.StartForceSaveWait();  // restarted, not doubled
  game.host.Step(30);
  EXPECT_TRUE(root.IsForceSaveWaiting());

  // A carrier connection is enough to end the wait; it does not have to be a local network.
  engine::Device::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  game.host.Step(2);
  EXPECT_FALSE(root.IsForceSaveWaiting());
  EXPECT_FALSE(root.UserData().Forcesavetrigger);
  // A second UserDataSystem reads the file back, so the check covers what is on disk and not just
  // the running game's memory.
  UserDataSystem saved;
  ASSERT_EQ(saved.Load(), LoadResult::SaveFile);
  EXPECT_FALSE(saved.Forcesavetrigger) << "saved at once with the flag cleared";
}

// ---- The loading screens

TEST_F(GameRootBoot, TheLoadingScreensAreFoundInRegistrationOrder) {
  GameBoot game(Settings());
  ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
  GameRoot& root = *game.root();
  Loading* basic = root.GetLoadingObj(LoadingType::Basic);
  Loading* stage = root.GetLoadingObj(LoadingType::Stage);
  Loading* seasonal = root.GetLoadingObj(LoadingType::Seasonal);
  ASSERT_TRUE(basic && stage && seasonal);
  EXPECT_TRUE(dynamic_cast<LoadingBasic*>(basic));
  EXPECT_TRUE(dynamic_cast<LoadingNextStage*>(stage));
  EXPECT_TRUE(dynamic_cast<LoadingSeasonal*>(seasonal));
  EXPECT_EQ(root.loadingCnt, 3);
  EXPECT_EQ(basic->transform()->parent(), root.MainUITrans.Get());

  EXPECT_EQ(root.GetActiveLoading(), basic) << "shown for the main mode";
  // Seasonal is shown before Stage on purpose, the reverse of their registration. GetActiveLoading
  // must go by registration, so once Basic is hidden it returns Stage.
  seasonal->Show(true);
  stage->Show(true);
  EXPECT_EQ(root.GetActiveLoading(), basic);
  basic->Hide(true, {});
  EXPECT_EQ(root.GetActiveLoading(), stage) << "Stage was registered before Seasonal";

  // Basic is offered under a type that is already taken. The first registration wins, so the type
  // keeps its own screen.
  root.AddLoadingPage(LoadingType::Stage, basic);
  EXPECT_EQ(root.GetLoadingObj(LoadingType::Stage), stage) << "a second screen of a type is ignored";

  // The stage screen names the current stage.
  const Stage_InfoData* row = root.Tables().GetTable<Stage_Info>()->GetData(1);
  ASSERT_TRUE(row);
  const Kestrune::Localize* texts = Config::Localize();
  auto* next = static_cast<LoadingNextStage*>(stage);
  // The stage name is itself a text key: it is looked up first and the result is put into the
  // loading text's format.
  EXPECT_EQ(next->stageText->text(), LocalizeExtension::GetFormat(texts, "str_stage_loading",
                                                                  LocalizeExtension::GetString(texts, row->name())));
  EXPECT_EQ(next->descText->text(), LocalizeExtension::GetString(texts, row->desc()));

  stage->Hide(true, {});
  seasonal->Hide(true, {});
  EXPECT_FALSE(root.GetActiveLoading());
  EXPECT_FALSE(root.IsAnyLoadingActive());
  // The raw pointer must not be used once the screen is released. The Ref notices the destruction
  // and tests false, which is what the last check relies on.
  engine::Ref<Loading> released(seasonal);
  root.ReleaseLoading(LoadingType::Seasonal);
  EXPECT_FALSE(root.GetLoadingObj(LoadingType::Seasonal));
  // The type is free as soon as ReleaseLoading returns, but the object itself is checked after one
  // more frame, which completes its destruction.
  game.host.Step();
  EXPECT_FALSE(released);
}

// A data folder whose Stage loading screen cannot be built.
TEST_F(GameRootBoot, ALoadingScreenThatCannotBeBuiltStopsStartUpWithItsKey) {
  const auto data = folder_.path() / "data";
  // The damage is done to a copy in the test's own folder, so the shipped data stays whole for
  // other tests.
  std::filesystem::copy(boottest::ShippedData(), data, std::filesystem::copy_options::recursive);
  // The file stays valid JSON but names a component type that does not exist, so the failure comes
  // from building the screen and not from reading it. The stream is a temporary, closed at the end
  // of the statement and so written out before the game boots.
  std::ofstream(data / "UI" / "Page" / "LoadingNextStage.json", std::ios::trunc)
      << R"({"type": "Template", "root": {"components": [{"type": "NoSuchThing"}]}})";
  BootSettings settings = Settings();
  settings.data = data;
  GameBoot game(settings);
  // A false result could also mean that the frames ran out. The error text and the frame count
  // below show that start-up itself gave up.
  EXPECT_FALSE(game.Boot(300));
  ASSERT_TRUE(game.root());
  EXPECT_EQ(game.root()->StartUpError(), "the loading screen \"UI/Page/LoadingNextStage\" could not be built");
  EXPECT_LT(game.framesToStart, 300) << "start-up ends instead of waiting";
}

// An update is due but its popup cannot be loaded: start-up stops with the key instead of waiting at the gate.
TEST_F(GameRootBoot, AnUpdatePopupThatCannotLoadStopsStartUpWithItsKey) {
  const auto data = folder_.path() / "data";
  std::filesystem::copy(boottest::ShippedData(), data, std::filesystem::copy_options::recursive);
  // The popup's template is missing altogether here, so the load fails, unlike the loading screen
  // above, which is found but cannot be built.
  std::filesystem::remove(data / "UI" / "Popup" / "PopupUpdatePlease.json");
  SetLastVersion(100);
  BootSettings settings = Settings();
  settings.data = data;
  settings.version = "1.0.125";
  GameBoot game(settings);
  // An update must really be due, since the popup is not needed otherwise: build 125 is below 130,
  // and the stored 100 rules out a first launch.
  SetVersionRows(game, 130, 0);
  // Boot continues the start-up that SetVersionRows left after the tables, so the changed rows are
  // still in force when the gate runs.
  EXPECT_FALSE(game.Boot(300));
  ASSERT_TRUE(game.root());
  EXPECT_EQ(game.root()->StartUpError(), "the template \"UI/Popup/PopupUpdatePlease\" could not be loaded");
  EXPECT_LT(game.framesToStart, 300) << "start-up ends instead of waiting";
}

}  // namespace
}  // namespace Kestrune
