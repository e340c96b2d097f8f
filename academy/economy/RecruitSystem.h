#pragma once

namespace Kestrune {

// The recruiting of new students. So far only its set-up step, which has nothing to set up yet.
class RecruitSystem {
 public:
  void Init() {}
  // Works out the stage's time between two recruited students; the recruiting comes later, so nothing yet.
  void CalcRecruitTime() {}
};

}  // namespace Kestrune
