#pragma once

namespace Kestrune {

// Which contents are unlocked. So far only its set-up step; the unlock rules come with their own work.
class ContentsOpenSystem {
 public:
  void Init() {}
};

}  // namespace Kestrune
