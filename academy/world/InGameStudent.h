#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "academy/world/InGameUnit.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

class Effect;
class InGameAcademyStage;
class InGameFloatingUI;
class InGameHouse;
class InGameRoomBase;
class MagicStoneAbility;
class Student_Order_LogicData;
struct SaveStudentData;

// A student walking the academy: pooled by the stage, set up in one of four ways (recruit, bus, tutorial,
// restore), dressed in the model of its grade and colour, then routing itself from room to room along its
// order-logic row until it leaves through its bed, a fire place or the gate and goes back to the pool. It keeps
// the values the save writes, so a reloaded academy puts it back where it was.
class InGameStudent : public InGameUnit {
  ENGINE_TYPE(InGameStudent, InGameUnit)
  ENGINE_FIELDS(InGameStudent)

 public:
  // Where a student stands when the game saves; the restore puts it back by this. Stored as its number.
  enum class SaveState : int {
    None = 0,
    OnSlot = 1,
    OnWaitLine = 2,
    OutClass = 3,
    OutAcademyFromHouse = 4,
    OnSearching = 5,
  };

  // Colour variants of the model.
  static constexpr int MAX_CAT_COLOR = 3;
  // The map area opened last; the stage publishes it for every student.
  static inline int mapOpenIdx = 0;
  // Closed-room bubbles showing on the whole map; at most three show at once.
  static inline int closeRoomBubbleCnt = 0;
  static constexpr std::array<const char*, 3> closeRoomScriptArr{"str_no_class_01", "str_no_class_02",
                                                                 "str_no_class_03"};
  // A stage's start of the shared bubble count and map area: bubbles of an earlier stage no longer count.
  static void ResetShared();

  // ---- Set in the template
  engine::Ref<engine::Transform> charRoot;
  engine::Ref<engine::Transform> studyResultTrans;
  engine::Ref<engine::Transform> moneyEfcTrans;
  engine::Ref<engine::Transform> marketingTrans;
  engine::Ref<engine::Animator> promoteAnim;
  engine::Ref<engine::Transform> progressTrans;

  // ---- Run time
  engine::Ref<InGameAcademyStage> stage;
  // The model in use and the next grade's model loaded in advance.
  engine::Ref<engine::GameObject> charInst;
  engine::Ref<engine::GameObject> preLoadedChar;
  // Model loads in flight; a newer change drops them.
  engine::SubscriptionGroup loadCharDisposables;
  // The room being walked to or served in.
  engine::Ref<InGameRoomBase> targetRoom;
  // The point path being walked (entry, exit or house-exit points) and the point walked to.
  std::vector<engine::Vector3> movePointList;
  int movePointIdx = 0;
  // The order (room kind) being visited; -1 after the last order.
  int CurTargetOrder = 0;
  // Index of the target room; -1 while leaving.
  int CurTargetIndex = 0;
  // Place in a wait line (0 = front); -1 outside a line.
  int waitNum = -1;
  bool charLoadDone = false;
  bool IsPreloading = false;
  // The grade the next grade-up takes; -1: one up.
  int nextGrade = -1;
  // The promotion room has rolled this student's exam.
  bool IsChecked = false;
  // The student's Student_Category index.
  int Grade = 1;
  // Slot or wait-line position in the current room.
  int PositionIndex = 0;
  SaveState saveState = SaveState::None;
  bool IsStudySuccess = true;
  int StudyRetryCount = 0;
  // The student's route row; none for a student restored without one.
  const Student_Order_LogicData* logicData = nullptr;
  // Position in the route's progress list.
  int logicIdx = 0;
  int colorIdx = 1;
  // The dormitory house and bed; -1 none.
  int houseIdx = -1;
  int houseBedIdx = -1;
  // Seconds worked in the current slot; the slot writes it every frame.
  float progressTime = 0;
  // Failed or missed a study room: later study and promotion rooms are passed over.
  bool IsStudyFail = false;
  // Taken into a house.
  bool EnterHouse = false;
  // Time standing at the current wait spot, and whether its waiting feedback was given.
  float waitLineTimer = 0;
  float waiting_student_toast_time = 5;
  bool isShowWaitLineFeedback = false;
  // Stands still while its closed-room bubble shows; the callback runs when the bubble ends.
  bool isCloseRoomWait = false;
  std::function<void()> closeRoomAniCallBack;
  // One-shot tutorial hook: the next arrival at a slot or wait spot, or the walk out.
  std::function<void()> tutorialWalkingDone;
  engine::Ref<Effect> successRateBubble;
  bool isBus = false;
  engine::Ref<InGameFloatingUI> marketingUI;
  bool isFocusMode = false;
  engine::SubscriptionGroup speedDispose;
  // The ability whose level speedDispose follows.
  std::weak_ptr<MagicStoneAbility> speedAbility_;

  // ---- Set-ups (the stage places the student first)

  // A new recruit: the stage's first grade, colour `colorIdx` (-1 drawn), starting at order 1.
  void Init(InGameAcademyStage* stage, const Student_Order_LogicData* ltd, int colorIdx, bool forceFloatingIcon);
  // Off the school bus: a grade or two up, straight to `classOrder`.
  void InitBusStudent(InGameAcademyStage* stage, const Student_Order_LogicData* ltd, int classOrder,
                      bool afterChange);
  // A tutorial student of `grade` starting at `startOrder`.
  void InitTutorial(int grade, int startOrder, InGameAcademyStage* stage, const Student_Order_LogicData* ltd);
  // Back from the save; the stage resumes it by its saved state once the model is in (LoadModel).
  void InitLoad(InGameAcademyStage* stage, const SaveStudentData& data, const Student_Order_LogicData* ltd);
  void LoadModel(std::function<void()> loadDone) { ChangeCharModel(std::move(loadDone)); }

