#pragma once

#include <functional>
#include <memory>

#include "core/config/Config.h"
#include "engine/base/DateTime.h"
#include "engine/reactive/Subscription.h"

namespace Kestrune {

// When a full-screen interstitial advert would come between play: a seconds counter runs while interstitials
// are allowed, and past an interval from the remote settings the interstitial page opens once no popup is up.
// Owning no-ads or any real-money product stops them for good. Nothing raises `run` and nothing calls the
// per-second step in this build, so no interstitial is shown; the ad facade asks IsAdsLoad before it loads one.
class InterstitialSystem {
 public:
  InterstitialSystem();
  ~InterstitialSystem();
  InterstitialSystem(const InterstitialSystem&) = delete;
  InterstitialSystem& operator=(const InterstitialSystem&) = delete;

  // The player's language; English, Korean and Japanese players get the first-tier interval.
  Config::Language local = Config::Language::en;
  // Interstitials allowed. It starts false, and the no-ads and purchase rules only ever lower it.
  bool run = false;
  // Seconds since the last interstitial or reset; kRequested once one was asked for.
  int timer = 0;
  // The interval in seconds.
  int timerMax = 60;
  bool isFirstTier = true;
  // The start of the current 09:00 period; zero until read from the record time.
  engine::DateTime resetTime;
  // Calls of SetRun, for tests of the purchase path.
  int setRunCalls = 0;
  static constexpr int kRequested = 1000;
  static constexpr int kFirstInterval = 60;
  // Checks for a loaded interstitial, one a second.
  static constexpr int kReadyChecks = 5;

  // The remote intervals and switch (Define "interstitial_ww_time_firebase", "interstitial_uskrjp_time_firebase",
  // "interstitial_run_firebase"), read once; a missing row leaves interstitials off, with a warning.
  int wwTimeMax();
  int tierTimeMax();
  bool interstitial_run_firebase();

  bool IsRun() { return run && interstitial_run_firebase(); }
  void SetLocal(Config::Language language);
  // `run` = false with no-ads owned; else `value` while nothing was bought from the store.
  void SetRun(bool value);
  // While nothing stops interstitials: no-ads or a store purchase later lowers `run` for good.
  void SubscribeNoAds();
  // From main stage 2 on; on stage 1 once class 103 is open (or it has no record).
  bool CheckContentOpen() const;
  // The first interval of each 09:00 period is kFirstInterval; the remote one after that.
  void SetMaxTime();
  // The counting step.
  void UpdateOneSecond();
  // Waits up to kReadyChecks seconds for a loaded interstitial, then queues its page.
  void OpenInterstitial();
  void ResetTimer() { timer = 0; }
  // Queues the page at once while interstitials run and nothing is loading; `callBack` runs when it closes.
  void ShowInterstitial(std::function<void()> callBack);
  // Neither no-ads nor any real-money product is owned.
  bool IsAdsLoad() const;

 private:
  int DefineValue(const char* key, int& cache, int unread, bool& warned);
  void QueuePage(std::function<void()> onClose);

  engine::SubscriptionGroup noAdsDisposable;
  engine::Subscription readyWait_;
  int interstitial_ww_time_firebase_ = -1;
  int interstitial_uskrjp_time_firebase_ = -1;
  int interstitial_run_firebase_value_ = -99;
  bool warnedWw_ = false;
  bool warnedTier_ = false;
  bool warnedRun_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Kestrune
