#pragma once

namespace Kestrune {

class UserDataSystem;

// The sudden events of the academy. So far only their step of the daily reset; the events come with the
// economy.
class SuddenEventSystem {
 public:
  // `userData` must outlive the system.
  explicit SuddenEventSystem(UserDataSystem& userData) : userData_(userData) {}

  // The events seen today go back to none.
  void DailyReset();
  // The events come with the economy; nothing to set up yet.
  void Create() {}
  // The one-second tick of the events; they come with the economy, so for now nothing runs.
  void UpdateOneSeconds() {}
  // The students the shuttle event brings: student_recruit_count of Sudden_Event row 3; 0 without it.
  int GetShuttleStudentCount() const;

 private:
  UserDataSystem& userData_;
};

}  // namespace Kestrune
