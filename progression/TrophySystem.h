#pragma once

namespace Kestrune {

// The trophies (achievements with levels). So far only their step of the daily reset.
class TrophySystem {
 public:
  // Counts one login for the achievement Login while the trophies are open. The achievements come with the
  // trophies, so for now there is nothing to count.
  void DailyReset() {}
  // The achievements come with the trophies; nothing to set up yet.
  void Init() {}
};

}  // namespace Kestrune
