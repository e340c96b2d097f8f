#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "academy/world/InGameUnit.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/reactive/ObservableList.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace Kestrune {

class InGameOpenClassUI;
class InGameSlot;
class InGameStudent;

// One wait line in front of a room: its spots, front spot first, and the facing of the students waiting there.
struct WaitSpotTransList {
  ENGINE_FIELDS(WaitSpotTransList)

 public:
  InGameUnit::Direction direction = InGameUnit::Direction::Front_Left;
  std::vector<engine::Ref<engine::Transform>> spotList;
};

// The base of every academy room: its slots, the wait lines in front of it and the points students walk in and
// out by. An arriving student asks CheckEnterWaitLine; the room sends it straight to a free slot, lines it up,
// or refuses it. A slot whose time is over calls the room back, which frees the slot and pulls the next students
// out of its lines. The room holds students of the stage's pool and never owns them.
//
// The counts in use (activeSlotCount, activeWaitLineCount, maxWaitStudentCount) come from the room kinds' design
// rows; the rules never reach past the slots and spots the template gives, and a room whose counts go beyond them
// says so once (see CheckTemplateCounts).
class InGameRoomBase : public engine::Behaviour {
  ENGINE_TYPE(InGameRoomBase, engine::Behaviour)
  ENGINE_FIELDS(InGameRoomBase)

 public:
  using WaitLine = engine::ObservableList<engine::Ref<InGameStudent>>;

  // The room's key within its kind (a class index, a cafeteria index ...).
  int Index = 0;
  // The room's place on the students' route (Student_Order order).
  int Order = 0;
  // The map area the room stands in; an enclosing InGameArea replaces it at creation.
  int OpenAreaIdx = 0;
  // Points walked through on the way in, before the transfer point, and on the way out.
  std::vector<engine::Ref<engine::Transform>> enterPointList;
  std::vector<engine::Ref<engine::Transform>> exitPointList;
  // Where an arriving student asks to enter.
  engine::Ref<engine::Transform> TransferTrans;
  // Where the camera looks when the room is tapped or a short-cut asks for it.
  engine::Ref<engine::Transform> FocusTrans;
  // Camera points, one per decoration step.
  std::vector<engine::Ref<engine::Transform>> LevelUpFocusTrans;
  // The slots, in slot-index order.
  std::vector<engine::Ref<InGameSlot>> slotList;
  // One entry per wait line.
  std::vector<WaitSpotTransList> waitSpotList;
  // One queue per wait line, position 0 the front; built at creation.
  std::vector<std::unique_ptr<WaitLine>> waitQueue;
  // Subscriptions the room owns; room kinds clear it at the start of each of their initialisations.
  engine::SubscriptionGroup disposables;
  int maxWaitLineCount = 0;
  // Lines and slots in use (the first this many); set by the room kinds.
  int activeWaitLineCount = 0;
  int activeSlotCount = 1;
  // Places per wait line.
  int maxWaitStudentCount = 5;
  // The feedback type a refused student shows; -1 none.
  int WaitLineFeedBackKey = -1;

  // ---- The room protocol, in this order; room kinds replace what they do differently

