// The HUD's package buttons on the shipped data, headless with the offscreen renderer: a manager offer for a
// stage-1 manager shows on the manager-pack button with the manager's icon and a countdown that moves each
// second, and goes when it ends; the step pack's slot makes room for a bought icon and comes back on the
// landing check; no-ads bought hides its slot; the column's picture against its golden image.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/UISystem.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/TimeSpan.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/TimeSystem.h"
#include "play/GoldenImage.h"
#include "play/PixelRegion.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "shop/ShopSystem.h"
#include "ui/HUDTotal.h"
#include "ui/HudPackageListBtn.h"

namespace Kestrune {
namespace {

using boottest::InMainModeAt;
using playtest::kFont;

class HudPackagesPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    clock->SetFixedOffset(engine::TimeSpan(9, 0, 0));
    clock->SetLocalNow(engine::DateTime(2026, 12, 18, 10, 0, 0));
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
    hud = root().UISystem().GetUI<HUDTotal>();
    ASSERT_NE(hud, nullptr);
  }
  void TearDown() override {
    game.reset();
    engine::RenderSystem::Detach();
    engine::DeviceClock::Set(nullptr);
  }
  GameRoot& root() { return *game->root(); }
  ShopData& shop() { return *root().UserData().ShopData; }
  void Step(int frames = 1) { game->host.Step(frames); }
  playtest::RegionShot Shot(const engine::Component* part) {
    return playtest::Capture(*renderer, playtest::RegionOf(part->GetComponent<engine::RectTransform>(), *renderer));
  }
  // The manager offers saved in Master.dat, as (manager, card count).
  std::vector<std::pair<int, int>> SavedManagerOffers() {
    root().UserData().Save(true);
    std::ifstream in(settings.player / "Master.dat", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Data::SaveReadResult read = Data::ReadUserData(bytes);
    std::vector<std::pair<int, int>> out;
    if (!read || !read.root->shopdata() || !read.root->shopdata()->managerpackages()) return out;
    for (const auto* offer : *read.root->shopdata()->managerpackages()) out.emplace_back(offer->midx(), offer->cardcount());
    return out;
  }

  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
  boottest::TempFolder folder{"kr_hud_packages_play"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  engine::RenderSystem* renderer = nullptr;
  HUDTotal* hud = nullptr;
};

TEST_F(HudPackagesPlay, AManagerOfferCountsDownOnTheHudAndTheSlotsFollowThePurchases) {
  // The manager offers open with the second stage; this returning player has them, the shop and the no-ads icon.
  ContentsOpenSystem& contents = root().ContentsOpenSystem();
  for (ContentsOpenIndex key : {ContentsOpenIndex::Manager, ContentsOpenIndex::Shop, ContentsOpenIndex::NoAdsPackHudIcon,
                                ContentsOpenIndex::IAAStepPack})
    contents.GetOpenProperty(key)->SetValue(true);
  shop().stepPackData[ShopSystem::IAAStepPackOne] = std::make_shared<StepPackageData>();
  root().UserData().AddRecordCount(Config::RecordCountKeys::OpenStepPackIcon, 1);
  hud->CheckPackageBtn();
  HudPackageListBtn* managers = hud->packListBtnList[0].Get();
  ASSERT_FALSE(managers->gameObject()->activeInHierarchy()) << "no offer yet";

  // Manager 101 reached level 2: its offer to level 3 for a day.
  root().ShopSystem().AddManagerPackage(101, 2);
  ASSERT_TRUE(managers->gameObject()->activeInHierarchy());
  EXPECT_EQ(managers->iconImg->sprite()->name(), "HUD_Icon_Package_Manager_101");
  ASSERT_EQ(SavedManagerOffers().size(), 1u);
  EXPECT_EQ(SavedManagerOffers()[0].first, 101);
  Step(2);
  engine::Text* time = managers->timeText.Get();
  std::vector<std::string> texts{time->text()};
  std::vector<playtest::RegionShot> shots{Shot(time)};
  for (int second = 0; second < 3; ++second) {
    Step(60);
    texts.push_back(time->text());
    shots.push_back(Shot(time));
    EXPECT_NE(texts[texts.size() - 2], texts.back()) << "second " << second;
    EXPECT_GT(playtest::DifferentPixels(shots[shots.size() - 2], shots.back(), 8), 0) << "second " << second;
  }
  EXPECT_EQ(texts[1], "23:59:59") << "a day less the first second (the clock form shows no days)";
  EXPECT_EQ(texts[3], "23:59:57");

  // The no-ads slot with its sale label and the step pack beside the offer: the column's picture.
  const playtest::RegionShot column = Shot(hud->LeftRoot[0].Get()->GetComponent<engine::RectTransform>());
  const std::filesystem::path dump = playtest::ShotFolder(folder.path());
  std::string error;
  EXPECT_TRUE(renderer->SaveScreenshot(dump / "hud-packages.png", &error)) << error;
  const std::string mismatch = playtest::MatchGolden(column, "hud-packages", 12, 0.002, dump);
  EXPECT_TRUE(mismatch.empty()) << mismatch;

  // The step pack bought: its page makes room for the icon, the landing check shows the button again.
  shop().PurchasePackages.Add(ShopSystem::IAAStepPackOne);
  hud->SetBeforePackageOpen(ShopSystem::IAAStepPackOne);
  EXPECT_TRUE(hud->stepPackRoot->activeSelf());
  EXPECT_FALSE(hud->stepPackBtn->gameObject()->activeSelf());
  Step(30);
  hud->CheckPackageBtn(ShopSystem::IAAStepPackOne);
  EXPECT_TRUE(hud->stepPackBtn->gameObject()->activeInHierarchy());

  // No-ads bought: its slot goes.
  ASSERT_TRUE(hud->noAdsRoot->activeSelf());
  shop().PurchasePackages.Add(4);
  root().ShopSystem().NoAds.SetValue(true);
  EXPECT_FALSE(hud->noAdsRoot->activeSelf());

  // The offer's end hides the manager-pack button and leaves the save.
  shop().ManagerPackages[0]->endTime = TimeSystem::GetCurTime().AddSeconds(2);
  Step(60 * 3 + 2);
  EXPECT_FALSE(managers->gameObject()->activeInHierarchy());
  EXPECT_TRUE(SavedManagerOffers().empty());
}

}  // namespace
}  // namespace Kestrune
