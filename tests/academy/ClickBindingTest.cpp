/*
 * Loads a small template through the asset store and checks how a click callback reaches a method
 * of the room on the same object. Loading binds each callback and logs a warning for one it can't
 * bind, so the log is collected across the load. The clicks afterwards show that a bound callback
 * filters by tag and that an unbound one does nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "academy/world/InGameRoomClass.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "ui/ClickCallback.h"

namespace Kestrune {

// A room kind that counts its taps.
class ProbeRoom : public InGameRoomClass {
  ENGINE_TYPE(ProbeRoom, InGameRoomClass)

 public:
  int taps = 0;
  void OnClickRoom() override { ++taps; }
};
ENGINE_REGISTER_COMPONENT(ProbeRoom);

namespace {

TEST(ClickBinding, ATemplateBindsTheClickToTheRoomsTapAndReportsAMissingMethod) {
  engine::HeadlessHost host;
  const std::string oldFolder = engine::AssetStore::DataFolder();
  // The data folder is shared by the whole asset store, so it is set before the load starts and
  // put back once the load is done.
  engine::AssetStore::SetDataFolder((std::filesystem::path(KR_SOURCE_DIR) / "tests" / "academy" / "fixtures").string());
  std::vector<std::string> warnings;
  const int logId = engine::Log::Subscribe([&](engine::LogType type, const std::string& message) {
    if (type == engine::LogType::Warning) warnings.push_back(message);
  });
  auto op = engine::AssetStore::InstantiateAsync("ClickBindings");
  ASSERT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 10));
  engine::GameObject* root = op.Result();
  ASSERT_NE(root, nullptr) << op.error();
  engine::Log::Unsubscribe(logId);
  engine::AssetStore::SetDataFolder(oldFolder);

  // One warning for two callbacks means that the good one bound silently.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("\"Broken\""), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("\"OnOpenDoor\""), std::string::npos) << warnings[0];

  engine::GameObject* roomObject = root->transform()->Find("Room")->gameObject();
  auto* room = roomObject->GetComponent<ProbeRoom>();
  auto* callback = roomObject->GetComponent<ClickCallback>();
  EXPECT_TRUE(callback->IsBindingValid());
  callback->Click("Untagged", {1, 2});
  EXPECT_EQ(room->taps, 1);
  callback->Click("Other", {1, 2});
  EXPECT_EQ(room->taps, 1) << "another tag";
  auto* broken = root->transform()->Find("Broken")->gameObject()->GetComponent<ClickCallback>();
  EXPECT_FALSE(broken->IsBindingValid());
  // With its target tag equal to the clicked tag, the tag filter can't be what stops this click;
  // only the failed binding can.
  broken->targetTagName = broken->gameObject()->tag();
  broken->Click(broken->gameObject()->tag(), {0, 0});
  EXPECT_EQ(room->taps, 1);
}

}  // namespace
}  // namespace Kestrune
