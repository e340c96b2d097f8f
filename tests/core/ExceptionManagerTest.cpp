/*
 * Checks that a component counts error messages from the engine's log stream while it exists,
 * leaving out one known store message, and that a thin logging wrapper forwards each message at
 * its own level. The manager tests write to the log and read the counter directly afterwards, with
 * no frame in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/ExceptionManager.h"
#include "core/util/KrLog.h"
#include "engine/base/Log.h"
#include "engine/testing/HeadlessHost.h"

namespace Kestrune {
namespace {

class ExceptionManagerTest : public ::testing::Test {
 protected:
  // The tests log errors on purpose, so the console is kept quiet. Subscribers of the log still
  // get each message.
  void SetUp() override { engine::Log::SetConsoleEnabled(false); }
  void TearDown() override { engine::Log::SetConsoleEnabled(true); }
  engine::HeadlessHost host;
};

TEST_F(ExceptionManagerTest, CountsErrorsOnlyAndNotTheStoreLookupMiss) {
  auto* manager = engine::GameObject::Create("GameRoot")->AddComponent<ExceptionManager>();
  EXPECT_EQ(manager->ErrorCount, 0);

  engine::Log::Info("loaded");
  engine::Log::Warning("slow frame");
  engine::Log::Assert("assertion failed");
  engine::Log::Exception("null reference");
  // Info, warning, assert and exception leave the counter at 0; only the error level counts.
  EXPECT_EQ(manager->ErrorCount, 0);

  engine::Log::Error("save failed");
  KrLog::LogError("table row missing");
  EXPECT_EQ(manager->ErrorCount, 2);

  engine::Log::Error("Purchasing: product attempted to get unknown product 'gem_01'");
  // Still 2: this is an error too, but it contains the ignored phrase.
  EXPECT_EQ(manager->ErrorCount, 2);
  // The text must contain the phrase whole; a near miss counts.
  engine::Log::Error("product attempted to get an unknown product");
  EXPECT_EQ(manager->ErrorCount, 3);

  host.Step(3);
  EXPECT_EQ(manager->ErrorCount, 3);  // frames do not reset it
}

TEST_F(ExceptionManagerTest, CountsFromCreationUntilDestroyed) {
  engine::GameObject* root = engine::GameObject::Create("GameRoot");
  // The component is added to an inactive object, so it has to start counting when it is added and
  // not when it is first shown.
  root->SetActive(false);
  auto* manager = root->AddComponent<ExceptionManager>();
  engine::Log::Error("before the root is shown");
  EXPECT_EQ(manager->ErrorCount, 1);

  root->SetActive(true);
  engine::Ref<ExceptionManager> ref(manager);
  engine::DestroyImmediate(manager);
  engine::Log::Error("after");
  EXPECT_EQ(ref.Get(), nullptr);
  host.Step();  // frees the component; its handler must be gone from the stream
  engine::Log::Error("after the memory is freed");
}

TEST_F(ExceptionManagerTest, DestroyedDuringADeliveryIsNotReached) {
  // A listener that runs before the manager destroys it while the same message is still being handed out.
  engine::Ref<ExceptionManager> ref;
  // Subscribed before the manager exists, so this listener is called ahead of the manager's own.
  int id = engine::Log::Subscribe([&](engine::LogType, const std::string&) {
    if (ref) engine::DestroyImmediate(ref.Get());
  });
  auto* manager = engine::GameObject::Create("GameRoot")->AddComponent<ExceptionManager>();
  ref = manager;
  engine::Log::Error("first");
  engine::Log::Unsubscribe(id);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(manager->ErrorCount, 0);  // still in memory until the frame ends, and not counted
  host.Step();
  engine::Log::Error("second");
}

TEST(KrLogTest, ForwardsAtItsLevel) {
  engine::Log::SetConsoleEnabled(false);
  std::vector<std::pair<engine::LogType, std::string>> seen;
  int id = engine::Log::Subscribe(
      [&](engine::LogType type, const std::string& message) { seen.emplace_back(type, message); });
  KrLog::Log("a");
  KrLog::LogWarning("b");
  KrLog::LogError("c");
  // The listener writes into the local vector by reference, so it must be gone before the test
  // ends.
  engine::Log::Unsubscribe(id);
  engine::Log::SetConsoleEnabled(true);
  const std::vector<std::pair<engine::LogType, std::string>> expected = {
      {engine::LogType::Info, "a"}, {engine::LogType::Warning, "b"}, {engine::LogType::Error, "c"}};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace Kestrune
