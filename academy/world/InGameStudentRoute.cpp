// The student's route through the academy: choosing rooms by order, walking their points, entering, leaving,
// the dormitory, the closed-room bubble and the per-frame step.

#include <algorithm>
#include <memory>

#include "academy/economy/EmojiSystem.h"
#include "academy/economy/FeedbackSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameFeedbackBubble.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameFloatingUI.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/effects/EffectSystem.h"
#include "core/tables/ClassTables.h"
#include "core/tables/Localize.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/world/Camera.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

namespace {

// The waiting feedback of a student standing in a line (Student_Feedback row 19).
constexpr int kWaitingFeedback = FeedbackSystem::FB_WaitLineBad_WaitLine;
// A closed-room bubble shows only this near the camera (squared distance) and for this long.
constexpr float kBubbleDistanceSq = 150;
constexpr double kBubbleSeconds = 1;
constexpr int kMaxBubbles = 3;

// Bubbles started before the latest stage set-up no longer count.
int bubbleEpoch = 0;

int CurrentStageIdx() {
  const GameRoot* root = GameRoot::GetInstance();
  return root ? root->UserData().mainData->CurStageIdx : 0;
}

int ClampIndex(int idx, size_t size) {
  if (size == 0) return 0;
  return std::clamp(idx, 0, static_cast<int>(size) - 1);
}

engine::Vector2 Flat(engine::Vector3 v) { return {v.x, v.y}; }

// The first class of the current stage (the first Class_Info row of the stage); -1 without one.
int FirstClassIndex() {
  const GameRoot* root = GameRoot::GetInstance();
  const auto* table = root ? root->Tables().GetTable<Class_Info>() : nullptr;
  if (!table) return -1;
  const int stage = CurrentStageIdx();
  for (const auto& row : table->DataList())
    if (row->index() / 100 == stage) return row->index();
  return -1;
}

}  // namespace

void InGameStudent::ResetShared() {
  closeRoomBubbleCnt = 0;
  mapOpenIdx = 0;
  ++bubbleEpoch;
}

const std::vector<int>& InGameStudent::Progress() const {
  static const std::vector<int> none;
  return logicData ? logicData->progress() : none;
}

int InGameStudent::GetLogicTdIdx() const { return logicData ? logicData->index() : -1; }

// ---- Choosing a room

int InGameStudent::GetNextOrder() {
  const std::vector<int>& p = Progress();
  if (p.empty()) return -1;
  if (logicIdx == 0 && CurTargetOrder < p[0]) return CurTargetOrder + 1;
  ++logicIdx;
  return logicIdx >= 0 && logicIdx < static_cast<int>(p.size()) ? p[static_cast<size_t>(logicIdx)] : -1;
}

