#include "testserver/KrGameStats.h"

namespace Kestrune {

void KrGameStats::SetCommandEvent(const KrCommandParams* /*record*/) {}

void KrGameStats::Cycle() {}

}  // namespace Kestrune
