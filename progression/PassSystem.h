#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/config/Config.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"
#include "player/PassData.h"

namespace Kestrune {

class Pass_RankData;

// The magic pass of the current stage: ranks reached by the stage's fame, each with a free and a premium
// reward. Some free ranks want a rewarded ad first (not for no-ads owners); the premium track opens with the
// premium pass package. A claim takes everything claimable at once. Owned by the game root; Init may run any
// number of times. Main thread only.
class PassSystem {
 public:
  // The Shop_Data row that sells the premium pass.
  static constexpr int PremiumPassShopIdx = 22;

  PassSystem();
  ~PassSystem();
  PassSystem(const PassSystem&) = delete;
  PassSystem& operator=(const PassSystem&) = delete;

  // The pass content was open at the last Init.
  bool isContentOpen = false;
  // The current rank.
  engine::ObservableValue<int> rankProp{0};
  // The current stage's pass record.
  std::shared_ptr<PassData> userData;
  // The stage's Pass_Rank rows in table order; a row's position is its rank.
  std::vector<const Pass_RankData*> rankTdList;
  int passMaxRank = 10;
  // The row of the current rank (null without rows), and whether the rank has reached the last one.
  const Pass_RankData* CurRankTd = nullptr;
  bool IsMaxRank = false;
  // Whether the player owns the no-ads package; the shop answers unless a caller set another source.
  std::function<bool()> ownsNoAds;

  // Open: the stage's record and rows, the rank from 0 again and following the stage's fame. Locked: waits for
  // the content to open.
  void Init();
  // The rank for `fame`; frozen once it has reached the last rank.
  void CalcRank(int fame);
  bool IsPremium() const { return userData && userData->isPremium; }
  // A rank is reached that was not claimed yet, on the free track or, with the premium pass, on the premium one.
  bool HasReward() const {
    if (!isContentOpen || !userData) return false;
    const int rank = rankProp.Value();
    return rank != userData->normalRewardedRank || (userData->isPremium && rank != userData->premiumRewardedRank);
  }
  // What can be claimed now, merged by type and index (money times the academy's income); none when HasReward
  // is false. With `saveRewardStep` the walked ranks are recorded as claimed. Grants nothing.
  std::optional<std::vector<Config::RewardInfo>> GetReward(bool saveRewardStep);
  // The next free rank to claim wants an ad that was not watched (and the player has no no-ads).
  bool CheckAdsHurdle() const;
  // The first unwatched ad rank after the claimed ones, up to `rank`, is `rank` itself.
  bool CheckCurHurdle(int rank) const;
  void WatchRewardAds(int rank);
  bool IsWatchedRewardAds(int rank) const;
  bool NoAds() const;

  // The claim walk over `rows` (position = rank) up to `rank`: the free track from the record's next rank,
  // stopping before an ad rank whose ad was not watched unless `noAds`, and with premium the premium track.
  // Reward-less ranks are walked over and, with `save`, recorded as claimed like the others.
  static std::vector<Config::RewardInfo> ClaimWalk(const std::vector<const Pass_RankData*>& rows, int rank,
                                                   PassData& record, bool noAds, const engine::BigInteger& income,
                                                   bool save);

 private:
  void RefreshBadge() const;
  engine::SubscriptionGroup disposables_;
  engine::SubscriptionGroup openDisposable_;
};

}  // namespace Kestrune
