/*
 * Checks that a data asset which exists once per type is loaded under its type name, stored in a
 * static slot and then told to load itself. Create is a coroutine, so a small driver component
 * awaits it and raises a flag that the tests poll while stepping the host. The slot outlives a
 * single test, whereas the data folder is swapped and restored around the tests. The last test
 * runs the same path on the real tables in the source tree.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/assets/SingletonDataAsset.h"
#include "core/tables/Define.h"
#include "core/tables/Tables.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"

namespace Kestrune {

// Records what Create does to it. Only value is a registered field and comes from the JSON; loads
// and registeredBeforeLoad are written by Load, so they show how often it ran and whether the slot
// already held this object by then.
class ProbeAsset : public SingletonDataAsset<ProbeAsset>, public ILoader {
  ENGINE_TYPE(ProbeAsset, SingletonDataAsset<ProbeAsset>)
  ENGINE_FIELDS(ProbeAsset)

 public:
  int value = 0;
  int loads = 0;
  bool registeredBeforeLoad = false;
  void Load() override {
    ++loads;
    registeredBeforeLoad = Instance() == this;
  }
};
ENGINE_REGISTER_DATA_ASSET(ProbeAsset);
ENGINE_DEFINE_FIELDS(ProbeAsset) { fields.Add("value", &ProbeAsset::value); }

namespace {

// Gives Create a component to run its coroutine on. The flag is raised once Create has finished,
// whether or not it produced an asset, and a test that reuses the driver has to lower it first.
class Driver : public engine::Behaviour {
  ENGINE_TYPE(Driver, engine::Behaviour)
 public:
  bool done = false;
  template <class T>
  engine::Routine Run() {
    co_await T::Create();
    done = true;
  }
};

class SingletonDataAssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("kr_sda_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "ProbeAsset.json") << R"({"type": "ProbeAsset", "fields": {"value": 7}})";
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder(dir_.string());
    driver_ = engine::GameObject::Create("driver")->AddComponent<Driver>();
  }
  void TearDown() override {
    engine::AssetStore::SetDataFolder(oldFolder_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::string oldFolder_;
  engine::HeadlessHost host;
  Driver* driver_ = nullptr;
};

TEST_F(SingletonDataAssetTest, CreateLoadsByTypeNameRegistersThenCallsLoad) {
  EXPECT_EQ(ProbeAsset::Instance(), nullptr);
  EXPECT_EQ(ProbeAsset::Instance(), nullptr) << "reading it starts nothing";
  EXPECT_FALSE(engine::AssetStore::IsLoaded("ProbeAsset"));

  driver_->StartCoroutine(driver_->Run<ProbeAsset>());
  EXPECT_FALSE(driver_->done) << "the first load completes on a later frame";
  ASSERT_TRUE(host.StepUntil([&] { return driver_->done; }, 10));
  ProbeAsset* first = ProbeAsset::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->value, 7);
  EXPECT_EQ(first->loads, 1);
  EXPECT_TRUE(first->registeredBeforeLoad);

  // Loaded already: Create finishes within the same step and calls Load again.
  driver_->done = false;
  driver_->StartCoroutine(driver_->Run<ProbeAsset>());
  // No host step lies between starting the coroutine and this check, so the whole of Run has
  // completed inside StartCoroutine.
  EXPECT_TRUE(driver_->done);
  EXPECT_EQ(ProbeAsset::Instance()->loads, 2);
}

TEST_F(SingletonDataAssetTest, ALoadThatProducesNothingIsReportedAndNotLoaded) {
  std::filesystem::remove(dir_ / "ProbeAsset.json");
  // The slot is static and may still hold the asset of an earlier test in the same process, which
  // would hide the failed load.
  ProbeAsset::s_Instance.Reset();
  std::vector<std::string> errors;
  int id = engine::Log::Subscribe([&](engine::LogType t, const std::string& m) {
    if (t == engine::LogType::Error) errors.push_back(m);
  });
  driver_->StartCoroutine(driver_->Run<ProbeAsset>());
  host.StepUntil([&] { return driver_->done; }, 10);
  engine::Log::Unsubscribe(id);
  EXPECT_TRUE(driver_->done);
  EXPECT_EQ(ProbeAsset::Instance(), nullptr);
  bool named = false;
  // Looks for the key in quotes, so the message has to name the asset that failed; other errors
  // may be logged beside it.
  for (auto& e : errors) named = named || e.find("\"ProbeAsset\"") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST(TablesAsset, TheShippedTablesLoadAsTheDataAssetTables) {
  engine::HeadlessHost host;
  std::string old = engine::AssetStore::DataFolder();
  engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/data");
  auto* driver = engine::GameObject::Create("driver")->AddComponent<Driver>();
  driver->StartCoroutine(driver->Run<Tables>());
  ASSERT_TRUE(host.StepUntil([&] { return driver->done; }, 10));
  Tables* tables = Tables::Instance();
  ASSERT_NE(tables, nullptr);
  // The streamed message is evaluated only when the check fails, so Errors()[0] is not read while
  // the list is empty.
  EXPECT_FALSE(tables->HasErrors()) << tables->Errors()[0].ToString();
  EXPECT_GT(tables->tableList.size(), 100u);
  EXPECT_NE(tables->GetTable<Define>(), nullptr);
  engine::AssetStore::SetDataFolder(old);
}

}  // namespace
}  // namespace Kestrune
