// A currency flight as a player sees it on the shipped data, drawn offscreen: 1,500 money flown from a room's
// screen point leaves the HUD's money figure as it was until the coins land, 1.6 s later, and moves it in that
// frame; the coins are drawn on the way, and the flight goes back to its pool once, its end run once.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "academy/world/InGameAcademy.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "core/ui/UISystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "play/PixelRegion.h"
#include "player/UserDataSystem.h"
#include "ui/CurrencyEffect.h"
#include "ui/HUDMaterial.h"
#include "ui/HUDTotal.h"
#include "ui/HudGoodsInfo.h"

namespace Kestrune {
namespace {

using engine::BigInteger;

using playtest::kFont;

using boottest::InMainMode;

TEST(CurrencyFlightPlay, TheMoneyFigureMovesInTheFrameTheCoinsLand) {
  boottest::TempFolder folder{"kr_currency_flight_play"};
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  boottest::GameBoot game(settings);
  std::string error;
  engine::RenderSettings render;
  render.font = kFont;
  engine::RenderSystem* renderer = engine::RenderSystem::Attach(render, &error);
  ASSERT_NE(renderer, nullptr) << error;
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainMode(root); }, 900));
  game.host.Step(30);
  HUDTotal* hud = root.UISystem().GetUI<HUDTotal>();
  ASSERT_NE(hud, nullptr);
  HudGoodsInfo* money = hud->HUDMaterial->GetGoodsInfo(Config::IdMoney);
  ASSERT_TRUE(money && money->Text && money->IconTrans);
  UserDataSystem& user = root.UserData();
  const std::string figure = money->Text->text();
  auto shot = [&] { return playtest::Capture(*renderer, playtest::RegionOf(money->Text->GetComponent<engine::RectTransform>(), *renderer)); };
  const playtest::RegionShot before = shot();
  const int idleImages = renderer->stats().images;

  ASSERT_TRUE(user.SetReward(Config::TypeCurrency, Config::IdMoney, BigInteger(1500), false));
  // Where a room sits on the screen, and the money icon of the HUD.
  const engine::Vector3 from{static_cast<float>(renderer->width()) / 2, static_cast<float>(renderer->height()) / 2, 0};
  const engine::Vector3 to = money->IconTrans->position();
  int ends = 0, setFrame = -1;
  CurrencyEffect* flight = nullptr;
  root.EffectSystem().MultiPlay<CurrencyEffect>(from, [&](CurrencyEffect* e) {
    flight = e;
    setFrame = game.host.framesStepped();
    e->Set(Config::IdMoney, BigInteger(1500), from, to, [&] { ++ends; }, 0, true, 0);
  });
  ASSERT_TRUE(game.host.StepUntil([&] { return flight != nullptr; }, 30));

  // 1.6 s at 60 frames a second: the landing is the 96th frame after the flight was set, give or take one.
  int landed = -1, mostImages = 0;
  for (int frame = game.host.framesStepped() - setFrame; frame <= 100 && landed < 0; ++frame) {
    game.host.Step(1);
    mostImages = std::max(mostImages, renderer->stats().images);
    if (money->Text->text() != figure) landed = game.host.framesStepped() - setFrame;
    else ASSERT_TRUE(playtest::MatchOrDump(before, shot(), 2, 0, playtest::ShotFolder(folder.path()), "flight-waiting")) << "frame " << frame;
  }
  EXPECT_NEAR(landed, 96, 1);
  EXPECT_GT(playtest::DifferentPixels(before, shot(), 2), 20) << "the new figure is drawn in the landing frame";
  EXPECT_GE(mostImages, idleImages + 10) << "the coins were drawn on their way";
  EXPECT_EQ(ends, 1);

  game.host.StepSeconds(2);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(root.EffectSystem().FreeCount<CurrencyEffect>(), 1u) << "back in its pool, once";
  engine::RenderSystem::Detach();
}

}  // namespace
}  // namespace Kestrune
