// The rewarded-ad button on a booted game over the local ad stand-in: the advert face grants only on the ad
// facade's later answer, as each stand-in profile answers; the faces follow the no-ads state while active; the
// no-ads face grants at once and sends no advert report; a placement the enumeration lacks reads None.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "services/AdSdk.h"
#include "services/KrAnalyticsProp.h"
#include "services/PluginSystem.h"
#include "shop/AdsButton.h"
#include "shop/InterstitialSystem.h"
#include "shop/PageInterstitialAds.h"
#include "shop/ShopSystem.h"
#include "shop/UIBanerComponent.h"
#include "ui/PopupToastmessage.h"

namespace Kestrune {
namespace {

using RT = KrMaxProp::AdRewardType;

class AdsButtonTest : public ::testing::Test {
 protected:
  void Boot(const char* profile) {
    setenv("KR_LOCAL_ADS", profile, 1);
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainMode(root()); }, 900));
    reportId = GameSystems::Current().MissionSystem->OnMissionReport.Connect([this](const MissionSystem::MissionReport& r) {
      if (r.missionType == MissionSystem::MissionType::AdWatchCount) ++adWatchReports;
    });
    KrAnalyticsProp::ClearRecord();
  }
  void TearDown() override {
    unsetenv("KR_LOCAL_ADS");
    if (button) engine::Destroy(button->gameObject());
  }

  GameRoot& root() { return *game->root(); }
  int AdWatchRecord() { return root().UserData().GetRecordCount(Config::RecordCountKeys::AdWatchCount); }

  // A button with its two faces, made inactive so that its fields are set before it wakes.
  AdsButton* MakeButton(RT type) {
    engine::GameObject* go = engine::GameObject::Create("AdsCell");
    go->SetActive(false);
    engine::GameObject* ads = engine::GameObject::Create("Ads", go->transform());
    engine::GameObject* noAds = engine::GameObject::Create("NoAds", go->transform());
    auto* adsFace = ads->AddComponent<engine::Button>();
    auto* noAdsFace = noAds->AddComponent<engine::Button>();
    button = go->AddComponent<AdsButton>();
    button->adsBtn = adsFace;
    button->noAdsBtn = noAdsFace;
    go->SetActive(true);
    button->Init([this] { ++successes; }, type);
    button->OnRewardAds = [this] { ++afterAds; };
    button->OnRewardNoAds = [this] { ++afterNoAds; };
    return button.Get();
  }
  bool AdFaceShown() const { return button->adsBtn->gameObject()->activeSelf(); }
  bool NoAdsFaceShown() const { return button->noAdsBtn->gameObject()->activeSelf(); }

  boottest::TempFolder folder{"kr_ads_button"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  engine::Ref<AdsButton> button;
  int reportId = 0;
  int adWatchReports = 0;
  int successes = 0;
  int afterAds = 0;
  int afterNoAds = 0;
};

