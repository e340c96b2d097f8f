#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "minigames/MiniGameSystem.h"
#include "progression/TrophySystem.h"

namespace Kestrune {

class StudentLevelData;
class Student_Category;
class Tables;
class UserDataSystem;

// The experience of each student category (grade) of the stage: passed lessons and promotions add exp, up to the
// category's highest reward level; the first exp of a category announces the new kind of student.
class StudentSystem {
 public:
  // What a change of exp tells the rest of the game. A hook left empty reaches the game root's system.
  struct Neighbours {
    std::function<void(const StudentLevelData&)> addStudentNoti;
    std::function<void(MiniGameSystem::MiniGameMissionType)> miniGameMission;
    std::function<void(TrophySystem::AchieveType)> addAchieve;
    std::function<void(int categoryIdx)> showFirstGetPopup;
  };
  static constexpr int Tuto_StudentUpgrade = 6;

  // Both must outlive the system.
  StudentSystem(const Tables& tables, UserDataSystem& userData) : tables_(tables), userData_(userData) {}
  void SetNeighbours(Neighbours neighbours) { neighbours_ = std::move(neighbours); }

  // Exp a category gains per student who passes a lesson (Define "class_student_exp_charge", truncated).
  int expClass = 0;
  const Student_Category* categoryTable = nullptr;
  std::map<int, std::vector<int>> stageStudentIdxDict;
  std::map<int, int> studentMaxExpDict;

  // Reads the exp per lesson and the category table; forgets the caches (the tables may have been reloaded).
  void Init();
  // A student passed a lesson and moves on to `categoryIdx`.
  void AddExpClass(int categoryIdx);
  // Adds `exp` (negative takes away) within 0 and the category's cap; a first record is announced.
  void AddStudentExp(int categoryIdx, int exp, bool isPromote);
  // Queues the popup of a newly obtained kind of student for a quiet screen.
  void ShowFirstGetPopup(int categoryIdx);
  // The current stage's record of the category; null when it has none.
  StudentLevelData* GetData(int categoryIdx) const;
  // The Student_Category indices of `stage`, in table order.
  const std::vector<int>& GetStageStudentList(int stage);

 private:
  int MaxExp(int categoryIdx);

  const Tables& tables_;
  UserDataSystem& userData_;
  Neighbours neighbours_;
};

}  // namespace Kestrune
