/*
 * Tests Config piece by piece: colour, font and key-name rules on plain objects first, then atlas
 * loading against small atlas files written to a temporary folder. In the loading tests a fixture
 * owns the folder, a headless engine and a fresh Config; a typical test writes atlases, lists
 * them, starts a load and steps frames until its callback arrives. Reference counts show whether
 * loads are given back, and captured log lines whether failures are reported. Tests that point
 * Config::s_Instance or Tables::s_Instance at a local object reset it before that object goes out
 * of scope.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/config/Config.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/sprite/SpriteAtlas.h"
#include "engine/sprite/SpriteAtlasManager.h"
#include "engine/testing/HeadlessHost.h"
#include "game/GameRootLanguage.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

namespace {

using engine::AssetStore;
using engine::Color;
using engine::SpriteAtlas;
using Language = Config::Language;

Config::ColorDefine Define(std::string key, Color color) {
  Config::ColorDefine d;
  d.key_string = std::move(key);
  d.color = color;
  return d;
}

// Compares channel by channel within gtest's float tolerance, so a failure shows which component
// differs.
void ExpectColor(Color actual, Color expected, const std::string& what) {
  EXPECT_FLOAT_EQ(actual.r, expected.r) << what;
  EXPECT_FLOAT_EQ(actual.g, expected.g) << what;
  EXPECT_FLOAT_EQ(actual.b, expected.b) << what;
  EXPECT_FLOAT_EQ(actual.a, expected.a) << what;
}

// Collects warnings and errors of the log while it lives.
struct LogCapture {
  std::vector<std::string> lines;
  int id;
  LogCapture() {
    // The lambda holds `this`, so a capture has to stay at one address while subscribed: it must
    // not be copied or moved.
    id = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t != engine::LogType::Info) lines.push_back(m);
    });
  }
  ~LogCapture() { engine::Log::Unsubscribe(id); }
  // Matches any part of a line. Tests pass asset keys with their quotation marks, so that a key
  // does not match a longer one that begins the same way.
  bool Has(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST(ConfigAsset, ColoursAreLookedUpByKeyAndFallBackToOpaqueWhite) {
  Config config;
  config._textColorDefines = {Define("TextColor_Red", Color(1, 0, 0, 1)), Define("TextColor_Half", Color(0, 0, 1, 0.5f))};
  config._eventTextColorDefines = {Define("TextColor_Event", Color(0, 1, 0, 1))};
  config._imageColorDefines = {Define("BgColor_BlackAlpha", Color(0, 0, 0, 0.5f))};
  config._eventImgaeColorDefines = {Define("Image_Event", Color(0.2f, 0.2f, 0.2f, 1))};
  const Color white(1, 1, 1, 1);
  ExpectColor(config.GetTextColor("TextColor_Red"), white, "nothing is looked up before Load");

  config.Load();
  ExpectColor(config.GetTextColor("TextColor_Red"), Color(1, 0, 0, 1), "text");
  ExpectColor(config.GetTextColor("TextColor_Half"), Color(0, 0, 1, 0.5f), "text alpha");
  ExpectColor(config.GetTextColor("TextColor_Event"), Color(0, 1, 0, 1), "event text shares the text lookup");
  ExpectColor(config.GetImageColor("BgColor_BlackAlpha"), Color(0, 0, 0, 0.5f), "image");
  // The two lookups are apart, event image colours are held but not looked up, and a miss is opaque white.
  ExpectColor(config.GetImageColor("TextColor_Red"), white, "text key as image");
  ExpectColor(config.GetTextColor("BgColor_BlackAlpha"), white, "image key as text");
  ExpectColor(config.GetImageColor("Image_Event"), white, "event image colour");
  ExpectColor(config.GetTextColor(""), white, "empty key");
  EXPECT_EQ(config.EventImageColorDefines().size(), 1u);

  // A key defined twice (here across the two text lists) keeps its first colour and is reported.
  config._eventTextColorDefines.push_back(Define("TextColor_Red", Color(0, 0, 0, 1)));
  // Starts after the first Load, so a line found below comes from the rebuild. The red entry is in
  // the text list and the black one in the event list, so red surviving shows that the text list
  // is read first.
  LogCapture log;
  config.Load();
  ExpectColor(config.GetTextColor("TextColor_Red"), Color(1, 0, 0, 1), "duplicate");
  EXPECT_TRUE(log.Has("\"TextColor_Red\"")) << "the duplicate is reported";
  // Load rebuilds: a key taken out of the lists is gone.
  config._textColorDefines.clear();
  config._eventTextColorDefines.clear();
  config.Load();
  ExpectColor(config.GetTextColor("TextColor_Red"), white, "after rebuild");
}

Config::FontDefine FontFor(Language lang, std::vector<std::string> names) {
  Config::FontDefine d;
  d.country = lang;
  d.font.fontNames = std::move(names);
  return d;
}

TEST(ConfigAsset, JapaneseAndTraditionalChineseFontsMoveToTheFirstFallBack) {
  using Names = std::vector<std::string>;
  // The first name is the main font and keeps its place; the language's font is taken out and put
  // back at index 1. For tw, NotoSansTC leaves index 3 and the two names before it move down by
  // one.
  const Names main = {"Main", "NotoSansKR", "NotoSansJP", "NotoSansTC"};
  struct Case {
    const char* what;
    Names before;
    std::vector<Config::FontDefine> defines;
    Language lang;
    Names after;
  };
  // The second ja name, "x", appears in none of the expected lists: a font definition contributes
  // its first name and no other.
  const std::vector<Config::FontDefine> both = {FontFor(Language::ko, {"NotoSansKR"}), FontFor(Language::ja, {"NotoSansJP", "x"}),
                                                FontFor(Language::tw, {"NotoSansTC"})};
  // The short lists test the insertion point. {"Main"} has room for a second name, so the result
  // has two, while an empty list has no index 1 and the name goes to the front.
  const Case cases[] = {
      {"ja", main, both, Language::ja, {"Main", "NotoSansJP", "NotoSansKR", "NotoSansTC"}},
      {"tw", main, both, Language::tw, {"Main", "NotoSansTC", "NotoSansKR", "NotoSansJP"}},
      {"ko changes nothing", main, both, Language::ko, main},
      {"en changes nothing", main, both, Language::en, main},
      {"ja without a ja font", main, {FontFor(Language::tw, {"NotoSansTC"})}, Language::ja, main},
      {"the first ja font counts", main, {FontFor(Language::ja, {"NotoSansTC"}), FontFor(Language::ja, {"NotoSansJP"})},
       Language::ja, {"Main", "NotoSansTC", "NotoSansKR", "NotoSansJP"}},
      {"a name not yet listed is inserted", {"Main", "NotoSansKR"}, both, Language::ja, {"Main", "NotoSansJP", "NotoSansKR"}},
      {"already second", {"Main", "NotoSansJP"}, both, Language::ja, {"Main", "NotoSansJP"}},
      {"only the main font's own name", {"Main"}, both, Language::ja, {"Main", "NotoSansJP"}},
      {"an empty list gets the name", {}, both, Language::ja, {"NotoSansJP"}},
      {"a language font without a name", main, {FontFor(Language::ja, {})}, Language::ja, main},
  };
  for (const Case& c : cases) {
    // A new Config for each case, because the reorder changes the list in place and one result
    // would become the next case's input.
    Config config;
    config.mainfont.fontNames = c.before;
    config._fontDefines = c.defines;
    config.UpdateFallbackOrder(c.lang);
    EXPECT_EQ(config.mainfont.fontNames, c.after) << c.what;
  }

  // The language switch and the first launch apply it to the loaded configuration.
  engine::HeadlessHost host;
  Config config;
  config.mainfont.fontNames = main;
  config._fontDefines = both;
  // GameRootLanguage finds the configuration through this instance, so it has to be set before the
  // language is changed. Load is not needed, as the reorder works on the font lists directly.
  Config::s_Instance = &config;
  UserDataSystem user;
  GameRootLanguage::SetUserData(&user);
  GameRootLanguage::ChangeLanguage(Language::tw);
  EXPECT_EQ(config.mainfont.fontNames, (Names{"Main", "NotoSansTC", "NotoSansKR", "NotoSansJP"}));
  GameRootLanguage root;
  root.SetNativeLanguage(user, "ja");
  EXPECT_EQ(user.Language, Language::ja);
  // Starts from the order that the switch to tw left: {Main, TC, KR, JP} becomes {Main, JP, TC,
  // KR}. TC therefore stays ahead of KR and the original order does not come back.
  EXPECT_EQ(config.mainfont.fontNames, (Names{"Main", "NotoSansJP", "NotoSansTC", "NotoSansKR"}));
  // `user` and `config` are locals, so the static pointers to them are cleared before they go out
  // of scope.
  GameRootLanguage::SetUserData(nullptr);
  Config::s_Instance.Reset();
}

TEST(ConfigAsset, StageAndSeasonalAtlasKeys) {
  struct Case {
    std::string actual, expected;
  };
  // Numbers are padded with zeros up to the width: 7 becomes 007, while 123 already fills it.
  const Case cases[] = {
      {Config::StageAtlasKey(1), "Atlas_Stage_001"},
      {Config::StageAtlasKey(7), "Atlas_Stage_007"},
      {Config::StageAtlasKey(123), "Atlas_Stage_123"},
      {Config::StageIconAtlasKey(7), "Atlas_UI_Icon_Stage_007"},
      {Config::SeasonalAtlasKey(3), "Atlas_Seasonal_003"},
      // Two digits, not three.
      {Config::SeasonalIconAtlasKey(3), "Atlas_UI_Icon_Seasonal_03"},
      {Config::SeasonalIconAtlasKey(12), "Atlas_UI_Icon_Seasonal_12"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// A data folder of atlas files, an engine, and a configuration made in code.
class ConfigAssetLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folders. What
    // an earlier run with the same id left behind is removed before use.
    dir_ = std::filesystem::temp_directory_path() / ("kr_configasset_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    oldFolder_ = AssetStore::DataFolder();
    AssetStore::SetDataFolder(dir_.string());
    config_ = std::make_unique<Config>();
  }
  void TearDown() override {
    // The Config goes first, while the data folder and the engine it works with are still in
    // place.
    config_.reset();
    AssetStore::SetDataFolder(oldFolder_);
    std::filesystem::remove_all(dir_);
  }

  // The asset key is the file name without ".json", which is how a test decides whether an atlas
  // can be found. Names go into the JSON unescaped, so they must hold no quotes or backslashes.
  // The stream is a temporary that closes at the end of its statement, so the file is complete on
  // return.
  void WriteAtlas(const std::string& key, const std::vector<std::string>& sprites) {
    std::string list;
    for (auto& s : sprites) list += (list.empty() ? "" : ", ") + std::string(R"({"name": ")") + s + R"(", "rect": [0, 0, 32, 32]})";
    std::ofstream(dir_ / (key + ".json")) << R"({"type": "SpriteAtlas", "fields": {"sprites": [)" << list << "]}}";
  }
  // Replaces the list but starts no load; the list takes effect at the next ReLoad. This lets a
  // test change it while an earlier load is still running.
  void List(std::vector<std::pair<std::string, std::string>> entries) {
    config_->AtlasInfoList.clear();
    for (auto& [name, key] : entries) {
      Config::AtlasInfo info;
      info.name = name;
      info.assetKey = key;
      config_->AtlasInfoList.push_back(info);
    }
  }
  // False both for an atlas that is not registered and for a registered one that lacks the sprite.
  bool Sprite(const std::string& atlas, const std::string& name) { return config_->GetAtlasImg(atlas, name) != nullptr; }

  std::filesystem::path dir_;
  std::string oldFolder_;
  engine::HeadlessHost host_;
  std::unique_ptr<Config> config_;
};

TEST_F(ConfigAssetLoadTest, ReLoadCountsDownAndCallsItsCompletionOnceAfterTheLastAtlas) {
  WriteAtlas("Atlas_Common", {"Icon_Currency_01"});
  WriteAtlas("Atlas_Hud", {"HUD_Icon"});
  WriteAtlas("Atlas_Icon", {"Icon_Stage_Thumbnail_01"});
  List({{"common", "Atlas_Common"}, {"hud", "Atlas_Hud"}, {"icon", "Atlas_Icon"}});
  EXPECT_FALSE(config_->IsLoadComplete()) << "a new asset is not complete, though nothing is loading";
  EXPECT_FALSE(Sprite("common", "Icon_Currency_01"));

  int calls = 0;
  config_->ReLoad(true, [&] {
    ++calls;
    EXPECT_TRUE(Sprite("icon", "Icon_Stage_Thumbnail_01")) << "every atlas is in when the completion runs";
  });
  EXPECT_FALSE(config_->IsLoadComplete()) << "the atlases arrive on a later frame";
  ASSERT_TRUE(host_.StepUntil([&] { return config_->IsLoadComplete(); }, 10));
  // Extra frames after completion give a second, unwanted call the chance to happen before the
  // count is checked.
  host_.Step(3);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Sprite("common", "Icon_Currency_01"));
  EXPECT_TRUE(Sprite("hud", "HUD_Icon"));
  EXPECT_FALSE(Sprite("hud", "Icon_Currency_01")) << "each name finds its own atlas";
  EXPECT_EQ(config_->GetCommonImg("Icon_Currency_01"), config_->GetAtlasImg("common", "Icon_Currency_01"));
  EXPECT_EQ(config_->GetIconImg("Icon_Stage_Thumbnail_01")->name(), "Icon_Stage_Thumbnail_01");
  // One load means one reference: the sprite lookups above take none of their own.
  EXPECT_EQ(AssetStore::ReferenceCount("Atlas_Common"), 1);

  // A second full reload gives back what the first loaded; an atlas no longer listed is freed.
  List({{"common", "Atlas_Common"}});
  calls = 0;
  config_->ReLoad(false, [&] { ++calls; });
  EXPECT_FALSE(config_->IsLoadComplete());
  EXPECT_FALSE(Sprite("hud", "HUD_Icon")) << "the registry is emptied at once";
  EXPECT_FALSE(AssetStore::IsLoaded("Atlas_Hud"));
  ASSERT_TRUE(host_.StepUntil([&] { return calls == 1; }, 10));
  EXPECT_TRUE(Sprite("common", "Icon_Currency_01"));
  // Still 1 and not 2, so the reload gave back the reference from the first load besides taking
  // its own.
  EXPECT_EQ(AssetStore::ReferenceCount("Atlas_Common"), 1);

  // Nothing listed: complete at once, and the completion still comes.
  List({});
  calls = 0;
  config_->ReLoad(false, [&] { ++calls; });
  EXPECT_TRUE(config_->IsLoadComplete());
  EXPECT_EQ(calls, 1);
}

TEST_F(ConfigAssetLoadTest, AKeyListedTwiceOrAnAtlasThatFailsStillCountsAsDoneAndIsReported) {
  WriteAtlas("Atlas_Common", {"Common_Icon"});
  WriteAtlas("Atlas_Hud", {"HUD_Icon"});
  // Four entries hold three distinct keys, one of them without a file. Completion therefore has to
  // come out of two successes and one failure, and waiting for four arrivals would not end.
  List({{"common", "Atlas_Common"}, {"missing", "Atlas_Missing"}, {"common_again", "Atlas_Common"}, {"hud", "Atlas_Hud"}});
  LogCapture log;
  int calls = 0;
  config_->ReLoad(false, [&] { ++calls; });
  // No frame has been stepped yet, so this report has to come from ReLoad itself and not from an
  // arriving atlas.
  EXPECT_TRUE(log.Has("\"Atlas_Common\"")) << "the repeated key is reported when the list is read";
  ASSERT_TRUE(host_.StepUntil([&] { return config_->IsLoadComplete(); }, 10)) << "start-up would wait for ever";
  host_.Step();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.Has("\"Atlas_Missing\"")) << "the failed atlas is reported";
  // The repeated key is loaded once and serves both of its names.
  EXPECT_TRUE(Sprite("common", "Common_Icon"));
  EXPECT_TRUE(Sprite("common_again", "Common_Icon"));
  EXPECT_EQ(AssetStore::ReferenceCount("Atlas_Common"), 1);
  EXPECT_TRUE(Sprite("hud", "HUD_Icon"));
  EXPECT_FALSE(Sprite("missing", "Anything"));

  // Once the file is there, a late request for the failed key loads it instead of waiting on the failure.
  WriteAtlas("Atlas_Missing", {"Now_There"});
  // Stays null if the request is answered with a failure, in which case the wait below runs out
  // and the test fails.
  SpriteAtlas* answered = nullptr;
  config_->OnAtlasRequest("Atlas_Missing", [&](SpriteAtlas* a) { answered = a; });
  ASSERT_TRUE(host_.StepUntil([&] { return answered != nullptr; }, 10));
  EXPECT_TRUE(Sprite("missing", "Now_There")) << "a listed key registers under its name";
}

TEST_F(ConfigAssetLoadTest, AReLoadThatSupersedesAnotherCountsOnlyItsOwnAtlases) {
  WriteAtlas("Atlas_A", {"a"});
  WriteAtlas("Atlas_B", {"b"});
  List({{"one", "Atlas_A"}, {"two", "Atlas_B"}});
  int first = 0, second = 0;
  config_->ReLoad(false, [&] { ++first; });
  // The keys swap names, so an atlas registered by the first list would show sprite "a" under
  // "one". The third entry makes the two counts differ: arrivals from the first load's two atlases
  // must not be taken off the second load's three.
  List({{"one", "Atlas_B"}, {"two", "Atlas_A"}, {"three", "Atlas_Missing"}});
  config_->ReLoad(false, [&] { ++second; });
  ASSERT_TRUE(host_.StepUntil([&] { return second == 1; }, 10));
  host_.Step(2);
  EXPECT_EQ(first, 0) << "the superseded completion was replaced";
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(config_->IsLoadComplete());
  EXPECT_TRUE(Sprite("one", "b")) << "names follow the latest list";
  EXPECT_TRUE(Sprite("two", "a"));
  // Both loads of each key are kept and given back by the next reload.
  List({});
  config_->ReLoad(false);
  // Each key was loaded twice. Giving back one reference would leave the atlas in memory, so both
  // checks need the reload to release every load it kept.
  EXPECT_FALSE(AssetStore::IsLoaded("Atlas_A"));
  EXPECT_FALSE(AssetStore::IsLoaded("Atlas_B"));
}

TEST_F(ConfigAssetLoadTest, LateRequestsJoinAPendingLoadOrAreAnsweredAtOnce) {
  WriteAtlas("Atlas_Common", {"Common_Icon"});
  WriteAtlas("Atlas_Late", {"Late_Icon"});
  List({{"common", "Atlas_Common"}});
  config_->ReLoad(false);
  std::vector<SpriteAtlas*> answers;
  // Calls the handler directly, as the engine does when a sprite lookup meets an unregistered
  // atlas. The load begun by ReLoad is still pending, so the request should wait for it.
  config_->OnAtlasRequest("Atlas_Common", [&](SpriteAtlas* a) { answers.push_back(a); });
  EXPECT_TRUE(answers.empty()) << "the listed atlas is still loading";
  ASSERT_TRUE(host_.StepUntil([&] { return config_->IsLoadComplete(); }, 10));
  ASSERT_EQ(answers.size(), 1u) << "answered by the load that was running";
  ASSERT_NE(answers[0], nullptr);
  EXPECT_NE(answers[0]->GetSprite("Common_Icon"), nullptr);
  EXPECT_EQ(AssetStore::ReferenceCount("Atlas_Common"), 1) << "no second load was started";

  config_->OnAtlasRequest("Atlas_Common", [&](SpriteAtlas* a) { answers.push_back(a); });
  ASSERT_EQ(answers.size(), 2u) << "a loaded atlas is answered at once";
  EXPECT_EQ(answers[1], answers[0]);

  // An atlas not in the list: loaded once for every requester, registered under no name, and released by the
  // next full reload.
  int lateAnswers = 0;
  // An atlas adds 1 and a null adds 100, so a sum of 2 means that both requesters got one. A
  // single failed answer makes it at least 100, and the wait below then runs out.
  for (int i = 0; i < 2; ++i) config_->OnAtlasRequest("Atlas_Late", [&](SpriteAtlas* a) { lateAnswers += a ? 1 : 100; });
  ASSERT_TRUE(host_.StepUntil([&] { return lateAnswers == 2; }, 10));
  EXPECT_EQ(AssetStore::ReferenceCount("Atlas_Late"), 1);
  EXPECT_FALSE(Sprite("late", "Late_Icon"));
  config_->ReLoad(false);
  EXPECT_FALSE(AssetStore::IsLoaded("Atlas_Late"));

  // A request that fails answers null and is reported.
  LogCapture log;
  int failed = 0;
  // The weights are swapped here because null is the expected answer: 1 stands for one null, 100
  // for an atlas.
  config_->OnAtlasRequest("Atlas_Nowhere", [&](SpriteAtlas* a) { failed += a ? 100 : 1; });
  ASSERT_TRUE(host_.StepUntil([&] { return failed != 0; }, 10));
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(log.Has("\"Atlas_Nowhere\""));
}

TEST_F(ConfigAssetLoadTest, TheEngineSpriteLookupAsksTheConfigurationForAnUnregisteredAtlas) {
  WriteAtlas("Atlas_Recruit", {"Recruit_Icon_Emoji_Good"});
  using Manager = engine::SpriteAtlasManager;
  // This early miss must not be remembered as a request already made, or the same lookup after
  // Init would not start the load.
  EXPECT_EQ(Manager::GetSprite("Atlas_Recruit", "Recruit_Icon_Emoji_Good"), nullptr) << "nobody answers before Init";
  EXPECT_FALSE(AssetStore::IsLoaded("Atlas_Recruit"));

  List({{"recruit", "Atlas_Recruit"}});
  // ReLoad is not called in this test: the atlas gets in solely because the sprite lookup asks for
  // it through the handler that Init subscribes.
  config_->Init();
  config_->Init();  // once only: a second subscription would load twice
  EXPECT_EQ(Manager::GetSprite("Atlas_Recruit", "Recruit_Icon_Emoji_Good"), nullptr) << "asked for, not yet in";
  EXPECT_EQ(Manager::GetSprite("Atlas_Recruit", "Recruit_Icon_Emoji_Good"), nullptr) << "asked only once";
  ASSERT_TRUE(host_.StepUntil([&] { return Manager::GetRegistered("Atlas_Recruit") != nullptr; }, 10));
  auto sprite = Manager::GetSprite("Atlas_Recruit", "Recruit_Icon_Emoji_Good");
  ASSERT_NE(sprite, nullptr);
  // Two calls of Init and two lookups during the wait still led to a single load; each extra
  // request that loaded again would add a reference.
  EXPECT_EQ(AssetStore::ReferenceCount("Atlas_Recruit"), 1);
  EXPECT_EQ(config_->GetAtlasImg("recruit", "Recruit_Icon_Emoji_Good"), sprite) << "registered under its listed name";
  EXPECT_EQ(Manager::GetSprite("Atlas_Recruit", "Nothing"), nullptr);

  // A tag that cannot be loaded is reported once, not asked again at every lookup.
  LogCapture log;
  EXPECT_EQ(Manager::GetSprite("Atlas_Nowhere", "x"), nullptr);
  // The frames let the failure come back, so the next lookup meets a tag that has already failed
  // and not one still loading.
  host_.Step(3);
  EXPECT_EQ(Manager::GetSprite("Atlas_Nowhere", "x"), nullptr);
  host_.Step(3);
  int reports = 0;
  // Adds 1 for a line holding both the word Config and the quoted tag, so a line about the same
  // tag from another part of the engine is not counted.
  for (auto& l : log.lines) reports += l.find("Config") != std::string::npos && l.find("\"Atlas_Nowhere\"") != std::string::npos;
  EXPECT_EQ(reports, 1);

  // Once the configuration is gone, nobody answers.
  config_.reset();
  // Uses a tag not asked for before. One that was already requested would also give null without a
  // new load, which would prove nothing about the missing Config.
  EXPECT_EQ(Manager::GetSprite("Atlas_Other", "x"), nullptr);
  host_.Step(3);
  EXPECT_FALSE(AssetStore::IsLoaded("Atlas_Other"));
}

TEST_F(ConfigAssetLoadTest, StageAndSeasonalAtlasesReplaceEachOtherAndCallBackAfterBothLoads) {
  WriteAtlas("Atlas_Seasonal_003", {"Seasonal_Tile"});
  WriteAtlas("Atlas_UI_Icon_Seasonal_03", {"Icon_Seasonal_Facility_1"});
  WriteAtlas("Atlas_Stage_001", {"Stage_Tile"});
  WriteAtlas("Atlas_UI_Icon_Stage_001", {"Manager_101"});

  // Asked for before the atlas is registered: empty and not cached, so the sprite shows once the atlas is in.
  EXPECT_EQ(config_->GetStageImg("Seasonal_Tile"), nullptr);
  int calls = 0;
  config_->LoadSeasonalAtlas(3, [&] { ++calls; });
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(host_.StepUntil([&] { return calls > 0; }, 10));
  // Two atlases load behind one callback, so a call for each of them would show as 2 after these
  // frames.
  host_.Step(2);
  EXPECT_EQ(calls, 1);
  EXPECT_NE(config_->GetStageImg("Seasonal_Tile"), nullptr);
  // Seasonal and stage icons share the name "icon_stage", so loading one mode displaces the icons
  // of the other.
  EXPECT_NE(config_->GetAtlasImg("icon_stage", "Icon_Seasonal_Facility_1"), nullptr);

  // A registered atlas keeps its answer for a name it lacks, even an empty one.
  auto* stageAtlas = AssetStore::LoadAsync<SpriteAtlas>("Atlas_Seasonal_003").Result();
  // Loading a key that is already in memory gives the same atlas object that the configuration has
  // registered, so a sprite added to it here reaches the atlas that GetStageImg reads.
  ASSERT_NE(stageAtlas, nullptr);
  EXPECT_EQ(config_->GetStageImg("Added_Later"), nullptr);
  stageAtlas->Add(std::make_shared<engine::Sprite>("Added_Later", engine::SpriteRect{0, 0, 8, 8}));
  EXPECT_EQ(config_->GetStageImg("Added_Later"), nullptr) << "the empty answer is cached";
  // Gives back the reference taken by this test's own LoadAsync. Without it, the count checked
  // after the two clears would be 1 and not 0.
  AssetStore::Release(stageAtlas);

  // The game flow clears both, then loads the next mode's; the previous atlases are given back.
  config_->ClearCurStageAtlas();
  config_->ClearCurIconAtlas();
  config_->ClearCurIconAtlas();  // nothing registered: nothing happens
  EXPECT_EQ(config_->GetStageImg("Seasonal_Tile"), nullptr);
  EXPECT_EQ(AssetStore::ReferenceCount("Atlas_Seasonal_003"), 0);
  EXPECT_EQ(AssetStore::ReferenceCount("Atlas_UI_Icon_Seasonal_03"), 0);
  calls = 0;
  config_->LoadStageAtlas(1, [&] { ++calls; });
  ASSERT_TRUE(host_.StepUntil([&] { return calls > 0; }, 10));
  EXPECT_NE(config_->GetStageImg("Stage_Tile"), nullptr);
  EXPECT_NE(config_->GetAtlasImg("icon_stage", "Manager_101"), nullptr);

  // Loading again without clearing first releases the atlases it replaces.
  calls = 0;
  config_->LoadSeasonalAtlas(3, [&] { ++calls; });
  // Checked before a frame is stepped: the replaced atlases are released when the new load starts,
  // not when it ends, so no stage sprites are available in between.
  EXPECT_EQ(AssetStore::ReferenceCount("Atlas_Stage_001"), 0);
  ASSERT_TRUE(host_.StepUntil([&] { return calls > 0; }, 10));
  EXPECT_NE(config_->GetStageImg("Seasonal_Tile"), nullptr);
  EXPECT_EQ(config_->GetStageImg("Stage_Tile"), nullptr);

  // A full reload leaves no stage atlas held.
  config_->ReLoad(false);
  // The seasonal atlases are not in AtlasInfoList, so a reload that released just the listed
  // atlases would leave them in memory.
  EXPECT_FALSE(AssetStore::IsLoaded("Atlas_Seasonal_003"));
  EXPECT_FALSE(AssetStore::IsLoaded("Atlas_UI_Icon_Seasonal_03"));
}

TEST_F(ConfigAssetLoadTest, AStageLoadWithAMissingAtlasOrASupersededOneStillCallsBackOnce) {
  WriteAtlas("Atlas_Stage_002", {"Stage2_Tile"});
  WriteAtlas("Atlas_Stage_001", {"Stage1_Tile"});
  WriteAtlas("Atlas_UI_Icon_Stage_001", {"Manager_101"});
  LogCapture log;
  int calls = 0;
  config_->LoadStageAtlas(2, [&] { ++calls; });  // its icon atlas does not exist
  ASSERT_TRUE(host_.StepUntil([&] { return calls > 0; }, 10)) << "the loading screen would wait for ever";
  host_.Step(2);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.Has("\"Atlas_UI_Icon_Stage_002\""));
  // The stage atlas is usable although its icon atlas failed: one failure does not undo the other
  // load.
  EXPECT_NE(config_->GetStageImg("Stage2_Tile"), nullptr);
  // Manager_101 does exist in the icon atlas of stage 1, so null shows that no other stage's icons
  // took the place of the missing ones.
  EXPECT_EQ(config_->GetAtlasImg("icon_stage", "Manager_101"), nullptr);

  // A second stage load before the first is in: each calls back once, and only the latest atlases stay.
  int first = 0, second = 0;
  // Unlike a superseded ReLoad, whose completion is dropped, a superseded stage load still calls
  // back, so each load gets its own counter. Stage 2 again lacks its icon atlas, which combines
  // the replacement with a failure.
  config_->LoadStageAtlas(2, [&] { ++first; });
  config_->LoadStageAtlas(1, [&] { ++second; });
  ASSERT_TRUE(host_.StepUntil([&] { return first > 0 && second > 0; }, 10));
  host_.Step(2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_NE(config_->GetStageImg("Stage1_Tile"), nullptr);
  EXPECT_EQ(config_->GetStageImg("Stage2_Tile"), nullptr);
  // The atlas of stage 2 belongs to the replaced load, so it must be released and not registered
  // over stage 1.
  EXPECT_EQ(AssetStore::ReferenceCount("Atlas_Stage_002"), 0) << "the superseded atlas is given back";
}

TEST_F(ConfigAssetLoadTest, CurrencyIconsComeFromTheCommonAtlasWhateverTheMode) {
  WriteAtlas("Atlas_Common", {"Icon_Currency_01", "Icon_Currency_07"});
  List({{"common", "Atlas_Common"}});
  config_->ReLoad(false);
  ASSERT_TRUE(host_.StepUntil([&] { return config_->IsLoadComplete(); }, 10));
  EXPECT_EQ(config_->GetCurrencyImg(1, false), nullptr) << "no tables loaded";

  Tables tables;
  auto currency = std::make_shared<Currency>();
  std::vector<TableError> errors;
  ASSERT_TRUE(ReadTableText(R"({"columns": ["index", "currency_name", "currency_desc", "currency_image"],
    "rows": [[1, "n1", "d1", "Icon_Currency_01"], [7, "n7", "d7", "Icon_Currency_07"], [8, "n8", "d8", "Icon_Nowhere"]]})",
                            *currency, errors));
  // The type index is the key under which GetTable<Currency> looks the table up, so it has to be
  // that of the same class.
  tables.AddTable(std::type_index(typeid(Currency)), currency);
  tables.Load();
  ASSERT_FALSE(tables.HasErrors());
  // GetCurrencyImg reads the tables through this instance. It is set after Load has run and the
  // errors have been checked, so the lookups below see a finished table.
  Tables::s_Instance = &tables;
  auto money = config_->GetCurrencyImg(1, false);
  ASSERT_NE(money, nullptr);
  EXPECT_EQ(money->name(), "Icon_Currency_01");
  EXPECT_EQ(config_->GetCurrencyImg(1, true), money);
  EXPECT_EQ(config_->GetCurrencyImg(7, true), config_->GetCurrencyImg(7, false));
  // The comparison above would also hold for two nulls, so one side is checked on its own.
  EXPECT_NE(config_->GetCurrencyImg(7, true), nullptr);
  EXPECT_EQ(config_->GetCurrencyImg(8, false), nullptr) << "a row whose sprite the atlas lacks";
  EXPECT_EQ(config_->GetCurrencyImg(2, false), nullptr) << "no such row";
  // `tables` is a local that is about to be destroyed, and TearDown does not touch this pointer,
  // so it is cleared here.
  Tables::s_Instance.Reset();
}

}  // namespace
}  // namespace Kestrune
