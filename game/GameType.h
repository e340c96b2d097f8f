#pragma once

namespace Kestrune {

// The mode the game is in: the academy, the seasonal event, or none yet (before start-up enters a mode).
enum class GameType { Main = 0, Seasonal = 1, None = 99 };

}  // namespace Kestrune
