#pragma once

namespace Kestrune {

// The recruiting of new students. So far only its set-up step, which has nothing to set up yet.
class RecruitSystem {
 public:
  void Init() {}
};

}  // namespace Kestrune
