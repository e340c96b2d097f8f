// The seasonal stage's set-up on a root built by hand, over a data folder of its own: a small stage template
// (three facilities, four wait points), the guest, and the shipped seasonal HUD and speech bubble when a case
// wants them. And the load join the set-up waits with.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/platform/Paths.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "game/GameRoot.h"
#include "seasonal/HUDSeasonalTotal.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/world/InGameAcademySeasonal.h"
#include "seasonal/world/InGameScriptBubbleSeasonalNpc.h"
#include "seasonal/world/InGameSeasonalFacility.h"
#include "seasonal/world/InGameSeasonalWorker.h"
#include "seasonal/world/SeasonalLoadJoin.h"

namespace Kestrune {
namespace {

namespace fs = std::filesystem;

// Drives a stage from its template file to finished set-up in a headless host, and checks the join
// that holds back its completion. The fixture writes a guest and a small stage into a data folder;
// a test then adds or leaves out the shipped HUD and bubble files, or edits the stage, before it
// calls SetUpStage. That call instantiates the template, runs Set and steps the host until the
// completion callback has been counted. Error lines logged on the way are collected in errors, so
// a failed load shows there while the stage still completes.
TEST(SeasonalLoadJoin, CompletesOnceWhenClosedAndEveryLoadHasReported) {
  struct Case {
    const char* name;
    int members;
    int reportBeforeClose;  // reports arriving before Close, as a load of something already loaded does
    bool completes;
  };
  // Without members Close itself completes the join. With 3 members of which 2 have reported,
  // Close leaves it open for the third.
  for (const Case& c : {Case{"no loads", 0, 0, true}, Case{"all at once", 3, 3, true}, Case{"none yet", 3, 0, false},
                        Case{"some at once", 3, 2, false}}) {
    int completions = 0;
    auto join = SeasonalLoadJoin::Make([&] { ++completions; });
    std::vector<std::function<void()>> reports;
    for (int i = 0; i < c.members; ++i) reports.push_back(join->Member());
    for (int i = 0; i < c.reportBeforeClose; ++i) reports[static_cast<size_t>(i)]();
    EXPECT_EQ(completions, 0) << c.name << ": never before Close";
    join->Close();
    EXPECT_EQ(completions, c.completes ? 1 : 0) << c.name;
    // For the two cases still open, this first pass brings the missing reports and completes the
    // join. For the others it repeats old reports or has none to make, and the count must stay at
    // 1.
    for (auto& report : reports) report();
    for (auto& report : reports) report();  // a second report of one load counts once
    join->Close();
    EXPECT_EQ(completions, 1) << c.name;
    // Reported counts members, not calls: 3 members that have each reported at least twice still
    // give 3.
    EXPECT_EQ(join->Reported(), c.members) << c.name;
  }
}

class SeasonalStage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder, so tests of this fixture never share files. Removing
    // the folder first clears what an aborted run left behind.
    dir = fs::temp_directory_path() /
          ("kr_seasonal_stage_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    engine::Paths::SetPersistentDataPath(dir);
    engine::AssetStore::SetDataFolder((dir / "data").string());
    // instance and InitTry are static and outlive a test, so the boot state is reset before they
    // are set here and again in TearDown.
    GameRoot::ResetBootForTesting();
    engine::GameObject* object = engine::GameObject::Create("GameRoot");
    root = object->AddComponent<GameRoot>();
    root->SetEnabled(false);
    GameRoot::instance = root;
    GameRoot::InitTry = true;
    engine::GameObject* world = engine::GameObject::Create("WorldCanvas", object->transform());
    root->WorldCanvas = world->AddComponent<engine::Canvas>();
    root->UISystem().SetWorldCanvas(root->WorldCanvas.Get());
    // The root's own transform serves as both the main and the HUD layer, so a HUD can be opened
    // without the game's full UI tree.
    root->UISystem().SetMainUI(object->transform());
    root->UISystem().SetHudUI(object->transform());
    // Warnings and plain lines are dropped. The handler captures this, so TearDown has to
    // unsubscribe before the fixture is destroyed.
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& line) {
      if (type == engine::LogType::Error) errors.push_back(line);
    });
    // The file's name without its extension is the stage's workerRef, which is how the stage finds
    // its guest template.
    Write("Guest.json", R"({"type": "Template", "root": {"name": "Guest", "components": [{"type": "InGameSeasonalGuest"}]}})");
    // Facilities on both sides, four wait points with their serve and attack points, on one walkable square.
    Write("Stage_Small.json", R"({"type": "Template", "root": {"name": "Stage_Small",
      "components": [{"type": "InGameAcademySeasonal", "fields": {"Astar": {"$ref": "Astar"},
        "roomList": [{"$ref": "F1", "$component": "InGameSeasonalFacility"}, {"$ref": "F2", "$component": "InGameSeasonalFacility"},
                     {"$ref": "F3", "$component": "InGameSeasonalFacility"}],
        "waitTransList": [{"$ref": "W0"}, {"$ref": "W1"}, {"$ref": "W2"}, {"$ref": "W3"}],
        "serveTransList": [{"$ref": "S0"}, {"$ref": "S1"}, {"$ref": "S2"}, {"$ref": "S3"}],
        "attackTransList": [{"$ref": "A0"}, {"$ref": "A1"}, {"$ref": "A2"}, {"$ref": "A3"}],
        "enterTrans": {"$ref": "In"}, "outTrans": {"$ref": "Out"}, "workerRef": "Guest", "workerRoot": {"$ref": "Guests"},
        "mainObj": {"$ref": "Main", "$component": "InGameSeasonalMainObj"}, "npcBubbleTrans": {"$ref": "Bubble"}}}],
      "children": [
        {"name": "Astar", "components": [{"type": "InGameAstar", "fields": {"MapGrid": {"$ref": "Astar/Grid"}, "GridWorldSize": [12, 24], "ObstacleMap": {"$ref": "Astar/Grid/Walkable"}}}],
         "children": [{"name": "Grid", "components": [{"type": "Grid", "fields": {"cellLayout": "Isometric", "cellSize": [1, 0.5, 0]}}],
           "children": [{"name": "Walkable", "components": [{"type": "Tilemap", "fields": {"rects": [{"min": [-12, -12], "max": [11, 11], "tile": "Walk"}], "palette": [{"name": "Walk"}]}}]}]}]},
        {"name": "F1", "components": [{"type": "InGameSeasonalFacility", "fields": {"Index": 301}}]},
        {"name": "F2", "components": [{"type": "InGameSeasonalFacility", "fields": {"Index": 302}}]},
        {"name": "F3", "components": [{"type": "InGameSeasonalFacility", "fields": {"Index": 303}}]},
        {"name": "W0", "transform": {"position": [-1.5, 0.5, 0]}}, {"name": "W1", "transform": {"position": [-0.5, 0.5, 0]}},
        {"name": "W2", "transform": {"position": [0.5, 0.5, 0]}}, {"name": "W3", "transform": {"position": [1.5, 0.5, 0]}},
        {"name": "S0"}, {"name": "S1"}, {"name": "S2"}, {"name": "S3"},
        {"name": "A0"}, {"name": "A1"}, {"name": "A2"}, {"name": "A3"},
        {"name": "In", "transform": {"position": [-0.5, -2, 0]}}, {"name": "Out", "transform": {"position": [0.5, -2, 0]}},
        {"name": "Main", "components": [{"type": "InGameSeasonalMainObj"}]},
        {"name": "Bubble", "transform": {"position": [0, 2, 0]}},
        {"name": "Guests"}]}})");
  }
  void TearDown() override {
    engine::Log::Unsubscribe(logId);
    GameRoot::ResetBootForTesting();
    host_.reset();
    std::error_code ec;
    // The error_code overload does not throw, so a folder that cannot be deleted does not fail the
    // test.
    fs::remove_all(dir, ec);
  }
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((dir / "data" / path).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before anything loads it. Writing a path again replaces the whole file.
    std::ofstream(dir / "data" / path) << text;
  }
  // Copies a shipped file to the same relative path in the test's data folder, so the loader finds
  // it under its usual name.
  void Ship(const std::string& path) {
    fs::create_directories((dir / "data" / path).parent_path());
    fs::copy_file(fs::path(KR_SOURCE_DIR) / "data" / path, dir / "data" / path, fs::copy_options::overwrite_existing);
  }
  // The seasonal HUD with the mission slot, atlas and button animation its template names.
  void ShipHud() {
    Ship("UI/Page/HUDSeasonalTotal.json");
    Ship("UI/Component/ItemSeasonalMission.json");
    Ship("Atlas_UI_HUD.json");
    Ship("Anim/HudBottomButton.json");
  }
  // The stage instantiated and set up; null when it never completed.
  InGameAcademySeasonal* SetUpStage() {
    InGameAcademySeasonal* stage = nullptr;
    engine::AssetStore::InstantiateAsync("Stage_Small").Completed([&](const engine::InstantiateOperation& op) {
      if (op.Result()) stage = op.Result()->GetComponent<InGameAcademySeasonal>();
    });
    // The callback above assigns stage, perhaps only after some steps, so the host has to run
    // before the pointer can be used.
    if (!host_->StepUntil([&] { return stage != nullptr; }, 30)) return nullptr;
    // The count lives in the fixture and is not reset, so a test can step on afterwards and see
    // whether the callback ran a second time. It also means SetUpStage suits one call per test.
    stage->Set([this] { ++completions; });
    return host_->StepUntil([&] { return completions > 0; }, 60) ? stage : nullptr;
  }

  // Built with the fixture, before SetUp runs, because SetUp already creates game objects.
  // TearDown resets it by hand so that the host ends before its data folder is deleted.
  std::unique_ptr<engine::HeadlessHost> host_ = std::make_unique<engine::HeadlessHost>();
  fs::path dir;
  GameRoot* root = nullptr;
  int logId = 0;
  int completions = 0;
  std::vector<std::string> errors;
};

