#include "services/KrRemoteProp.h"

namespace Kestrune {

engine::Routine KrRemoteProp::FetchRemote() { co_return; }

}  // namespace Kestrune
