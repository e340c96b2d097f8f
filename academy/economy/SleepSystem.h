#pragma once

#include <map>

namespace Kestrune {

// The students' catnaps in class. So far its set-up and leave steps, which start from no catnaps.
class SleepSystem {
 public:
  // Catnaps counted per class index.
  std::map<int, int> classSleepCount;

  void Init() { classSleepCount.clear(); }
  // On leaving the main mode.
  void ClearSystem() { classSleepCount.clear(); }
};

}  // namespace Kestrune
