// The spotlight mask over the shipped HUD's settings button, and the HUD button's press scale, played on the
// shipped data with the offscreen renderer. With KR_SCREENSHOT_DIR set, the test leaves its pictures of the
// zoom there.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "ui/CriticMask.h"
#include "ui/HUDTotal.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;

// Two opposite corners of a button on the screen: (x0, y0) is the lower left and (x1, y1) the
// upper right, with y counted upwards.
struct ScreenBox {
  float x0, y0, x1, y1;
  engine::Vector2 centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
};

// The cast is unchecked, so `t` must really be a RectTransform. Corners 0 and 2 lie diagonally
// opposite, which is enough for an upright box.
ScreenBox BoxOf(engine::Transform* t) {
  engine::Vector3 c[4];
  static_cast<engine::RectTransform*>(t)->GetWorldCorners(c);
  return {c[0].x, c[0].y, c[2].x, c[2].y};
}

// Takes y from the bottom, as the boxes do, while the pixel rows start at the top, hence the flip.
// At 100 by 50, (2, 49) lands in row 0 at byte 6. An index past the buffer gives black.
std::array<int, 3> PixelAt(const engine::RenderSystem& r, int x, int y) {
  std::vector<uint8_t> rgb;
  EXPECT_TRUE(r.ReadPixels(rgb));
  size_t i = (static_cast<size_t>(r.height() - 1 - y) * static_cast<size_t>(r.width()) + static_cast<size_t>(x)) * 3;
  if (i + 2 >= rgb.size()) return {};
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// Runs from 0 to 765, so a limit of 3 * 40 means an average below 40 per channel.
int Brightness(std::array<int, 3> p) { return p[0] + p[1] + p[2]; }

class SpotlightPlay : public ::testing::Test {
 protected:
  void SetUp() override { settings.player = folder.path() / "player"; }
  // Null when the boot fails, the popups are not ready within 1200 frames, or there is no HUD, so
  // callers assert on the result before using it.
  HUDTotal* Boot(GameBoot& game) {
    if (!game.Boot()) return nullptr;
    GameRoot& root = *game.root();
    if (!game.host.StepUntil([&] { return root.InGameSystem().InitPopupDone; }, 1200)) return nullptr;
    game.host.Step(40);
    return root.UISystem().GetUI<HUDTotal>();
  }
  boottest::TempFolder folder{"kr_spotlight_play"};
  BootSettings settings;
};

TEST_F(SpotlightPlay, TheMaskLetsOneClickThroughToTheSettingsButton) {
  GameBoot game(settings);
  std::string error;
  engine::RenderSystem* renderer = engine::RenderSystem::Attach({}, &error);
  ASSERT_NE(renderer, nullptr) << error;
  HUDTotal* hud = Boot(game);
  ASSERT_NE(hud, nullptr);
  GameRoot& root = *game.root();
  engine::Transform* option = hud->transform()->Find("Top/Option");
  ASSERT_NE(option, nullptr);
  auto* button = option->gameObject()->GetComponent<engine::Button>();
  int clicks = 0;
  button->onClick().AddListener([&] { ++clicks; });
  const ScreenBox box = BoxOf(option);
  // Taken before the mask exists, as the reference for the pixel seen through the hole later.
  const auto buttonPixel = PixelAt(*renderer, static_cast<int>(box.centre().x), static_cast<int>(box.centre().y));

  auto op = engine::AssetStore::InstantiateAsync(CriticMask::kAssetKey, root.MainUITrans.Get());
  ASSERT_TRUE(game.host.StepUntil([&] { return op.IsDone(); }, 30));
  ASSERT_NE(op.Result(), nullptr) << op.error();
  CriticMask* mask = op.Result()->GetComponent<CriticMask>();
  // Outlives the mask: once the object is destroyed this reference tests false, where the raw
  // `mask` pointer would dangle.
  engine::Ref<engine::GameObject> maskObject(mask->gameObject());
  int after = 0;
  mask->Init(option->gameObject(), {}, 1.5f, 0);
  mask->actionOnClick.AddListener([&] { ++after; });

  // Inside the hole during the zoom: nothing.
  game.host.Step(10);
  engine::Input::InjectClick(box.centre());
  game.host.Step(2);
  EXPECT_EQ(clicks, 0);
  const char* shots = std::getenv("KR_SCREENSHOT_DIR");
  const std::filesystem::path dir = shots ? std::filesystem::path(shots) : folder.path();
  EXPECT_TRUE(renderer->SaveScreenshot(dir / "spotlight-zooming.png", &error)) << error;

  // Runs the zoom to its end; the click made 10 frames in came too early to count.
  game.host.StepSeconds(0.6);
  ASSERT_TRUE(mask->isClickable);
  // The hole frames the button at one and a half times its size, in screen units.
  const engine::RectTransform* hole = mask->maskTrans.Get();
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  // Half of 1.5 is 0.75 of the button's size on each side of its centre. A button from 450 to 550
  // gives a hole from 425 to 575, so anchors 0.425 and 0.575 on a screen 1000 wide.
  const float hx = (box.x1 - box.x0) * 0.75f, hy = (box.y1 - box.y0) * 0.75f;
  EXPECT_NEAR(hole->anchorMin().x, (box.centre().x - hx) / w, 1e-3);
  EXPECT_NEAR(hole->anchorMax().x, (box.centre().x + hx) / w, 1e-3);
  EXPECT_NEAR(hole->anchorMin().y, (box.centre().y - hy) / h, 1e-3);
  EXPECT_NEAR(hole->anchorMax().y, (box.centre().y + hy) / h, 1e-3);
  game.host.Step(1);
  // Inside the hole the button shows as it was; outside the screen is dark.
  EXPECT_EQ(PixelAt(*renderer, static_cast<int>(box.centre().x), static_cast<int>(box.centre().y)), buttonPixel);
  // Half a button width left of the hole's edge and 300 lower: 375 for the button from 450 to 550.
  const auto outside = PixelAt(*renderer, static_cast<int>(box.x0 - hx), static_cast<int>(box.centre().y) - 300);
  EXPECT_LT(Brightness(outside), 3 * 40) << "dark outside the hole";
  EXPECT_TRUE(renderer->SaveScreenshot(dir / "spotlight-clickable.png", &error)) << error;

  // A miss must not use up the mask either, since the click after it still has to reach the
  // button.
  engine::Input::InjectClick({box.x0 - hx - 100, box.centre().y});
  game.host.Step(2);
  EXPECT_EQ(clicks, 0) << "outside the hole";
  engine::Input::InjectClick(box.centre());
  game.host.Step(2);
  EXPECT_EQ(clicks, 1) << "one click forwarded to the button";
  EXPECT_EQ(after, 1);
  game.host.Step(1);
  EXPECT_FALSE(maskObject) << "released";
  engine::RenderSystem::Detach();
}

TEST_F(SpotlightPlay, APressedHudButtonShrinksToNinetyPercentInATenthAtTimeScaleZero) {
  GameBoot game(settings);
  HUDTotal* hud = Boot(game);
  ASSERT_NE(hud, nullptr);
  engine::Transform* option = hud->transform()->Find("Top/Option");
  ASSERT_NE(option, nullptr);
  // The scale is compared with this starting value, so the layout need not start at 1.
  const engine::Vector3 start = option->localScale();
  // With game time stopped, the shrink can finish only if it runs on unscaled time.
  engine::Time::SetTimeScale(0);
  engine::Input::InjectPointerDown(BoxOf(option).centre());
  game.host.Step(7);  // 0.1 s and the frame of the press
  EXPECT_NEAR(option->localScale().x, start.x * 0.9f, 1e-3);
  EXPECT_NEAR(option->localScale().y, start.y * 0.9f, 1e-3);
  // The box is read again because the button is now smaller; the release must still land on it.
  engine::Input::InjectPointerUp(BoxOf(option).centre());
  game.host.Step(7);
  EXPECT_NEAR(option->localScale().x, start.x, 1e-3);
  // The time scale is static state and would otherwise carry over into later tests in the same
  // process.
  engine::Time::SetTimeScale(1);
}

}  // namespace
}  // namespace Kestrune
