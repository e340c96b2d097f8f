/*
 * Loads the shipped configuration and tables in a headless engine and checks that what they name
 * exists: atlas keys in the asset store, colours and fonts in the configuration, and sprites in
 * the atlas expected for each table column. A small component runs the two creation coroutines
 * while the fixture steps frames, after which the tests work on the resulting Config and Tables
 * instances. Warnings and errors logged from set-up on are gathered in one list, so a test can
 * demand a quiet load. The instances, the log subscription and the data folder outlive a test
 * unless undone, which is the job of TearDown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/MinigameTables.h"
#include "core/tables/MissionTables.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/Material.h"
#include "engine/sprite/Sprite.h"
#include "engine/testing/HeadlessHost.h"

namespace Kestrune {
namespace {

// Gives the creation coroutines a component to run on. They are awaited in turn and `done` is
// raised last, so seeing it set means that both have finished.
class ConfigAssetDriver : public engine::Behaviour {
  ENGINE_TYPE(ConfigAssetDriver, engine::Behaviour)
 public:
  bool done = false;
  engine::Routine Run() {
    co_await Config::Create();
    co_await Tables::Create();
    done = true;
  }
};

// The shipped configuration and atlases, loaded the way start-up loads them.
class ConfigAssetDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/data");
    // Subscribed before the driver starts, so that problems logged during creation are caught as
    // well.
    logId_ = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t != engine::LogType::Info) problems_.push_back(m);
    });
    auto* driver = engine::GameObject::Create("driver")->AddComponent<ConfigAssetDriver>();
    driver->StartCoroutine(driver->Run());
    // The limit turns a coroutine that does not finish into a failure instead of a hang. A fatal
    // failure in SetUp skips the test body, but TearDown still runs.
    ASSERT_TRUE(host_.StepUntil([&] { return driver->done; }, 20));
    config_ = Config::Instance();
    tables_ = Tables::Instance();
    ASSERT_NE(config_, nullptr);
    ASSERT_NE(tables_, nullptr);
    ASSERT_FALSE(tables_->HasErrors());
  }
  void TearDown() override {
    // The subscribed lambda holds `this`, so it has to be gone before the fixture is destroyed.
    engine::Log::Unsubscribe(logId_);
    Config::s_Instance.Reset();
    Tables::s_Instance.Reset();
    engine::AssetStore::SetDataFolder(oldFolder_);
  }

  // Every non-empty sprite name that `get` reads from the rows of table T is in the atlas registered as `atlas`.
  template <class T, class Get>
  void ExpectSpritesIn(const char* atlas, Get get, const char* what) {
    // A failed ASSERT leaves this helper and not the calling test, so the remaining tables are
    // still checked.
    T* table = tables_->GetTable<T>();
    ASSERT_NE(table, nullptr) << what;
    // An empty table would otherwise pass without a single sprite being looked up.
    ASSERT_FALSE(table->DataList().empty()) << what;
    for (const auto& row : table->DataList()) {
      std::string name = get(*row);
      // Callers also use the empty name as a filter: a getter returns one for rows that belong to
      // another stage or theme.
      if (!name.empty()) {
        EXPECT_NE(config_->GetAtlasImg(atlas, name), nullptr) << what << ": " << name << " in " << atlas;
      }
    }
  }

  bool LoadStage(bool seasonal, int number) {
    bool loaded = false;
    if (seasonal) config_->LoadSeasonalAtlas(number, [&] { loaded = true; });
    else config_->LoadStageAtlas(number, [&] { loaded = true; });
    // True means that the load has finished, not that both atlases were found, since the callback
    // also comes after a failed atlas.
    return host_.StepUntil([&] { return loaded; }, 20);
  }

  engine::HeadlessHost host_;
  std::string oldFolder_;
  int logId_ = 0;
  std::vector<std::string> problems_;
  Config* config_ = nullptr;
  Tables* tables_ = nullptr;
};

TEST_F(ConfigAssetDataTest, TheShippedAssetListsEveryAtlasNameOnceWithDistinctKeys) {
  std::set<std::string> names, keys;
  for (const auto& info : config_->AtlasInfoList) {
    EXPECT_TRUE(names.insert(info.name).second) << "name " << info.name << " twice";
    EXPECT_TRUE(keys.insert(info.assetKey).second) << "key " << info.assetKey << " twice";
    EXPECT_TRUE(engine::AssetStore::Exists(info.assetKey)) << info.assetKey;
  }
  // Comparing whole sets catches a missing name and an extra one alike, so an atlas added to the
  // asset has to be added here too.
  EXPECT_EQ(names, (std::set<std::string>{"common", "dynamic", "dynamicshop", "hud", "icon", "manage", "magicpass",
                                          "recruit", "seasonal_common", "Endless", "Trophy", "Chest", "DigKey",
                                          "Chemistry", "LuckyBeed", "crosspromotion", "gacha"}));

  ASSERT_NE(config_->ImgGrayMat.Get(), nullptr);
  EXPECT_TRUE(config_->ImgGrayMat->IsGrey());
  // Colour keys the screens name are defined (a miss would show as white).
  for (const char* key : {"TextColor_Red", "TextColor_Green", "TextColor_D2_Desc", "TextColor_Black", "TextColor_Rate_Positive",
                          "TextColor_Rate_Middle", "TextColor_Rate_Nagative"})
    EXPECT_NE(config_->GetTextColor(key), engine::Color::White()) << key;
  // Image colours have a lookup of their own. As a miss is recognised by its white colour, a key
  // deliberately defined as opaque white would fail here as well.
  for (const char* key : {"BgColor_BlackAlpha", "Trophy_Disable", "SolidColor_Rate_Middle", "SolidColor_Rate_Nagative"})
    EXPECT_NE(config_->GetImageColor(key), engine::Color::White()) << key;

  // The Japanese and Traditional Chinese fonts are fall-backs of the main font, so the reorder has work to do.
  for (Config::Language lang : {Config::Language::ja, Config::Language::tw}) {
    // Copied anew for each language, because the second pass starts from the order that the first
    // one left.
    auto before = config_->mainfont.fontNames;
    config_->UpdateFallbackOrder(lang);
    ASSERT_GE(config_->mainfont.fontNames.size(), 2u);
    EXPECT_EQ(config_->mainfont.fontNames.size(), before.size()) << "a name is moved, never added";
    EXPECT_EQ(config_->mainfont.fontNames[0], before[0]);
    // Takes the first definition for the language, the same one that the reorder goes by when
    // there are several.
    auto define = std::find_if(config_->_fontDefines.begin(), config_->_fontDefines.end(),
                               [&](const Config::FontDefine& d) { return d.country == lang; });
    ASSERT_NE(define, config_->_fontDefines.end());
    EXPECT_EQ(config_->mainfont.fontNames[1], define->font.fontNames.at(0));
  }
}

TEST_F(ConfigAssetDataTest, TheShippedAtlasesLoadAndHoldTheSpritesTheTablesName) {
  bool complete = false;
  config_->ReLoad(false, [&] { complete = true; });
  ASSERT_TRUE(host_.StepUntil([&] { return complete; }, 20));
  EXPECT_TRUE(config_->IsLoadComplete());
  EXPECT_TRUE(problems_.empty()) << problems_[0];

  ExpectSpritesIn<Currency>("common", [](const CurrencyData& r) { return r.currency_image(); }, "Currency");
  ExpectSpritesIn<Minigame_Info>("common", [](const Minigame_InfoData& r) { return r.currency_icon(); }, "Minigame_Info");
  ExpectSpritesIn<Box_Type>("dynamicshop", [](const Box_TypeData& r) { return r.icon(); }, "Box_Type");
  ExpectSpritesIn<Shop_Data>("dynamicshop", [](const Shop_DataData& r) { return r.image(); }, "Shop_Data");
  ExpectSpritesIn<Trophy_Info>("Trophy", [](const Trophy_InfoData& r) { return r.icon(); }, "Trophy_Info");
  ExpectSpritesIn<Legendary_Manager_Info>("icon", [](const Legendary_Manager_InfoData& r) { return r.icon(); },
                                          "Legendary_Manager_Info");
  ExpectSpritesIn<Seasonal_Theme>("hud", [](const Seasonal_ThemeData& r) { return r.hud(); }, "Seasonal_Theme hud");
  ExpectSpritesIn<Seasonal_Theme>("seasonal_common", [](const Seasonal_ThemeData& r) { return r.bar_icon_image(); },
                                  "Seasonal_Theme bar");
  // Covers the whole path from a currency index through its table row and sprite name to the
  // common atlas.
  for (const auto& row : tables_->GetTable<Currency>()->DataList())
    EXPECT_NE(config_->GetCurrencyImg(row->index(), true), nullptr) << row->index();

  // Each stage's icon atlas holds its managers' and classes' icons; the seasonal theme's its managers'.
  for (int stage = 1; stage <= 3; ++stage) {
    // Each stage load replaces the atlas registered as "icon_stage", so the getters below must let
    // through just the rows of the stage loaded last.
    ASSERT_TRUE(LoadStage(false, stage)) << stage;
    ExpectSpritesIn<Manager_Info>(
        "icon_stage", [&](const Manager_InfoData& r) { return r.stage() == stage ? r.icon() : std::string(); }, "Manager_Info");
    // Integer division takes the stage from the class index: class 101 gives 1, class 305 would
    // give 3.
    ExpectSpritesIn<Class_Step>(
        "icon_stage", [&](const Class_StepData& r) { return r.class_index() / 100 == stage ? r.icon() : std::string(); },
        "Class_Step");
    ExpectSpritesIn<Class_Special>(
        "icon_stage", [&](const Class_SpecialData& r) { return r.class_index() / 100 == stage ? r.icon() : std::string(); },
        "Class_Special");
  }
  for (const auto& theme : tables_->GetTable<Seasonal_Theme>()->DataList()) {
    // The atlas number is the theme index divided by 10000, fraction dropped: an index of 30001
    // would give 3 and so load Atlas_Seasonal_003. The managers are matched on the full index
    // instead.
    ASSERT_TRUE(LoadStage(true, theme->theme() / 10000)) << theme->theme();
    EXPECT_NE(config_->GetStageImg(theme->bg()), nullptr) << theme->bg();
    ExpectSpritesIn<Seasonal_Manager_Info>(
        "icon_stage",
        [&](const Seasonal_Manager_InfoData& r) { return r.theme_index() == theme->theme() ? r.icon() : std::string(); },
        "Seasonal_Manager_Info");
  }
  // Asked again because the stage and seasonal loads above may have logged problems since the
  // first check.
  EXPECT_TRUE(problems_.empty()) << problems_[0];
}

}  // namespace
}  // namespace Kestrune
