#pragma once

namespace Kestrune {

class UserDataSystem;

// The piggy bank that fills with gems. So far only its step of the daily reset; the bank comes with the
// progression events.
class PiggyBankSystem {
 public:
  // `userData` must outlive the system.
  explicit PiggyBankSystem(UserDataSystem& userData) : userData_(userData) {}

  // Marks today's reminder as due and refreshes the full-bank badge. (Queueing the reminder page for a full
  // bank comes with the bank and the popup queue.)
  void DailyReset();
  // The bank comes with the progression events; nothing to set up yet.
  void Init() {}
  // Shows or hides the bank's HUD button; the HUD has no such button yet.
  void CheckHudBtn() {}

 private:
  UserDataSystem& userData_;
};

}  // namespace Kestrune