TEST_F(SeasonalStage, SetUpWaitsForTheHudTheBubbleAndTheGuestPoolAndGivesEveryWaitPositionAZero) {
  ShipHud();
  Ship("Effect/InGameScriptBubbleSeasonalNpc.json");
  // Stale counts of the wrong length: set-up has to replace the list with one zero per wait point,
  // not just append to it or clear its values.
  root->SeasonalSystem().slotWaitList = {5, 5};
  InGameAcademySeasonal* stage = SetUpStage();
  ASSERT_NE(stage, nullptr);
  // The message is evaluated only when the check fails, and then errors has an element, so front()
  // is never called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(root->SeasonalSystem().slotWaitList, (std::vector<int>{0, 0, 0, 0}));
  // The cast turns the stage into the interface pointer the system holds, so both sides compare as
  // the same type.
  EXPECT_EQ(root->SeasonalSystem().stage(), static_cast<ISeasonalStage*>(stage));
  EXPECT_EQ(stage->pool.IdleCount(), 6u) << "twice the facilities";
  EXPECT_TRUE(stage->pool.GetActiveList().empty());
  ASSERT_EQ(stage->facilityDict.size(), 3u);
  EXPECT_NE(stage->GetFacility(302), nullptr);
  // The valid positions are 0 to 3; one past the end gives null.
  EXPECT_EQ(stage->GetWaitPos(4), nullptr);
  ASSERT_NE(stage->GetWaitPos(3), nullptr);
  EXPECT_NE(root->UISystem().GetUI<HUDSeasonalTotal>(), nullptr);
  ASSERT_NE(stage->npcBubble.Get(), nullptr);
  EXPECT_FALSE(stage->npcBubble->gameObject()->activeInHierarchy()) << "hidden until it speaks";
  // A few more steps give a late load the chance to complete the set-up again, which must not
  // happen.
  host_->Step(5);
  EXPECT_EQ(completions, 1);

  // A guest walks from the entrance to the wait position with the fewest guests.
  root->SeasonalSystem().slotWaitList = {1, 1, 0, 1};
  stage->SpawnGuest();
  ASSERT_EQ(stage->pool.GetActiveList().size(), 1u);
  InGameSeasonalGuest* guest = stage->pool.GetActiveList()[0];
  // Position 2 holds 0 guests against 1 elsewhere, so it is chosen. Its count is already 1 on the
  // next line, before any step has run, so a place is taken at the spawn and not on arrival.
  EXPECT_EQ(guest->slotIdx, 2);
  EXPECT_EQ(root->SeasonalSystem().slotWaitList[2], 1);
  ASSERT_TRUE(host_->StepUntil([&] { return guest->isArrived; }, 600));

  // Going, the stage is forgotten by the rules.
  engine::DestroyImmediate(stage->gameObject());
  EXPECT_EQ(root->SeasonalSystem().stage(), nullptr);
}

