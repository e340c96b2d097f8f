/*
 * Drives the toast popup on a headless host, over a text table of two rows built in code and the
 * real template from the data folder. The fixture fills and loads that table, publishes it as the
 * global one, and instantiates the popup through the asset store. One test then compares the line
 * shown for each way of setting it, and the other steps time forward to watch the popup close
 * itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <typeinfo>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/tables/Localize.h"
#include "core/tables/Tables.h"
#include "engine/assets/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {
namespace {

class PopupToastmessageSimpleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder((std::filesystem::path(KR_SOURCE_DIR) / "data").string());
    AddText("str_plain", "Coming soon");
    AddText("str_room", "Open {0} first");
    tables.AddTable(typeid(Localize), texts);
    tables.Load();
    // The global points at a fixture member, so TearDown resets it before that member is
    // destroyed.
    Tables::s_Instance = &tables;
  }
  void TearDown() override {
    Tables::s_Instance.Reset();
    engine::AssetStore::SetDataFolder(oldFolder_);
  }
  // The key goes into the row and also into the table's FirstKey list, so the two stay in step.
  // Rows have to be added before tables.Load() runs in SetUp.
  void AddText(const std::string& key, const std::string& en) {
    auto* row = static_cast<LocalizeData*>(texts->AppendRow());
    row->set_idx(key);
    row->set_en(en);
    texts->FirstKey().push_back(key);
  }
  PopupToastmessageSimple* Load() {
    auto op = engine::AssetStore::InstantiateAsync(std::string(PopupToastmessageSimple::UIPath.Path()));
    EXPECT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 10));
    EXPECT_NE(op.Result(), nullptr) << op.error();
    return op.Result() ? op.Result()->GetComponent<PopupToastmessageSimple>() : nullptr;
  }

  engine::HeadlessHost host;
  std::shared_ptr<Localize> texts = std::make_shared<Localize>();
  Tables tables;
  std::string oldFolder_;
};

TEST_F(PopupToastmessageSimpleTest, TheLineIsTheLocalizedTextOrItsFilledFormat) {
  PopupToastmessageSimple* toast = Load();
  ASSERT_NE(toast, nullptr);
  toast->ShowKey("str_plain");
  EXPECT_EQ(toast->Line(), "Coming soon");
  toast->ShowKey("str_room", std::vector<std::string>{"the Cafeteria"});
  EXPECT_EQ(toast->Line(), "Open the Cafeteria first");
  // A key without a row gives "empty!!" followed by the key, not an empty line.
  toast->ShowKey("str_missing");
  EXPECT_EQ(toast->Line(), "empty!!str_missing");
  // Show takes finished text: no lookup and no filling, so the braces stay in the line.
  toast->Show("as it stands {0}");
  EXPECT_EQ(toast->Line(), "as it stands {0}");
}

TEST_F(PopupToastmessageSimpleTest, ItHidesItselfAndRunsTheCloseBookkeepingOnce) {
  PopupToastmessageSimple* toast = Load();
  ASSERT_NE(toast, nullptr);
  // Switched off first, so that the close counter is in place before the activation whose closing
  // is measured. The checks at 1.0 s and 2.5 s bracket the moment it hides.
  toast->gameObject()->SetActive(false);
  int closes = 0;
  toast->OnUIHide.Set([&] { ++closes; });
  toast->gameObject()->SetActive(true);
  host.StepSeconds(1.0);
  EXPECT_TRUE(toast->gameObject()->activeSelf()) << "still showing its line";
  host.StepSeconds(1.5);
  EXPECT_FALSE(toast->gameObject()->activeSelf());
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace Kestrune
