// The seasonal packages as a player meets them: the starter page on the first entry, the double-revenue offer
// when the second facility opens and its purchase through the store doubling the income for good, and the
// best packs offered when the fourth facility opens, the highlighted button opening their page and best pack
// 1's random facility cards granted once.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "shop/PopupPackageSeasonalDouble.h"
#include "core/config/Config.h"
#include "engine/Engine.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/Log.h"
#include "engine/base/TimeSpan.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "play/PlayDriver.h"
#include "play/SeasonalStarterPage.h"
#include "player/SeasonalStageData.h"
#include "player/ShopData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/HUDSeasonalTotal.h"
#include "seasonal/InGameSeasonal.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/PageSeasonalPackage.h"
#include "seasonal/screens/PageSeasonalPackageBest.h"
#include "shop/PopupPurchaseDone.h"
#include "shop/ShopSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/CriticMask.h"
#include "ui/HudPackageListBtn.h"

namespace Kestrune {
namespace {

using engine::DateTime;
using engine::TimeSpan;

// Shop_Data row 25 sells package 16.
constexpr const char* kDoubleProduct = "kr.academy.product025";

class SeasonalPackagesPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    clock->SetFixedOffset(TimeSpan(9, 0, 0));
    clock->SetLocalNow(DateTime(2026, 12, 18, 10, 0, 0));
    engine::DeviceClock::Set(clock);
  }
  void TearDown() override { engine::DeviceClock::Set(nullptr); }

  GameRoot& Root() { return driver.root(); }
  SeasonalSystem& Seasonal() { return Root().SeasonalSystem(); }
  SeasonalStageData& Record() { return *Root().UserData().seasonalData->StageData; }
  InGameSeasonal* Mode() { return Root().InGameSystem().GetInGame<InGameSeasonal>(); }
  HUDSeasonalTotal* Hud() { return driver.ui().GetUI<HUDSeasonalTotal>(); }
  bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  // In through the mode change; the starter page that opens on the first entry of the day is closed as a
  // player closes it.
  ::testing::AssertionResult Enter(const char* starterShot = nullptr) {
    Root().ChangeScene(GameType::Seasonal, {});
    const bool in = driver.StepUntil(
        [&] {
          if (auto* starter = driver.ui().GetUI<PageSeasonalPackageStarter>();
              starterShot && starter && starter->IsShowDone() && Shown(starter)) {
            driver.Shoot(starterShot);
            starterShot = nullptr;
          }
          if (playtest::CloseSeasonalStarterPage(driver.ui())) ++startersSeen;
          return Mode() && Mode()->IsInitPopupsDone() && Seasonal().InitEnter;
        },
        900);
    if (!in) return ::testing::AssertionFailure() << "not in the seasonal mode: " << Root().ModeSummary();
    driver.StepSeconds(1);
    return ::testing::AssertionSuccess();
  }
  // The left column's button that shows `package`.
  HudPackageListBtn* LeftButton(int package) {
    for (const auto& ref : Hud()->packListBtnList)
      if (HudPackageListBtn* b = ref.Get(); b && b->ContainsPackage(package)) return b;
    return nullptr;
  }
  int FacilityCards() {
    int sum = 0;
    for (const auto& f : Record().facilityData) sum += f ? f->cardProp.Value() : 0;
    return sum;
  }

  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
  playtest::PlayDriver driver{"kr_seasonal_packages_play", true};
  int startersSeen = 0;
};

TEST_F(SeasonalPackagesPlay, TheSecondFacilityOffersDoubleRevenueWhosePurchaseDoublesTheIncomeForGood) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  ASSERT_TRUE(Enter("seasonal_starter_page"));
  EXPECT_EQ(startersSeen, 1) << "the starter pack is offered on its page at the first entry";
  ASSERT_NE(Hud(), nullptr);
  HudPackageListBtn* button = LeftButton(16);
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(Shown(button));
  EXPECT_EQ(Seasonal().MultiRevenue.Value(), 1);

  // The facility at position 1 opens (its open button pays and calls this).
  Seasonal().OpenFacility(Record().facilityData[1]->idx);
  ASSERT_TRUE(driver.StepUntil(
      [&] { return Root().UserData().GetRecordValue(Config::RecordKeys::SPackageOpen, 16) == 1; }, 600));
  // The offer shows its popup first; the player closes it and finds the offer on the HUD.
  if (auto* offer = driver.UntilShown<PopupPackageSeasonalDouble>(180)) {
    offer->Hide();
    driver.StepSeconds(1.5);
  }
  driver.Step(5);
  EXPECT_TRUE(Shown(button));
  EXPECT_EQ(button->curPack.Value(), 16);

  int delivered = 0;
  Root().ShopSystem().InappPurchase(kDoubleProduct, 25, ShopSystem::LocationPopup, [&] { ++delivered; }, {},
                                    "package:16");
  driver.Step(5);
  EXPECT_EQ(delivered, 1);
  EXPECT_TRUE(Record().isDouble.Value());
  EXPECT_EQ(Seasonal().MultiRevenue.Value(), 2);
  EXPECT_FALSE(Shown(button)) << "bought: off the HUD";

  std::vector<uint8_t> bytes;
  const auto save = driver.ReadSave(bytes);
  ASSERT_TRUE(save);
  EXPECT_TRUE(save->root->seasonaldata()->stagedata()->isdouble());

  // Again after the game was closed: the income stays doubled and the button stays away.
  ASSERT_TRUE(driver.Relaunch(2));
  ASSERT_TRUE(Enter());
  EXPECT_EQ(Seasonal().MultiRevenue.Value(), 2);
  ASSERT_NE(LeftButton(16), nullptr);
  EXPECT_FALSE(Shown(LeftButton(16)));
}

