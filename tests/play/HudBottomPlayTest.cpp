// The HUD's bottom menu as a player meets it on the shipped data, drawn offscreen (software renderer, DejaVu
// font): taps through the injected pointer on locked and unlocked buttons, a content opened by its own rule,
// the box button through a free use, its spending and the cool-down, and the golden picture of a second
// academy's HUD.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "academy/screens/PageMagicStoneUse.h"
#include "academy/world/InGameAcademy.h"
#include "core/config/Config.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/TimeSpan.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/TimeSystem.h"
#include "play/GoldenImage.h"
#include "play/PixelRegion.h"
#include "minigames/screens/PopupMinigameOpen.h"
#include "player/ClassData.h"
#include "player/DailyAdsData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "shop/PageShop.h"
#include "shop/PopupPackageAttendanceFive.h"
#include "shop/ShopSystem.h"
#include "ui/HUDBottom.h"
#include "ui/HUDMaterial.h"
#include "ui/HUDTotal.h"
#include "ui/HudBottomButton.h"
#include "ui/HudBoxButton.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {
namespace {

using playtest::kFont;

using boottest::InMainModeAt;

class HudBottomPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    // An early morning: the daily reset at 09:00 is four hours away.
    clock->SetFixedOffset(engine::TimeSpan(9, 0, 0));
    clock->SetLocalNow(engine::DateTime(2026, 12, 18, 5, 0, 0));
    engine::DeviceClock::Set(clock);
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    std::string error;
    engine::RenderSettings render;
    render.font = kFont;
    renderer = engine::RenderSystem::Attach(render, &error);
    ASSERT_NE(renderer, nullptr) << error;
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(*game->root(), 1); }, 900));
    game->host.Step(30);
    Rebind();
  }
  void TearDown() override {
    game.reset();
    engine::RenderSystem::Detach();
    engine::DeviceClock::Set(nullptr);
  }
  void Rebind() {
    hud = root().UISystem().GetUI<HUDTotal>();
    ASSERT_NE(hud, nullptr);
    menu = hud->GetHudBottom();
    ASSERT_NE(menu, nullptr);
  }
  GameRoot& root() { return *game->root(); }
  UISystem& ui() { return root().UISystem(); }
  void Step(int frames = 1) { game->host.Step(frames); }
  // A tap at the centre of a part of the overlay canvas.
  void Tap(const engine::Component* part) {
    const playtest::ScreenRegion r = playtest::RegionOf(part->GetComponent<engine::RectTransform>(), *renderer);
    const engine::Vector2 point{static_cast<float>(r.x + r.width / 2),
                                static_cast<float>(renderer->height() - (r.y + r.height / 2))};
    engine::Input::InjectClick(point);
    Step(2);
  }
  playtest::RegionShot Shot(const engine::Component* part) {
    return playtest::Capture(*renderer, playtest::RegionOf(part->GetComponent<engine::RectTransform>(), *renderer));
  }
  void OpenClass(int idx) {
    for (const auto& record : root().UserData().mainData->StageData->ClassDataList)
      if (record && record->idx == idx) record->isOpen = true;
  }

  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
  boottest::TempFolder folder{"kr_hud_bottom_play"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  engine::RenderSystem* renderer = nullptr;
  HUDTotal* hud = nullptr;
  HUDBottom* menu = nullptr;
};

TEST_F(HudBottomPlay, ALockedButtonExplainsAndAnOpenedContentOpensItsPage) {
  HudBottomButton* stones = menu->MagicStoneBtn.Get();
  ASSERT_FALSE(root().ContentsOpenSystem().IsOpen(ContentsOpenIndex::MagicStone));
  ASSERT_FALSE(stones->IsUnlock());
  const playtest::RegionShot locked = Shot(stones);
  Tap(stones);
  ASSERT_TRUE(game->host.StepUntil([&] { return ui().isOpenUI<PopupToastmessageSimple>(); }, 60))
      << "the lock toast";
  ASSERT_TRUE(game->host.StepUntil([&] { return !ui().isOpenUI<PopupToastmessageSimple>(); }, 300));

  // Opening the class the content waits for opens the magic stones: the button plays "Unlock" and the next tap
  // opens the page, with the world camera off once it is shown.
  OpenClass(105);
  ASSERT_TRUE(root().ContentsOpenSystem().IsOpen(ContentsOpenIndex::MagicStone));
  EXPECT_TRUE(stones->IsUnlock());
  Step(60);
  EXPECT_GT(playtest::DifferentPixels(locked, Shot(stones), 8), 100) << "the lock look is gone";
  Tap(stones);
  PageMagicStoneUse* page = nullptr;
  ASSERT_TRUE(game->host.StepUntil(
      [&] { return (page = ui().GetUI<PageMagicStoneUse>()) != nullptr && page->IsShowDone(); }, 120));
  EXPECT_FALSE(root().InGameSystem().CurInGame->MainCamera()->enabled());
  page->Hide();
  EXPECT_TRUE(root().InGameSystem().CurInGame->MainCamera()->enabled());
}

