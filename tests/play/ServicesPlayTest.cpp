// The outside services as a player meets them on the shipped data: started at boot over the local stand-ins,
// and, when the app goes to the background, the save written and tomorrow's notifications scheduled.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/TimeSystem.h"
#include "player/SaveFolder.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "services/LocalNotification.h"
#include "services/PhoneServices.h"
#include "services/PluginSystem.h"
#include "core/tables/Define.h"
#include "core/tables/Tables.h"
#include "engine/base/DeviceClock.h"
#include "engine/platform/FakeWebTransport.h"
#include "engine/platform/WebRequest.h"
#include "game/Loading.h"
#include "game/PopupOfflineReward.h"
#include "services/ABTestSystem.h"
#include "services/AnalyticsStarterObj.h"
#include "ui/HUDTotal.h"
#include "services/AttributionSdk.h"
#include "services/KrAnalyticsProp.h"
#include "services/KrAppsflyerProp.h"
#include "services/KrMaxProp.h"
#include "services/KrRemoteProp.h"
#include "ui/PopupReview.h"
#include "ui/PopupToastmessage.h"
#include "shop/ShopSystem.h"
#include "tutorial/TutorialSystem.h"
#include "player/ClassData.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;

class ServicesPlay : public ::testing::Test {
 protected:
  ServicesPlay() {
    StandInScript::Reset();
    LocalNotification::ResetForTesting();
    ServiceCallLog().clear();
    settings.player = folder.path() / "player";
  }
  ~ServicesPlay() override {
    StandInScript::Reset();
    LocalNotification::ResetForTesting();
    // The remote values written over Define stay with the loaded tables: the shipped ones come back.
    if (Tables* tables = Tables::Instance())
      if (Define* define = tables->GetTable<Define>())
        for (const char* key : {"abtest_offline_test", "abtest_offline_ab"})
          if (DefineData* row = define->GetData(key)) row->set_value(0);
    unsetenv("KR_LOCAL_ADS");
  }
  void Overrides(const std::string& json) {
    std::filesystem::create_directories(settings.player);
    std::ofstream(settings.player / LocalRemoteConfig::kOverridesFile) << json;
  }

  boottest::TempFolder folder{"kr_services_play"};
  BootSettings settings;
};

