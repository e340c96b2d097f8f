#pragma once

namespace Kestrune {

// The advert placements: each names where a rewarded advert was offered, for the analytics. The advert facade
// itself comes with the ad network; until then the reward buttons grant on a tap.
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

}  // namespace Kestrune
