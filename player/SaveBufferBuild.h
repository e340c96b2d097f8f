#pragma once

#include <cstdint>
#include <vector>

namespace Kestrune {

class UserDataSystem;

// The bytes of a save of `user`'s holders as they are now, over `out`, whose memory is kept: how a save builds
// them, over its last save's. The same bytes as UserDataSystem::BuildSaveBuffer.
void BuildSaveBufferInto(UserDataSystem& user, std::vector<uint8_t>& out);

}  // namespace Kestrune
