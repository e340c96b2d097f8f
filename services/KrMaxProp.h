#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace Kestrune {

// The advert mediation facade. No advert network is reachable from this build: the operations only record what
// was asked, so a caller's road can be followed; nothing is shown and no result comes back.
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

  struct RewardRequest {
    engine::GameObject* context;
    AdRewardType rewardType;
    bool hasCallback;
  };
  struct InterstitialRequest {
    engine::GameObject* context;
    AdInterType placement;
  };

  // Returns at once; the result would come later through `OnSuccess`.
  void ShowRewardAD(engine::GameObject* context, AdRewardType rewardType, std::function<void(bool)> OnSuccess) {
    rewardRequests.push_back({context, rewardType, static_cast<bool>(OnSuccess)});
  }
  void ShowInterstitialAD(engine::GameObject* context, AdInterType placement) {
    interstitialRequests.push_back({context, placement});
  }
  // The report of the advert loads; empty while nothing has loaded, as here.
  std::string GetAdInfoLog() const { return adInfoLog; }

  std::vector<RewardRequest> rewardRequests;
  std::vector<InterstitialRequest> interstitialRequests;
  std::string adInfoLog;
};

}  // namespace Kestrune