void InGameStudent::SetTargetRoom(int order, int pointIdx) {
  InGameAcademyStage* st = stage.Get();
  // A student that belongs to no stage (a room's own tests) has no route.
  if (!st) return;
  const std::vector<int>& p = Progress();
  if (p.empty()) {
    if (logicData)
      engine::Log::Warning("InGameStudent: Student_Order_Logic row ({}, {}) has no progress list; the student leaves",
                           logicData->index(), logicData->stage());
    else
      engine::Log::Warning("InGameStudent: the student has no Student_Order_Logic row; it leaves");
    MoveToOut();
    return;
  }
  GameRoot* root = GameRoot::GetInstance();
  const engine::Vector3 pos = trans ? trans->position() : engine::Vector3{};
  const InGameRoomBase* from = st->GetRoomByOrder(CurTargetOrder, true, houseIdx, pos);
  const int fromOrder = from ? from->Order : -1;
  const int fromIdx = from ? from->Index : -1;
  const auto* orders = root ? root->Tables().GetTable<Student_Order>() : nullptr;
  const int stageIdx = CurrentStageIdx();

  InGameRoomBase* room = nullptr;
  for (int candidate = order;; candidate = GetNextOrder()) {
    CurTargetOrder = candidate;
    room = candidate < 0 ? nullptr : st->GetRoomByOrder(candidate, true, houseIdx, pos);
    const bool opening = candidate < p[0];
    if (!room) {
      if (candidate <= p[0] || candidate == -1) {
        MoveToOut();
        return;
      }
      continue;
    }
    // A room in a map area not yet open: the areas are open up to mapOpenIdx, as the stage shows them.
    const bool closedArea = mapOpenIdx < room->OpenAreaIdx;
    if (opening && closedArea) {
      MoveToOut();
      return;
    }
    const StageSupportManager* ssm = root ? &root->StageSupportManager() : nullptr;
    bool accept;
    if (ssm && ssm->IsStudyRoom(candidate)) {
      const Student_OrderData* row = orders ? orders->GetData({candidate, stageIdx}) : nullptr;
      if (row && row->can_skip() == 1 && !room->IsOpenRoom())
        accept = false;
      else if (IsStudyFail)
        accept = opening && !ssm->IsPromoteRoom(candidate);
      else if (closedArea)
        accept = false;
      else
        accept = !(ssm->IsPromoteRoom(candidate) && !room->IsOpenRoom());
    } else if (ssm && ssm->IsNoWaitRoom(candidate)) {
      accept = !closedArea && (opening || room->IsOpenRoom());
    } else {
      accept = !closedArea;
    }
    if (accept) break;
  }

  targetRoom = room;
  CurTargetIndex = room->Index;
  movePointList.clear();
  room->AppendEnterPoints(fromOrder, fromIdx, movePointList);
  movePointIdx = ClampIndex(pointIdx, movePointList.size());
  StartMovePointList([this] { OnEnterTransfer(); });
}

void InGameStudent::FindTargetRoom() {
  InGameAcademyStage* st = stage.Get();
  targetRoom = st ? st->GetRoomByOrder(CurTargetOrder, true, -1, {}) : nullptr;
}

void InGameStudent::StartMovePointList(std::function<void()> done) {
  if (movePointList.empty()) {
    movePointIdx = 0;
    if (done) done();
    return;
  }
  movePointIdx = ClampIndex(movePointIdx, movePointList.size());
  // One arrival step for the whole list: the walks' actions hold only `this` (no allocation per walk).
  movePointDone_ = std::move(done);
  ++movePointListSerial_;
  MoveToAction(movePointList[static_cast<size_t>(movePointIdx)], [this] { NextMovePoint(); });
}

void InGameStudent::NextMovePoint() {
  ++movePointIdx;
  if (movePointIdx < static_cast<int>(movePointList.size())) {
    MoveToAction(movePointList[static_cast<size_t>(movePointIdx)], [this] { NextMovePoint(); });
    return;
  }
  // Before `done`, which may start the next list.
  movePointIdx = 0;
  if (!movePointDone_) return;
  // Called from a local: `done` may start the next list, which brings its own.
  const uint32_t serial = movePointListSerial_;
  std::function<void()> done = std::move(movePointDone_);
  movePointDone_ = nullptr;
  done();
  if (serial == movePointListSerial_) movePointDone_ = std::move(done);
}

// ---- Arriving at a room

void InGameStudent::OnEnterTransfer() {
  if (InGameFloatingUI* icon = marketingUI.Get()) engine::AssetStore::ReleaseOrDestroy(icon->gameObject());
  marketingUI = nullptr;
  marketingIconWanted_ = false;
  const std::vector<int>& p = Progress();
  if (p.empty()) {
    MoveToOut();
    return;
  }
  GameRoot* root = GameRoot::GetInstance();
  InGameRoomBase* room = targetRoom.Get();
  if (room && room->IsOpenRoom()) {
    if (room->CheckEnterWaitLine(this)) return;
    bool due = CurTargetOrder != p[0] ||
               (root && !root->StageSupportManager().IsHouseMaxLevelProp.Value() && logicIdx == 0);
    if (isBus && dynamic_cast<InGameRoomClass*>(room) && room->Index == FirstClassIndex()) due = false;
    if (due && root &&
        !root->FeedbackSystem().ShowFeedBack(room->curStage(), room->WaitLineFeedBackKey, this, room->Index))
      root->EmojiSystem().ShowFullLineEmoji(GetResultTrans());
    if (CurTargetOrder <= p[0]) {
      MoveToOut();
      return;
    }
  } else if (room) {
    ShowCloseRoomBubble(room->GetRoomNameString());
    if (CurTargetOrder < p[0]) {
      CheckCloseWaitState([this] { MoveToOut(); });
      return;
    }
  }
  if (root && root->StageSupportManager().IsStudyRoom(CurTargetOrder)) IsStudyFail = true;
  CheckCloseWaitState([this] { SetTargetRoom(GetNextOrder(), 0); });
}

