/*
 * Drives the game's utility functions through a headless engine whose frames advance only when a
 * test steps them. The wait tests start routines on an owner behaviour and compare the frame
 * counts at which their callbacks ran. The reward test opens HUD screens from fixture data and
 * compares returned positions with those of named children. The copy tests point the engine's data
 * and persistent paths at a temporary tree and look at the files left there. Time scale, engine
 * paths and console logging are shared state, so code that changes them puts them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "engine/Engine.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/RootUtilities.h"
#include "seasonal/HUDSeasonalBottom.h"
#include "seasonal/HUDSeasonalTotal.h"
#include "ui/HUDTotal.h"

namespace {

using Kestrune::GameType;
using Kestrune::RootUtilities;

class WaitOwner : public engine::Behaviour {
  ENGINE_TYPE(WaitOwner, engine::Behaviour)
};

// Members are built in declaration order, so the host exists before the owner object is created
// and is destroyed after the other members.
struct WaitFixture : ::testing::Test {
  engine::HeadlessHost host;
  WaitOwner* owner = engine::GameObject::Create("GameRoot")->AddComponent<WaitOwner>();
  std::vector<int64_t> ranAt;
  // Each call of the returned function appends one entry, so the size of ranAt gives the number of
  // runs and its values give the frames. The function captures the fixture by pointer and must not
  // outlive it.
  std::function<void()> Record() {
    return [this] { ranAt.push_back(engine::Time::frameCount()); };
  }
  // Runs `call` in the update phase of the next frame; returns that frame's count.
  int64_t DuringNextFrame(std::function<void()> call) {
    int64_t frame = -1;
    // The hook refers to locals of this method, so it has to be removed before returning. The
    // check on `frame` lets `call` run once even if the hook is entered again, and a result of -1
    // would mean it was never entered.
    const int id = host.engine().AddPhaseHook(engine::Phase::Update, [&] {
      if (frame != -1) return;
      frame = engine::Time::frameCount();
      call();
    });
    host.Step();
    host.engine().RemovePhaseHook(id);
    return frame;
  }
};

// 0 frame ends runs at once, 1 at the end of the calling frame, 2 at the end of the next one.
TEST_F(WaitFixture, WaitEndFrameCallbackCountsFrameEnds) {
  for (int frames : {0, 1, 2, 3}) {
    ranAt.clear();
    // The frame count alone can't tell 0 from 1, since both run in the calling frame. This flag
    // can: it is read right after the call, while the update phase is still going on.
    bool ranInside = false;
    const int64_t called = DuringNextFrame([&] {
      RootUtilities::WaitEndFrameCallback(*owner, Record(), frames);
      ranInside = !ranAt.empty();
    });
    // The longest wait, 3, called in frame N is due at the end of N + 2. Four more frames cover
    // that and leave room for an unwanted second run to show up in ranAt.
    for (int i = 0; i < 4; ++i) host.Step();
    ASSERT_EQ(ranAt.size(), 1u) << frames;
    EXPECT_EQ(ranInside, frames == 0);
    EXPECT_EQ(ranAt[0], frames == 0 ? called : called + frames - 1) << frames;
  }
  // No action only waits.
  EXPECT_TRUE(RootUtilities::WaitEndFrameCallback(*owner, nullptr, 1));
  host.Step();
}

// Scaled seconds; 0 ends on a later frame; the handle is running until it fires; stopping the owner's
// routines drops it.
TEST_F(WaitFixture, WaitTimeAndCallbackWaitsScaledSeconds) {
  engine::RoutineHandle zero = RootUtilities::WaitTimeAndCallback(*owner, 0, Record());
  EXPECT_TRUE(zero);
  EXPECT_TRUE(ranAt.empty());
  host.Step();
  EXPECT_EQ(ranAt.size(), 1u);
  EXPECT_FALSE(zero);

  ranAt.clear();
  engine::Time::SetTimeScale(2);
  // At scale 2, one scaled second takes half a second of unscaled time. The expected 30 frames
  // therefore correspond to steps of 1/60 s, and 40 steps leave a margin.
  const int64_t start = engine::Time::frameCount();
  engine::RoutineHandle second = RootUtilities::WaitTimeAndCallback(*owner, 1.0f, Record());
  for (int i = 0; i < 40; ++i) host.Step();
  // The scale is global, so it is put back before the next wait. At scale 1 that wait of 0.1 s
  // would be due after about 6 frames, well within the 20 stepped below.
  engine::Time::SetTimeScale(1);
  ASSERT_EQ(ranAt.size(), 1u);
  EXPECT_EQ(ranAt[0], start + 30);

  ranAt.clear();
  engine::RoutineHandle dropped = RootUtilities::WaitTimeAndCallback(*owner, 0.1f, Record());
  owner->StopAllCoroutines();
  EXPECT_FALSE(dropped);
  for (int i = 0; i < 20; ++i) host.Step();
  EXPECT_TRUE(ranAt.empty());
}

// The state is played again after every frame end where it is not the current one.
TEST_F(WaitFixture, WaitAnimatorStateChangeReplaysUntilTheStateIsCurrent) {
  // While Reset is true, Show is left for Init again, so a frame end finds the wrong state and the
  // wait has to replay. Clearing Reset lets Show stay current.
  engine::AnimatorControllerData data;
  data.defaultState = "Init";
  data.states = {{.name = "Init", .length = 1}, {.name = "Show", .length = 1}};
  data.parameters = {{.name = "Reset", .type = engine::AnimatorParameterType::Bool}};
  data.transitions = {{.from = "Show", .to = "Init", .conditions = {{.parameter = "Reset"}}}};
  auto* animator = engine::GameObject::Create("Anim")->AddComponent<engine::Animator>();
  animator->SetController(engine::AnimatorController::Create(data));
  animator->SetBool("Reset", true);
  int enters = 0;
  animator->AddStateEnterListener("Show", [&](engine::Animator&, const engine::AnimatorStateInfo&) { ++enters; });

  engine::RoutineHandle wait =
      owner->StartCoroutine(RootUtilities::WaitAnimatorStateChange(engine::Ref<engine::Animator>(animator), "Show"));
  // The first play happens inside StartCoroutine, before any frame is stepped. Three frame ends
  // then add one replay each, which gives 1 + 3 = 4.
  EXPECT_EQ(enters, 1);
  for (int i = 0; i < 3; ++i) host.Step();
  EXPECT_TRUE(wait);
  EXPECT_EQ(enters, 4);
  animator->SetBool("Reset", false);
  host.Step();
  EXPECT_FALSE(wait);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Show"));

  // A destroyed animator ends the wait.
  auto* gone = engine::GameObject::Create("Gone")->AddComponent<engine::Animator>();
  gone->SetController(engine::AnimatorController::Create(data));
  // With Reset set, this wait would go on replaying, so only the loss of the animator can end it.
  gone->SetBool("Reset", true);
  engine::RoutineHandle orphan =
      owner->StartCoroutine(RootUtilities::WaitAnimatorStateChange(engine::Ref<engine::Animator>(gone), "Show"));
  engine::Destroy(gone->gameObject());
  host.Step();
  host.Step();
  EXPECT_FALSE(orphan);
}

// The fly targets: the HUD of the mode for currencies, the seasonal bottom menu for seasonal cards, else zero.
TEST(RewardEndPos, AsksTheHudOfTheMode) {
  engine::HeadlessHost host;
  engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/tests/game/fixtures");
  Kestrune::UISystem ui;
  engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
  canvas->AddComponent<engine::Canvas>();
  ui.SetMainUI(canvas->transform());
  ui.SetHudUI(canvas->transform());
  const engine::Vector3 zero{};
  using Kestrune::Config;
  const int currency = static_cast<int>(Config::RewardType::Currency);
  const int sManager = static_cast<int>(Config::RewardType::SManager_Random);
  const int sFacility = static_cast<int>(Config::RewardType::SFacility);

  EXPECT_EQ(RootUtilities::GetRewardEndPos(nullptr, GameType::Main, currency, Config::IdMoney), zero);
  // No HUD loaded yet.
  EXPECT_EQ(RootUtilities::GetRewardEndPos(&ui, GameType::Main, currency, Config::IdMoney), zero);

  Kestrune::HUDTotal* hud = nullptr;
  Kestrune::HUDSeasonalTotal* seasonalHud = nullptr;
  ui.OpenUI<Kestrune::HUDTotal>([&](Kestrune::HUDTotal* h) { hud = h; });
  ui.OpenUI<Kestrune::HUDSeasonalTotal>([&](Kestrune::HUDSeasonalTotal* h) { seasonalHud = h; });
  // The screens arrive through callbacks, so frames are stepped until both pointers are set, at
  // most 10.
  ASSERT_TRUE(host.StepUntil([&] { return hud && seasonalHud; }, 10));
  auto at = [](engine::Component* screen, const char* path) {
    return screen->transform()->Find(path)->position();
  };
  const engine::Vector3 gem = at(hud, "Gem");
  // Zero is also the answer for "no target". If Gem sat at zero, the comparisons below could pass
  // without a target having been found.
  ASSERT_NE(gem, zero);

  EXPECT_EQ(RootUtilities::GetRewardEndPos(&ui, GameType::Main, currency, Config::IdCash), gem);
  EXPECT_EQ(RootUtilities::GetRewardEndPos(&ui, GameType::Main, currency, Config::IdPotion), zero);
  // Money and potions stand for the seasonal currencies on the seasonal HUD.
  EXPECT_EQ(RootUtilities::GetRewardEndPos(&ui, GameType::Seasonal, currency, Config::IdMoney),
            at(seasonalHud, "Bar/SMoney"));
  EXPECT_EQ(RootUtilities::GetRewardEndPos(&ui, GameType::Seasonal, currency, Config::IdPotion),
            at(seasonalHud, "Bar/SMaterial"));
  EXPECT_EQ(RootUtilities::GetRewardEndPos(&ui, GameType::None, currency, Config::IdMoney), zero);
  // Seasonal cards: in the seasonal mode, to a button of the bottom menu that exists.
  EXPECT_EQ(RootUtilities::GetRewardEndPos(&ui, GameType::Seasonal, sManager, 1101), at(seasonalHud, "Bottom/Managers"));
  EXPECT_EQ(RootUtilities::GetRewardEndPos(&ui, GameType::Main, sManager, 1101), zero);
  EXPECT_EQ(RootUtilities::GetRewardEndPos(&ui, GameType::Seasonal, sFacility, 1), zero);
  EXPECT_EQ(RootUtilities::GetRewardEndPos(&ui, GameType::Seasonal, static_cast<int>(Config::RewardType::Item), 1),
            zero);
  // Without its bottom menu the seasonal HUD has no card targets.
  seasonalHud->HUDBottom = nullptr;
  EXPECT_EQ(RootUtilities::GetRewardEndPos(&ui, GameType::Seasonal, sManager, 1101), zero);
}

// The copy goes from the shipped data folder to the same path in the persistent folder.
struct CopyFixture : ::testing::Test {
  CopyFixture() {
    // The test name in the path keeps the tests of this fixture apart. Removing the folder first
    // clears whatever an interrupted run left under the same name.
    root = std::filesystem::temp_directory_path() /
           ("kr_copy_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "data" / "Push");
    std::filesystem::create_directories(root / "persistent");
    engine::Paths::SetDataPath(root / "data");
    engine::Paths::SetPersistentDataPath(root / "persistent");
  }
  ~CopyFixture() override {
    // The engine paths are global and would otherwise keep pointing into the deleted folder for
    // later tests.
    engine::Paths::SetDataPath({});
    engine::Paths::SetPersistentDataPath({});
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
};

// The explicit length 8 keeps the zero byte and the text after it, so a copy that treats the image
// as a C string fails. The old target is longer than the new content, so a leftover tail would
// show. The persistent folder has no Push folder yet, so the second copy has to create it.
TEST_F(CopyFixture, CopiesAndReplaces) {
  ASSERT_TRUE(engine::AtomicFile::Write(root / "data" / "Banner_Push_10001.png", std::string("\x89PNG\0one", 8)));
  ASSERT_TRUE(engine::AtomicFile::Write(root / "data" / "Push" / "b.png", "two"));
  ASSERT_TRUE(engine::AtomicFile::Write(root / "persistent" / "Banner_Push_10001.png", "old and longer"));
  EXPECT_TRUE(RootUtilities::CopyImage("Banner_Push_10001.png"));
  EXPECT_EQ(engine::AtomicFile::Read(root / "persistent" / "Banner_Push_10001.png"), std::string("\x89PNG\0one", 8));
  EXPECT_TRUE(RootUtilities::CopyImage("Push/b.png"));
  EXPECT_EQ(engine::AtomicFile::Read(root / "persistent" / "Push" / "b.png"), "two");
}

TEST_F(CopyFixture, AnUnreadableSourceOrAPathOutsideWritesNothing) {
  // This file exists and can be read, so "../secret.txt" has to be refused for where it leads, not
  // because opening it fails.
  ASSERT_TRUE(engine::AtomicFile::Write(root / "secret.txt", "do not copy"));
  std::vector<std::string> warnings;
  engine::Log::SetConsoleEnabled(false);
  const int id = engine::Log::Subscribe([&](engine::LogType type, const std::string& message) {
    if (type == engine::LogType::Warning) warnings.push_back(message);
  });
  // An absolute path needs a check of its own: std::filesystem's `/` drops the left side when the
  // right side is absolute. "Push" exists, but it is a folder.
  for (const std::string path : {"missing.png", "../secret.txt", "/etc/hostname", "", "Push"}) {
    EXPECT_FALSE(RootUtilities::CopyImage(path)) << path;
  }
  // The listener writes to a local vector, so it is removed before that vector goes away.
  engine::Log::Unsubscribe(id);
  engine::Log::SetConsoleEnabled(true);
  // One warning for each of the five paths.
  EXPECT_EQ(warnings.size(), 5u);
  EXPECT_TRUE(std::filesystem::is_empty(root / "persistent"));
}

}  // namespace