TEST_F(SeasonalStage, AHudOrBubbleThatCannotLoadIsReportedAndTheStageStillCompletes) {
  InGameAcademySeasonal* stage = SetUpStage();
  ASSERT_NE(stage, nullptr);
  // The errors come in a fixed order, the HUD first and then the bubble. The guest template is
  // still there, which is why the pool fills as usual below.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("UI/Page/HUDSeasonalTotal"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("Effect/InGameScriptBubbleSeasonalNpc"), std::string::npos) << errors[1];
  EXPECT_EQ(stage->npcBubble.Get(), nullptr);
  EXPECT_EQ(stage->pool.IdleCount(), 6u);
}

TEST_F(SeasonalStage, AGuestWithNoWayOutGoesBackToThePoolAtOnce) {
  // The exit stands off the walkable square.
  Write("Stage_Small.json", [&] {
    // The old text is read and the reader closed before Write opens the same file, because the
    // argument is evaluated before the call.
    std::ifstream in(dir / "data" / "Stage_Small.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = R"({"name": "Out", "transform": {"position": [0.5, -2, 0]}})";
    // If the searched text is no longer in the template, find gives npos and replace throws, so a
    // changed template cannot quietly leave the exit where it was.
    text.replace(text.find(from), from.size(), R"({"name": "Out", "transform": {"position": [40, 40, 0]}})");
    return text;
  }());
  ShipHud();
  Ship("Effect/InGameScriptBubbleSeasonalNpc.json");
  InGameAcademySeasonal* stage = SetUpStage();
  ASSERT_NE(stage, nullptr);
  stage->SpawnGuest();
  // No step has run since the spawn, so the guest was returned within SpawnGuest itself.
  EXPECT_TRUE(stage->pool.GetActiveList().empty());
  EXPECT_EQ(stage->pool.IdleCount(), 6u);
  EXPECT_EQ(root->SeasonalSystem().slotWaitList, (std::vector<int>{0, 0, 0, 0})) << "no wait position taken";
}

TEST_F(SeasonalStage, AWorkerWhoseCharacterCannotBeMadeIsReportedAndTheStageStillCompletes) {
  // F1 gets a worker; no character file is there.
  Write("Stage_Small.json", [&] {
    std::ifstream in(dir / "data" / "Stage_Small.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = R"({"name": "F1", "components": [{"type": "InGameSeasonalFacility", "fields": {"Index": 301}}]})";
    text.replace(text.find(from), from.size(),
                 R"({"name": "F1", "components": [{"type": "InGameSeasonalFacility", "fields": {"Index": 301, "worker": {"$ref": "F1/Worker", "$component": "InGameSeasonalWorker"}}}],
                    "children": [{"name": "Worker", "components": [{"type": "InGameSeasonalWorker"}]}]})");
    return text;
  }());
  ShipHud();
  Ship("Effect/InGameScriptBubbleSeasonalNpc.json");
  InGameAcademySeasonal* stage = SetUpStage();
  ASSERT_NE(stage, nullptr) << "the join did not stay open";
  ASSERT_EQ(errors.size(), 1u);
  // The one error names the character that could not be made. The HUD, bubble and guest files are
  // all present, so nothing else may be reported.
  EXPECT_NE(errors[0].find("\"Seasonal001_Delivery\""), std::string::npos) << errors[0];
  InGameSeasonalWorker* worker = stage->GetFacilityObj(301)->worker.Get();
  ASSERT_NE(worker, nullptr);
  EXPECT_FALSE(worker->hasCharacter);
  // A worker without a character has to answer not idle, since an idle one would count as free for
  // an order.
  EXPECT_FALSE(worker->IsIdle()) << "it never takes an order";
}

}  // namespace
}  // namespace Kestrune