// ---- The closed-room bubble

void InGameStudent::ShowCloseRoomBubble(const std::string& roomName) {
  GameRoot* root = GameRoot::GetInstance();
  const InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  const engine::Camera* cam = mode ? mode->MainCamera() : nullptr;
  if (!cam || !trans || closeRoomBubbleCnt >= kMaxBubbles) return;
  if ((cam->transform()->position() - trans->position()).SqrMagnitude() >= kBubbleDistanceSq) return;

  isCloseRoomWait = true;
  ++closeRoomBubbleCnt;
  const InGameRoomBase* room = targetRoom.Get();
  const engine::Transform* face = room ? (room->FocusTrans ? room->FocusTrans.Get() : room->TransferTrans.Get()) : nullptr;
  if (face) curDir = GetDir(Flat(trans->position()), Flat(face->position()));
  InGameUnit::SetAni(UnitState::Idle, curDir);

  const char* key = closeRoomScriptArr[static_cast<size_t>(
      engine::Random::Default().Range(0, static_cast<int>(closeRoomScriptArr.size())))];
  const Localize* texts = root->Tables().GetTable<Localize>();
  const std::string text = texts ? LocalizeExtension::GetFormat(texts, key, roomName) : std::string(key);
  // The angry bubble over the head; the wait and the count below run whether or not it can be made.
  engine::Transform* head = GetResultTrans();
  const uint32_t bubbleLife = lifeSerial_;
  engine::Ref<InGameStudent> speaker(this);
  engine::Ref<engine::Transform> headRef(head);
  root->EffectSystem().MultiPlay<InGameFeedbackBubble>(
      head->position(),
      [speaker, headRef, bubbleLife, text](InGameFeedbackBubble* bubble) {
        const InGameStudent* s = speaker.Get();
        engine::Transform* at = headRef.Get();
        if (!s || !at || s->lifeSerial_ != bubbleLife) {
          bubble->OnForceCollect();
          return;
        }
        bubble->SetAngry(text, at);
        bubble->SetAutoRemove(true, static_cast<float>(kBubbleSeconds));
      },
      head, [] {});  // without the bubble's template the student still stops for its second

  // The count comes back even when the student is gone before the second is over; the student's own part only
  // while it lives the same life.
  const int epoch = bubbleEpoch;
  const uint32_t life = lifeSerial_;
  engine::Ref<InGameStudent> self(this);
  auto sub = std::make_shared<engine::Subscription>();
  *sub = engine::FrameTimers::Timer(kBubbleSeconds).Subscribe([epoch, life, self, sub](int64_t) {
    if (epoch == bubbleEpoch) closeRoomBubbleCnt = std::max(0, closeRoomBubbleCnt - 1);
    if (InGameStudent* s = self.Get(); s && s->lifeSerial_ == life) {
      s->isCloseRoomWait = false;
      if (auto callback = std::move(s->closeRoomAniCallBack)) {
        s->closeRoomAniCallBack = nullptr;
        callback();
      }
    }
    sub->Dispose();
  });
}

void InGameStudent::CheckCloseWaitState(std::function<void()> callback) {
  if (isCloseRoomWait) {
    closeRoomAniCallBack = std::move(callback);
    return;
  }
  if (callback) callback();
}

// ---- Into a room

// The walks' own actions capture only the student (they fit std::function's inline storage); the room's action
// waits in arriveAction_.
void InGameStudent::SetArriveAction(InplaceAction action) {
  arriveAction_ = std::move(action);
  ++arriveSerial_;
}

void InGameStudent::RunArriveAction() {
  // Called from a local: the action may start the next walk, which brings its own.
  const uint32_t serial = arriveSerial_;
  InplaceAction action = std::move(arriveAction_);
  arriveAction_ = nullptr;
  if (action) action();
  if (serial == arriveSerial_) arriveAction_ = std::move(action);
}

