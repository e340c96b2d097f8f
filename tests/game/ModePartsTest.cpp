// The pieces of the mode flow that stand without the game root: the step chain, the stage and music keys, the
// world camera's bounds and the localized-text registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "academy/world/PanAndZoom.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/LocalizeString.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/world/Camera.h"
#include "game/SceneSystem.h"
#include "game/StepChain.h"

namespace {

using Kestrune::StepChain;

// Step b parks the chain by storing its continuation instead of calling it, so the log after
// Next() shows how far the chain got by itself: a continues at once, b waits, c has not started.
// Calling the stored continuation runs c and then onEnd inside that one call, with no frame or
// timer involved.
TEST(StepChainTest, RunsStepsOneAtATimeAndEndsOnce) {
  std::vector<std::string> log;
  StepChain::Continuation held;
  auto chain = std::make_shared<StepChain>();
  chain->Add([&](StepChain::Continuation next) {
    log.push_back("a");
    next();
  });
  chain->Add([&](StepChain::Continuation next) {
    log.push_back("b");
    held = next;  // the player is still looking at b
  });
  chain->Add([&](StepChain::Continuation next) {
    log.push_back("c");
    next();
  });
  chain->onEnd = [&] { log.push_back("end"); };
  chain->Next();
  chain.reset();  // the held continuation keeps the chain alive
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  held();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "end"}));
  held();  // a second call of the same continuation moves nothing
  EXPECT_EQ(log.size(), 4u);
}

