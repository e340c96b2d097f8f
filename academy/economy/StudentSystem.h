#pragma once

namespace Kestrune {

// The students' levels and promotions. So far only its set-up step, which has nothing to set up yet.
class StudentSystem {
 public:
  void Init() {}
};

}  // namespace Kestrune
