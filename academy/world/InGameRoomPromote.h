#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/FeedbackSystem.h"
#include "academy/world/InGameRoomFacility.h"
#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"

namespace Kestrune {

class ClassData;
class InGameRoomDecoControl;
class InGameSlot;
class InGameStudent;
class PromoteData;
class Room_Open_BubbleData;
class StageWiringReport;
class Student_CategoryData;
class Student_PromoteData;

// The exam hall: students queue, sit one shared exam in its single slot, each having drawn the grade it would
// reach and rolled against that grade's chance; at the end each passes (new grade, experience, progress) or
// leaves as failed. The room opens with the class its open-bubble row names and has no bubble of its own; the
// player raises its exam time and seat levels in its page, and the room follows.
class InGameRoomPromote : public InGameRoomFacility {
  ENGINE_TYPE(InGameRoomPromote, InGameRoomFacility)
  ENGINE_FIELDS(InGameRoomPromote)

 public:
  // The tutorial of the first exam, and the pause of its opening effect.
  static constexpr int TutoKey = 10;
  static constexpr float OpenEffectSeconds = 1.5f;
  // Uniform whole numbers in [min, maxExclusive) for the grade picks and the exam rolls; tests set it.
  static inline std::function<int(int min, int maxExclusive)> draw;

  // Decorations that follow the seat level.
  engine::Ref<InGameRoomDecoControl> slotDeco;
  const Student_PromoteData* tableData = nullptr;
  // Borrowed from the stage's record.
  std::shared_ptr<PromoteData> promoteData;
  const Room_Open_BubbleData* openTd = nullptr;
  // The grades this room promotes into, in table order.
  std::vector<const Student_CategoryData*> nextGrade;
  // Experience a passing student's new grade gets.
  int exp = 0;
  // One entry per standing point of slot 0: who stands there.
  std::vector<engine::Ref<InGameStudent>> transArr;

  InGameRoomPromote() { WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Promote; }

  std::string GetRoomName() const override { return Config::PromoteRoomName; }
  std::string GetRoomNameString() const override;
  // Open while the class its open-bubble row names is open; a row waiting for anything else keeps it closed.
  bool IsOpenRoom() const override;
  void InitOpen() override;
  // Closed look; watches the class that opens the room.
  void InitClose() override;
  // The locked toast until the first exam's tutorial has begun; else the camera and the page.
  void OnClickRoom() override;
  // Rolls the newcomers' exams, then seats them in the running exam or starts one.
  void OnWorkingStart(InGameSlot* slot) override;
  // Results for every seated student that has arrived; those still walking keep their roll for the next exam.
  void OnSlotWorkingDone(int slotIdx) override;
  bool CheckEnterWaitLine(InGameStudent* student) override;
  // Only line 0 feeds the slot.
  void CheckEmptySlot() override;
  bool SetLoadSlot(int posIdx, InGameStudent* student, float saveProgress) override;
  // Its standing point comes free.
  void ForgetStudent(InGameStudent* student, bool restoring) override;

  // Opens the exam help popup (bound to a button of the room's layout).
  void OnClickHelpInfo();
  // The index of a grade of nextGrade drawn uniformly; -1 when there is none.
  int GetRandomGrade() const;
  void ExpUp(int grade) const;
  bool IsPromoteStudent(int index) const;
  void OnChangeTimeLevel(int level);
  void OnChangePersonLevel(int level);
  // Authoring check against a design row: Index follows the row, the slot list is rebuilt from the children when
  // it is not exactly one slot; true when slot 0 stands the highest seat level and the first line exists. Says
  // what it changed or found.
  bool AutoSetting(const Student_PromoteData& row, StageWiringReport* report = nullptr);

  // The roll of one student: a grade, its chance, a 0-99 draw; the grade's model loads on a pass.
  static void RollExam(InGameStudent* student, int grade, int percent);
  static int Draw(int min, int maxExclusive);
  // The record of the class an open-bubble row waits for; none when the row waits for anything else.
  static std::shared_ptr<ClassData> OpeningClass(const Room_Open_BubbleData* td);
  // The opening effect of a promotion room at `room`'s focus point (its own place without one).
  static void PlayOpenEffect(const InGameRoomBase& room);

 protected:
  Config::FacilityType FacilityType() const override { return Config::FacilityType::Promote; }
  bool ReadRecord(FacilityInfo& info) override;
  // The grades, the slots, the standing points and the opening rule.
  void ApplyRow() override;
  void OpenPanel() override;

 private:
  // The first free standing point, now held by `student`; 0 (shared) when all are taken.
  int TakeStandingPoint(InGameStudent* student);
  void SeatStudent(InGameStudent* student, InGameSlot* slot);
  void OnClassOpened();
  void CheckFirstExamTutorial();
  bool emptyReported_ = false;
};

}  // namespace Kestrune
