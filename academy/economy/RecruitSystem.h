#pragma once

#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

// The recruiting of new students. So far only its set-up step, which has nothing to set up yet.
class RecruitSystem {
 public:
  // Seconds per recruited student; the stage mirrors it.
  engine::ObservableValue<float> recruitTime{0.0f};
  // The recruit efficiency bonus the feedback adds.
  engine::ObservableValue<float> recruitAddValue{0.0f};

  void Init() {}
  // Works out the stage's time between two recruited students; the recruiting comes later, so nothing yet.
  void CalcRecruitTime() {}
};

}  // namespace Kestrune
