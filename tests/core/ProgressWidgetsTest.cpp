/*
 * Checks a slider-driven gauge, a two-colour "current/goal" text and a plain struct of camera
 * bounds. The fixture publishes a Config with colour keys and one loaded atlas through the static
 * Config::s_Instance, which the widgets read from when they choose colours and sprites. Gauge
 * tests change the slider and look at the fill image, since the gauge reacts to the slider rather
 * than being called. Counter tests call SetValue and compare the markup string written to the
 * sibling Text. Stepping the host is what lets asynchronous loads finish, so loading helpers step
 * it until their operation reports completion.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "UIBaseFixtures.h"
#include "core/config/Config.h"
#include "core/util/CameraBoundData.h"
#include "core/util/CommonProgress.h"
#include "core/util/ProgressText.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/BigInteger.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/Sprite.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Kestrune {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Text;

Config::ColorDefine Define(std::string key, Color color) {
  Config::ColorDefine d;
  d.key_string = std::move(key);
  d.color = color;
  return d;
}

// Collects error messages for as long as it lives. The subscribed lambda captures this, so the
// object has to stay where it was constructed, and the destructor must unsubscribe before the
// lines vector goes away. Messages of other log types are dropped.
struct ErrorLog {
  std::vector<std::string> lines;
  int id;
  ErrorLog() {
    id = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t == engine::LogType::Error) lines.push_back(m);
    });
  }
  ~ErrorLog() { engine::Log::Unsubscribe(id); }
};

// The configuration the widgets read: colours, and the gauge atlas loaded under the name "gauge".
class ProgressWidgetsTest : public ::testing::Test {
 protected:
  // The data folder is switched first because the atlas asset is looked up below it. ReLoad
  // reports completion through a callback that writes to a local variable, so the host is stepped
  // here until that has happened; tests then start with the gauge atlas available.
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder(uifixtures::FixtureFolder());
    config._textColorDefines = {Define("TextColor_Red", Color(1, 0, 0, 1)), Define("TextColor_White", Color(1, 1, 1, 1)),
                                Define("TextColor_Green", Color(0, 0.5f, 0, 0.25f))};
    config._imageColorDefines = {Define("BgColor_Grey", Color(0.5f, 0.5f, 0.5f, 1)),
                                 Define("BgColor_Gold", Color(1, 0.8f, 0, 1))};
    Config::AtlasInfo gauge;
    gauge.name = "gauge";
    gauge.assetKey = "Fixtures/Atlas_ProgressGauge";
    config.AtlasInfoList = {gauge};
    config.Load();
    Config::s_Instance = &config;
    bool loaded = false;
    config.ReLoad(false, [&] { loaded = true; });
    EXPECT_TRUE(host.StepUntil([&] { return loaded; }, 10));
  }
  // The static instance points at a member of this fixture, so it is cleared before that member is
  // destroyed. The data folder is global too and goes back to its earlier value for the tests that
  // follow.
  void TearDown() override {
    Config::s_Instance.Reset();
    engine::AssetStore::SetDataFolder(oldFolder_);
  }

  // Steps the host until the instantiation is done and returns its result, which is null on
  // failure. A function that returns a value can't use the fatal ASSERT macros, so callers check
  // the pointer themselves before using it.
  GameObject* Instantiate(const std::string& key) {
    auto op = engine::AssetStore::InstantiateAsync(key);
    EXPECT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 5)) << key;
    EXPECT_NE(op.Result(), nullptr) << key << ": " << op.error();
    return op.Result();
  }
  // Builds a counter whose current value is red and whose goal is white. The full colour key and
  // FullColorPossible are left at their defaults, so a test that needs the full colour sets both.
  ProgressText* Counter() {
    GameObject* go = GameObject::CreateWith<engine::RectTransform>("Count");
    go->AddComponent<Text>();
    auto* counter = go->AddComponent<ProgressText>();
    counter->frontTextColorKey = "TextColor_Red";
    counter->backTextColorKey = "TextColor_White";
    return counter;
  }

  // Declared before config, so it is constructed first and destroyed after it.
  engine::HeadlessHost host;
  Config config;
  std::string oldFolder_;
};

// The prefab's slider has its maximum at 10. The gauge compares the value with that maximum
// whenever either changes and swaps sprite and colour together.
TEST_F(ProgressWidgetsTest, GaugeLooksFullFromItsMaximumOn) {
  GameObject* root = Instantiate("UI/Fixtures/ProgressGauge");
  ASSERT_NE(root, nullptr);
  auto* progress = root->GetComponent<CommonProgress>();
  ASSERT_NE(progress, nullptr);
  engine::Slider* slider = progress->GetProgress();
  ASSERT_NE(slider, nullptr);
  auto* fill = root->transform()->Find("Gauge/Fill")->gameObject()->GetComponent<engine::Image>();
  ASSERT_NE(progress->baseFillSpr, nullptr);
  ASSERT_NE(progress->maxFillSpr, nullptr);
  EXPECT_EQ(progress->baseFillSpr->name(), "Gauge_Base");
  EXPECT_EQ(progress->maxFillSpr->name(), "Gauge_Full");

  // Applied once when created: empty.
  EXPECT_EQ(fill->sprite(), progress->baseFillSpr.get());
  EXPECT_EQ(fill->color(), Color(0.5f, 0.5f, 0.5f, 1));

  slider->SetValue(10);
  EXPECT_EQ(fill->sprite(), progress->maxFillSpr.get()) << "at the maximum";
  EXPECT_EQ(fill->color(), Color(1, 0.8f, 0, 1));
  slider->SetValue(9);
  EXPECT_EQ(fill->sprite(), progress->baseFillSpr.get()) << "one step below";
  EXPECT_EQ(fill->color(), Color(0.5f, 0.5f, 0.5f, 1));
  // A maximum that clamps the value shown changes it as well.
  slider->SetMaxValue(8);
  EXPECT_EQ(fill->sprite(), progress->maxFillSpr.get());
  // Raising the maximum leaves the value at 8, so 8 of 12 is below full and the base sprite
  // returns.
  slider->SetMaxValue(12);
  EXPECT_EQ(fill->sprite(), progress->baseFillSpr.get());

  // The pointer is read while the component still exists. The value 12 then equals the current
  // maximum, so a gauge that was still subscribed would switch to the full sprite; an unchanged
  // sprite shows that destruction ended the subscription.
  engine::Sprite* base = progress->baseFillSpr.get();
  engine::DestroyImmediate(progress);
  slider->SetValue(12);
  EXPECT_EQ(fill->sprite(), base) << "destroyed, the gauge no longer listens";
}

// The component's default atlas name is not in the fixture's atlas list, so neither sprite
// resolves. Sprite and colour are handled independently: the image keeps what it had, while the
// colour still changes with the value.
TEST_F(ProgressWidgetsTest, GaugeOfAnUnlistedAtlasKeepsItsTemplateSprite) {
  // Created inactive so the fields are set before it wakes, as a template does.
  GameObject* root = GameObject::CreateWith<engine::RectTransform>("Gauge");
  root->SetActive(false);
  GameObject* fillGo = GameObject::CreateWith<engine::RectTransform>("Fill", root->transform());
  auto* fill = fillGo->AddComponent<engine::Image>();
  auto* slider = root->AddComponent<engine::Slider>();
  auto* progress = root->AddComponent<CommonProgress>();
  progress->Progress = slider;
  progress->FillImg = fill;
  EXPECT_EQ(progress->Atlas, "Atlas_UI_Common");
  EXPECT_EQ(progress->BaseColor, "BgColor_RealWhite");
  // The image is handed a raw pointer, so this shared_ptr keeps the sprite alive until the test
  // ends.
  auto own = std::make_shared<engine::Sprite>();
  fill->SetSprite(own.get());
  progress->MaxColor = "BgColor_Gold";
  // Activation wakes the component, which then reads the fields set above. Setting them afterwards
  // would be too late for the first application.
  root->SetActive(true);

  EXPECT_EQ(progress->baseFillSpr, nullptr);
  EXPECT_EQ(progress->maxFillSpr, nullptr);
  EXPECT_EQ(fill->sprite(), own.get());
  EXPECT_EQ(fill->color(), Color::White()) << "an undefined colour key is white";
  slider->SetValue(1);
  EXPECT_EQ(fill->sprite(), own.get()) << "still the template's sprite";
  EXPECT_EQ(fill->color(), Color(1, 0.8f, 0, 1)) << "the colour still follows";
}

TEST_F(ProgressWidgetsTest, CountIsWrittenInTwoColourSpans) {
  ProgressText* counter = Counter();
  Text* text = counter->GetText();
  ASSERT_NE(text, nullptr);

  counter->SetValue(3, 10);
  EXPECT_EQ(text->text(), "<color=#FF0000>3</color><color=#FFFFFF>/10</color>");
  ASSERT_EQ(text->Spans().size(), 2u);
  EXPECT_EQ(text->Spans()[0], (Text::Span{"3", Color(1, 0, 0, 1)}));
  EXPECT_EQ(text->Spans()[1], (Text::Span{"/10", Color(1, 1, 1, 1)})) << "the separator takes the goal's colour";

  // Large numbers are shortened: 1500 / 1000 gives 1.5k and 2500000 / 1000000 gives 2.5m. The
  // separator is passed in and lands inside the second span, spaces included.
  counter->SetValue(engine::BigInteger(1500), engine::BigInteger(2500000), false, " of ", "");
  EXPECT_EQ(text->text(), "<color=#FF0000>1.5k</color><color=#FFFFFF> of 2.5m</color>");
  counter->SetValue(std::string("a"), std::string("b"), false, "", "");
  EXPECT_EQ(text->text(), "<color=#FF0000>a</color><color=#FFFFFF>b</color>");

  // The front colour key changes later writes only.
  counter->SetFrontColorKey("TextColor_White");
  EXPECT_EQ(text->text(), "<color=#FF0000>a</color><color=#FFFFFF>b</color>");
  // Writes 0 of 1 with the default separator, which makes it the first write to pick up the new
  // front key.
  counter->Test();
  EXPECT_EQ(text->text(), "<color=#FFFFFF>0</color><color=#FFFFFF>/1</color>");

  // An undefined colour key is white.
  counter->backTextColorKey = "TextColor_Nope";
  counter->SetValue(1, 2);
  EXPECT_EQ(text->text(), "<color=#FFFFFF>1</color><color=#FFFFFF>/2</color>");
}

// Being full is the caller's decision, passed as a flag; the component does not work it out from
// the two values.
TEST_F(ProgressWidgetsTest, FullColourAndMaximumText) {
  ProgressText* counter = Counter();
  Text* text = counter->GetText();

  // The full colour needs both the call's flag and the component's permission; alpha is dropped.
  counter->fullTextColorKey = "TextColor_Green";
  counter->SetValue(10, 10, true, "/", "");
  EXPECT_EQ(text->text(), "<color=#FF0000>10</color><color=#FFFFFF>/10</color>");
  counter->FullColorPossible = true;
  counter->SetValue(10, 10, true, "/", "");
  // Green is 0.5, and 0.5 * 255 = 127.5 rounds to 128, which is 80 in hex. The alpha of 0.25
  // leaves no trace in the six digits.
  EXPECT_EQ(text->text(), "<color=#008000>10</color><color=#008000>/10</color>");
  counter->SetValue(9, 10, false, "/", "");
  EXPECT_EQ(text->text(), "<color=#FF0000>9</color><color=#FFFFFF>/10</color>");

  // A maximum text replaces everything, in the full colour (white without a key).
  counter->SetValue(10, 10, false, "/", "MAX");
  EXPECT_EQ(text->text(), "<color=#008000>MAX</color>");
  counter->fullTextColorKey.clear();
  counter->SetValue(std::string("1"), std::string("2"), true, "/", "Done");
  EXPECT_EQ(text->text(), "<color=#FFFFFF>Done</color>");
  ASSERT_EQ(text->Spans().size(), 1u);
  EXPECT_EQ(text->Spans()[0].text, "Done");
}

// A missing Text is logged and the call returns without writing. The Text is looked up again on a
// later call, so adding it afterwards is enough to make the counter work.
TEST_F(ProgressWidgetsTest, CountWithoutATextIsReportedAndWritesNothing) {
  GameObject* go = GameObject::CreateWith<engine::RectTransform>("Bare");
  auto* counter = go->AddComponent<ProgressText>();
  ErrorLog log;
  counter->SetValue(1, 2);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"ProgressText::SetValue  text is null"}));
  EXPECT_EQ(counter->GetText(), nullptr);

  // Found on first use once it is there.
  auto* text = go->AddComponent<Text>();
  counter->SetValue(1, 2);
  EXPECT_EQ(counter->GetText(), text);
  // No colour keys were set on this counter, so both spans fall back to white.
  EXPECT_EQ(text->text(), "<color=#FFFFFF>1</color><color=#FFFFFF>/2</color>");
  EXPECT_EQ(log.lines.size(), 1u);
}

// Channels are clamped to 0..1, scaled by 255 and rounded. For example 0.25 gives 63.75, so 64 or
// 40 in hex; 0.1 gives 25.5, so 26 or 1A; 0.999 gives 254.7, so FF. The values 2 and -1 clamp to
// FF and 00.
TEST(ProgressText, HexColoursRoundAndClampEachChannel) {
  EXPECT_EQ(ProgressText::ToHexRGB(Color(0, 0, 0, 0)), "000000");
  EXPECT_EQ(ProgressText::ToHexRGB(Color(1, 1, 1, 0.2f)), "FFFFFF");
  EXPECT_EQ(ProgressText::ToHexRGB(Color(0.5f, 0.25f, 0.1f, 1)), "80401A");
  EXPECT_EQ(ProgressText::ToHexRGB(Color(2, -1, 0.999f, 1)), "FF00FF");
}

TEST(CameraBoundData, DefaultsAndFieldNames) {
  const CameraBoundData bound;
  EXPECT_FLOAT_EQ(bound.camOrthographicSize, 5);
  EXPECT_FLOAT_EQ(bound.camMaxOrthographicSize, 5);
  EXPECT_FLOAT_EQ(bound.cameraMinXPadding, -5);
  EXPECT_FLOAT_EQ(bound.cameraMaxXPadding, 5);
  EXPECT_FLOAT_EQ(bound.cameraMinYPadding, -10);
  EXPECT_FLOAT_EQ(bound.cameraMaxYPadding, 10);
  const auto& fields = engine::detail::StructFieldTable<CameraBoundData>::Get().fields;
  // Six entries together with the six distinct names below mean the table holds exactly these
  // fields, so adding or renaming one in the struct has to be matched here.
  EXPECT_EQ(fields.size(), 6u);
  for (const char* name : {"camOrthographicSize", "camMaxOrthographicSize", "cameraMinXPadding", "cameraMaxXPadding",
                           "cameraMinYPadding", "cameraMaxYPadding"})
    EXPECT_TRUE(fields.count(name)) << name;
}

}  // namespace
}  // namespace Kestrune
