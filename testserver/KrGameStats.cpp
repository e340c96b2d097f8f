#include "testserver/KrGameStats.h"

namespace Kestrune {

void KrGameStats::SetCommandEvent(const KrCommandParams* /*record*/) {}

}  // namespace Kestrune
