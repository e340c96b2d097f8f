// Scene loads left pending when their engine ends.
#include <gtest/gtest.h>

#include <memory>

#include "AssetsFixtures.h"
#include "engine/assets/AssetStore.h"
#include "engine/testing/HeadlessHost.h"

namespace engine {
namespace {

// A scene load still pending when its engine ends is freed with its callback, which never runs; one that
// completes runs it once.
TEST(AssetStoreSceneLoad, APendingSceneLoadIsFreedWithItsEngine) {
  auto sentinel = std::make_shared<int>(0);
  std::weak_ptr<int> watch = sentinel;
  {
    HeadlessHost host;
    AssetStore::SetDataFolder(fixtures::FixtureFolder());
    AssetStore::LoadSceneAsync("Scenes/TestScene").Completed([sentinel](const SceneOperation&) { ++*sentinel; });
  }
  EXPECT_EQ(*sentinel, 0);
  {
    HeadlessHost host;
    AssetStore::SetDataFolder(fixtures::FixtureFolder());
    SceneOperation op = AssetStore::LoadSceneAsync("Scenes/TestScene");
    op.Completed([sentinel](const SceneOperation& done) { *sentinel += done.Succeeded() ? 1 : 100; });
    ASSERT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 10));
  }
  EXPECT_EQ(*sentinel, 1);
  sentinel.reset();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace engine