TEST_F(HudBottomPlay, TheBoxButtonFollowsAFreeUseItsSpendingAndTheCoolDown) {
  HudBoxButton* box = menu->boxBtn.Get();
  ASSERT_FALSE(box->gameObject()->activeSelf());
  // A new player's first daily reset has run; the next one ends the wait below.
  UserDataSystem& user = root().UserData();
  ASSERT_TRUE(game->host.StepUntil([&] { return user.DailyResetTime > TimeSystem::GetCurTime(); }, 300));
  // Class 103 opens the first box content: the free box is offered.
  OpenClass(103);
  ASSERT_TRUE(root().ContentsOpenSystem().IsBoxOpen());
  ASSERT_TRUE(box->IsActive());
  EXPECT_EQ(box->targetBoxData()->order, HudBoxButton::BoxTypeOrder::Free);
  Step(2);
  std::string error;
  EXPECT_TRUE(renderer->SaveScreenshot(playtest::ShotFolder(folder.path()) / "hud-bottom-stage1.png", &error));

  // Tapping it opens the shop on its box section.
  Tap(box);
  ASSERT_TRUE(game->host.StepUntil([&] { return ui().GetUI<PageShop>() != nullptr; }, 120));
  Step(2);
  ASSERT_TRUE(game->host.StepUntil([&] { return ui().GetUI<PageShop>()->IsShowDone(); }, 120));
  EXPECT_EQ(ui().GetUI<PageShop>()->CurrentTab(), PageShop::ShopContentsType::Box);
  menu->Close();
  Step(2);

  // The free use, then the advert use of the day: the counter waits for the daily reset.
  auto ads = root().ShopSystem().GetDailyAdsData(Config::DailyAdsKeys::MainShopFreeBox);
  ads->UseCount(*Tables::Instance(), root().MagicStoneSystem());
  ASSERT_FALSE(ads->IsCoolTime());
  EXPECT_EQ(box->targetBoxData()->order, HudBoxButton::BoxTypeOrder::Ads);
  ads->UseCount(*Tables::Instance(), root().MagicStoneSystem());
  ASSERT_TRUE(ads->IsCoolTime());
  Step();
  EXPECT_FALSE(box->gameObject()->activeSelf()) << "no box to show while the free box waits";

  // The game clock runs in long frames to less than a minute before the end of the wait: the button stays
  // hidden. The wait ends at the daily reset, which runs on the game's one-second tick and refills the free use:
  // within two seconds after the wait the button shows it.
  ASSERT_GT(ads->GetRemainTime(), 600);
  while (ads->GetRemainTime() > 10 + 600) game->host.StepWithDelta(300);
  while (ads->GetRemainTime() > 10 + 30) game->host.StepWithDelta(30);
  EXPECT_TRUE(ads->IsCoolTime());
  EXPECT_FALSE(box->gameObject()->activeSelf());
  game->host.SetFixedDelta(0.25);
  game->host.StepSeconds(ads->GetRemainTime() + 2);
  game->host.SetFixedDelta(1.0 / 60);
  EXPECT_TRUE(box->gameObject()->activeSelf());
  ASSERT_TRUE(box->IsActive());
  EXPECT_EQ(box->targetBoxData()->order, HudBoxButton::BoxTypeOrder::Free);
}

TEST_F(HudBottomPlay, GoldenHudOfASecondAcademy) {
  HudBottomButton* managers = menu->ManagerBtn.Get();
  Step(2);
  const playtest::RegionShot locked = Shot(managers);
  root().InGameSystem().MoveGameStage(2);
  ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(root(), 2); }, 900));
  Step(30);
  // Stage 2 opens the minigames: the first one's open popup (and its dim) is closed before the picture.
  PopupMinigameOpen* open = nullptr;
  if (game->host.StepUntil([&] { return (open = root().UISystem().GetUI<PopupMinigameOpen>()) && open->IsShowDone(); },
                           120)) {
    open->Hide();
    game->host.StepSeconds(0.6);
  }
  // It opens the attendance package as well, which announces itself next.
  PopupPackageAttendanceFive* attendance = nullptr;
  if (game->host.StepUntil(
          [&] { return (attendance = root().UISystem().GetUI<PopupPackageAttendanceFive>()) && attendance->IsShowDone(); },
          120)) {
    attendance->Hide();
    game->host.StepSeconds(0.6);
  }
  Rebind();
  ContentsOpenSystem& contents = root().ContentsOpenSystem();
  contents.GetOpenProperty(ContentsOpenIndex::Mission)->SetValue(true);
  contents.GetOpenProperty(ContentsOpenIndex::Shop)->SetValue(true);
  // Fixed amounts, so that the picture does not depend on what the academy earned on its way here.
  UserDataSystem& user = root().UserData();
  const int currency = Config::RewardTypeInt(Config::RewardType::Currency);
  for (auto [id, amount] : {std::pair{Config::IdMoney, 123456}, {Config::IdCash, 250}, {Config::IdFamePoint, 42}}) {
    const engine::BigInteger have = user.GetCurrency(id);
    user.SetReward(currency, id, engine::BigInteger(amount) - have, false);
  }
  hud->gameObject()->SetActive(false);
  hud->gameObject()->SetActive(true);
  user.SyncHUDCurrency(-1);
  Step(3);
  ASSERT_TRUE(menu->ManagerBtn->IsUnlock());
  EXPECT_TRUE(menu->ShopBtn->IsUnlock());
  EXPECT_TRUE(menu->CollectionBtn->IsUnlock());
  EXPECT_GT(playtest::DifferentPixels(locked, Shot(menu->ManagerBtn.Get()), 8), 100)
      << "the manager button turned from its lock look to its open look";

  const std::filesystem::path shots = playtest::ShotFolder(folder.path());
  std::string error;
  EXPECT_TRUE(renderer->SaveScreenshot(shots / "hud-stage2.png", &error)) << error;
  const playtest::RegionShot picture =
      playtest::Stack({Shot(hud->HUDMaterial.Get()), Shot(menu)});
  const std::string mismatch = playtest::MatchGolden(picture, "hud-stage2", 12, 0.002, shots);
  EXPECT_TRUE(mismatch.empty()) << mismatch;
}

}  // namespace
}  // namespace Kestrune
