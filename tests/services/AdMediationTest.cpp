#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ServiceTestSupport.h"
#include "core/config/Config.h"
#include "engine/scene/GameObject.h"
#include "game/GameSystems.h"
#include "player/UserDataSystem.h"
#include "services/AdLoadScheduler.h"
#include "services/AdSdk.h"
#include "services/AttributionSdk.h"
#include "services/KrAppsflyerProp.h"
#include "services/KrMaxProp.h"

namespace Kestrune {
namespace {

// The ad stand-in and the facade over a stepped engine clock, with a player data of their own.
class AdMediationTest : public servicetest::ServiceFixture {
 protected:
  AdMediationTest() {
    sdk = std::make_shared<LocalAdSdk>();
    GameSystems::Current().UserData = &user;
    KrAppsflyerProp::Sdk() = std::make_shared<LocalAttributionSdk>();
    SetLocale("en", 8192);
  }
  ~AdMediationTest() override { GameSystems::Current().UserData = nullptr; }
  std::vector<KrAnalyticsEvent> Events(const std::string& name) const {
    std::vector<KrAnalyticsEvent> found;
    for (const auto& e : KrAnalyticsProp::Record())
      if (e.eventName == name) found.push_back(e);
    return found;
  }
  static const KrParameter* Param(const KrAnalyticsEvent& e, const std::string& key) {
    for (const auto& p : e.parameters)
      if (p._key == key) return &p;
    return nullptr;
  }
  std::vector<std::string> Loads() const {
    std::vector<std::string> loads;
    for (const auto& c : sdk->calls)
      if (c.rfind("Load", 0) == 0) loads.push_back(c);
    return loads;
  }

