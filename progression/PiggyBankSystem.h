#pragma once

#include <vector>

namespace Kestrune {

class UserDataSystem;

// The piggy bank that fills with gems. So far only its step of the daily reset; the bank comes with the
// progression events.
class PiggyBankSystem {
 public:
  // The gameplay events that put gems into the bank; each one's amount is a Define row.
  enum class FillType {
    ClassLevel = 0, AddObject = 1, Mission = 2, AdWatch = 3, Promote = 4, UseGem = 5, SAddFacility = 6,
    SMission = 7, SMilestone = 8, SFacilityLevel = 9,
  };

  // The fills asked for so far, oldest first; the bank comes to count them with the progression events.
  std::vector<FillType> fills;
  void Fill(FillType type) { fills.push_back(type); }

  // `userData` must outlive the system.
  explicit PiggyBankSystem(UserDataSystem& userData) : userData_(userData) {}

  // Marks today's reminder as due and refreshes the full-bank badge. (Queueing the reminder page for a full
  // bank comes with the bank and the popup queue.)
  void DailyReset();
  // The bank comes with the progression events; nothing to set up yet.
  void Init() {}
  // The gems that fill the bank at `level` (Piggy_Bank max_gem); -1 when the level has no row.
  static int GetToTargetGem(int level);
  // Shows or hides the bank's HUD button; the HUD has no such button yet.
  void CheckHudBtn() {}

 private:
  UserDataSystem& userData_;
};

}  // namespace Kestrune
