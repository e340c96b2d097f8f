#pragma once

namespace Kestrune {

class KrCommandParams;

// The performance statistics sampler. For now it records nothing; the dispatcher already reports every
// request it reads.
class KrGameStats {
 public:
  // `record` is the request's common members, or null when the request could not be read.
  void SetCommandEvent(const KrCommandParams* record);
  // One frame's sample, taken by the runner after the queue's cycle.
  void Cycle();
};

}  // namespace Kestrune