TEST_F(ServicesPlay, TheBootStartsTheServicesAndThePauseSavesAndSchedules) {
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
  GameRoot& root = *game.root();
  game.host.Step(2);
  // Started in their order, and answered.
  const auto& calls = ServiceCallLog();
  auto at = [&calls](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
  ASSERT_LT(at("SocialSdk.Init"), static_cast<long>(calls.size()));
  EXPECT_LT(at("AdSdk.Initialize"), at("Review.RequestReviewFlow"));
  EXPECT_LT(at("Review.RequestReviewFlow"), at("LocalNotification.Init"));
  EXPECT_LT(at("LocalNotification.Init"), at("Push.Subscribe"));
  EXPECT_LT(at("Push.Subscribe"), at("CloudSdk.CheckAndFixDependencies"));
  EXPECT_LT(at("CloudSdk.CheckAndFixDependencies"), at("SocialSdk.Init"));
  EXPECT_TRUE(root.PluginSystem().IsInitFacebook());
  EXPECT_TRUE(root.PluginSystem().HasPreparedReview());
  for (const char* banner : {"Banner_Push_10001.png", "Banner_Push_20001.png"})
    EXPECT_TRUE(std::filesystem::is_regular_file(settings.player / banner)) << banner;
  // The first launch's "install" went once, through the first InitMax that Init had already made.
  EXPECT_EQ(boottest::EventsNamed("install").size(), 1u);

  // To the background.
  const engine::DateTime now = TimeSystem::GetCurTime();
  engine::Application::SetPaused(true);
  const auto& list = LocalNotification::ScheduledList();
  std::vector<int> rows;
  for (const auto& n : list) rows.push_back(n.id);
  // The offline cap, tomorrow morning's three and the evenings' three; no seasonal or attendance rows.
  EXPECT_EQ(rows, (std::vector<int>{1, 3, 3, 3, 4, 4, 4}));
  EXPECT_EQ(list.front().title, "Your academy is full of gold!");
  EXPECT_EQ(list.front().text, "Come back and collect your offline earnings.");
  const std::vector<uint8_t> file = playertest::SaveFolder::Read(settings.player / "Master.dat");
  ASSERT_FALSE(file.empty());
  const Data::UserData* saved = Data::GetUserData(file.data());
  ASSERT_TRUE(saved->stagedatalist());
  EXPECT_GE(saved->stagedatalist()->lastlogintime(), now.Ticks());
  EXPECT_EQ(saved->stagedatalist()->lastlogintime(), root.UserData().mainData->StageData->LastLoginTime.Ticks());
  engine::Application::SetPaused(false);
  EXPECT_TRUE(list.empty());
}

// The review popup: however it closes it is not offered again; its button runs the prepared review once.
TEST_F(ServicesPlay, TheReviewPopupMarksItselfOfferedAndRunsTheReview) {
  setenv("KR_STORE_URL", "https://store.example/academy", 1);
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
  GameRoot& root = *game.root();
  game.host.Step(2);
  UserDataSystem& user = root.UserData();
  EXPECT_EQ(user.GetRecordValue(Config::RecordKeys::OpenReviewPopup), -1);

  PopupReview* popup = nullptr;
  root.UISystem().OpenUI<PopupReview>([&](PopupReview* p) { popup = p; }, {}, false);
  ASSERT_TRUE(game.host.StepUntil([&] { return popup && popup->IsShowDone(); }, 300));
  ASSERT_TRUE(popup->closeBtn);
  popup->closeBtn->onClick().Invoke();
  EXPECT_EQ(user.GetRecordValue(Config::RecordKeys::OpenReviewPopup), 1);
  ASSERT_TRUE(game.host.StepUntil([&] { return !root.UISystem().isOpenUI<PopupReview>(); }, 300));
  EXPECT_TRUE(engine::Application::OpenedUrls().empty());

  popup = nullptr;
  root.UISystem().OpenUI<PopupReview>([&](PopupReview* p) { popup = p; }, {}, false);
  ASSERT_TRUE(game.host.StepUntil([&] { return popup && popup->IsShowDone(); }, 300));
  ASSERT_TRUE(popup->ReviewBtn);
  popup->ReviewBtn->onClick().Invoke();
  game.host.Step(3);
  // The prepared flow ran: no store page; the second request of the run opens it.
  EXPECT_TRUE(engine::Application::OpenedUrls().empty());
  EXPECT_FALSE(root.PluginSystem().HasPreparedReview());
  root.PluginSystem().StartReview();
  ASSERT_EQ(engine::Application::OpenedUrls().size(), 1u);
  unsetenv("KR_STORE_URL");
}

// The remote configuration switches a test on for a first launch; the group drawn then is kept.
TEST_F(ServicesPlay, ARemoteSwitchPutsANewPlayerInATestForGood) {
  Overrides(R"({"abtest_offline_test": 1, "abtest_offline_ab": 1})");
  setenv("KR_ANALYTICS_STARTER_KEY", "TESTKEY", 1);
  AnalyticsStarterObj::Starts().clear();
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
    GameRoot& root = *game.root();
    unsetenv("KR_ANALYTICS_STARTER_KEY");
    // The third analytics SDK starts with its key.
    ASSERT_EQ(AnalyticsStarterObj::Starts().size(), 1u);
    EXPECT_EQ(AnalyticsStarterObj::Starts()[0].key, "TESTKEY");
    EXPECT_EQ(root.UserData().GetRecordValue(Config::RecordKeys::ABTest, 1), 1);
    EXPECT_EQ(root.ABTestSystem().CheckABTest(ABTestSystem::ABTest::abtest_offline, false), 1);
    const auto launch = boottest::EventsNamed("launch");
    ASSERT_EQ(launch.size(), 1u);
    bool found = false;
    for (const auto& p : launch[0].parameters) found = found || (p._key == "ab_test1" && p._strvalue == "B");
    EXPECT_TRUE(found) << KrAnalyticsProp::Describe(launch[0]);

    // A store purchase goes out as "af_purchase" with the group.
    KrAppsflyerProp::Sdk() = std::make_shared<LocalAttributionSdk>();
    KrAnalyticsProp::InAppPurchaseEvent({"USD", ShopSystem::CheapestGemProductId, "0.99", "order-1", "12"});
    const auto& sent = KrAppsflyerProp::LocalSdk()->events;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "af_purchase");
    const KrTextMap& map = *sent[0].values;
    EXPECT_EQ(map.back(), (std::pair<std::string, std::optional<std::string>>{"ab_test1", "B"}));
    EXPECT_EQ(map[1], (std::pair<std::string, std::optional<std::string>>{"stage", "1"}));
    root.UserData().Save(true);
  }
  // The remote value moves to group A: this player stays in B. Without the key the third SDK stays off.
  Overrides(R"({"abtest_offline_test": 1, "abtest_offline_ab": 0})");
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
  EXPECT_EQ(AnalyticsStarterObj::Starts().size(), 1u);
  EXPECT_EQ(game.root()->ABTestSystem().CheckABTest(ABTestSystem::ABTest::abtest_offline, false), 1);
  EXPECT_EQ(game.root()->UserData().GetRecordValue(Config::RecordKeys::ABTest, 1), 1);
}

