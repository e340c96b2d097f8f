#pragma once

namespace Kestrune {

// The loading screens the root keeps: mode changes into the main mode (and a busy spinner), stage moves, and
// entering the seasonal event.
enum class LoadingType { Basic = 0, Stage = 1, Seasonal = 2 };

}  // namespace Kestrune