  std::shared_ptr<LocalAdSdk> sdk;
  UserDataSystem user;
};

// One load at a time; merged pairs; ScheduleNow goes to the head; the result, then the next load.
TEST_F(AdMediationTest, TheQueueLoadsOneAtATimeInItsOrder) {
  engine::Subject<AdEvent> events;
  int listener = sdk->SubscribeEvents([&events](const AdEvent& e) {
    engine::MainThreadDispatcher::Post([&events, e] { events.OnNext(e); });
  });
  AdLoadScheduler queue(sdk, events.AsObservable());
  std::vector<std::string> results;
  auto record = [&results](const std::string& name) {
    return [&results, name](const AdLoadSchedulerResult& r) {
      results.push_back(name + (r.IsSuccess() ? " ok" : " failed"));
    };
  };
  std::vector<engine::Subscription> keep;
  keep.push_back(queue.Schedule("P", AdType::Rewarded).Subscribe(record("P")));
  keep.push_back(queue.Schedule("Q", AdType::Rewarded).Subscribe(record("Q")));
  keep.push_back(queue.Schedule("R", AdType::Rewarded).Subscribe(record("R")));
  // The same pair again costs nothing; the same unit in the other format is a request of its own.
  keep.push_back(queue.Schedule("Q", AdType::Rewarded).Subscribe(record("Q again")));
  keep.push_back(queue.Schedule("R", AdType::Interstitial).Subscribe(record("R inter")));
  queue.ScheduleNow("R", AdType::Rewarded);
  ASSERT_TRUE(queue.CurrentRequest());
  EXPECT_EQ(queue.CurrentRequest()->AdUnitId, "P");
  EXPECT_EQ(queue.Queued(), (std::vector<std::pair<std::string, AdType>>{
                                {"R", AdType::Rewarded}, {"Q", AdType::Rewarded}, {"R", AdType::Interstitial}}));
  EXPECT_TRUE(sdk->calls.empty()) << "the SDK call waits for the next frame";

  // Another unit's answer does not end P's load.
  Frame();
  sdk->Raise({AdEvent::Kind::Loaded, AdType::Rewarded, "Z", {"Z", "REWARDED", "Other", "", 1.0}, {}});
  Frame(2);
  EXPECT_EQ(results, (std::vector<std::string>{"P ok"}));
  Frame(20);
  EXPECT_EQ(Loads(), (std::vector<std::string>{"LoadRewardedAd P", "LoadRewardedAd R", "LoadRewardedAd Q",
                                               "LoadInterstitial R"}));
  EXPECT_EQ(results, (std::vector<std::string>{"P ok", "R ok", "Q ok", "Q again ok", "R inter ok"}));
  EXPECT_FALSE(queue.CurrentRequest());
  EXPECT_TRUE(Logged("[KrMaxProp] 광고 로드 성공: P, 타입: Rewarded, 네트워크: LocalNetwork"));

  // A subscriber that joins while the result is delivered gets only the completion, and no load follows.
  sdk->QueueLoad(AdType::Rewarded, "S", {false});
  int late = 0;
  bool lateCompleted = false;
  engine::Subscription joined;
  keep.push_back(queue.Schedule("S", AdType::Rewarded).Subscribe([&](const AdLoadSchedulerResult&) {
    joined = queue.Schedule("S", AdType::Rewarded).Subscribe([&](const AdLoadSchedulerResult&) { ++late; },
                                                             [&] { lateCompleted = true; });
  }));
  Frame(5);
  EXPECT_EQ(late, 0);
  EXPECT_TRUE(lateCompleted);
  EXPECT_EQ(Loads().size(), 5u);
  EXPECT_TRUE(Logged("[KrMaxProp] 광고 로드 실패: S, 타입: Rewarded, 에러: no fill"));
  sdk->UnsubscribeEvents(listener);
}

// A load that never answers fails after the queue's time limit, with a warning, and the queue goes on.
TEST_F(AdMediationTest, ALoadThatNeverAnswersFailsAndTheQueueMovesOn) {
  engine::Subject<AdEvent> events;
  int listener = sdk->SubscribeEvents([&events](const AdEvent& e) {
    engine::MainThreadDispatcher::Post([&events, e] { events.OnNext(e); });
  });
  AdLoadScheduler queue(sdk, events.AsObservable());
  sdk->QueueLoad(AdType::Rewarded, "P", {true, 0.1, "Net", true});
  std::optional<bool> p;
  engine::Subscription sp =
      queue.Schedule("P", AdType::Rewarded).Subscribe([&](const AdLoadSchedulerResult& r) { p = r.IsSuccess(); });
  std::optional<bool> q;
  engine::Subscription sq =
      queue.Schedule("Q", AdType::Rewarded).Subscribe([&](const AdLoadSchedulerResult& r) { q = r.IsSuccess(); });
  Seconds(queue.loadTimeLimitSeconds - 1);
  EXPECT_FALSE(p);
  Seconds(2);
  ASSERT_TRUE(p);
  EXPECT_FALSE(*p);
  EXPECT_TRUE(Warned("AdLoadscheduler: P"));
  Frame(5);
  ASSERT_TRUE(q);
  EXPECT_TRUE(*q);
  // A late answer for P reaches nobody.
  sdk->Raise({AdEvent::Kind::Loaded, AdType::Rewarded, "P", {"P", "REWARDED", "Net", "", 0.1}, {}});
  Frame(2);
  EXPECT_FALSE(*p);
  EXPECT_TRUE(errors.empty());
  sdk->UnsubscribeEvents(listener);
}

// Init: small devices send a first eCPM of 0 and prepare nothing; others queue every unit on the next frame.
TEST_F(AdMediationTest, InitPreparesTheUnitsOnDevicesWithTheMemory) {
  for (const int memory : {4095, 4096}) {
    SCOPED_TRACE(memory);
    SetLocale("en", memory);
    auto local = std::make_shared<LocalAdSdk>();
    KrMaxProp ads(local);
    ads.Init();
    EXPECT_EQ(ads.setFirstEcpm, memory == 4095);
    Frame(12);
    std::vector<std::string> loads;
    for (const auto& c : local->calls) loads.push_back(c);
    if (memory == 4095) {
      EXPECT_TRUE(loads.empty());
    } else {
      EXPECT_EQ(loads, (std::vector<std::string>{"LoadRewardedAd local-rewarded", "LoadInterstitial local-interstitial"}));
      // Loaded now: the next preparation, 600 s later, finds them fresh only once they are old again.
      EXPECT_TRUE(ads.IsInterstitialReady());
    }
  }
}

// The best revenue among the ready units; the main unit when none is ready.
TEST_F(AdMediationTest, TheReadyUnitWithTheBestRevenueIsShown) {
  KrMaxProp ads(sdk);
  ads.adRewardUnit_StepIds = {"step-1"};
  ads.Init();
  EXPECT_EQ(ads.GetRewardBestRevenueUnitId(), "local-rewarded");
  sdk->QueueLoad(AdType::Rewarded, "local-rewarded", {true, 0.02});
  sdk->QueueLoad(AdType::Rewarded, "step-1", {true, 0.05});
  ads.scheduler().Schedule("local-rewarded", AdType::Rewarded);
  ads.scheduler().Schedule("step-1", AdType::Rewarded);
  Frame(10);
  EXPECT_EQ(ads.GetRewardBestRevenueUnitId(), "step-1");
  EXPECT_EQ(ads.rewarded_AdRevenue_Main, 0.02);
  ASSERT_EQ(ads.dic_RewardedAdInfos.size(), 2u);
  EXPECT_EQ(ads.dic_RewardedAdInfos[0].UnitID, "local-rewarded");
  const std::string log = ads.GetAdInfoLog();
  EXPECT_EQ(log.substr(0, log.find('\n') + 1), "[KrMaxProp] === Rewarded Ads Info ===\n");
  EXPECT_NE(log.find("Rewarded | ID: step-1          | Network: LocalNetwork | Revenue: 0.050000 | Ready: True | Update: "),
            std::string::npos)
      << log;
  EXPECT_LT(log.find("step-1"), log.find("local-rewarded")) << "highest revenue first";
  EXPECT_NE(log.find("\n\n[KrMaxProp] === Interstitial Ads Info ===\n"), std::string::npos);

  // Equal revenues: the one loaded first.
  sdk->QueueLoad(AdType::Rewarded, "local-rewarded", {true, 0.05});
  ads.scheduler().Schedule("local-rewarded", AdType::Rewarded);
  Frame(5);
  EXPECT_EQ(ads.GetRewardBestRevenueUnitId(), "local-rewarded");
  // The first load of the save sent "first_ecpm" once, with the first revenue.
  ASSERT_EQ(Events("first_ecpm").size(), 1u);
  EXPECT_EQ(Events("first_ecpm")[0].parameters[0]._dvalue, 0.02);
  EXPECT_EQ(user.GetRecordCount(Config::RecordCountKeys::SendFirstECPM), 1);
}

// A rewarded request answers once, on a later frame, by the stand-in's profile.
TEST_F(AdMediationTest, ARewardedRequestAnswersOnceByTheProfile) {
  struct Case {
    const char* name;
    LocalAdSdk::Profile profile;
    std::optional<bool> answer;
    int watched;
  };
  const std::vector<Case> cases = {
      {"earned", LocalAdSdk::Profile::Earned, true, 1},
      {"not filled", LocalAdSdk::Profile::NotFilled, false, 0},
      {"closed early", LocalAdSdk::Profile::ClosedEarly, false, 0},
      {"never starts", LocalAdSdk::Profile::NeverStarts, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KrAnalyticsProp::ClearRecord();
    auto local = std::make_shared<LocalAdSdk>();
    local->profile = c.profile;
    KrMaxProp ads(local);
    ads.Init();
    const int before = user.GetRecordCount(Config::RecordCountKeys::AdWatchCount);
    std::vector<bool> answers;
    ads.ShowRewardAD(nullptr, KrMaxProp::AdRewardType::OfflineBonus, [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty()) << "never in the call's frame";
    Seconds(KrMaxProp::REWARD_AD_LOADING_TIMEOUT + 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], *c.answer);
    EXPECT_EQ(user.GetRecordCount(Config::RecordCountKeys::AdWatchCount), before + c.watched);
    EXPECT_EQ(Events("ad_impression").size(), c.profile == LocalAdSdk::Profile::NotFilled ||
                                                       c.profile == LocalAdSdk::Profile::NeverStarts
                                                   ? 0u
                                                   : 1u);
    EXPECT_FALSE(ads.OnRewardResult);
    Seconds(5);
    EXPECT_FALSE(ads.showingAd);
  }
}

// A newer request replaces a waiting one, which answers false at once; a load later than the wait answers
// false once and leaves the unit ready.
TEST_F(AdMediationTest, AReplacedOrLateRequestStillAnswersOnce) {
  sdk->loadDelaySeconds = 21;
  KrMaxProp ads(sdk);
  ads.Init();
  std::vector<std::string> answers;
  ads.ShowRewardAD(nullptr, KrMaxProp::AdRewardType::ShopGem, [&](bool ok) { answers.push_back(ok ? "1 true" : "1 false"); });
  Frame();
  ads.ShowRewardAD(nullptr, KrMaxProp::AdRewardType::ShopGem, [&](bool ok) { answers.push_back(ok ? "2 true" : "2 false"); });
  EXPECT_EQ(answers, (std::vector<std::string>{"1 false"}));
  Seconds(20.5);
  EXPECT_EQ(answers, (std::vector<std::string>{"1 false", "2 false"}));
  Seconds(2);
  EXPECT_EQ(answers.size(), 2u);
  EXPECT_TRUE(sdk->IsRewardedAdReady("local-rewarded"));

  // Ready now: shown at once, and the reward arrives a few frames later.
  ads.ShowRewardAD(nullptr, KrMaxProp::AdRewardType::ShopGem, [&](bool ok) { answers.push_back(ok ? "3 true" : "3 false"); });
  EXPECT_TRUE(ads.showingAd);
  Frame(10);
  EXPECT_EQ(answers.back(), "3 true");
  EXPECT_EQ(answers.size(), 3u);
  // The unit used is loaded again.
  EXPECT_TRUE(ads.scheduler().CurrentRequest());
}

// A request tied to a scene object that goes away during the wait is dropped: no show, no answer.
TEST_F(AdMediationTest, AContextDestroyedDuringTheWaitDropsTheRequest) {
  sdk->loadDelaySeconds = 5;
  KrMaxProp ads(sdk);
  ads.Init();
  engine::GameObject* button = engine::GameObject::Create("AdButton");
  int answers = 0;
  ads.ShowRewardAD(button, KrMaxProp::AdRewardType::Booster, [&](bool) { ++answers; });
  Seconds(1);
  engine::Destroy(button);
  Seconds(25);
  EXPECT_EQ(answers, 0);
  EXPECT_FALSE(ads.OnRewardResult);
  EXPECT_TRUE(sdk->IsRewardedAdReady("local-rewarded")) << "the load itself went on";
  for (const auto& c : sdk->calls) EXPECT_EQ(c.rfind("Show", 0), std::string::npos) << c;
}

// The impression report: truncated values, "default" for the format's own units, the attribution's record.
TEST_F(AdMediationTest, PaidImpressionsAreReported) {
  setenv("KR_AD_COUNTRY_CODE", "KR", 1);
  KrMaxProp ads(sdk);
  ads.Init();
  sdk->QueueLoad(AdType::Rewarded, "local-rewarded", {true, 0.03, "NetA"});
  ads.scheduler().Schedule("local-rewarded", AdType::Rewarded);
  Frame(5);
  EXPECT_EQ(ads.rewarded_AdRevenue_Main, 0.03);
  KrAnalyticsProp::ClearRecord();
  auto paid = [&](AdType format, const std::string& unit, double revenue) {
    sdk->Raise({AdEvent::Kind::RevenuePaid, format, unit, {unit, format == AdType::Banner ? "BANNER" : "REWARDED", "NetA", "p1", revenue}, {}});
    Frame(2);
  };
  paid(AdType::Rewarded, "local-rewarded", 0.57);
  paid(AdType::Rewarded, "local-rewarded", 0.0001234);
  ads.isBanner = true;
  paid(AdType::Banner, "banner-1", 0.00009);
  const auto impressions = Events("ad_impression");
  ASSERT_EQ(impressions.size(), 3u);
  std::vector<std::string> keys;
  for (const auto& p : impressions[0].parameters) keys.push_back(p._key);
  EXPECT_EQ(keys, (std::vector<std::string>{"ad_format", "ad_source", "value", "currency", "stage", "lv", "default",
                                            "uuid", "segment"}));
  EXPECT_EQ(Param(impressions[0], "value")->_dvalue, 0.5699);
  EXPECT_EQ(Param(impressions[0], "default")->_dvalue, 0.03);
  EXPECT_EQ(ads.rewarded_AdRevenue_Main, -1);
  EXPECT_EQ(Param(impressions[1], "value")->_dvalue, 0.0001);
  EXPECT_EQ(Param(impressions[1], "default")->_dvalue, 0.0001) << "the main unit has not loaded again";
  EXPECT_EQ(Param(impressions[2], "value")->_dvalue, 0.0);
  EXPECT_FALSE(Param(impressions[2], "default"));
  const auto& revenues = KrAppsflyerProp::LocalSdk()->revenues;
  ASSERT_EQ(revenues.size(), 3u);
  EXPECT_EQ(revenues[0].revenue, 0.57);
  EXPECT_EQ(revenues[0].currency, "USD");
  EXPECT_EQ(revenues[0].parameters[0], (std::pair<std::string, std::optional<std::string>>{"country", "KR"}));
  EXPECT_EQ(revenues[0].parameters[3], (std::pair<std::string, std::optional<std::string>>{"placement", "p1"}));
  unsetenv("KR_AD_COUNTRY_CODE");
}

}  // namespace
}  // namespace Kestrune
