#pragma once

namespace Kestrune {

// The interstitial adverts. Made by the game root with the other systems; nothing in the game flow calls it
// yet, and no advert is reachable from this build.
class InterstitialSystem {};

}  // namespace Kestrune
