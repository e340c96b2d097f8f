#pragma once

namespace Kestrune {

// The magic pass. So far only its set-up step, which has nothing to set up yet.
class PassSystem {
 public:
  void Init() {}
};

}  // namespace Kestrune
