// The seasonal level-up show from its shipped template on a frame clock of 1/60 s over a 1000 x 600 screen and an
// orthographic camera of size 5: the spotlight's closing on a world target, the label's old and new value, the
// second target's turn, and a target that cannot be spotlit passed over.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"
#include "seasonal/screens/SeasonalCriticMask.h"
#include "tests/ui/UiComponentFixture.h"

namespace Kestrune {
namespace {

using engine::GameObject;
using engine::RectTransform;

class SeasonalCriticMaskShow : public uitest::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder((std::filesystem::path(KR_SOURCE_DIR) / "data").string());
    engine::Screen::SetResolution(1000, 600);
    GameObject* eye = GameObject::Create("Camera");
    eye->transform()->SetPosition({0, 0, -10});
    camera = eye->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5);
    ui = GameObject::CreateWith<RectTransform>("UI");
    ui->AddComponent<engine::Canvas>();
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
    Frames(1);
  }
  void TearDown() override {
    engine::Log::Unsubscribe(logId);
    engine::AssetStore::SetDataFolder(oldFolder_);
    UiWorld::TearDown();
  }
  // A facility-like world target: a 2 x 1 box at `x`, with its camera point and label anchor.
  engine::Transform* Box(float x) {
    GameObject* go = GameObject::Create("Facility");
    go->transform()->SetPosition({x, 0, 0});
    go->AddComponent<engine::BoxCollider2D>()->SetSize({2, 1});
    return go->transform();
  }
  SeasonalCriticMask* Mask() {
    auto op = engine::AssetStore::InstantiateAsync(SeasonalCriticMask::kAssetKey, ui->transform());
    EXPECT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 10));
    EXPECT_NE(op.Result(), nullptr) << op.error();
    SeasonalCriticMask* mask = op.Result() ? op.Result()->GetComponent<SeasonalCriticMask>() : nullptr;
    if (mask) {
      mask->cam = camera;
      mask->zoomEaseType = engine::Ease::Linear;
      mask->SetZoomStat(3, 1.5f, 0.4f);
    }
    return mask;
  }
  bool LabelShown(SeasonalCriticMask* mask) { return mask->itemUpgrade->gameObject()->activeSelf(); }
  std::string LabelText(SeasonalCriticMask* mask) { return mask->itemUpgrade->valueText->text(); }
  // The hole's width in viewport units.
  float HoleWidth(SeasonalCriticMask* mask) { return mask->maskTrans->anchorMax().x - mask->maskTrans->anchorMin().x; }

  engine::Camera* camera = nullptr;
  GameObject* ui = nullptr;
  std::string oldFolder_;
  int logId = 0;
  std::vector<std::string> warnings;
};

TEST_F(SeasonalCriticMaskShow, OneWorldTargetSpotlightsClosesInShowsItsValuesAndGoes) {
  engine::Transform* facility = Box(0);
  SeasonalCriticMask* mask = Mask();
  ASSERT_NE(mask, nullptr);
  engine::Ref<GameObject> object(mask->gameObject());
  int done = 0;
  mask->InitManagerUpgrade([&] { ++done; }, facility, facility, facility, "x2", "x3", true);
  // The camera is 10 units high over 600 pixels: the 2 x 1 box is 0.12 of the width, 0.1 of the height.
  Seconds(0.45);
  EXPECT_FALSE(mask->maskTrans->gameObject()->activeSelf()) << "the first half second is a wait";
  EXPECT_FALSE(LabelShown(mask));
  Seconds(0.1);
  EXPECT_TRUE(mask->maskTrans->gameObject()->activeSelf());
  EXPECT_NEAR(HoleWidth(mask), 0.12f * 3, 0.05f) << "it starts three times the box";
  Seconds(0.5);
  EXPECT_FALSE(LabelShown(mask)) << "the label waits for the spotlight";
  Seconds(0.1);
  EXPECT_NEAR(HoleWidth(mask), 0.12f * 1.5f, 1e-3);
  EXPECT_NEAR(mask->maskTrans->anchorMin().x + mask->maskTrans->anchorMax().x, 1.0f, 1e-3) << "centred on the box";
  ASSERT_TRUE(LabelShown(mask));
  EXPECT_EQ(LabelText(mask), "x2");
  Seconds(0.8);
  EXPECT_EQ(LabelText(mask), "x3") << "its show switches the value";
  // Gone at 2.6 s plus the extra wait, then reported.
  Seconds(0.8);
  EXPECT_NE(object.Get(), nullptr);
  EXPECT_EQ(done, 0);
  Seconds(0.4);
  Frames(2);
  EXPECT_EQ(object.Get(), nullptr);
  EXPECT_EQ(done, 1);
}

TEST_F(SeasonalCriticMaskShow, TheSecondTargetFollowsAt2Point6SecondsAndATargetWithoutABoxIsPassedOver) {
  engine::Transform* first = Box(-2);
  engine::Transform* second = Box(2);
  engine::Transform* bare = GameObject::Create("Bare")->transform();
  SeasonalCriticMask* mask = Mask();
  ASSERT_NE(mask, nullptr);
  engine::Ref<GameObject> object(mask->gameObject());
  int done = 0;
  mask->InitManagerUpgrade([&] { ++done; }, {first, bare, second}, {first, bare, second}, {first, bare, second},
                           {"1 sec", "x1", "5 sec"}, {"0.8 sec", "x2", "4 sec"}, {false, true, false});
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Bare"), std::string::npos) << warnings[0];
  Seconds(1.15);
  EXPECT_LT(mask->maskTrans->anchorMax().x, 0.5f) << "over the left target";
  EXPECT_EQ(LabelText(mask), "1 sec");
  // The bare target's turn keeps the spotlight where it was and only re-labels.
  Seconds(2.1);
  EXPECT_LT(mask->maskTrans->anchorMax().x, 0.5f);
  EXPECT_EQ(LabelText(mask), "x1");
  Seconds(2.1);
  EXPECT_GT(mask->maskTrans->anchorMin().x, 0.5f) << "over the right target";
  EXPECT_EQ(LabelText(mask), "5 sec");
  Seconds(1.5 + 0.4);
  Frames(2);
  EXPECT_EQ(object.Get(), nullptr);
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace Kestrune