// The shipped game has no segment service: 30 s after the load the record is told to analytics, and nothing
// is posted.
TEST_F(ServicesPlay, TheSegmentRecordIsToldButNotPosted) {
  auto web = std::make_shared<engine::FakeWebTransport>();
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
  engine::WebRequests::SetTransport(web);
  EXPECT_TRUE(boottest::EventsNamed("segment_post").empty());
  game.host.StepSeconds(31);
  const auto posts = boottest::EventsNamed("segment_post");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].parameters[9]._strvalue, "class");
  EXPECT_TRUE(web->requests().empty());
  game.root()->UserData().Save(true);
  engine::WebRequests::SetTransport(nullptr);
}

// A returning player on the same day sends nothing: 30 s after the load the stored segment is set again, which
// builds the main HUD anew.
TEST_F(ServicesPlay, AReturningPlayerWithNothingToSendGetsTheHudRebuilt) {
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
    game.host.StepSeconds(31);
    game.root()->UserData().Save(true);
  }
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << game.root()->StartUpError();
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return boottest::InMainMode(root); }, 900));
  const HUDTotal* hud = root.UISystem().GetUI<HUDTotal>();
  ASSERT_TRUE(hud);
  KrAnalyticsProp::ClearRecord();
  game.host.StepSeconds(31);
  EXPECT_TRUE(boottest::EventsNamed("segment_post").empty());
  const HUDTotal* now = root.UISystem().GetUI<HUDTotal>();
  EXPECT_TRUE(now && now != hud) << "the HUD was built again";
}

// A rewarded ad from the offline reward popup, by the stand-in's profile.
TEST_F(ServicesPlay, ARewardedAdAnswersOnALaterFrame) {
  auto clock = std::make_shared<engine::ManualDeviceClock>();
  clock->SetFixedOffset(engine::TimeSpan(9, 0, 0));
  clock->SetLocalNow(engine::DateTime(2026, 12, 18, 10, 0, 0));
  engine::DeviceClock::Set(clock);
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return boottest::InMainModeAt(root, 1); }, 900));
    for (int key : TutorialSystem::StartTutorialArr) root.UserData().Tutorial.Add(key);
    root.UserData().Tutorial.Add(TutorialSystem::Tuto_AddClass);
    root.UserData().mainData->StageData->GetClassData(101)->isOpen = true;
    root.UserData().Save(true);
  }
  for (const char* profile : {"Earned", "NotFilled"}) {
    SCOPED_TRACE(profile);
    setenv("KR_LOCAL_ADS", profile, 1);
    clock->Advance(engine::TimeSpan(2, 0, 0));
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    PopupOfflineReward* popup = nullptr;
    ASSERT_TRUE(game.host.StepUntil(
        [&] {
          popup = root.UISystem().GetUI<PopupOfflineReward>();
          return popup && popup->gameObject()->activeInHierarchy() && popup->IsShowDone();
        },
        900));
    const int watched = root.UserData().GetRecordCount(Config::RecordCountKeys::AdWatchCount);
    KrAnalyticsProp::ClearRecord();
    std::vector<bool> answers;
    root.PluginSystem().ADProp->ShowRewardAD(popup->gameObject(), KrMaxProp::AdRewardType::OfflineBonus,
                                             [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty());
    Loading* basic = root.GetLoadingObj(LoadingType::Basic);
    ASSERT_TRUE(basic);
    EXPECT_TRUE(basic->gameObject()->activeSelf()) << "the indicator shows while the ad is asked for";
    ASSERT_TRUE(game.host.StepUntil([&] { return !answers.empty(); }, 60 * 25));
    game.host.Step(3);
    ASSERT_EQ(answers.size(), 1u);
    const bool earned = std::string(profile) == "Earned";
    EXPECT_EQ(answers[0], earned);
    EXPECT_EQ(root.UserData().GetRecordCount(Config::RecordCountKeys::AdWatchCount), watched + (earned ? 1 : 0));
    EXPECT_EQ(boottest::EventsNamed("ad_impression").size(), earned ? 1u : 0u);
    EXPECT_FALSE(basic->gameObject()->activeSelf()) << "the indicator is hidden";
    if (!earned) {
      EXPECT_TRUE(game.host.StepUntil([&] { return root.UISystem().isOpenUI<PopupToastmessage>(); }, 120));
    }
    root.UserData().Save(true);
  }
  engine::DeviceClock::Set(nullptr);
}

}  // namespace
}  // namespace Kestrune
