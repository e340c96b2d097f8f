#pragma once

namespace Kestrune {

// The interstitial adverts. Made by the game root with the other systems; nothing in the game flow shows one
// yet. The ad facade resets its countdown after every rewarded result and interstitial impression.
class InterstitialSystem {
 public:
  // Sets the interstitial countdown back to 0.
  void ResetTimer() { curTime = 0; }

  // Seconds counted since the last interstitial.
  int curTime = 0;
};

}  // namespace Kestrune
