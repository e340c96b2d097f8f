#pragma once

#include "engine/routine/Routine.h"

namespace Kestrune {

// Remote configuration written over Define rows. No remote configuration is reachable from this build, so
// the shipped rows stand and the fetch ends at once.
class KrRemoteProp {
 public:
  static engine::Routine FetchRemote();
};

}  // namespace Kestrune