  // ---- Model and grade

  // Dresses the student in its grade's model (the preloaded one at once); loadDone runs once it shows. A student
  // whose grade has no row or whose model does not load goes back to the pool.
  void ChangeCharModel(std::function<void()> loadDone);
  // Loads grade `grade`'s model in advance (-1: one up) so the grade-up swaps at once.
  void StartPreLoad(int grade);
  void ClearInst();
  void ClearPreLoad();
  void GradeUp();
  void GradeUp(int grade);
  void PlayPromoteEffect(bool isSuccess);
  // Plays the model's state `aniName` at `speed` from its start.
  void PlayAni(const std::string& aniName, float speed);
  void PlayMove();
  void SetSpeed(float value) { speed = value; }
  // The Define speed with the magic-stone bonus.
  void SetDefaultSpeed();
  void CreateFloatingIconIfNeeded(bool forceCreate, bool useTutorialValue);
  engine::Transform* GetProgressTrans() const;
  engine::Transform* GetResultTrans() const;
  engine::Transform* GetMoneyTrans() const;
  void SetSuccessRateBubble(Effect* bubble);
  void RemoveBubble();
  // No path from here to the gate (empties the node queue).
  bool IsPathFindError();
  // Marks the student's bed taken, or free, in its house record.
  void CheckHouse();
  void ClearHouse();
  // Back to the pool: the models returned, the bed freed, and any slot or line holding it let go.
  void Destroy() override;

  // ---- Routing

  // The order after the current one: the opening sequence 1..p[0], then p[1], p[2] ...; -1 to leave.
  int GetNextOrder();
  // Picks the room for `order` (or a later one) and walks its entry points from `pointIdx`.
  void SetTargetRoom(int order, int pointIdx);
  // At the room's transfer point: asks to be taken, else feedback and the next order, or home.
  void OnEnterTransfer();
  // Leaves the academy: to its bed, a fire place, or the gate.
  void MoveToOut();
  void FindTargetRoom();
  void SetTargetIndex(int index) { CurTargetIndex = index; }
  // The `index` of the route row; -1 without one.
  int GetLogicTdIdx() const;
  bool IsMoving() const { return state == UnitState::Move; }

  // ---- Into and out of a room (the room leads the student from its entry check on)

  // Walks to a slot of its room as slot `idx` (save state OnSlot); on arrival works and runs `action`.
  void MoveToSlot(int idx, const std::vector<engine::Vector3>& points, InplaceAction action);
  void MoveToSlot(int idx, engine::Vector3 target, InplaceAction action);
  // Walks to a wait spot of line `idx` (save state OnWaitLine); on arrival runs `action`, then faces `dirTarget`
  // and stands idle. Each call restarts the waiting count.
  void MoveToWaitSpot(int idx, Direction dirTarget, engine::Vector3 target, InplaceAction action);
  void MoveToWaitSpot(int idx, Direction dirTarget, const std::vector<engine::Vector3>& points,
                      InplaceAction action);
  // The stay in a slot is over: out through the room's exit points toward the next order.
  void WorkingDone();
  // The room's study failed: home in the opening sequence, else on as a failed study.
  void WorkingFail();
  void MoveToOutNowRoom(int savePoint);

  // ---- Dormitory
  void SetTargetHouse(InGameHouse* house, bool isDirect);
  void OnEnterHouseTransfer(InGameHouse* house);
  void MoveToOutHouse(int savePoint);

  // ---- Feedback
  void ShowCloseRoomBubble(const std::string& roomName);
  // Runs `callback` now, or when the closed-room bubble ends.
  void CheckCloseWaitState(std::function<void()> callback);

  void SetAni(UnitState aniState, Direction dir) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  // The route row's progress list; empty without a row.
  const std::vector<int>& Progress() const;
  // Walks movePointList from movePointIdx; `done` runs after the last point.
  void StartMovePointList(std::function<void()> done);
  // The arrival at a point of the list: on to the next point, or the list's `done`.
  void NextMovePoint();
  void DestroyFirePlace();
  void MarkBed(bool vacant);
  // The per-visit values every set-up starts afresh.
  void ResetVisit();
  void SubscribeSpeed();
  void StopSpeedSubscription();
  void UseModel(engine::GameObject* model, const std::function<void()>& loadDone);
  // A model of `key` waiting in the stage's pool, taken out of it; null when none waits.
  engine::GameObject* IdleModel(const std::string& key);
  // Lets go of the slot or wait line that holds the student.
  void LeaveRoom();
  // Counts set-ups, so a model arriving for an older one is not used.
  uint32_t lifeSerial_ = 0;
  // A head icon was asked for in this life and the first room is not reached yet.
  bool marketingIconWanted_ = false;
  engine::RoutineHandle fireRoutine_;
  // The point list's `done`, kept here so that its walks' actions hold only the student; counted, so a `done`
  // that starts the next list is not put back over it.
  std::function<void()> movePointDone_;
  uint32_t movePointListSerial_ = 0;
  // The room's arrival action of the last walk to a slot or to a wait spot (and the way to face there), kept
  // here for the same reason; counted as `movePointDone_` is.
  InplaceAction arriveAction_;
  uint32_t arriveSerial_ = 0;
  Direction arriveDir_{};
  void SetArriveAction(InplaceAction action);
  void RunArriveAction();
  void ArriveAtSlot(bool tutorialHook);
  void ArriveAtWaitSpot(bool tutorialHook);
};

}  // namespace Kestrune
