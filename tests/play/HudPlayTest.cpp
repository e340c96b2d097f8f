// The main HUD as a player sees it on the shipped data, drawn offscreen (software renderer, DejaVu font): the
// money figure waits for the flight to land, popups dim the button columns, and a full-screen page switches the
// world off behind it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "play/PixelRegion.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "shop/PageShop.h"
#include "ui/HUDMaterial.h"
#include "ui/HUDTotal.h"
#include "ui/HudGoodsInfo.h"
#include "ui/PopupExit.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::Capture;
using playtest::RegionOf;

using playtest::kFont;

using boottest::InMainMode;

// The money of the stage record "Master.dat" holds; empty when it cannot be read.
std::string SavedMoney(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened leaves this vector empty rather than throwing, so the failure
  // only shows in the read result tested below.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Data::SaveReadResult read = Data::ReadUserData(bytes);
  // A failed read, a missing stage record and a record without money all end as an empty string,
  // which never equals a printed number, so a comparison with the expected sum fails instead of
  // passing by accident.
  const Data::StageData* record = read ? read.root->stagedatalist() : nullptr;
  return record && record->money() ? record->money()->str() : std::string();
}

// Boots a whole game for each test on its own player folder, with the renderer attached for the
// pictures. The folder is declared before the game, so it is destroyed after it and outlives
// whatever the game still does with its files.
class HudPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    std::string error;
    engine::RenderSettings render;
    render.font = kFont;
    renderer = engine::RenderSystem::Attach(render, &error);
    // A fatal assertion here ends SetUp and gtest then skips the test body, so the tests use
    // renderer and hud without checking them again. TearDown still runs.
    ASSERT_NE(renderer, nullptr) << error;
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainMode(*game->root()); }, 900));
    // Extra frames after the main mode is reached, so that the baseline pictures are taken from a
    // settled screen.
    game->host.Step(30);
    hud = game->root()->UISystem().GetUI<HUDTotal>();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->HUDMaterial.Get(), nullptr);
  }
  void TearDown() override { engine::RenderSystem::Detach(); }
  GameRoot& root() { return *game->root(); }
  void Step(int frames = 1) { game->host.Step(frames); }
  // Captures the screen area the part's rectangle covers, including whatever is drawn over it.
  // That is why a column can still be measured after it was switched off.
  playtest::RegionShot Shot(const engine::Component* part) {
    return Capture(*renderer, RegionOf(part->GetComponent<engine::RectTransform>(), *renderer));
  }

  boottest::TempFolder folder{"kr_hud_play"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  engine::RenderSystem* renderer = nullptr;
  HUDTotal* hud = nullptr;
};

TEST_F(HudPlay, TheMoneyFigureMovesWhenTheFlightLandsNotWhenTheGrantIsMade) {
  const std::filesystem::path shots = playtest::ShotFolder(folder.path());
  std::string error;
  EXPECT_TRUE(renderer->SaveScreenshot(shots / "hud-first-launch.png", &error)) << error;
  HudGoodsInfo* money = hud->HUDMaterial->GetGoodsInfo(Config::IdMoney);
  ASSERT_NE(money, nullptr);
  UserDataSystem& user = root().UserData();
  const BigInteger start = user.GetCurrency(Config::IdMoney);
  ASSERT_EQ(money->Text->text(), KrUtility::CalculateMoneyToShortString(start));
  EXPECT_GT(renderer->stats().placeholders, 0) << "the icons are drawn as placeholders named by their sprites";
  const playtest::RegionShot before = Shot(money);
  // An empty capture would make the picture comparisons below meaningless.
  ASSERT_FALSE(before.rgb.empty());

  ASSERT_TRUE(user.SetReward(Config::RewardTypeInt(Config::RewardType::Currency), Config::IdMoney,
                             BigInteger(1500), false));
  // Checked frame by frame, so a figure that changes briefly and returns is caught too.
  for (int frame = 0; frame < 30; ++frame) {
    Step();
    ASSERT_TRUE(playtest::MatchOrDump(before, Shot(money), 2, 0, shots, "hud-money-waiting")) << "frame " << frame;
  }
  EXPECT_EQ(money->Text->text(), KrUtility::CalculateMoneyToShortString(start));

  // Stands in for the landing: the granted 1500 is already in the currency, and this call lets the
  // HUD show it.
  user.SyncHUDCurrency(Config::IdMoney);
  Step();
  EXPECT_EQ(money->Text->text(), KrUtility::CalculateMoneyToShortString(start + BigInteger(1500)));
  EXPECT_GT(playtest::DifferentPixels(before, Shot(money), 2), 20) << "the new figure is drawn in that frame";

  // The grant itself was whole: it is what the save holds.
  user.Save(true);
  EXPECT_EQ(SavedMoney(settings.player / "Master.dat"), (start + BigInteger(1500)).ToString());
}