void InGameStudent::ArriveAtSlot(bool tutorialHook) {
  ChangeState(UnitState::Working, false);
  RunArriveAction();
  if (!tutorialHook) return;
  if (auto hook = std::move(tutorialWalkingDone)) {
    tutorialWalkingDone = nullptr;
    hook();
  }
}

void InGameStudent::ArriveAtWaitSpot(bool tutorialHook) {
  const Direction dirTarget = arriveDir_;
  RunArriveAction();
  // The arrival step may already have sent this student on (into a slot that came free, or up the line):
  // standing idle now would stop that walk.
  if (CurTargetNode) return;
  curDir = dirTarget;
  ChangeState(UnitState::Idle, false);
  if (!tutorialHook) return;
  if (auto hook = std::move(tutorialWalkingDone)) {
    tutorialWalkingDone = nullptr;
    hook();
  }
}

void InGameStudent::MoveToSlot(int idx, const std::vector<engine::Vector3>& points, InplaceAction action) {
  PositionIndex = idx;
  saveState = SaveState::OnSlot;
  // A new seat's work starts from nothing: a save on the way must not carry the last room's time.
  progressTime = 0;
  movePointList = points;
  movePointIdx = 0;
  SetArriveAction(std::move(action));
  StartMovePointList([this] { ArriveAtSlot(false); });
}

void InGameStudent::MoveToSlot(int idx, engine::Vector3 target, InplaceAction action) {
  PositionIndex = idx;
  saveState = SaveState::OnSlot;
  progressTime = 0;
  SetArriveAction(std::move(action));
  MoveToAction(target, [this] { ArriveAtSlot(true); });
}

void InGameStudent::MoveToWaitSpot(int idx, Direction dirTarget, engine::Vector3 target,
                                   InplaceAction action) {
  isShowWaitLineFeedback = false;
  waitLineTimer = 0;
  PositionIndex = idx;
  saveState = SaveState::OnWaitLine;
  progressTime = 0;
  SetArriveAction(std::move(action));
  arriveDir_ = dirTarget;
  MoveToAction(target, [this] { ArriveAtWaitSpot(true); });
}

void InGameStudent::MoveToWaitSpot(int idx, Direction dirTarget, const std::vector<engine::Vector3>& points,
                                   InplaceAction action) {
  isShowWaitLineFeedback = false;
  waitLineTimer = 0;
  PositionIndex = idx;
  saveState = SaveState::OnWaitLine;
  progressTime = 0;
  movePointList = points;
  movePointIdx = 0;
  SetArriveAction(std::move(action));
  arriveDir_ = dirTarget;
  StartMovePointList([this] { ArriveAtWaitSpot(false); });
}

// ---- Out of a room

void InGameStudent::WorkingDone() {
  MoveToOutNowRoom(0);
  PositionIndex = 0;
  waitNum = -1;
  StudyRetryCount = 0;
  IsStudySuccess = true;
}

void InGameStudent::MoveToOutNowRoom(int savePoint) {
  saveState = SaveState::OutClass;
  InGameAcademyStage* st = stage.Get();
  if (!targetRoom && st)
    targetRoom = st->GetRoomByOrder(CurTargetOrder, true, houseIdx, trans ? trans->position() : engine::Vector3{});
  const InGameRoomBase* room = targetRoom.Get();
  auto next = [this] {
    SetTargetRoom(GetNextOrder(), 0);
    // SetTargetRoom may already have sent the student home.
    if (saveState == SaveState::OutClass) saveState = SaveState::None;
  };
  if (!room || room->exitPointList.empty()) {
    next();
    return;
  }
  // The room's exit points (GetExitPointList's), straight into the walk list, which keeps its storage.
  movePointList.clear();
  for (const auto& exit : room->exitPointList) {
    const engine::Transform* point = exit.Get();
    movePointList.push_back(point ? point->position() : engine::Vector3{});
  }
  movePointIdx = ClampIndex(savePoint, movePointList.size());
  StartMovePointList(next);
}

