#pragma once

namespace Kestrune {

class UserDataSystem;

// The player's user segment as the segmentation service assigns it (stored by its number); NewUser until one
// is assigned.
enum class SegmentType : int { NewUser = -1 };

// The player's segmentation. No segmentation service is reachable from this build, so the segment stays as
// the save has it; only the first-login instant is filled in.
class UserSegmentSystem {
 public:
  // After the save is loaded: a player data without a first-login instant gets the game clock's now.
  void UserDataLoadDone(UserDataSystem& user);
};

}  // namespace Kestrune
