// A tap on the world shows the click effect under the finger, with the shipped data: it pops, fades, goes back
// to its pool once, and the next tap plays the same instance again from its start values. With KR_SCREENSHOT_DIR
// set, the drawn test leaves its picture of the popped ring there.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/effects/ClickEffect.h"
#include "core/effects/EffectSystem.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "savedata/SaveBuffer.h"
#include "ui/TweenScriptComponent.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;

ClickEffect* ActiveClickEffect() {
  for (engine::GameObject* go : engine::Engine::Current()->AllGameObjects())
    if (auto* e = go->GetComponent<ClickEffect>(); e && go->activeInHierarchy()) return e;
  return nullptr;
}

bool SaveVerifies(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return static_cast<bool>(Data::ReadUserData(bytes));
}

TEST(ClickEffectPlay, TwoTapsPopAndFadeTheSamePooledEffect) {
  boottest::TempFolder folder("kr_click_effect_play");
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  GameRoot& root = *game.root();
  // Into the main mode, and past the pooled-effect clear that follows its scene load by half a second.
  ASSERT_TRUE(game.host.StepUntil([&] { return root.InGameSystem().InitPopupDone; }, 1200));
  game.host.Step(40);

  ClickEffect* first = nullptr;
  for (int tap = 0; tap < 2; ++tap) {
    SCOPED_TRACE(tap);
    engine::Input::InjectClick({540, 960});
    ClickEffect* effect = nullptr;
    ASSERT_TRUE(game.host.StepUntil([&] { return (effect = ActiveClickEffect()) != nullptr; }, 30));
    if (tap == 0) first = effect;
    else EXPECT_EQ(effect, first) << "the second tap reuses the pooled instance";
    int returns = 0;
    effect->actionOnReturn = [&] { ++returns; };

    engine::Transform* ring = effect->transform()->Find("Ring");
    ASSERT_NE(ring, nullptr);
    auto* image = ring->gameObject()->GetComponent<engine::Image>();
    auto* script = ring->gameObject()->GetComponent<TweenScriptComponent>();
    ASSERT_TRUE(image && script);
    // The frame of the play: the start values, captured when the instance was made.
    EXPECT_NEAR(ring->localScale().x, 0.5f, 1e-4);
    EXPECT_NEAR(image->color().a, 0.8f, 1e-2);
    EXPECT_TRUE(script->isPlaying());

    game.host.Step(6);  // 0.1 s: the pop is done
    EXPECT_NEAR(ring->localScale().x, 1.2f, 1e-2);
    EXPECT_NEAR(image->color().a, 0.8f, 1e-2);
    game.host.Step(6);  // halfway through the fade
    EXPECT_NEAR(image->color().a, 0.4f, 2e-2);
    game.host.Step(7);
    EXPECT_NEAR(image->color().a, 0.0f, 1e-4);
    EXPECT_FALSE(script->isPlaying()) << "the steps last 0.3 s";
    EXPECT_TRUE(effect->gameObject()->activeSelf()) << "the caller's 1.5 s return stands";
    EXPECT_EQ(root.EffectSystem().FreeCount<ClickEffect>(), 0u);

    game.host.StepSeconds(1.5);
    EXPECT_EQ(returns, 1);
    EXPECT_FALSE(effect->gameObject()->activeSelf());
    EXPECT_EQ(root.EffectSystem().FreeCount<ClickEffect>(), 1u);
    EXPECT_NEAR(image->color().a, 0.8f, 1e-2) << "the colour is put back when it goes";
    EXPECT_NEAR(ring->localScale().x, 0.5f, 1e-4);
    game.host.StepSeconds(1);
    EXPECT_EQ(returns, 1) << "returned exactly once";
    EXPECT_EQ(root.EffectSystem().FreeCount<ClickEffect>(), 1u);
  }
  EXPECT_TRUE(SaveVerifies(settings.player / "Master.dat"));
}

// The pixel at a screen point (origin at the bottom left) of the last frame drawn.
std::array<uint8_t, 3> PixelAt(const engine::RenderSystem& r, int x, int y) {
  std::vector<uint8_t> rgb;
  EXPECT_TRUE(r.ReadPixels(rgb));
  size_t i = (static_cast<size_t>(r.height() - 1 - y) * static_cast<size_t>(r.width()) + static_cast<size_t>(x)) * 3;
  if (i + 2 >= rgb.size()) return {};
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// Drawn offscreen: the ring shows under the finger while it pops, and is gone once it has faded.
TEST(ClickEffectPlay, TheRingIsDrawnUnderTheFingerAndFadesAway) {
  boottest::TempFolder folder("kr_click_effect_shot");
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  std::string error;
  engine::RenderSystem* renderer = engine::RenderSystem::Attach({}, &error);
  ASSERT_NE(renderer, nullptr) << error;
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  ASSERT_TRUE(game.host.StepUntil([&] { return game.root()->InGameSystem().InitPopupDone; }, 1200));
  game.host.Step(40);
  // Beside the finger, inside the popped ring (50 px of the 100 px ring at scale 1.2) but off its centre label.
  const int x = 540 + 40, y = 960 + 40;
  const auto before = PixelAt(*renderer, x, y);

  engine::Input::InjectClick({540, 960});
  ASSERT_TRUE(game.host.StepUntil([] { return ActiveClickEffect() != nullptr; }, 30));
  game.host.Step(6);
  const auto popped = PixelAt(*renderer, x, y);
  EXPECT_NE(popped, before) << "the ring covers the point";
  const char* shots = std::getenv("KR_SCREENSHOT_DIR");
  const std::filesystem::path shot = (shots ? std::filesystem::path(shots) : folder.path()) / "click-effect.png";
  EXPECT_TRUE(renderer->SaveScreenshot(shot, &error)) << error;
  game.host.Step(14);
  EXPECT_EQ(PixelAt(*renderer, x, y), before) << "faded out after 0.3 s";
  engine::RenderSystem::Detach();
}

}  // namespace
}  // namespace Kestrune