void InGameStudent::WorkingFail() {
  const std::vector<int>& p = Progress();
  if (p.empty() || CurTargetOrder < p[0]) {
    MoveToOut();
    return;
  }
  IsStudyFail = true;
  SetTargetRoom(GetNextOrder(), 0);
}

// ---- Dormitory

void InGameStudent::SetTargetHouse(InGameHouse* house, bool isDirect) {
  if (!house) {
    MoveToOut();
    return;
  }
  houseIdx = house->Index;
  if (isDirect) {
    OnEnterHouseTransfer(house);
    return;
  }
  const engine::Transform* at = house->TransferTrans.Get();
  engine::Ref<InGameHouse> ref(house);
  MoveToAction(at ? at->position() : house->transform()->position(), [this, ref] { OnEnterHouseTransfer(ref.Get()); });
}

void InGameStudent::OnEnterHouseTransfer(InGameHouse* house) {
  if (!house || !house->CheckEnter(this)) MoveToOutHouse(0);
}

void InGameStudent::MoveToOutHouse(int savePoint) {
  saveState = SaveState::OutAcademyFromHouse;
  const InGameAcademyStage* st = stage.Get();
  if (!st) return;
  // Assigned in place: the list keeps its storage for the walks to come.
  movePointList.assign(1, st->GetHouseOutMovePoint(trans));
  movePointIdx = ClampIndex(savePoint, movePointList.size());
  StartMovePointList([this] { Destroy(); });
}

// ---- Leaving the academy

void InGameStudent::MoveToOut() {
  InGameAcademyStage* st = stage.Get();
  const engine::Transform* gate = st ? st->outTrans.Get() : nullptr;
  if (!gate) {
    engine::Log::Warning("InGameStudent '{}': the stage has no exit; the student stays where it is",
                         gameObject() ? gameObject()->name() : name());
    return;
  }
  CurTargetIndex = -1;
  InGameHouse* house = houseIdx >= 0 && houseBedIdx >= 0 ? st->GetHouse(houseIdx) : nullptr;
  const InGameSlot* bed = house ? house->GetSlot(houseBedIdx) : nullptr;
  if (house && bed) {
    const engine::Transform* at = bed->GetProgressTransform(0);
    engine::Ref<InGameHouse> ref(house);
    MoveToAction(at ? at->position() : bed->transform()->position(), [this, ref] {
      if (InGameHouse* h = ref.Get()) {
        OnEnterHouseTransfer(h);
      } else {
        MoveToOutHouse(0);
      }
    });
  } else if (EnterHouse) {
    MoveToAction(st->GetHouseOutMovePoint(trans), [this] { DestroyFirePlace(); });
  } else {
    MoveToAction(gate->position(), [this] { Destroy(); });
  }
  logicIdx = static_cast<int>(Progress().size()) + 1;
  if (auto hook = std::move(tutorialWalkingDone)) {
    tutorialWalkingDone = nullptr;
    hook();
  }
}

void InGameStudent::DestroyFirePlace() {
  PlayAni("Teleport", 1);
  StopCoroutine(fireRoutine_);
  fireRoutine_ = StartCoroutine([](InGameStudent* self) -> engine::Routine {
    co_await engine::WaitForSeconds(1);
    self->Destroy();
  }(this));
}

// ---- Per frame

void InGameStudent::Update() {
  if (!charLoadDone || TutorialSystem::tutorialStop || isCloseRoomWait) return;
  if (state == UnitState::Idle && saveState == SaveState::OnWaitLine && !isShowWaitLineFeedback) {
    waitLineTimer += engine::Time::deltaTime();
    if (waitLineTimer >= waiting_student_toast_time) {
      isShowWaitLineFeedback = true;
      if (GameRoot* root = GameRoot::GetInstance())
        root->FeedbackSystem().ShowFeedBack(CurrentStageIdx(), kWaitingFeedback, this, -1);
    }
  }
  if (state == UnitState::Move) UpdateMove();
}

void InGameStudent::SetAni(UnitState aniState, Direction dir) {
  // A working student's animations are its slot's.
  if (aniState == UnitState::Working) return;
  InGameUnit::SetAni(aniState, dir);
}

}  // namespace Kestrune