TEST_F(SeasonalPackagesPlay, TheFourthFacilityHighlightsTheBestPacksWhoseFirstGrantsItsDrawnCardsOnce) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  ASSERT_TRUE(Enter());
  for (size_t pos = 0; pos < 3; ++pos) Seasonal().OpenFacility(Record().facilityData[pos]->idx);
  driver.StepSeconds(1);
  // The double-revenue offer of the second facility shows its popup; the player closes it.
  if (auto* offer = driver.UntilShown<PopupPackageSeasonalDouble>(180)) {
    offer->Hide();
    driver.StepSeconds(0.6);
  }
  driver.StepSeconds(1);
  Seasonal().OpenFacility(Record().facilityData[3]->idx);

  // One highlight, on the best packs' button, for the three offers.
  CriticMask* mask = nullptr;
  ASSERT_TRUE(driver.StepUntil(
      [&] {
        for (engine::GameObject* go : engine::Engine::Current()->AllGameObjects())
          if (auto* m = go->activeInHierarchy() ? go->GetComponent<CriticMask>() : nullptr) mask = m;
        return mask && mask->isClickable;
      },
      600));
  for (int p : {25, 26, 27}) EXPECT_EQ(Root().UserData().GetRecordValue(Config::RecordKeys::SPackageOpen, p), 1) << p;
  HudPackageListBtn* best = LeftButton(25);
  ASSERT_NE(best, nullptr);
  EXPECT_TRUE(Hud()->isTouchLock());
  driver.Shoot("seasonal_best_highlight");

  // The tap in the hole goes to the button, which opens the page.
  engine::Input::InjectClick(playtest::PlayDriver::ScreenCentre(best));
  driver.Step(2);
  auto* page = driver.UntilShown<PageSeasonalPackageBest>();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(Hud()->isTouchLock());
  ASSERT_EQ(page->packageList.size(), 3u);
  PageSeasonalPackageBest::PackageInfo& first = page->packageList[0];
  EXPECT_EQ(first.packageIdx, 25);
  ASSERT_NE(first.priceText.Get(), nullptr);
  EXPECT_EQ(first.priceText->text(), "12000won");
  ASSERT_NE(first.originPriceText.Get(), nullptr);
  EXPECT_EQ(first.originPriceText->text(), "30000") << "60 % off";
  driver.Shoot("seasonal_best_page");

  const int cards = FacilityCards();
  const auto material = Record().material.Value();
  ASSERT_TRUE(driver.Tap(first.buyBtn.Get()));
  auto* done = driver.UntilShown<PopupPurchaseDone>();
  ASSERT_NE(done, nullptr);
  // 20 random facility cards and 500 elixir, as drawn and granted when the shop applied the purchase.
  EXPECT_EQ(FacilityCards(), cards + 20);
  EXPECT_EQ(Record().material.Value(), material + engine::BigInteger(500));
  int shownCards = 0;
  for (const auto& reward : done->rewardList)
    if (reward.type == static_cast<int>(Config::RewardType::SFacility)) shownCards += static_cast<int>(reward.value.ToInt64());
  EXPECT_EQ(shownCards, 20) << "the popup shows the facilities drawn";
  EXPECT_FALSE(Shown(first.buyBtn.Get())) << "bought: the panel's button goes";
  EXPECT_TRUE(Shown(page)) << "the best page stays open";
  driver.Shoot("seasonal_best_bought");

  // Nothing more once the popup and the page are closed.
  done->Hide();
  page->Hide();
  driver.StepSeconds(2);
  EXPECT_EQ(FacilityCards(), cards + 20);
}

// A spotlight that cannot be loaded: the offer still lets the quiet-screen queue go on and the HUD take taps.
TEST(SeasonalPackagesSpotlight, AMissingSpotlightReleasesTheHudAndGoesOnWithOneWarning) {
  boottest::TempFolder folder{"kr_seasonal_packages_no_mask"};
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  settings.data = folder.path() / "data";
  std::filesystem::copy(boottest::ShippedData(), settings.data, std::filesystem::copy_options::recursive);
  std::filesystem::remove(settings.data / (std::string(CriticMask::kAssetKey) + ".json"));
  boottest::GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.StepUntil([&] { return boottest::InMainMode(root); }, 900));
  root.UserData().Tutorial.Add(TutorialSystem::Tuto_SeasonalEnter);
  root.UserData().mainData->CurStageIdx = 2;
  root.InGameSystem().NextGameStage(false, true);
  ASSERT_TRUE(game.StepUntil([&] { return boottest::InMainModeAt(root, 2); }, 900));
  root.ChangeScene(GameType::Seasonal, {});
  ASSERT_TRUE(game.StepUntil(
      [&] {
        playtest::CloseSeasonalStarterPage(root.UISystem());
        auto* mode = root.InGameSystem().GetInGame<InGameSeasonal>();
        return mode && mode->IsInitPopupsDone() && root.SeasonalSystem().InitEnter;
      },
      900))
      << root.ModeSummary();
  auto* hud = root.UISystem().GetUI<HUDSeasonalTotal>();
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(hud->GetPackageBtnTrans(25, -1), nullptr);

  std::vector<std::string> warnings;
  const int id = engine::Log::Subscribe([&](engine::LogType type, const std::string& text) {
    if (type == engine::LogType::Warning && text.find(CriticMask::kAssetKey) != std::string::npos) warnings.push_back(text);
  });
  int ended = 0;
  root.SeasonalSystem().FocusPackageBtn(25, [&] { ++ended; }, -1);
  game.host.Step(5);
  engine::Log::Unsubscribe(id);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(hud->isTouchLock());
  EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
}  // namespace Kestrune