// Each profile of the stand-in: nothing in the click's frame and the face locked; the answer comes later, the
// face is usable again, and only an earned ad grants, counts one watch and reports its placement.
TEST_F(AdsButtonTest, TheAdFaceActsOnlyOnTheFacadesLaterAnswer) {
  const struct {
    const char* profile;
    bool earned;
  } cases[] = {{"Earned", true}, {"NotFilled", false}, {"ClosedEarly", false}, {"NeverStarts", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    successes = afterAds = adWatchReports = 0;
    Boot(c.profile);
    AdsButton* ads = MakeButton(RT::OnePlusSixPackageAds);
    ASSERT_TRUE(AdFaceShown());
    const int watched = AdWatchRecord();
    ads->adsBtn->onClick().Invoke();
    EXPECT_EQ(successes, 0) << "never in the click's frame";
    EXPECT_FALSE(ads->adsBtn->interactable()) << "locked until the answer";
    // An ad that never starts is given up by the facade's own waits.
    ASSERT_TRUE(game->host.StepUntil([&] { return ads->adsBtn->interactable(); }, 60 * 30));
    game->host.Step(3);
    EXPECT_EQ(successes, c.earned ? 1 : 0);
    EXPECT_EQ(afterAds, c.earned ? 1 : 0);
    EXPECT_EQ(adWatchReports, c.earned ? 1 : 0);
    EXPECT_EQ(AdWatchRecord(), watched + (c.earned ? 1 : 0));
    const auto logs = boottest::EventsNamed("m_ads_reward");
    ASSERT_EQ(logs.size(), c.earned ? 1u : 0u);
    if (c.earned) {
      ASSERT_EQ(logs[0].parameters.size(), 4u);
      EXPECT_EQ(logs[0].parameters[0]._key, "stage");
      EXPECT_EQ(logs[0].parameters[0]._value, 1);
      EXPECT_EQ(logs[0].parameters[1]._key, "lv");
      EXPECT_EQ(logs[0].parameters[2]._key, "idx");
      EXPECT_EQ(logs[0].parameters[2]._strvalue, "oneplussixpackageads");
      EXPECT_EQ(logs[0].parameters[3]._key, "mini");
      EXPECT_EQ(logs[0].parameters[3]._value, -1);
    } else {
      EXPECT_TRUE(game->host.StepUntil([&] { return root().UISystem().isOpenUI<PopupToastmessage>(); }, 120))
          << "the facade's toast";
    }
    engine::Destroy(ads->gameObject());
    game->host.Step(1);
    game.reset();
  }
}

// While active the faces follow the no-ads state at once; inactive, the button does not listen, and catches up
// when it is shown again. A forced no-ads face stays while no-ads is owned; the banner space hides for it.
TEST_F(AdsButtonTest, TheFacesFollowNoAdsWhileTheButtonIsActive) {
  Boot("Earned");
  AdsButton* ads = MakeButton(RT::ShopGem);
  auto& noAds = root().ShopSystem().NoAds;
  EXPECT_TRUE(AdFaceShown());
  EXPECT_FALSE(NoAdsFaceShown());
  noAds.SetValue(true);  // bought while the screen is open
  EXPECT_TRUE(NoAdsFaceShown());
  EXPECT_FALSE(AdFaceShown());
  noAds.SetValue(false);
  EXPECT_TRUE(AdFaceShown());

  ads->gameObject()->SetActive(false);
  noAds.SetValue(true);
  EXPECT_TRUE(ads->adsBtn->gameObject()->activeSelf()) << "no subscription while inactive";
  ads->gameObject()->SetActive(true);
  EXPECT_TRUE(NoAdsFaceShown()) << "the current state on activation";

  ads->SetNoAds(false);
  EXPECT_TRUE(ads->forceNoAds) << "owned no-ads forces the no-ads face";
  EXPECT_TRUE(NoAdsFaceShown());
  noAds.SetValue(false);
  EXPECT_TRUE(NoAdsFaceShown()) << "still forced";
  ads->SetNoAds(false);
  EXPECT_TRUE(AdFaceShown());

  // The banner's place hides itself and the banner once no-ads is bought.
  engine::GameObject* space = engine::GameObject::Create("BannerSpace");
  auto* banner = space->AddComponent<UIBanerComponent>();
  banner->Init();
  const int hidden = root().PluginSystem().ADProp->hideBannerCount;
  EXPECT_TRUE(space->activeSelf());
  noAds.SetValue(true);
  EXPECT_FALSE(space->activeSelf());
  EXPECT_EQ(root().PluginSystem().ADProp->hideBannerCount, hidden + 1);
  engine::Destroy(space);
}

// The no-ads face grants in the click's frame, counts a watch for the missions, clears the forcing and sends no
// advert report; the ticket path's cost check never passes.
TEST_F(AdsButtonTest, TheNoAdsFaceGrantsAtOnceWithoutAReport) {
  Boot("Earned");
  AdsButton* ads = MakeButton(RT::ShopFreeBox);
  ads->SetNoAds(true);
  ASSERT_TRUE(NoAdsFaceShown());
  const int watched = AdWatchRecord();
  ads->noAdsBtn->onClick().Invoke();
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(afterNoAds, 1);
  EXPECT_EQ(afterAds, 0);
  EXPECT_EQ(adWatchReports, 1);
  EXPECT_FALSE(ads->forceNoAds);
  game->host.Step(5);
  EXPECT_TRUE(boottest::EventsNamed("m_ads_reward").empty());
  EXPECT_EQ(AdWatchRecord(), watched) << "the facade's record counts watched adverts only";

  int tickets = 0;
  ads->OnRewardTicket = [&] { ++tickets; };
  ads->OnClickAdsTicket();
  EXPECT_EQ(tickets, 0);
  EXPECT_EQ(successes, 1);
}

// The interstitial page, once asked for while interstitials run: two seconds, the advert, the page hides, one
// gem and its log, and the asker's close action; the no-ads state then stops interstitials for good.
TEST_F(AdsButtonTest, TheInterstitialPageGivesAGemAfterItsAdvert) {
  Boot("Earned");
  InterstitialSystem& interstitials = root().InterstitialSystem();
  interstitials.run = true;
  const int gems = root().UserData().Cash.Value();
  int closed = 0;
  interstitials.ShowInterstitial([&] { ++closed; });
  auto pageShown = [&] {
    PageInterstitialAds* page = root().UISystem().GetUI<PageInterstitialAds>();
    return page && page->gameObject()->activeInHierarchy();
  };
  ASSERT_TRUE(game->host.StepUntil(pageShown, 120));
  game->host.Step(60);
  EXPECT_EQ(root().UserData().Cash.Value(), gems) << "not before two seconds";
  ASSERT_TRUE(game->host.StepUntil([&] { return root().UserData().Cash.Value() == gems + 1; }, 120));
  EXPECT_EQ(closed, 1);
  const auto logs = boottest::EventsNamed("m_get_gem");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_TRUE(game->host.StepUntil([&] { return !pageShown(); }, 120));

  root().ShopSystem().NoAds.SetValue(true);
  EXPECT_FALSE(interstitials.run);
  EXPECT_FALSE(interstitials.IsAdsLoad());
}

// Scene data: a placement number the enumeration lacks reads None and names the object; product images take
// the sprite of the two digits their name ends with.
TEST(AdsButtonData, UnknownPlacementsReadNoneAndProductImagesTakeTheirNumber) {
  boottest::TempFolder data{"kr_ads_button_data"};
  const struct {
    const char* key;
    const char* component;
    const char* fields;
  } files[] = {{"Known", "AdsButton", R"({"rewardType": 24})"},
               {"Unknown", "AdsButton", R"({"rewardType": 13})"},
               {"Product_07", "NoAdsImageFixer", "{}"},
               {"Product_x7", "NoAdsImageFixer", "{}"}};
  for (const auto& f : files)
    std::ofstream(data.path() / (std::string(f.key) + ".json"))
        << R"({"type": "Template", "root": {"name": "Cell", "children": [{"name": ")" << f.key
        << R"(", "components": [)" << R"({"type": ")" << f.component << R"(", "fields": )" << f.fields << "}]}]}}";
  engine::HeadlessHost host;
  const std::string oldFolder = engine::AssetStore::DataFolder();
  engine::AssetStore::SetDataFolder(data.path().string());
  std::vector<std::string> warnings;
  const int logId = engine::Log::Subscribe([&](engine::LogType type, const std::string& text) {
    if (type == engine::LogType::Warning) warnings.push_back(text);
  });
  auto load = [&](const char* key) {
    auto op = engine::AssetStore::InstantiateAsync(key);
    EXPECT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 10));
    return op.Result();
  };
  engine::GameObject* known = load("Known");
  ASSERT_NE(known, nullptr);
  EXPECT_EQ(known->GetComponentInChildren<AdsButton>()->rewardType, RT::OnePlusSixPackageAds);
  EXPECT_TRUE(warnings.empty());
  engine::GameObject* unknown = load("Unknown");
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->GetComponentInChildren<AdsButton>()->rewardType, RT::None);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("\"Unknown\""), std::string::npos) << warnings[0];
  engine::GameObject* product = load("Product_07");
  ASSERT_NE(product, nullptr);
  EXPECT_EQ(product->GetComponentInChildren<NoAdsImageFixer>()->spriteName, "DynamicShop_Icon_Product_07");
  engine::GameObject* other = load("Product_x7");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->GetComponentInChildren<NoAdsImageFixer>()->spriteName, "");
  engine::Log::Unsubscribe(logId);
  engine::AssetStore::SetDataFolder(oldFolder);
}

}  // namespace
}  // namespace Kestrune