// Step 1 calls its continuation twice in a row. The first call runs step 2 nested inside step 1,
// and step 2 parks; the second call then has to do nothing, or step 3 would run while step 2 is
// still waiting. Each continuation is therefore good for one move, whatever the chain's position
// is by then.
TEST(StepChainTest, AContinuationCalledTwiceSkipsNoStep) {
  std::vector<int> ran;
  auto chain = std::make_shared<StepChain>();
  chain->Add([&](StepChain::Continuation next) {
    ran.push_back(1);
    next();
    next();
  });
  StepChain::Continuation second;
  chain->Add([&](StepChain::Continuation next) {
    ran.push_back(2);
    second = next;
  });
  chain->Add([&](StepChain::Continuation) { ran.push_back(3); });
  chain->Next();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  second();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

// Padding sets a minimum width and cuts nothing off: 12 gains one zero, while 1234 keeps its four
// digits.
TEST(StageKeyTest, ThreeDigitsAtLeast) {
  EXPECT_EQ(Kestrune::InGameAcademy::StageKey(1), "Stage_001");
  EXPECT_EQ(Kestrune::InGameAcademy::StageKey(12), "Stage_012");
  EXPECT_EQ(Kestrune::InGameAcademy::StageKey(123), "Stage_123");
  EXPECT_EQ(Kestrune::InGameAcademy::StageKey(1234), "Stage_1234");
}

TEST(SceneSystemTest, SceneKeysPerGameType) {
  Kestrune::SceneSystem scenes;
  // at() throws on a missing key, so a game type without a scene fails here, where operator[]
  // would insert an empty path.
  EXPECT_EQ(scenes.dicScenePath.at(Kestrune::GameType::Main), "InGameTycoon");
  EXPECT_EQ(scenes.dicScenePath.at(Kestrune::GameType::Seasonal), "InGameSeasonal");
  EXPECT_EQ(scenes.dicScenePath.at(Kestrune::GameType::None), "EmptyScene");
  EXPECT_EQ(scenes.curLoadInstance(), nullptr);
}

// The table of class T in `tables`, added empty when missing, with one row appended under `key`.
template <class T>
typename T::Row& AddRow(Kestrune::Tables& tables, const std::string& key) {
  T* table = tables.GetTableForce<T>();
  if (!table) {
    auto made = std::make_shared<T>();
    // The raw pointer is taken before the move, because `made` is null afterwards; the table then
    // lives through the shared pointer in tableList.
    table = made.get();
    tables.tableList.push_back(std::move(made));
  }
  auto* row = static_cast<typename T::Row*>(table->AppendRow());
  // The key column is kept beside the rows, so each appended row needs one key pushed with it to
  // keep the two in step.
  table->FirstKey().push_back(key);
  return *row;
}

TEST(SceneSystemTest, MusicOfEachMode) {
  using Kestrune::GameType;
  using Kestrune::SceneSystem;
  Kestrune::Tables tables;
  auto& two = AddRow<Kestrune::Stage_Info>(tables, "2");
  two.set_index(2);
  two.set_bgm("stage2_bgm");
  auto& three = AddRow<Kestrune::Stage_Info>(tables, "3");
  three.set_index(3);  // no music of its own
  auto& theme = AddRow<Kestrune::Seasonal_Theme>(tables, "10001");
  theme.set_theme(10001);
  theme.set_bgm("seasonal_10001_bgm");
  // Load comes after the last row is added, and the lookup by theme number follows it.
  tables.Load();
  const Kestrune::Seasonal_ThemeData* themeRow = tables.GetTable<Kestrune::Seasonal_Theme>()->GetData(10001);
  ASSERT_NE(themeRow, nullptr);

  EXPECT_EQ(SceneSystem::BgmKey(GameType::Main, 2, tables, nullptr), "stage2_bgm");
  // Stage 3 has a row but no music, and stage 7 has no row; both end at stage1_bgm. The tables
  // here hold no stage 1, so that name does not come from a row.
  EXPECT_EQ(SceneSystem::BgmKey(GameType::Main, 3, tables, nullptr), "stage1_bgm");
  EXPECT_EQ(SceneSystem::BgmKey(GameType::Main, 7, tables, nullptr), "stage1_bgm");  // no row
  EXPECT_EQ(SceneSystem::BgmKey(GameType::None, 2, tables, nullptr), "stage2_bgm");
  EXPECT_EQ(SceneSystem::BgmKey(GameType::Seasonal, 2, tables, themeRow), "seasonal_10001_bgm");
  // Without a theme row the seasonal mode falls back to its own default, not to the music of stage
  // 2.
  EXPECT_EQ(SceneSystem::BgmKey(GameType::Seasonal, 2, tables, nullptr), "bgm");
}

// A camera of 1080 x 1920 pixels at size 8 sees 4.5 world units to each side and 8 up and down.
struct CameraFixture {
  // Declared first so that the host exists before the initializers below create objects, and is
  // destroyed after the other members.
  engine::HeadlessHost host;
  engine::GameObject* object = engine::GameObject::Create("Main Camera");
  engine::Camera* camera = object->AddComponent<engine::Camera>();
  Kestrune::PanAndZoom* pan = object->AddComponent<Kestrune::PanAndZoom>();
  CameraFixture() {
    camera->SetPixelSize(1080, 1920);
    pan->cam = camera;
  }
};

TEST(PanAndZoomTest, StartsAtSizeEightAndCapsTheZoomByTheBounds) {
  CameraFixture f;
  f.pan->boundMinX = -6;
  f.pan->boundMaxX = 6;
  f.pan->boundMinY = -20;
  f.pan->boundMaxY = 20;
  f.host.Step();
  EXPECT_FLOAT_EQ(f.camera->orthographicSize(), 8);
  EXPECT_FLOAT_EQ(f.pan->ZoomSize(), 8);
  EXPECT_FLOAT_EQ(f.pan->zoomOutSize, 8);
  // (4.5 + 12) / 2 = 8.25: wider than that and the view no longer fits between the x bounds.
  EXPECT_FLOAT_EQ(f.pan->maxZoomOutSize, 8);
  EXPECT_FALSE(f.pan->isFixX);
  // With the limit raised to 30 the x bounds become the tighter cap. At size 9 the half width is
  // 4.5 * 9 / 8 = 5.0625, which gives (5.0625 + 12) / 2 = 8.53, below both 30 and the current
  // size.
  f.pan->maxZoomOutSize = 30;
  f.camera->SetOrthographicSize(9);
  f.pan->SetFixX();
  EXPECT_TRUE(f.pan->isFixX);
  EXPECT_NEAR(f.pan->maxZoomOutSize, (4.5f * 9 / 8 + 12) / 2, 1e-4);
}

TEST(PanAndZoomTest, KeepsTheViewInsideTheBounds) {
  CameraFixture f;
  f.pan->useBounds = true;
  f.pan->boundMinX = -10;
  f.pan->boundMaxX = 10;
  f.pan->boundMinY = -10;
  f.pan->boundMaxY = 30;
  // The start lies outside on both axes. The view's edge is what stops at a bound, so the centre
  // ends at x = 10 - 4.5 = 5.5 and y = -10 + 8 = -2; z is left alone.
  f.object->transform()->SetPosition({100, -100, -10});
  f.host.Step();
  const engine::Vector3 pos = f.object->transform()->position();
  EXPECT_NEAR(pos.x, 10 - 4.5f, 1e-4);
  EXPECT_NEAR(pos.y, -10 + 8, 1e-4);
  EXPECT_FLOAT_EQ(pos.z, -10);
  // Without bounds, or without control, the camera stays where it is put.
  f.pan->useBounds = false;
  f.object->transform()->SetPosition({100, 0, -10});
  f.host.Step();
  EXPECT_FLOAT_EQ(f.object->transform()->position().x, 100);
  // A component that was given no camera reports -1 as its size.
  EXPECT_FLOAT_EQ(Kestrune::PanAndZoom().ZoomSize(), -1);
}

TEST(LocalizeStringTest, RegistryFollowsLiveTextsAndCanBeEmptied) {
  engine::HeadlessHost host;
  // The registry is static and outlives a single test, so entries left by others would spoil the
  // exact comparisons below.
  Kestrune::LocalizeString::ClearRegistry();
  auto* a = engine::GameObject::Create("a")->AddComponent<Kestrune::LocalizeString>();
  auto* b = engine::GameObject::Create("b")->AddComponent<Kestrune::LocalizeString>();
  EXPECT_EQ(Kestrune::LocalizeString::Registered(), (std::vector<Kestrune::LocalizeString*>{a, b}));
  // The immediate form of destruction lets the next line see the removal without stepping a frame.
  engine::DestroyImmediate(a->gameObject());
  EXPECT_EQ(Kestrune::LocalizeString::Registered(), (std::vector<Kestrune::LocalizeString*>{b}));
  // `b` is still alive here: clearing empties the list without needing its texts to be destroyed
  // first.
  Kestrune::LocalizeString::ClearRegistry();
  EXPECT_TRUE(Kestrune::LocalizeString::Registered().empty());
}

}  // namespace
