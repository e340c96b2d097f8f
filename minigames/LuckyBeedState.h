#pragma once

namespace Kestrune {

// Where a lucky-bead play stands (MiniGameSystem::LuckyBeedState); apart so that the player record does not pull
// in the whole minigame system.
enum class MiniGameLuckyBeedState { Wait = 0, Progress = 1, Fail = 2, Success = 3 };

}  // namespace Kestrune
