#pragma once

#include <vector>

namespace Kestrune {

class PiggyBankData;
class Piggy_BankData;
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
  // Takes the highest level of Piggy_Bank as the last one; filling and breaking come with the progression events.
  void Init();
  // The highest bank level (10 until Init has read the table).
  int maxLevel = 10;
  // The player's bank; null without main player data.
  PiggyBankData* userData() const;
  // The Piggy_Bank row of the bank's current level; null when it has none.
  const Piggy_BankData* curTableData() const;
  // The bank can be broken now: it holds its level's minimum, and the level is below the last.
  bool IsBuyable() const;
  // The gems that fill the bank at `level` (Piggy_Bank max_gem); -1 when the level has no row.
  static int GetToTargetGem(int level);
  // Shows or hides the bank's HUD button; the HUD has no such button yet.
  void CheckHudBtn() {}

 private:
  UserDataSystem& userData_;
};

}  // namespace Kestrune
