#pragma once

namespace Kestrune {

// The interstitial adverts. Nothing switches them on in this build; what stands is the rule that owning no-ads
// or any real-money product keeps them off for good, and the countdown the ad facade resets after every
// rewarded result and interstitial impression.
class InterstitialSystem {
 public:
  // Whether interstitials may run; it starts false and the shop only ever lowers it.
  bool run = false;
  // Calls of SetRun, for tests of the purchase path.
  int setRunCalls = 0;
  // Seconds counted since the last interstitial.
  int curTime = 0;

  // Lowers `run` once no-ads is owned or a product was bought (read from the shop and the player data).
  void SubscribeNoAds();
  // `run` = false with no-ads owned; else `value` while nothing was bought from the store.
  void SetRun(bool value);
  // Sets the interstitial countdown back to 0.
  void ResetTimer() { curTime = 0; }
};

}  // namespace Kestrune