  // The way in: the enter points, then the transfer point. The route order and room index the student comes
  // from choose a special path in some kinds.
  std::vector<engine::Vector3> GetEnterPointList(int fromOrder, int fromIdx) const {
    std::vector<engine::Vector3> points;
    AppendEnterPoints(fromOrder, fromIdx, points);
    return points;
  }
  // The same points added to the end of `out`: a student fills its own walk list, which keeps its storage.
  virtual void AppendEnterPoints(int fromOrder, int fromIdx, std::vector<engine::Vector3>& out) const;
  // Builds the wait queues when missing and registers the room with its stage under GetRoomName(). Room kinds
  // call it first in their own.
  virtual void Init();
  // A tap on the room (bound to its ClickCallback in the stage template) or a short-cut asking for it; the room
  // kinds focus the camera and open their panel.
  virtual void OnClickRoom() {}
  // A student has reached its slot: the work starts, with no catnaps (only class rooms roll them).
  virtual void OnWorkingStart(InGameSlot* slot);
  // A slot's time is over: its students go on, the slot is freed and refilled from the lines.
  virtual void OnSlotWorkingDone(int idx);
  virtual bool IsOpenRoom() const { return true; }
  // Seats the student in a free slot or lines it up; false when the room is closed or every line is full.
  virtual bool CheckEnterWaitLine(InGameStudent* student);
  // Moves line heads into free slots, then renumbers the lines.
  virtual void CheckEmptySlot();
  // The saved students have all been placed: the empty places close up and the slots fill.
  virtual void StudentLoadDone();
  // A restored student back in slot posIdx with its work done so far; false when that slot is missing or taken.
  virtual bool SetLoadSlot(int posIdx, InGameStudent* student, float saveProgress);
  // A restored student back at place `row` of line `column`; false when that place is missing or taken.
  virtual bool SetLoadWaitLine(int column, int row, InGameStudent* student);
  // The kind's name ("Admission", "Class" ...): the key of the stage's name registry and of slot animations.
  virtual std::string GetRoomName() const { return {}; }
  // The kind's display name.
  virtual std::string GetRoomNameString() const { return {}; }
  // Whether the room's unlock bubble is showing, and the bubble.
  virtual bool IsOpenBubbleActive() const { return false; }
  virtual InGameOpenClassUI* GetOpenBubbleUI() const { return nullptr; }
  // A student the room leads went back to the pool: places the kind keeps beyond its slots and lines let it go.
  // While a restore runs, a line keeps the place empty rather than move the others up.
  virtual void ForgetStudent(InGameStudent* student, bool restoring) {
    (void)student;
    (void)restoring;
  }

  // ---- Points, lines and slots

  // The player's current stage.
  int curStage() const;
  // Builds the queues once: one per entry of waitSpotList.
  void SetWaitLine();
  // The way out; none when the room has no exit points.
  std::optional<std::vector<engine::Vector3>> GetExitPointList() const;
  engine::Transform* GetTransferTrans() const { return TransferTrans.Get(); }
  engine::Transform* GetFocusTrans() const { return FocusTrans.Get(); }
  // The camera point of a decoration step; none outside the list.
  engine::Transform* GetLevelUpFocusTrans(int levelStep) const;
  // With one line: the lowest free slot in use, while the line is empty. With several: slot i of the first line
  // i in use that is empty while slot i is free. None otherwise.
  InGameSlot* GetDirectEnterSlot() const;
  // The line in use with the fewest students that still has room (the lowest such on a tie); -1 when none.
  int GetSmallQueueIndex() const;
  // Gives every waiting student its place number and sends the misplaced ones to their spots.
  void SortWaitLine();
  // One line: whether it is empty. Several: whether every line in use is.
  bool IsQueueEmpty() const;
  // The lowest free slot in use; none.
  InGameSlot* GetEmptySlot() const;
  // The queue of line `colum`; none outside the queues.
  WaitLine* GetWaitLine(int colum) const;
  // Before the restore: every line becomes maxWaitStudentCount empty places.
  void ReadyLoadStudent();

  // How many slots, lines and places per line the rules may use: the counts in use, within what the template
  // gives.
  int UsableSlotCount() const;
  int UsableWaitLineCount() const;
  int LineCapacity(int line) const;

 protected:
  void Awake() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  // Logs, once per room, counts in use that go beyond the template's slots, lines or spots. The base's Init
  // checks; room kinds that set their counts afterwards call it again.
  void CheckTemplateCounts();
  // The student walks to spot `place` of `line`, facing the line's way; on arrival the room fills its slots
  // when `checkOnArrival`.
  void SendToSpot(InGameStudent* student, int line, int place, bool checkOnArrival);
  // The student takes the slot, walks to its first standing point and starts working on arrival, after
  // `onArrive` when one is given.
  void SendToSlot(InGameStudent* student, InGameSlot* slot, std::function<void()> onArrive = {});

 private:
  bool queuesBuilt_ = false;
  bool countsReported_ = false;
};

}  // namespace Kestrune
