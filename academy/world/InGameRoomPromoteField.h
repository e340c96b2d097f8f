#pragma once

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/FeedbackSystem.h"
#include "academy/world/InGameRoomBase.h"
#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace Kestrune {

class InGamePath;
class InGameRoomPromoteField;
class InGameSlot;
class InGameStudent;
class PromoteData;
class Room_Open_BubbleData;
class StageWiringReport;
class Student_CategoryData;
class Student_PromoteData;

// One lane of the promotion field: its own design row, slots (one student each), wait line and, optionally, a
// path its students run along during the exam. In a lane with grades, slot i stands for grade i.
struct PromoteInfo {
  ENGINE_FIELDS(PromoteInfo)

 public:
  using WaitLine = InGameRoomBase::WaitLine;

  // ---- Layout
  // The lane's Student_Promote row.
  int Index = 0;
  WaitSpotTransList waitLine;
  std::vector<engine::Ref<InGameSlot>> slotList;
  // Students run along `path` during the exam and a failing one stops part-way.
  bool IsFailHalfway = false;
  engine::Ref<InGamePath> path;

  // ---- Set by the field
  // The lane's place in the field; -1 before Init.
  int order = -1;
  std::shared_ptr<PromoteData> userData;
  std::vector<const Student_CategoryData*> nextGrade;
  engine::Ref<InGameRoomPromoteField> room;
  // Shared, so a copy of the lane (the field's page keeps some) names the same line.
  std::shared_ptr<WaitLine> waitQueue;
  int exp = 0;
  const Student_PromoteData* td = nullptr;
  int maxWaitStudentCount = 5;
  int activeSlotCount = 1;
  int curStage = 0;
  std::shared_ptr<engine::SubscriptionGroup> disposables = std::make_shared<engine::SubscriptionGroup>();

  // Creation: the stage, and a line of empty places when it has none.
  void Create(int stage);
  void SetWaitLine();
  void Init(int laneOrder, InGameRoomPromoteField* field);
  void InitOpen();
  // Rolls every arrival's exam, then starts the slot's work (along the path on a fail-halfway lane).
  void OnWorkingStart(InGameSlot* slot);
  void OnSlotWorkingDone(int slotIdx);
  // One student from the line into a free slot, then the line renumbered.
  void CheckEmptySlot();
  // A free slot while the line is empty (see GetEmptySlot); none otherwise.
  InGameSlot* GetDirectEnterSlot();
  // Without grades, the first free of the first activeSlotCount slots; with grades, a free slot drawn among
  // those that have a grade.
  InGameSlot* GetEmptySlot();
  void SortWaitLine();
  bool CheckEnterWaitLine(InGameStudent* student);
  void StudentLoadDone();
  bool SetLoadSlot(int posIdx, InGameStudent* student, float saveProgress);
  bool SetLoadWaitLine(int column, int row, InGameStudent* student);
  void Clear();

  std::shared_ptr<PromoteData> GetData() const { return userData; }
  const std::vector<const Student_CategoryData*>& GetNextGrade() const { return nextGrade; }
  std::string GetRoomName() const { return Config::PromoteRoomName; }
  // The lane found its row and its record at Init.
  bool HasRecord() const { return td && userData; }
  // Students in the line (its empty places left out).
  int WaitingCount() const;

 private:
  // Slots a student may take: with grades, only those that have one.
  int UsableSlotCount() const;
  void SeatStudent(InGameStudent* student, InGameSlot* slot);
  void SendToSpot(InGameStudent* student, int place, bool checkOnArrival);
  void OnChangeTimeLevel(int level);
};

// The promotion field: the exam of the promotion room run as a chain of lanes. A student enters through lane 0,
// takes each passed lane's grade and queues for the next; the last lane pays as a promotion; a fail anywhere
// ends the way as a failed study. It opens with the class its first lane's open-bubble row names; the room
// base's own lines and slots take nobody.
class InGameRoomPromoteField : public InGameRoomBase {
  ENGINE_TYPE(InGameRoomPromoteField, InGameRoomBase)
  ENGINE_FIELDS(InGameRoomPromoteField)

 public:
  // The page layout shown on a tap; below 0 none.
  int UiIndex = -1;
  engine::Ref<engine::GameObject> openObject;
  engine::Ref<engine::GameObject> closeObject;
  std::vector<PromoteInfo> promoteList;
  const Room_Open_BubbleData* openTd = nullptr;

  InGameRoomPromoteField() {
    WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Promote;
    // The lanes hold the slots and lines; the base's own take nobody.
    activeSlotCount = 0;
  }

  std::string GetRoomName() const override { return Config::PromoteFieldRoomName; }
  void Init() override;
  void OnClickRoom() override;
  bool IsOpenRoom() const override;
  // Closed, without lanes or with a lane 0 that cannot take students: false; else lane 0 decides.
  bool CheckEnterWaitLine(InGameStudent* student) override;
  void StudentLoadDone() override;
  // Forwarded to the lane the student's CurTargetIndex names.
  bool SetLoadSlot(int posIdx, InGameStudent* student, float saveProgress) override;
  bool SetLoadWaitLine(int column, int row, InGameStudent* student) override;
  // The lanes' slots and lines let it go.
  void ForgetStudent(InGameStudent* student, bool restoring) override;

  void InitOpen();
  void InitClose();
  bool CheckLastPromote(int laneOrder) const { return laneOrder + 1 >= static_cast<int>(promoteList.size()); }
  // A passed student to lane `laneOrder`; when it is full, the full-line feedback and out by the exit points.
  void NextPromote(int laneOrder, InGameStudent* student);
  bool IsPromoteStudent(int index) const;
  bool ContainsPromote(int index) const;
  // Authoring check: the page index, then lane i takes row i's index when the counts agree; true when they do
  // and each lane's slots and standing points hold its first seat level.
  bool AutoSetting(int pageIdx, const std::vector<const Student_PromoteData*>& rows,
                   StageWiringReport* report = nullptr);
  // The lane whose row is `index`; none.
  PromoteInfo* GetLane(int index);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnClassOpened();
};

}  // namespace Kestrune
