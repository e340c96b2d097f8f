#pragma once

namespace Kestrune {

// The player's user segment as the segmentation service assigns it (stored by its number); NewUser until one
// is assigned.
enum class SegmentType : int { NewUser = -1 };

}  // namespace Kestrune
