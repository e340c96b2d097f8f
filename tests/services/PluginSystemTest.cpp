#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ServiceTestSupport.h"
#include "engine/time/Time.h"
#include "services/AdSdk.h"
#include "services/AttributionSdk.h"
#include "services/KrAppsflyerProp.h"
#include "services/KrMaxProp.h"
#include "services/LocalCloudStore.h"
#include "services/KrPlatformLoginProp.h"
#include "services/PluginSystem.h"

namespace Kestrune {
namespace {

class PluginSystemTest : public servicetest::ServiceFixture {
 protected:
  PluginSystemTest() {
    KrAppsflyerProp::Sdk() = std::make_shared<LocalAttributionSdk>();
    unsetenv("KR_STORE_URL");
    setenv("KR_AD_COUNTRY_CODE", "KR", 1);
  }
  ~PluginSystemTest() override {
    unsetenv("KR_STORE_URL");
    unsetenv("KR_AD_COUNTRY_CODE");
  }
  std::unique_ptr<PluginSystem> MakeHub() {
    auto hub = std::make_unique<PluginSystem>();
    hub->SetCloudStore(std::make_shared<LocalCloudStore>(&KrPlatformLoginProp::CurrentUserId, folder / "cloud"));
    return hub;
  }
  LocalAdSdk& Ads(PluginSystem& hub) { return static_cast<LocalAdSdk&>(*hub.adSdk); }
  LocalAttributionSdk& Attribution(PluginSystem& hub) { return static_cast<LocalAttributionSdk&>(*hub.attribution); }
  LocalSocialSdk& Social(PluginSystem& hub) { return static_cast<LocalSocialSdk&>(*hub.socialSdk); }
  LocalReviewService& Review(PluginSystem& hub) { return static_cast<LocalReviewService&>(*hub.review); }
};

// Init starts the services in their order; their answers come a frame later, and the ad SDK's "initialised"
// handler then starts the attribution and runs the first action.
TEST_F(PluginSystemTest, InitStartsTheServicesInOrderAndTheyAnswerLater) {
  SetLocale("ko-KR");
  auto hub = MakeHub();
  hub->Init();
  EXPECT_TRUE(Logged("cur Country is KR"));
  EXPECT_EQ(ServiceCallLog(), (std::vector<std::string>{"AdSdk.Initialize", "Review.RequestReviewFlow",
                                                         "LocalNotification.Init", "Push.Subscribe",
                                                         "CloudSdk.CheckAndFixDependencies", "SocialSdk.Init"}));
  EXPECT_TRUE(LocalNotification::IsInit());
  EXPECT_FALSE(hub->IsInitFacebook());
  EXPECT_FALSE(hub->HasPreparedReview());
  ServiceCallLog().clear();

  Frame();
  EXPECT_EQ(ServiceCallLog(), (std::vector<std::string>{"AdSdk.Initialised", "Attribution.Init", "Attribution.Start",
                                                         "Attribution.SetAppInviteOneLinkID",
                                                         "AdSdk.SetCreativeDebuggerEnabled",
                                                         "CloudSdk.FetchDefaultInstance", "SocialSdk.ActivateApp"}));
  EXPECT_TRUE(hub->IsInitFacebook());
  EXPECT_TRUE(hub->HasPreparedReview());
  EXPECT_FALSE(Ads(*hub).creativeDebugger);
  EXPECT_EQ(Attribution(*hub).initCount, 1);
  EXPECT_EQ(Attribution(*hub).startCount, 1);
  // Nobody is signed in: no customer id.
  EXPECT_TRUE(Attribution(*hub).customerUserId.empty());
  EXPECT_TRUE(warnings.empty());
  EXPECT_TRUE(errors.empty());

  // The social SDK hides the game and shows it again.
  Social(*hub).hiddenCallback(true);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  Social(*hub).hiddenCallback(false);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// The first InitMax keeps its action for the "initialised" handler; every later one runs its action at once.
TEST_F(PluginSystemTest, InitMaxRunsTheFirstActionWhenStartedAndLaterOnesAtOnce) {
  {
    auto hub = MakeHub();
    int installs = 0;
    hub->InitMax([&] { ++installs; });
    EXPECT_EQ(installs, 0);
    Frame();
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(Ads(*hub).initializeCount, 1);
    Frame(3);
    EXPECT_EQ(installs, 1);
  }
  // A first launch: Init has made the first call, so the root's action runs at once, before the SDK answers.
  auto hub = MakeHub();
  hub->Init();
  int installs = 0;
  hub->InitMax([&] { ++installs; });
  EXPECT_EQ(installs, 1);
  Frame();
  EXPECT_EQ(installs, 1);
  EXPECT_EQ(Ads(*hub).initializeCount, 1);
}

// A dependency status other than "available" is a warning naming it; the other services still start.
TEST_F(PluginSystemTest, AnUnavailableCloudSdkIsAWarningAndTheRestStarts) {
  StandInScript::Current().dependencyStatus = "missing";
  StandInScript::Current().socialInit = StandInAnswer::Silence;
  auto hub = MakeHub();
  hub->Init();
  Frame();
  EXPECT_TRUE(Warned("\"missing\""));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(static_cast<LocalCloudSdk&>(*hub->cloudSdk).defaultInstanceFetches, 0);
  EXPECT_TRUE(hub->HasPreparedReview());
  // The silent social SDK fails after the wait: never initialised.
  Seconds(kServiceTimeoutSeconds + 1);
  EXPECT_FALSE(hub->IsInitFacebook());
  EXPECT_TRUE(Warned("SocialSdk: Init did not answer in time"));
}

// The review: prepared at start-up, launched once; every way it cannot be shown opens the store page.
TEST_F(PluginSystemTest, TheReviewFallsBackToTheStorePage) {
  struct Case {
    const char* name;
    StandInAnswer prepare;
    StandInAnswer launch;
    int storePagesAfterFirst;
  };
  const std::vector<Case> cases = {
      {"prepared and launched", StandInAnswer::Success, StandInAnswer::Success, 0},
      {"preparation failed", StandInAnswer::Failure, StandInAnswer::Success, 1},
      {"preparation silent", StandInAnswer::Silence, StandInAnswer::Success, 1},
      {"launch failed", StandInAnswer::Success, StandInAnswer::Failure, 1},
      {"launch silent", StandInAnswer::Success, StandInAnswer::Silence, 1},
  };
  setenv("KR_STORE_URL", "https://store.example/academy", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Application::ResetForTesting();
    StandInScript::Current().reviewPrepare = c.prepare;
    StandInScript::Current().reviewLaunch = c.launch;
    auto hub = MakeHub();
    hub->Init();
    Seconds(kServiceTimeoutSeconds + 1);
    hub->StartReview();
    Seconds(kServiceTimeoutSeconds + 1);
    EXPECT_EQ(static_cast<int>(engine::Application::OpenedUrls().size()), c.storePagesAfterFirst);
    // The flow is prepared once a run: a second request opens the store page at once.
    hub->StartReview();
    ASSERT_EQ(static_cast<int>(engine::Application::OpenedUrls().size()), c.storePagesAfterFirst + 1);
    EXPECT_EQ(engine::Application::OpenedUrls().back(), "https://store.example/academy");
    EXPECT_EQ(Review(*hub).launchCount, c.prepare == StandInAnswer::Success ? 1 : 0);
  }
  // Without the setting: a warning and nothing opened.
  unsetenv("KR_STORE_URL");
  engine::Application::ResetForTesting();
  StandInScript::Current().reviewPrepare = StandInAnswer::Failure;
  auto hub = MakeHub();
  hub->Init();
  Frame();
  hub->StartReview();
  EXPECT_TRUE(engine::Application::OpenedUrls().empty());
  EXPECT_TRUE(Warned("KR_STORE_URL"));
  EXPECT_TRUE(errors.empty());
}

// The banner: hidden through the ad facade, which the hub makes over its ad SDK.
TEST_F(PluginSystemTest, HideBannerGoesToTheAdFacade) {
  auto hub = MakeHub();
  ASSERT_TRUE(hub->ADProp);
  EXPECT_EQ(&hub->ADProp->Sdk(), hub->adSdk.get());
  hub->HideBanner(true);
  hub->HideBanner(false);
  EXPECT_EQ(hub->ADProp->hideBannerCount, 2);
  EXPECT_TRUE(hub->CheckBannerInit());
}

// Notifications: set up once, with the permission asked once; nothing is scheduled before, nor below a second.
TEST_F(PluginSystemTest, NotificationsNeedInitAndASecond) {
  LocalNotification::CallNotification(1, 5, "before", "init");
  LocalNotification::AllClearNotification();
  EXPECT_TRUE(LocalNotification::ScheduledList().empty());
  EXPECT_EQ(LocalNotification::ClearCount(), 0);

  StandInScript::Current().grantNotificationPermission = false;
  LocalNotification::Init();
  LocalNotification::Init();
  EXPECT_EQ(LocalNotification::PermissionRequests(), 1);
  EXPECT_FALSE(LocalNotification::HasPermission());
  ASSERT_EQ(KestruneNative::Calls().size(), 1u);
  EXPECT_EQ(KestruneNative::Calls()[0].name, "createNotificationChannel");

  LocalNotification::CallNotification(1, 0.5, "too", "soon");
  LocalNotification::CallNotification(2, 1, "plain", "text");
  LocalNotification::CallNotification(3, 90.5, "picture", "summary", "/tmp/Banner_Push_10001.png");
  const auto& list = LocalNotification::ScheduledList();
  ASSERT_EQ(list.size(), 2u);
  // The device's own clock: a second from now, give or take the test's own time.
  EXPECT_NEAR((list[0].fireTime - engine::DateTime::Now()).TotalSeconds(), 1.0, 0.5);
  EXPECT_FALSE(list[0].bigPicture);
  EXPECT_EQ(list[0].channel, "Kestrune");
  EXPECT_TRUE(list[1].bigPicture);
  EXPECT_EQ(list[1].summary, "summary");
  EXPECT_EQ(list[1].picture, "/tmp/Banner_Push_10001.png");
  EXPECT_EQ(list[1].delaySeconds, 90.5);
  LocalNotification::AllClearNotification();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(LocalNotification::ClearCount(), 1);
}

// The phone bridge: the country from the locale, the weak-phone rule, and what it would tell the phone side.
TEST_F(PluginSystemTest, ThePhoneBridgeAnswersFromTheDevice) {
  struct Country {
    const char* locale;
    const char* country;
  };
  for (const Country& c : {Country{"ko-KR", "KR"}, Country{"pt_BR", "BR"}, Country{"en", "US"}, Country{"", "US"}}) {
    SetLocale(c.locale);
    EXPECT_EQ(KestruneNative::getLocaleCountry(), c.country) << c.locale;
  }
  SetLocale("ja-JP");
  EXPECT_EQ(KestruneNative::getLocaleCode(), "ja-JP");
  EXPECT_TRUE(Logged("cur Locale is ja-JP"));

  struct Low {
    int api;
    int memoryMB;
    bool low;
  };
  for (const Low& c : {Low{29, 8000, true}, Low{30, 3000, false}, Low{30, 2000, true}, Low{30, 2999, true}}) {
    StandInScript::Current().apiLevel = c.api;
    SetLocale("en", c.memoryMB);
    EXPECT_EQ(KestruneNative::IsLow(), c.low) << c.api << " " << c.memoryMB;
  }
  EXPECT_EQ(KestruneNative::getThermalStatus(), -1);
  EXPECT_EQ(KestruneNative::getBatteryTemperature(), 0.0f);
  EXPECT_FALSE(KestruneNative::getCertificateFingerprint());

  KestruneNative::ClearCalls();
  KestruneNative::Vibrate();
  KestruneNative::ClearNotification({3, 4});
  KestruneNative::AndroidLocalNotification(7, 61.9, "title", "text");
  ASSERT_EQ(KestruneNative::Calls().size(), 3u);
  EXPECT_EQ(KestruneNative::Calls()[0].args, (std::vector<std::string>{"1"}));
  EXPECT_EQ(KestruneNative::Calls()[1].args, (std::vector<std::string>{"3", "4"}));
  EXPECT_EQ(KestruneNative::Calls()[2].args, (std::vector<std::string>{"7", "title", "text", "61"}));
}

}  // namespace
}  // namespace Kestrune
