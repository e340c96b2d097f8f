// The reward icon on the shipped configuration: where its sprite comes from (the icon atlases in order, then
// "common", then none with one warning), and its flight: at the middle at once when the first leg takes no time,
// a 0.7 s wait there, 1.5 s to the end, the end and the sound on arrival, released a second later.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/sound/Materials.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/Sprite.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Image.h"
#include "ui/RewardIcon.h"

namespace Kestrune {
namespace {

// Exists to give the loading coroutine an object to run on; the fixture polls done while it steps
// the host.
class RewardIconAssets : public engine::Behaviour {
  ENGINE_TYPE(RewardIconAssets, engine::Behaviour)
 public:
  bool done = false;
  // The order matters: each Create is awaited before the next step, and Config::Instance() is used
  // after its Create has finished. ReLoad goes on over several frames, so the loop yields one
  // frame at a time until it reports completion.
  engine::Routine Run() {
    co_await Materials::Create();
    co_await Config::Create();
    Config::Instance()->ReLoad(false);
    while (!Config::Instance()->IsLoadComplete()) co_await engine::WaitNextFrame();
    done = true;
  }
};

class RewardIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/data");
    auto* driver = engine::GameObject::Create("driver")->AddComponent<RewardIconAssets>();
    driver->StartCoroutine(driver->Run());
    ASSERT_TRUE(host.StepUntil([&] { return driver->done; }, 60));
    // Subscribed after loading, so that warnings from the load itself do not end up in lines,
    // which a test expects to be empty.
    warnings = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t == engine::LogType::Warning) lines.push_back(m);
    });
  }
  void TearDown() override {
    // The callback holds this and has to go before the fixture does. The two singletons are then
    // reset, so that the next test loads its own.
    engine::Log::Unsubscribe(warnings);
    Config::s_Instance.Reset();
    Materials::s_Instance.Reset();
  }
  RewardIcon* Load() {
    auto op = engine::AssetStore::InstantiateAsync(RewardIcon::TemplateKey);
    EXPECT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 10));
    return op.Result() ? op.Result()->GetComponent<RewardIcon>() : nullptr;
  }

  engine::HeadlessHost host;
  int warnings = 0;
  std::vector<std::string> lines;
};

TEST_F(RewardIconTest, TheSpriteComesFromTheFirstAtlasThatHasItThenCommonThenNone) {
  Config& config = *Config::Instance();
  auto hud = RewardIcon::FindIconSprite("HUD_Btn_Shop");
  ASSERT_NE(hud, nullptr);
  // Compares pointers, so it has to be the very sprite of that atlas and not one that looks the
  // same.
  EXPECT_EQ(hud, config.GetAtlasImg("hud", "HUD_Btn_Shop"));
  auto common = RewardIcon::FindIconSprite("Icon_Currency_01");
  ASSERT_NE(common, nullptr);
  EXPECT_EQ(common, config.GetAtlasImg("common", "Icon_Currency_01"));
  // Falling back to "common" is a normal result and logs nothing; a name found nowhere gives null
  // and a single warning naming it.
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(RewardIcon::FindIconSprite("No_Such_Icon"), nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("No_Such_Icon"), std::string::npos);
}

TEST_F(RewardIconTest, TheIconJumpsToTheMiddleWaitsFliesOnAndReleasesItselfASecondAfterArriving) {
  RewardIcon* icon = Load();
  ASSERT_TRUE(icon && icon->commonIcon && icon->classSkillRoot && icon->hitEffect);
  // Turns false once the object is destroyed. The last checks use it because the plain icon
  // pointer must not be followed after the release.
  engine::Ref<engine::GameObject> object(icon->gameObject());
  int ends = 0;
  icon->SetPlayIcon({100, 100, 0}, {540, 960, 0}, {900, 1800, 0}, "HUD_Btn_Shop", RewardIcon::RewardIconType::Common,
                    [&] { ++ends; }, "HudIcon", 0, "Show", 0);
  EXPECT_EQ(icon->icon.Get(), icon->commonIcon.Get());
  EXPECT_FALSE(icon->classSkillRoot->activeSelf());
  EXPECT_NE(icon->icon->sprite(), nullptr);
  host.Step(1);
  EXPECT_TRUE(icon->icon->gameObject()->activeSelf());
  EXPECT_NEAR(icon->transform()->position().x, 540, 1) << "no first leg: at the middle at once";
  host.StepSeconds(0.6);
  EXPECT_NEAR(icon->transform()->position().y, 960, 1) << "waits there 0.7 s";
  // The limit of 300 frames, 5 s, ends the loop if the end action does not come. About 0.62 s of
  // the 0.7 s wait has passed, so some 5 frames remain, plus 90 for the 1.5 s leg.
  int frames = 0;
  while (ends == 0 && frames < 300) host.Step(1), ++frames;
  EXPECT_NEAR(frames, 96, 3) << "1.5 s leg after the rest of the wait";
  EXPECT_NEAR(icon->transform()->position().y, 1800, 1);
  EXPECT_TRUE(icon->hitEffect->activeSelf());
  // The checks at 0.8 s and 1.3 s after arrival bracket the release at one second.
  host.StepSeconds(0.8);
  EXPECT_TRUE(object) << "still there just before the second";
  host.StepSeconds(0.5);
  EXPECT_FALSE(object) << "released a second after arriving";
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace Kestrune