TEST_F(HudPlay, TheBackKeysExitPopupDimsTheColumnsUntilItCloses) {
  ASSERT_FALSE(hud->LeftRoot.empty());
  ASSERT_FALSE(hud->RightRoot.empty());
  engine::GameObject* left = hud->LeftRoot.front().Get();
  engine::GameObject* right = hud->RightRoot.front().Get();
  const double leftBefore = playtest::MeanLevel(Shot(left->transform()));
  const double rightBefore = playtest::MeanLevel(Shot(right->transform()));
  // The checks below are ratios of this level, so a nearly black column would prove nothing. From
  // a level of 100, the popup must bring it under 60 and closing must bring it back above 85.
  ASSERT_GT(leftBefore, 20);

  UISystem& ui = root().UISystem();
  engine::Input::InjectBackKey();
  ASSERT_TRUE(game->host.StepUntil([&] { return ui.isOpenUI<PopupExit>(); }, 120));
  PopupExit* exit = ui.GetUI<PopupExit>();
  // Open and fully shown are separate states; measuring between them could catch a half-finished
  // dim.
  ASSERT_TRUE(game->host.StepUntil([&] { return exit->IsShowDone(); }, 120));
  Step(2);
  EXPECT_FALSE(hud->IsScreenAction());
  EXPECT_FALSE(left->activeSelf());
  EXPECT_LT(playtest::MeanLevel(Shot(left->transform())), leftBefore * 0.6) << "under the popup's dim";
  EXPECT_LT(playtest::MeanLevel(Shot(right->transform())), rightBefore * 0.6);

  engine::Input::InjectBackKey();
  // Waits for both conditions, because the popup being closed does not by itself say that the HUD
  // has its columns back.
  ASSERT_TRUE(game->host.StepUntil([&] { return !ui.isOpenUI<PopupExit>() && hud->IsScreenAction(); }, 120));
  Step(2);
  EXPECT_TRUE(left->activeSelf());
  EXPECT_GT(playtest::MeanLevel(Shot(left->transform())), leftBefore * 0.85) << "the dim is gone";
  EXPECT_GT(playtest::MeanLevel(Shot(right->transform())), rightBefore * 0.85);
}

TEST_F(HudPlay, TheShopPageDrawsNoWorldWhileShown) {
  Step();
  EXPECT_GT(renderer->stats().sprites + renderer->stats().tiles, 0) << "the stage is drawn";
  engine::Camera* camera = root().InGameSystem().CurInGame->MainCamera();
  ASSERT_NE(camera, nullptr);
  PageShop* shop = nullptr;
  // The page arrives through the callback, so the wait below tests the pointer before using it.
  // The local it fills must stay alive until then.
  root().UISystem().OpenUI<PageShop>([&](PageShop* page) { shop = page; });
  ASSERT_TRUE(game->host.StepUntil([&] { return shop && shop->IsShowDone(); }, 120));
  Step(2);
  EXPECT_FALSE(camera->enabled());
  EXPECT_EQ(renderer->stats().sprites, 0);
  EXPECT_EQ(renderer->stats().tiles, 0);
  std::string error;
  EXPECT_TRUE(renderer->SaveScreenshot(playtest::ShotFolder(folder.path()) / "hud-shop-page.png", &error)) << error;

  shop->Hide();
  // Checked before any frame is stepped: the hide call itself turns the camera on, while the draw
  // counters need new frames to show it.
  EXPECT_TRUE(camera->enabled()) << "on again from the hide";
  Step(2);
  EXPECT_GT(renderer->stats().sprites + renderer->stats().tiles, 0);
}

}  // namespace
}  // namespace Kestrune
