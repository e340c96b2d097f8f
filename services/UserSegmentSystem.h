#pragma once

#include <map>
#include <string>

namespace Kestrune {

class UserDataSystem;

// The player's user segment as the segmentation service assigns it (stored by its number); NewUser until one
// is assigned.
enum class SegmentType : int { NewUser = -1 };

// The player's segmentation. No segmentation service is reachable from this build, so the segment stays as
// the save has it; only the first-login instant is filled in.
class UserSegmentSystem {
 public:
  // The preference holding the next moment a send is due, as decimal ticks; "0" makes one due.
  static constexpr const char* kNextResetTimeKey = "segment_next_reset_time";

  // After the save is loaded: a player data without a first-login instant gets the game clock's now.
  void UserDataLoadDone(UserDataSystem& user);
  // Makes the collection start again: a send becomes due and the collected parameters are dropped.
  void ClearUserDataParam();
  // Stores the player's segment (a deferred save is requested), then lets the game rebuild what depends on it.
  void SetUserSegmentType(int type);

  // The early re-send after a purchase or a rewarded advert. No segmentation service is reachable: nothing to
  // send.
  void SendFastSegment() {}

  // The segmentation parameters collected for the next send, by name.
  std::map<std::string, std::string> sendData;
  // The segment before the last SetUserSegmentType.
  SegmentType PrevSegmentType = SegmentType::NewUser;
};

}  // namespace Kestrune
