#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/DateTime.h"

namespace engine {
class GameObject;
}

namespace Kestrune {

class AdLoadScheduler;
class IAdSdk;
struct AdEvent;
struct MaxAdInfo;

// The last successful load of one ad unit.
class KrAdInfoData {
 public:
  KrAdInfoData(std::string network, std::string unitId, double revenue);
  void SetData(std::string network, std::string unitId, double revenue);

  std::string UnitID;
  std::string Network;
  double Revenue = 0;
  // The device's local clock at the last update.
  engine::DateTime UpdateTime;
};

// The advert mediation facade: loads through the serial queue, shows the ready unit with the best revenue, turns
// the SDK's events into exactly one answer per rewarded request and reports every paid impression. The SDK
// behind it is the local stand-in on this build: no advert is ever shown.
class KrMaxProp {
 public:
  // The rewarded placements, named in the callers' own reports.
  enum class AdRewardType {
    None = -1,
    OfflineBonus = 0,
    MagicTreeGetAll = 1,
    SuddenEventSupportGem = 2,
    Marketing = 3,
    SuddenEventFameDouble = 4,
    ShopGem = 5,
    ShopFreeBox = 6,
    LuckyBeedSkip = 7,
    LuckyBeedContinue = 8,
    LuckyBeedDouble = 9,
    SuddenEventCompetition = 10,
    Booster = 11,
    SuddenEventSupportPotion = 12,
    SuddenEventSupportDoubleMoney = 14,
    PassAdsReward = 15,
    GoldBanner = 16,
    StaminaBuy = 17,
    SeasonalElixirSupply = 18,
    SeasonalGoldSupply = 19,
    SeasonalShopFreeBox = 20,
    StepPackageAds = 23,
    OnePlusSixPackageAds = 24,
    SpellPassAdsReward = 25,
    SlotPassAdsReward = 27,
    SlotEndlessPackAds = 28,
    ShopSlotCoin = 29,
    ThemePackageAds = 31,
    SuddenEventShuttle = 32,
    MiniGameShop = 33,
  };
  // The interstitial placements.
  enum class AdInterType { None = -1, NextStage = 0 };

  static constexpr double PERIODIC_REFRESH_INTERVAL = 600;
  static constexpr double REWARD_AD_LOADING_TIMEOUT = 20;
  static constexpr double INTERSTITIAL_AD_LOADING_TIMEOUT = 5;
  // The check after a show call, and the clearing of showingAd after a rewarded or interstitial ad is hidden.
  static constexpr float kShowCheckSeconds = 10;
  static constexpr float kRewardedShowingSeconds = 4;
  static constexpr float kInterstitialShowingSeconds = 3;
  // The fixed names the attribution's revenue record carries.
  static constexpr const char* kAdPlatform = "local_mediation";

  // The unit ids are settings (KR_AD_REWARDED_UNIT, KR_AD_INTERSTITIAL_UNIT), the stand-in's own names when unset.
  explicit KrMaxProp(std::shared_ptr<IAdSdk> sdk);
  ~KrMaxProp();
  KrMaxProp(const KrMaxProp&) = delete;
  KrMaxProp& operator=(const KrMaxProp&) = delete;

  // Once the SDK has started: the event subscriptions and, on a device with more than 4095 MB and without
  // no-ads, the load preparation every 600 seconds.
  void Init();
  // The result comes later through `OnSuccess`, on the main thread: true once the reward is earned, false when no
  // ad could be shown (the toast then shows). A request replaced by a newer one answers false at once.
  void ShowRewardAD(engine::GameObject* context, AdRewardType rewardType, std::function<void(bool)> OnSuccess);
  void ShowInterstitialAD(engine::GameObject* context, AdInterType placement);
  bool IsInterstitialReady() const;
  std::string GetRewardBestRevenueUnitId() const;
  std::string GetInterstitialBestRevenueUnitId() const;
  void PrepareRewardAds();
  void PrepareInterstitialAds();
  // No part of the game shows a banner.
  void HideBannerAD() { ++hideBannerCount; }
  void InitializeBannerAds(int position);
  // The loads' report: a heading and a line per unit for each format.
  std::string GetAdInfoLog() const;

  std::string adInterstitialUnit_MainId;
  std::vector<std::string> adInterstitialUnit_StepIds;
  std::string adRewardUnit_MainId;
  std::vector<std::string> adRewardUnit_StepIds;
  std::string adBannerUnitId;
  double rewarded_AdRevenue_Main = 0;
  // In the order of their first load.
  std::vector<KrAdInfoData> dic_RewardedAdInfos;
  double interstitial_AdRevenue_Main = 0;
  std::vector<KrAdInfoData> dic_InterstitialAdInfos;
  // The callback of the request waiting for its answer.
  std::function<void(bool)> OnRewardResult;
  bool showingAd = false;
  bool isBanner = false;
  bool setFirstEcpm = false;
  int hideBannerCount = 0;
  // The requests of this run, for the test server's report and tests.
  int rewardRequestCount = 0;
  int interstitialRequestCount = 0;

  AdLoadScheduler& scheduler();
  IAdSdk& Sdk() const { return *sdk_; }

 private:
  struct State;
  void Subscribe();
  void OnEvent(const AdEvent& event);
  void onRewardResult(bool value);
  void RewardShowStep(std::shared_ptr<int> request, engine::GameObject* context);
  void InterstitialShowStep(engine::GameObject* context);
  void StartShowCheck();
  void OnLoaded(bool rewarded, const MaxAdInfo& info);
  void OnHidden(bool rewarded, const std::string& unitId);
  void OnRevenuePaid(bool interstitial, const MaxAdInfo& info);
  std::vector<std::string> Units(bool rewarded) const;

  std::shared_ptr<IAdSdk> sdk_;
  std::unique_ptr<State> state_;
};

}  // namespace Kestrune
