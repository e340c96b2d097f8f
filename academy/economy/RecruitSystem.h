#pragma once

#include <functional>

#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

class Tables;
class UserDataSystem;

// The pace at which new students arrive: the stage's recruit level gives students per minute, raised by a running
// campaign and by good feedback; the academy stage's recruit timer waits `recruitTime` between two.
class RecruitSystem {
 public:
  // Both must outlive the system.
  RecruitSystem(const Tables& tables, UserDataSystem& userData) : tables_(tables), userData_(userData) {}

  // Where the feedback bonus (an int percent) is read; empty reads the game root's feedback system.
  std::function<int()> feedbackAddValue;

  // The recruit bonus in percent: the running campaign's efficiency plus the feedback bonus.
  engine::ObservableValue<float> recruitAddValue{0.0f};
  // Seconds between two recruited students; 0 stops recruiting.
  engine::ObservableValue<float> recruitTime{0.0f};
  // Students per minute after the bonus.
  float recruitStudent = 0.0f;

  void Init() { recruitAddValue.SetValue(0.0f); }
  void CalcRecruitAddValue();
  // From the Student_Recruit row of the stage's recruit level; without the row the previous pace stays.
  void CalcRecruitTime();

 private:
  const Tables& tables_;
  UserDataSystem& userData_;
};

}  // namespace Kestrune
