/*
 * Runs one academy stage from entry to steady play: it prepares rooms, map areas and camera,
 * brings back the saved students, then starts the arrivals and the opening popups. Awake caches
 * the stage's table rows and must precede Set, which fills the student pool; the pool's ready
 * callback leads to LoadStudent. A completed, timed-out or skipped restore ends in
 * StudentLoadDone, which starts RecruitLoop and DelayStart once. New students come through
 * TakeStudent, which wires their way back to the pool. The lookups resolve rooms and houses from
 * roomList, houseList and the two room dictionaries.
 */
#include "academy/world/InGameAcademyStage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "academy/economy/MarketingSystem.h"
#include "academy/economy/RecruitSystem.h"
#include "academy/economy/MagicTreeSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/economy/SuddenEventSystem.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameArea.h"
#include "academy/world/InGameAstar.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameLegendManager.h"
#include "academy/world/InGameManage.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameRecruit.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomLibrary.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/InGameRoomPromoteField.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "academy/world/InGameRoomStore.h"
#include "academy/world/InGameRoomSupervisor.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/StudentTables.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/world/Camera.h"
#include "engine/tween/TweenShortcuts.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/UserDataMain.h"
#include "player/StageData.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

namespace {

// Each entry of a stage starts with the world camera on the stage's child "CameraStart" (the admission office
// and the first rooms), inside the bounds its open areas set, not wherever the last stage left the view.
void FrameCameraOnStart(InGameAcademyStage& stage) {
  engine::Transform* start = stage.transform()->Find("CameraStart");
  const GameRoot* root = GameRoot::GetInstance();
  const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  PanAndZoom* pan = academy ? academy->IngameCamera() : nullptr;
  engine::Camera* cam = pan ? pan->TargetCamera() : nullptr;
  // Without the marker or a camera the view simply stays where it is.
  if (!start || !cam) return;
  const engine::Vector3 at = start->position();
  // Only x and y follow the marker; z stays the camera's own, so its depth does not depend on
  // where the marker was placed.
  cam->transform()->SetPosition({at.x, at.y, cam->transform()->position().z});
  pan->ClampToBounds();
}

}  // namespace

ENGINE_REGISTER_COMPONENT(InGameAcademyStage);
ENGINE_DEFINE_FIELDS(FirePlaceInfo) {
  fields.Add("trans", &FirePlaceInfo::trans).Add("areaIdx", &FirePlaceInfo::areaIdx);
}
ENGINE_DEFINE_FIELDS(InGameAcademyStage) {
  fields.Add("Astar", &InGameAcademyStage::Astar)
      .Add("roomList", &InGameAcademyStage::roomList)
      .Add("outTrans", &InGameAcademyStage::outTrans)
      .Add("firePlaceList", &InGameAcademyStage::firePlaceList)
      .Add("recruit", &InGameAcademyStage::recruit)
      .Add("manage", &InGameAcademyStage::manage)
      .Add("studentRef", &InGameAcademyStage::studentRef)
      .Add("studentRoot", &InGameAcademyStage::studentRoot)
      .Add("areaList", &InGameAcademyStage::areaList)
      .Add("legendManagerList", &InGameAcademyStage::legendManagerList)
      .Add("tutorialTransList", &InGameAcademyStage::tutorialTransList)
      .Add("busTrans", &InGameAcademyStage::busTrans)
      .Add("busStartTrans", &InGameAcademyStage::busStartTrans)
      .Add("busEndTrans", &InGameAcademyStage::busEndTrans)
      .Add("busSpawnTrans", &InGameAcademyStage::busSpawnTrans)
      .Add("busMoveDuration", &InGameAcademyStage::busMoveDuration);
}

namespace {

int CurrentStageIdx() {
  const GameRoot* root = GameRoot::GetInstance();
  return root ? root->UserData().mainData->CurStageIdx : 0;
}

template <class T>
const T* FindTable() {
  const GameRoot* root = GameRoot::GetInstance();
  return root ? root->Tables().GetTable<T>() : nullptr;
}

// The first of `rooms` for which `test` holds, as a T (none when that room is not one).
template <class T, class Test>
T* FirstAs(const std::vector<engine::Ref<InGameRoomBase>>* rooms, Test test) {
  // The search ends at the first room that passes the test, even if the cast then fails. A later
  // room of the right type is not tried.
  if (!rooms) return nullptr;
  for (const auto& ref : *rooms)
    if (InGameRoomBase* room = ref.Get(); room && test(room)) return dynamic_cast<T*>(room);
  return nullptr;
}

engine::Transform* BubbleTrans(const InGameOpenClassUI* bubble) { return bubble ? bubble->transform() : nullptr; }

// The tutorials the restore asks for: the start, the class upgrade, and a second class (the third colour).
constexpr int kTutoStart = 1;
constexpr int kTutoClassUpgrade = 2;
constexpr int kTutoAddClass = 4;

// The tutorial rooms a frozen tutorial student is seated in between tutorials 1 and 2.
constexpr int kTutoHatOrder = 2;
constexpr int kTutoClassOrder = 3;
// The shuttle's students go to the first open rooms of these class orders, in turn.
constexpr int kBusFirstOrder = 3;
constexpr int kBusLastOrder = 6;
// The step of the arrival loop in seconds. An arrival is noticed at the first step after it is
// due, so it can be late by up to about this much.
constexpr float kRecruitCycle = 0.1f;
constexpr float kBusFocusSeconds = 1.5f;
constexpr float kDelayStartSeconds = 1.5f;

}  // namespace

// ---- Creation and set-up

void InGameAcademyStage::Awake() {
  recruitTimer = 0;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const int stage = CurrentStageIdx();
  // The list holds raw pointers to rows owned by the table, so the tables must outlive the stage.
  // GetRandomLogicData draws from it for each new student.
  orderLogicList.clear();
  if (const auto* logic = root->Tables().GetTable<Student_Order_Logic>())
    for (const auto& row : logic->DataList())
      if (row->activate() == 1 && row->stage() == stage) orderLogicList.push_back(row.get());
  if (orderLogicList.empty())
    engine::Log::Warning(
        "InGameAcademyStage: Student_Order_Logic has no row with activate 1 for stage {}; no student is made", stage);
  // When marketing starts or stops, the recruit time is calculated again; the stage itself only
  // listens to recruitTime below.
  root->MarketingSystem().IsRun.Subscribe([](bool) {
    if (GameRoot* r = GameRoot::GetInstance()) r->RecruitSystem().CalcRecruitTime();
  }).AddTo(disposables_);
  engine::Ref<InGameAcademyStage> self(this);
  // Keeps a local copy of the interval for RecruitLoop to compare its timer with. The handler goes
  // through a reference, so a call after the stage is gone does nothing.
  root->RecruitSystem().recruitTime.Subscribe([self](float seconds) {
    if (InGameAcademyStage* s = self.Get()) s->recruitTime = seconds;
  }).AddTo(disposables_);
  mapAreaList.clear();
  if (const auto* areas = root->Tables().GetTable<Map_Area>())
    for (const auto& row : areas->DataList())
      if (row->stage() == stage) mapAreaList.push_back(row.get());
}

void InGameAcademyStage::OnDestroy() {
  // The observed values belong to the game root and outlive the stage, so the subscriptions have
  // to be ended here.
  disposables_.Clear();
  studentPool.Clear();
}

// Prepares the stage in a fixed order: pathfinding, registries, rooms, areas, camera, then
// students. A part that only students need is logged when absent and clears canMakeStudents, while
// the rest of the stage still starts.
void InGameAcademyStage::Set() {
  const int stage = CurrentStageIdx();
  // State shared by all students is not tied to one stage, so it is reset before the rooms and
  // students of this one can use it.
  InGameStudent::ResetShared();
  const std::string& name = gameObject()->name();
  auto unset = [&](const char* field) {
    engine::Log::Warning("InGameAcademyStage: the template \"{}\" of stage {} has no {}; no student is made", name,
                         stage, field);
  };
  bool canMakeStudents = true;
  if (InGameAstar* astar = Astar.Get()) {
    astar->Init();
  } else {
    unset("Astar");
    canMakeStudents = false;
  }

  // Emptied before the rooms' Init; clearing afterwards would lose whatever gets registered during
  // it.
  RoomOrderDict.clear();
  houseList.clear();
  for (auto& [key, rooms] : RoomNameDict) rooms.clear();
  RoomNameDict.clear();

  bool gradeFound = false;
  if (const auto* categories = FindTable<Student_Category>())
    for (const auto& row : categories->DataList())
      if (row->stage() == stage) {
        // The first matching row in table order supplies the first grade, so the order of the rows
        // matters.
        FirstGrade = row->index();
        gradeFound = true;
        break;
      }
  if (!gradeFound && GameRoot::GetInstance())
    engine::Log::Warning("InGameAcademyStage: Student_Category has no row for stage {}; FirstGrade stays {}",
                         stage, FirstGrade);

  for (const auto& ref : roomList)
    if (InGameRoomBase* room = ref.Get()) room->Init();

  // Groups the rooms by Order once their Init has run, and keeps only orders shared by two or
  // more. For orders 1, 2, 2, 3 RoomOrderDict gets just key 2 with both rooms; GetRoomByOrder
  // finds the single ones by scanning roomList.
  std::map<int, std::vector<engine::Ref<InGameRoomBase>>> byOrder;
  for (const auto& ref : roomList)
    if (InGameRoomBase* room = ref.Get()) byOrder[room->Order].emplace_back(room);
  for (auto& [order, rooms] : byOrder)
    if (rooms.size() > 1) RoomOrderDict.emplace(order, std::move(rooms));

  // The areas go first, because the camera clamp that follows uses the bounds of the open ones.
  CheckMapArea();
  FrameCameraOnStart(*this);

  if (!outTrans) {
    unset("outTrans (the gate)");
    canMakeStudents = false;
  }
  if (studentRef.empty()) {
    unset("studentRef (the student template)");
    canMakeStudents = false;
  } else if (!engine::AssetStore::Exists(studentRef.key)) {
    engine::Log::Warning("InGameAcademyStage: the student template \"{}\" of stage {} cannot be loaded; no student is "
                         "made and the saved students stay in the save",
                         studentRef.key, stage);
    // Makes StudentLoadDone leave isStudentLoadDone false, which is how the saved list survives a
    // visit without students.
    keepSavedStudents_ = true;
    canMakeStudents = false;
  }
  if (!studentRoot) {
    unset("studentRoot");
    canMakeStudents = false;
  }
  if (canMakeStudents) {
    const GameRoot* root = GameRoot::GetInstance();
    const auto& record = root ? root->UserData().mainData->StageData : nullptr;
    const int saved = record ? static_cast<int>(record->SaveStudentList.size()) : 0;
    engine::Ref<InGameAcademyStage> self(this);
    // Set before Init, because the callback may run inside that call. It can switch the flag off
    // again, and an assignment after Init would undo that.
    studentsUsable_ = true;
    // The pool gets 50 students beyond the saved ones, as room for new arrivals: 20 saved make 70,
    // and no record makes 50.
    studentPool.Init(studentRef, studentRoot.Get(), std::max(saved + 50, 50), [self] {
      InGameAcademyStage* s = self.Get();
      if (!s) return;
      if (s->studentPool.IdleCount() == 0) {
        // The template gave no student: restoring into nothing would only wait out the limit.
        engine::Log::Warning("InGameAcademyStage: the student template \"{}\" of stage {} gave no student; the saved "
                             "students stay in the save",
                             s->studentRef.key, CurrentStageIdx());
        s->studentsUsable_ = false;
        s->keepSavedStudents_ = true;
        s->FinishWithoutStudents();
        return;
      }
      s->LoadStudent();
    });
  } else {
    // Nothing to restore into: the rooms and the start of the stage go on without students.
    FinishWithoutStudents();
  }

  for (const auto& ref : legendManagerList)
    if (InGameLegendManager* legend = ref.Get()) legend->InitLegend(this);

  if (busTrans && busStartTrans) busTrans->SetPosition(busStartTrans->position());
}

// Decides which saved students come back, then takes a pooled student for each and passes it to
// RestoreStudent. With nothing to restore it goes straight to FinishWithoutStudents.
void InGameAcademyStage::LoadStudent() {
  GameRoot* root = GameRoot::GetInstance();
  const auto& record = root ? root->UserData().mainData->StageData : nullptr;
  std::vector<SaveStudentData> empty;
  // This is a reference into the record, so the erase and the clear below remove students from the
  // player's data itself and not just from this restore.
  std::vector<SaveStudentData>& list = record ? record->SaveStudentList : empty;
  const TutorialSystem* tutorial = root ? &root->TutorialSystem() : nullptr;
  const int stage = CurrentStageIdx();
  // Saved students return only when tutorials 1 and 2 are cleared and, from stage 2 on, the first
  // trio has been made. Otherwise the list is emptied, and on those later stages StartRecruit can
  // then make the trio.
  if (tutorial && tutorial->IsClearTuto(kTutoStart) && tutorial->IsClearTuto(kTutoClassUpgrade) &&
      record && (stage < 2 || record->CreateFirstStudent)) {
    // The third colour is handed out only once tutorial 4 is cleared.
    if (!tutorial->IsClearTuto(kTutoAddClass))
      std::erase_if(list, [](const SaveStudentData& d) { return d.colorIdx == 3; });
  } else {
    list.clear();
  }
  if (list.empty()) {
    FinishWithoutStudents();
    return;
  }
  loadCount = 0;
  // A copy, because the callbacks index into it and CheckLoadCount compares against its size;
  // neither may shift while students are still coming back.
  loadStudentList = list;
  restorePending_.clear();
  // Must be true before the first Get, since the last student can finish the restore while the
  // loop below is still running.
  restoreOpen_ = true;
  for (const auto& ref : roomList)
    if (InGameRoomBase* room = ref.Get()) room->ReadyLoadStudent();
  engine::Ref<InGameAcademyStage> self(this);
  for (size_t i = 0; i < loadStudentList.size(); ++i) {
    // Captures the index and checks it again in the callback, because the student may be delivered
    // after this method has returned.
    studentPool.Get([self, i](InGameStudent* s) {
      InGameAcademyStage* st = self.Get();
      if (st && i < st->loadStudentList.size()) st->RestoreStudent(s, st->loadStudentList[i]);
    });
    // A restore already over (every student dropped, or every model at hand) needs no limit.
    if (restoreOpen_) ResetLoadTimer(false);
  }
}

// Ends the loading phase when there is nothing to restore. The rooms are told first, as in
// FinishRestore, because the stage's own StudentLoadDone starts the arrivals that will use them.
void InGameAcademyStage::FinishWithoutStudents() {
  for (const auto& ref : roomList)
    if (InGameRoomBase* room = ref.Get()) room->StudentLoadDone();
  StudentLoadDone();
}

// Sets what happens when a student comes back to the pool. TakeStudent and RestoreStudent call it
// for each student they take, and both references are tested because the stage or the student may
// be gone by then.
void InGameAcademyStage::SetReturn(InGameStudent* student) {
  engine::Ref<InGameAcademyStage> self(this);
  engine::Ref<InGameStudent> ref(student);
  student->onReturn = [self, ref] {
    InGameAcademyStage* st = self.Get();
    InGameStudent* s = ref.Get();
    if (!st || !s) return;
    // A pooled student may come back as anyone: it is no tutorial student any more.
    std::erase_if(st->tutorialStudent, [s](const engine::Ref<InGameStudent>& t) { return !t || t.Get() == s; });
    // Returned before the count, because the count may run FinishRestore, which walks the active
    // students and should not meet this one.
    st->studentPool.Return(s);
    // A restored student whose model did not load is dropped, and the restore counts it.
    if (st->TakePending(s)) st->CheckLoadCount();
  };
}

// Removes a student from the waiting list and tells whether it was there. Only the first caller
// for a student gets true, which keeps a placement and a return from both counting it.
bool InGameAcademyStage::TakePending(const InGameStudent* s) {
  if (restorePending_.empty()) return false;
  const auto it = std::find_if(restorePending_.begin(), restorePending_.end(),
                               [s](const engine::Ref<InGameStudent>& p) { return p.Get() == s; });
  if (it == restorePending_.end()) return false;
  restorePending_.erase(it);
  return true;
}

// Restores one student in two steps: InitLoad sets it up now, and a step chosen by its saved state
// places it once the model is loaded. A student must reach CheckLoadCount once on whichever path
// it takes; one that is not counted holds the restore open until the time limit.
void InGameAcademyStage::RestoreStudent(InGameStudent* s, const SaveStudentData& d) {
  const auto* logic = FindTable<Student_Order_Logic>();
  // The key is a pair of logic index and stage, so the same index can lead to different rows on
  // different stages.
  const Student_Order_LogicData* row = logic ? logic->GetData({d.logicTdIdx, CurrentStageIdx()}) : nullptr;
  s->InitLoad(this, d, row);
  SetReturn(s);
  if (s->IsPathFindError()) {
    engine::Log::Warning("InGameAcademyStage: a saved student at ({}, {}) has no path to the gate; it is not restored",
                         d.position.x, d.position.y);
    // The student is not in restorePending_ yet, so its return to the pool does not count it and
    // the call below does.
    s->Destroy();
    CheckLoadCount();
    return;
  }
  engine::Ref<InGameAcademyStage> self(this);
  engine::Ref<InGameStudent> ref(s);
  // The placement waits for the model; a student whose model fails goes back to the pool and is counted there.
  restorePending_.emplace_back(s);
  // Wraps a placement step for LoadModel. The step runs only while the student is still pending,
  // so a model that arrives after the student was dropped changes nothing.
  auto place = [self, ref](std::function<void(InGameAcademyStage*, InGameStudent*)> step) {
    return [self, ref, step = std::move(step)] {
      InGameAcademyStage* st = self.Get();
      InGameStudent* st_s = ref.Get();
      if (!st || !st_s || !st->TakePending(st_s)) return;
      step(st, st_s);
      // Counted after the step whatever its outcome, so a student whose seat was refused counts as
      // well. It left the pending list before the step, so its return to the pool adds no second
      // count.
      st->CheckLoadCount();
    };
  };
  auto drop = [this, s] {
    // Taken off the pending list before Destroy; otherwise the return handler could count it and
    // the call below would count it again.
    TakePending(s);
    s->Destroy();
    CheckLoadCount();
  };
  using State = InGameStudent::SaveState;
  switch (d.saveState) {
    case State::OnSlot:
    case State::OnWaitLine: {
      // The room is looked up by index and order together and must be open before the model is
      // even requested. If it is not, the student is dropped at once.
      InGameRoomBase* room = GetRoomByIndexOrder(d.targetIndex, d.targetOrder);
      if (!room || !room->IsOpenRoom()) {
        drop();
        return;
      }
      const bool slot = d.saveState == State::OnSlot;
      const int posIdx = d.posIdx, waitNum = d.waitNum;
      const float progress = d.progress;
      engine::Ref<InGameRoomBase> roomRef(room);
      s->LoadModel(place([roomRef, slot, posIdx, waitNum, progress](InGameAcademyStage*, InGameStudent* student) {
        // The room may have gone while the model loaded, so it is fetched again. A null room
        // counts as not taken and the student is destroyed.
        InGameRoomBase* r = roomRef.Get();
        student->targetRoom = r;
        const bool taken = r && (slot ? r->SetLoadSlot(posIdx, student, progress)
                                      : r->SetLoadWaitLine(posIdx, waitNum, student));
        if (!taken) {
          student->Destroy();
          return;
        }
        // The walk into the seat starts from nothing; the resumed work keeps its saved time for the next save.
        if (slot) student->progressTime = progress;
      }));
      return;
    }
    case State::OutClass: {
      const int point = d.movePointIdx;
      s->LoadModel(place([point](InGameAcademyStage*, InGameStudent* student) {
        student->FindTargetRoom();
        student->MoveToOutNowRoom(point);
      }));
      return;
    }
    case State::OutAcademyFromHouse: {
      const int point = d.movePointIdx;
      s->LoadModel(place([point](InGameAcademyStage*, InGameStudent* student) { student->MoveToOutHouse(point); }));
      return;
    }
    case State::OnSearching: {
      // Searching exists only in a store, so a room of another type at the saved index and order
      // drops the student just like a closed one.
      auto* store = dynamic_cast<InGameRoomStore*>(GetRoomByIndexOrder(d.targetIndex, d.targetOrder));
      if (!store || !store->IsOpenRoom()) {
        drop();
        return;
      }
      engine::Ref<InGameRoomStore> storeRef(store);
      s->LoadModel(place([storeRef](InGameAcademyStage*, InGameStudent* student) {
        InGameRoomStore* r = storeRef.Get();
        student->targetRoom = r;
        if (!r || !r->SetLoadStore(student)) student->Destroy();
      }));
      return;
    }
    default: {
      // The remaining states need no seat or line: the saved order and move point go to
      // SetTargetRoom, with no check of the room beforehand.
      const int order = d.targetOrder, point = d.movePointIdx;
      s->LoadModel(
          place([order, point](InGameAcademyStage*, InGameStudent* student) { student->SetTargetRoom(order, point); }));
      return;
    }
  }
}

void InGameAcademyStage::CheckLoadCount() {
  ++loadCount;
  // The test is for equality, so it is met once: with 3 saved students the third call finishes the
  // restore, in whatever order they arrive.
  if (loadCount == static_cast<int>(loadStudentList.size())) FinishRestore();
}

void InGameAcademyStage::FinishRestore() {
  // After the limit a late student is placed where there is still room (its reserved place is gone) or dropped.
  if (!restoreOpen_) return;
  // Cleared before the loops, so a student counted while they run cannot start a second finish.
  restoreOpen_ = false;
  for (InGameStudent* s : studentPool.GetActiveList()) s->CheckHouse();
  for (const auto& ref : roomList)
    if (InGameRoomBase* room = ref.Get()) room->StudentLoadDone();
  StudentLoadDone();
}

// Stops the running limit and, unless isEnd is set, starts a full new one. LoadStudent calls it
// after each request, so the limit runs from the last student asked for and not from the first.
void InGameAcademyStage::ResetLoadTimer(bool isEnd) {
  StopCoroutine(loadTimerRoutine);
  loadTimerRoutine = {};
  if (!isEnd) loadTimerRoutine = StartCoroutine(LoadTimer());
}

engine::Routine InGameAcademyStage::LoadTimer() {
  co_await engine::WaitForSeconds(loadingMaxWaitTime);
  // Dropped before finishing, because StudentLoadDone calls ResetLoadTimer, which would otherwise
  // stop the routine that is running at this moment.
  loadTimerRoutine = {};
  engine::Log::Warning("InGameAcademyStage: the saved students of stage {} were not all back within {} s; the stage "
                       "starts",
                       CurrentStageIdx(), loadingMaxWaitTime);
  // The rooms give up the places still kept for the missing students, or their lines stay full for good.
  if (restoreOpen_)
    FinishRestore();
  else
    StudentLoadDone();
}

// The common end of the loading phase. It may be reached more than once, so the two starts at its
// end are each guarded by their own flag.
void InGameAcademyStage::StudentLoadDone() {
  ResetLoadTimer(true);
  // Without a usable template nothing was restored: the save keeps the saved list rather than an empty academy.
  isStudentLoadDone = !keepSavedStudents_;
  StartRecruit();
  StartDelayStart();
}

// The common path for students who are not restored from the save: one is taken from the pool, its
// return is wired, then setUp places and initialises it. When the student template is unusable
// nothing happens and setUp is not called, so callers must not count on it.
void InGameAcademyStage::TakeStudent(std::function<void(InGameAcademyStage*, InGameStudent*)> setUp) {
  if (!studentsUsable_) return;
  engine::Ref<InGameAcademyStage> self(this);
  studentPool.Get([self, setUp = std::move(setUp)](InGameStudent* s) {
    InGameAcademyStage* st = self.Get();
    if (!st) return;
    // Wired before setUp, so a student sent away during its own set-up still finds its way back to
    // the pool.
    st->SetReturn(s);
    setUp(st, s);
  });
}

// Falls back from the spot to the gate and from there to the origin. An index of -1 skips the
// spots and asks for the gate directly, as the bus does without a spawn point.
engine::Vector3 InGameAcademyStage::TutorialSpot(int i) const {
  if (i >= 0 && i < static_cast<int>(tutorialTransList.size()))
    if (const engine::Transform* spot = tutorialTransList[static_cast<size_t>(i)].Get()) return spot->position();
  const engine::Transform* gate = outTrans.Get();
  return gate ? gate->position() : engine::Vector3{};
}

void InGameAcademyStage::CreateStudent(int count) {
  for (int i = 0; i < count; ++i)
    TakeStudent([](InGameAcademyStage* st, InGameStudent* s) {
      // The position is set before Init, as in the other spawners, so Init sees the student where
      // it will appear.
      if (const engine::Transform* gate = st->outTrans.Get()) s->transform()->SetPosition(gate->position());
      s->Init(st, st->GetRandomLogicData(), -1, false);
    });
}

// ---- Arrivals

void InGameAcademyStage::StartRecruit() {
  // Both the limit timer and a late last placement end the restore; a second routine would double the arrivals.
  if (recruitStarted_) return;
  // Set before anything is created, so a repeated call returns above and neither the trio nor the
  // loop is doubled.
  recruitStarted_ = true;
  GameRoot* root = GameRoot::GetInstance();
  const auto& record = root ? root->UserData().mainData->StageData : nullptr;
  // On the first entry to a stage above 1, three students appear at tutorial spots 0 to 2 without
  // waiting for the recruit timer.
  if (studentsUsable_ && record && CurrentStageIdx() > 1 && !record->CreateFirstStudent) {
    for (int i = 0; i < 3; ++i)
      TakeStudent([i](InGameAcademyStage* st, InGameStudent* s) {
        s->transform()->SetPosition(st->TutorialSpot(i));
        s->Init(st, st->GetRandomLogicData(), -1, false);
      });
    // Saved straight away, because LoadStudent empties the saved list on these stages for as long
    // as this flag is false.
    record->CreateFirstStudent = true;
    root->UserData().Save(false);
  }
  recruitRoutine = StartCoroutine(RecruitLoop());
}

// Adds up steps of 0.1 s and makes a student whenever the sum reaches recruitTime. With a
// recruitTime of 2.5 that is one after about 25 steps.
engine::Routine InGameAcademyStage::RecruitLoop() {
  for (;;) {
    const GameRoot* root = GameRoot::GetInstance();
    // Read before the wait, so when the tutorial ends during a step, that step is still skipped.
    // While it is active the timer stands still.
    const bool startTutorial = root && root->TutorialSystem().IsActive(kTutoStart);
    co_await engine::WaitForSeconds(kRecruitCycle);
    if (startTutorial) continue;
    recruitTimer += kRecruitCycle;
    // The step has already been added, so a student who falls due during the pause appears as soon
    // as it ends.
    if (TutorialSystem::tutorialSpawnStop) co_await engine::WaitWhile([] { return TutorialSystem::tutorialSpawnStop; });
    // A recruitTime of 0 or less means no arrivals; without that test each step would make a
    // student.
    if (recruitTimer >= recruitTime && recruitTime > 0) {
      // Subtracting keeps the remainder for the next arrival. If the timer is at 5 and recruitTime
      // drops to 1, one student follows per step until the timer is below 1 again.
      recruitTimer -= recruitTime;
      CreateStudent(1);
    }
  }
}

// A call during a running series starts over with ten new students; what was left of the old
// series is given up and not added.
void InGameAcademyStage::StudentCall() {
  StopCoroutine(studentCallRoutine);
  studentCallRoutine = StartCoroutine(CallLoop());
}

engine::Routine InGameAcademyStage::CallLoop() {
  for (int i = 0; i < 10; ++i) {
    // The first student comes at once and the others one second apart, so the ten take nine
    // seconds.
    if (i > 0) co_await engine::WaitForSeconds(1);
    CreateStudent(1);
  }
  studentCallRoutine = {};
}

// Differs from the first trio in StartRecruit by the final true passed to Init, and it neither
// reads nor sets CreateFirstStudent.
void InGameAcademyStage::SpawnRecruitStudentTrio() {
  for (int i = 0; i < 3; ++i)
    TakeStudent([i](InGameAcademyStage* st, InGameStudent* s) {
      s->transform()->SetPosition(st->TutorialSpot(i));
      s->Init(st, st->GetRandomLogicData(), -1, true);
    });
}

// The callback gets the student after its set-up. It does not run when students are unusable, so a
// caller waiting for it needs another way out.
void InGameAcademyStage::CreateTutorialStudent(int fixColor, std::function<void(InGameStudent*)> callBack) {
  TakeStudent([fixColor, callBack = std::move(callBack)](InGameAcademyStage* st, InGameStudent* s) {
    s->transform()->SetPosition(st->TutorialSpot(2));
    s->Init(st, st->GetRandomLogicData(), fixColor, false);
    if (callBack) callBack(s);
  });
}

void InGameAcademyStage::CreateTutorialStudent(int idx) {
  TakeStudent([idx](InGameAcademyStage* st, InGameStudent* s) {
    const GameRoot* root = GameRoot::GetInstance();
    // True only between tutorials 1 and 2. Then the student is seated with grade 2 and the class
    // order; otherwise it stands at tutorial spot idx with grade 1 and order 1.
    const bool seated = root && root->TutorialSystem().IsClearTuto(kTutoStart) &&
                        !root->TutorialSystem().IsClearTuto(kTutoClassUpgrade);
    int grade = 1, startOrder = 1;
    engine::Vector3 at = st->TutorialSpot(idx);
    if (seated) {
      const bool classRoom =
          dynamic_cast<InGameRoomClassTutorial*>(st->GetRoomByOrder(kTutoClassOrder, false, -1, {})) != nullptr;
      const auto* hat = dynamic_cast<InGameRoomSortingHatTutorial*>(st->GetRoomByOrder(kTutoHatOrder, false, -1, {}));
      // Students 0, 1 and 2 take slots 2, 0 and 1.
      const size_t slotIdx = idx == 0 ? 2 : idx == 1 ? 0 : 1;
      const InGameSlot* slot = hat && slotIdx < hat->slotList.size() ? hat->slotList[slotIdx].Get() : nullptr;
      const engine::Transform* seat = slot ? slot->GetProgressTransform(0) : nullptr;
      // A hat with fewer seats (stage 1's has two) puts the rest at the fronts of its lines, so all three show.
      if (!seat && hat && slotIdx >= hat->slotList.size()) {
        const size_t line = slotIdx - hat->slotList.size();
        if (line < hat->waitSpotList.size() && !hat->waitSpotList[line].spotList.empty())
          seat = hat->waitSpotList[line].spotList[0].Get();
      }
      if (!classRoom || !seat) {
        // Neither left standing unplaced on the map nor saved.
        engine::Log::Warning("InGameAcademyStage: stage {} has no {} for tutorial student {}; it goes back to the pool",
                             CurrentStageIdx(), classRoom ? "seat of the sorting-hat tutorial room" : "class tutorial room",
                             idx);
        // Returned directly, since InitTutorial has not run and the student is not yet in
        // tutorialStudent.
        st->studentPool.Return(s);
        return;
      }
      at = seat->position();
      grade = 2;
      startOrder = kTutoClassOrder;
    }
    s->transform()->SetPosition(at);
    s->InitTutorial(grade, startOrder, st, st->GetRandomLogicData());
    // It stands still until the tutorial lets it go.
    s->SetSpeed(0);
    st->tutorialStudent.emplace_back(s);
  });
}

// ---- The school bus

bool InGameAcademyStage::BusValidate() const { return busTrans && busStartTrans && busEndTrans && busSpawnTrans; }

void InGameAcademyStage::StartBusMove() {
  if (!BusValidate()) return;
  // A new call cuts the running trip short. The tween must be killed along with the routine, or it
  // would keep moving the bus against the new one. Students still getting out continue, because
  // BusStudentLoop is a routine of its own.
  StopCoroutine(busMoveRoutine);
  busTween_.Kill();
  busMoveRoutine = StartCoroutine(BusMove());
}

// Moves the camera to the spawn point, drives the bus in, lets the students out and drives it
// back. BusValidate is repeated before each use of the transforms after a wait, since they can
// disappear while the routine sleeps.
engine::Routine InGameAcademyStage::BusMove() {
  const GameRoot* root = GameRoot::GetInstance();
  const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  if (PanAndZoom* camera = academy ? academy->IngameCamera() : nullptr)
    camera->FocusPosition(busSpawnTrans->position(), Config::BasicZoom, true, engine::Ease::OutQuint,
                          kBusFocusSeconds);
  co_await engine::WaitForSeconds(kBusFocusSeconds);
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound("effect_bus");
  if (!BusValidate()) co_return;
  busTween_ = engine::TweenMove(busTrans.Get(), busEndTrans->position(), busMoveDuration).SetEase(busMoveEase);
  co_await engine::WaitForSeconds(busMoveDuration);
  const int n = CreateBusStudent(nullptr);
  // The students come one second apart with the first at once, so 3 of them appear at 0, 1 and 2 s
  // and the bus leaves at 3 s. With 0 it turns round without this pause.
  co_await engine::WaitForSeconds(n);
  if (!BusValidate()) co_return;
  busTween_ = engine::TweenMove(busTrans.Get(), busStartTrans->position(), busMoveDuration).SetEase(busMoveEase);
  co_await engine::WaitForSeconds(busMoveDuration);
  if (!BusValidate()) co_return;
  // Puts the bus exactly on its starting point, whatever the last step of the tween left.
  busTrans->SetPosition(busStartTrans->position());
  busMoveRoutine = {};
}

// Starts the arrivals and returns how many there will be, before they are made. With no students
// due or no open room among orders 3 to 6, it returns 0 and runs done at once.
int InGameAcademyStage::CreateBusStudent(std::function<void()> done) {
  GameRoot* root = GameRoot::GetInstance();
  const int n = root ? root->SuddenEventSystem().GetShuttleStudentCount() : 0;
  std::vector<int> orders;
  if (n > 0)
    for (int order = kBusFirstOrder; order <= kBusLastOrder; ++order)
      if (const InGameRoomBase* room = GetRoomByOrder(order, false, -1, {}); room && room->IsOpenRoom())
        orders.push_back(order);
  if (orders.empty()) {
    if (done) done();
    return 0;
  }
  StartCoroutine(BusStudentLoop(std::move(orders), n, std::move(done)));
  return n;
}

// The parameters are taken by value, because the coroutine goes on after its caller has returned
// and references would dangle.
engine::Routine InGameAcademyStage::BusStudentLoop(std::vector<int> orders, int count, std::function<void()> done) {
  size_t k = 0;
  for (int fired = 0; fired < count; ++fired) {
    if (fired > 0) co_await engine::WaitForSeconds(1);
    const int order = orders[k];
    // The third and fourth open orders take students a grade further on.
    const bool afterChange = k > 1;
    // Wraps round to share the students out evenly. With open orders 3, 4 and 6 and five students
    // the targets are 3, 4, 6, 3, 4, and only the third student, with k at 2, gets afterChange.
    k = (k + 1) % orders.size();
    TakeStudent([order, afterChange](InGameAcademyStage* st, InGameStudent* s) {
      s->transform()->SetPosition(st->busSpawnTrans ? st->busSpawnTrans->position() : st->TutorialSpot(-1));
      s->InitBusStudent(st, st->GetRandomLogicData(), order, afterChange);
    });
  }
  if (done) done();
}

void InGameAcademyStage::StartDelayStart() {
  if (delayStartStarted_) return;
  delayStartStarted_ = true;
  delayStartRoutine = StartCoroutine(DelayStart());
}

engine::Routine InGameAcademyStage::DelayStart() {
  // The popups wait for the magic tree, but not for ever: a tree that never reports ready must not keep the
  // loading screen up.
  const double deadline = engine::Time::time() + loadingMaxWaitTime;
  co_await engine::WaitUntil([deadline] {
    const GameRoot* root = GameRoot::GetInstance();
    return !root || root->MagicTreeSystem().ingameLoadDone.Value() || engine::Time::time() >= deadline;
  });
  // The wait ends for either reason, so the tree is asked again to tell a timeout from a tree that
  // is ready.
  if (const GameRoot* root = GameRoot::GetInstance(); root && !root->MagicTreeSystem().ingameLoadDone.Value())
    engine::Log::Warning("InGameAcademyStage: the magic tree of stage {} did not report ready within {} s; the stage "
                         "starts without it",
                         CurrentStageIdx(), loadingMaxWaitTime);
  co_await engine::WaitForSeconds(kDelayStartSeconds);
  if (GameRoot* root = GameRoot::GetInstance()) root->InGameSystem().InitPopups();
}

void InGameAcademyStage::UnLoad() {
  // Otherwise a stage left during its opening delay would still open its popups afterwards.
  StopCoroutine(delayStartRoutine);
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->Init(root->UserData().mainData->CurStageIdx);
}

// ---- Map areas and registries

void InGameAcademyStage::CheckMapArea() {
  // The current index also serves as the starting position in the list, so rows before that
  // position are not tested again; a negative value starts at the front.
  for (size_t i = static_cast<size_t>(std::max(curMapAreaIdx, 0)); i < mapAreaList.size(); ++i) {
    const Map_AreaData* row = mapAreaList[i];
    // A type of -1 opens without a condition. The loop does not stop at a closed area, so the last
    // open row decides: with rows 1 and 3 open and 2 closed, the index becomes 3.
    if (row->type() == -1 || ProjectUtility::IsOpenTarget(row->type(), row->type_index())) curMapAreaIdx = row->index();
  }
  CheckAreaOpen();
}

void InGameAcademyStage::CheckAreaOpen() {
  // Static, so students read the open area without going through the stage.
  InGameStudent::mapOpenIdx = curMapAreaIdx;
  for (const auto& ref : areaList) {
    InGameArea* area = ref.Get();
    if (!area) continue;
    // An area shows from its own index upwards: at a current index of 2, areas 1 and 2 are active
    // and area 3 is not.
    area->gameObject()->SetActive(curMapAreaIdx >= area->AreaIndex);
    area->SetArea(curMapAreaIdx);
  }
}

void InGameAcademyStage::AddRoomNameDict(const std::string& key, InGameRoomBase* room) {
  // Creates the list at the first room of a name. Duplicates are not checked, so a room registered
  // twice is listed twice.
  RoomNameDict[key].emplace_back(room);
}

// ---- Lookups

InGameRoomBase* InGameAcademyStage::GetRoomByOrder(int curOrder, bool isMove, int houseIdx, engine::Vector3 pos) const {
  // isMove asks for the best room to walk to among several of one order. Without it, or when the
  // order has a single room, the first match in roomList is returned whether it is open or not.
  if (isMove) {
    if (auto it = RoomOrderDict.find(curOrder); it != RoomOrderDict.end()) {
      const GameRoot* root = GameRoot::GetInstance();
      const int houseOrder = root ? root->StageSupportManager().HouseOrder : -1;
      if (curOrder != houseOrder) return GetRoomByDistance(it->second, pos);
      // In the house order distance does not count: a student without a house goes to the shortest
      // line, and one with a house goes to the supervisor in charge of it.
      if (houseIdx < 0) return GetRoomByWaitCount(it->second);
      return GetSupervisorByHouseIdx(houseIdx);
    }
  }
  return FirstAs<InGameRoomBase>(&roomList, [curOrder](const InGameRoomBase* r) { return r->Order == curOrder; });
}

InGameRoomBase* InGameAcademyStage::GetRoomByDistance(const std::vector<engine::Ref<InGameRoomBase>>& rooms,
                                                     engine::Vector3 pos) {
  InGameRoomBase* best = nullptr;
  float nearest = std::numeric_limits<float>::max();
  for (const auto& ref : rooms) {
    InGameRoomBase* room = ref.Get();
    if (!room || !room->IsOpenRoom()) continue;
    const engine::Transform* at = room->GetTransferTrans();
    // A room without a transfer point gets the largest distance, which is never below nearest, so
    // it cannot be chosen. The result is null when no open room has such a point.
    const float d = at ? engine::Vector3::Distance(at->position(), pos) : std::numeric_limits<float>::max();
    if (d < nearest) {
      nearest = d;
      best = room;
    }
  }
  return best;
}

InGameRoomBase* InGameAcademyStage::GetRoomByWaitCount(const std::vector<engine::Ref<InGameRoomBase>>& rooms) {
  InGameRoomBase* best = nullptr;
  int fewest = INT_MAX;
  for (const auto& ref : rooms) {
    InGameRoomBase* room = ref.Get();
    if (!room || !room->IsOpenRoom()) continue;
    const InGameRoomBase::WaitLine* line = room->GetWaitLine(0);
    // The strict comparison leaves ties to the earlier room. An open room without a first line is
    // passed over.
    if (line && line->Count() < fewest) {
      fewest = line->Count();
      best = room;
    }
  }
  return best;
}

InGameRoomBase* InGameAcademyStage::GetRoomByIndexOrder(int idx, int order) const {
  if (order < 0) return nullptr;
  const GameRoot* root = GameRoot::GetInstance();
  // For the promote-field order the index is ignored and the first registered field is returned.
  if (root && order == root->StageSupportManager().PromoteFieldOrder)
    return GetRoomByName(Config::PromoteFieldRoomName, -1);
  return FirstAs<InGameRoomBase>(
      &roomList, [idx, order](const InGameRoomBase* r) { return r->Index == idx && r->Order == order; });
}

InGameRoomBase* InGameAcademyStage::GetRoomByidx(int idx) const {
  return FirstAs<InGameRoomBase>(&roomList, [idx](const InGameRoomBase* r) { return r->Index == idx; });
}

InGameRoomClass* InGameAcademyStage::GetClassRoomByIdx(int idx) const {
  return FirstAs<InGameRoomClass>(&roomList, [idx](const InGameRoomBase* r) { return r->Index == idx; });
}

// Casts before comparing, unlike GetClassRoomByIdx, so a room of another type with the same index
// is passed over instead of ending the search.
InGameRoomCafeteria* InGameAcademyStage::GetCafeteriaRoomByIdx(int idx) const {
  for (const auto& ref : roomList)
    if (auto* room = dynamic_cast<InGameRoomCafeteria*>(ref.Get()); room && room->Index == idx) return room;
  return nullptr;
}

namespace {
const std::vector<engine::Ref<InGameRoomBase>>* Registered(
    const std::map<std::string, std::vector<engine::Ref<InGameRoomBase>>>& dict, const std::string& key) {
  auto it = dict.find(key);
  return it == dict.end() ? nullptr : &it->second;
}
}  // namespace

InGameRoomPromote* InGameAcademyStage::GetPromoteRoom(int idx) const {
  return FirstAs<InGameRoomPromote>(Registered(RoomNameDict, Config::PromoteRoomName),
                                    [idx](const InGameRoomBase* r) { return r->Index == idx; });
}

InGameRoomBase* InGameAcademyStage::GetPromoteAndField(int idx) const {
  const auto* promotes = FindTable<Student_Promote>();
  const Student_PromoteData* row = promotes ? promotes->GetData(idx) : nullptr;
  if (!row) return nullptr;
  // A group_target of -1 leads to a promote room with this index; with any other value the
  // promotion belongs to a field, which is found by asking each one whether it contains it.
  if (row->group_target() == -1)
    return FirstAs<InGameRoomBase>(Registered(RoomNameDict, Config::PromoteRoomName),
                                   [idx](const InGameRoomBase* r) { return r->Index == idx; });
  return FirstAs<InGameRoomBase>(Registered(RoomNameDict, Config::PromoteFieldRoomName), [idx](InGameRoomBase* r) {
    const auto* field = dynamic_cast<const InGameRoomPromoteField*>(r);
    return field && field->ContainsPromote(idx);
  });
}

InGameRoomPromote* InGameAcademyStage::GetPromoteRoomByStudent(int idx) const {
  return FirstAs<InGameRoomPromote>(Registered(RoomNameDict, Config::PromoteRoomName), [idx](InGameRoomBase* r) {
    const auto* promote = dynamic_cast<const InGameRoomPromote*>(r);
    return promote && promote->IsPromoteStudent(idx);
  });
}

InGameRoomBase* InGameAcademyStage::GetPromoteAndFieldByStudent(int idx) const {
  // Promote rooms are asked first, so a field is searched only when none of them claims the
  // student index.
  if (InGameRoomPromote* room = GetPromoteRoomByStudent(idx)) return room;
  return FirstAs<InGameRoomBase>(Registered(RoomNameDict, Config::PromoteFieldRoomName), [idx](InGameRoomBase* r) {
    const auto* field = dynamic_cast<const InGameRoomPromoteField*>(r);
    return field && field->IsPromoteStudent(idx);
  });
}

// Matches on the houses in a supervisor's list and not on the room's own index, since one
// supervisor can serve several houses.
InGameRoomSupervisor* InGameAcademyStage::GetSupervisorByHouseIdx(int houseIdx) const {
  return FirstAs<InGameRoomSupervisor>(
      Registered(RoomNameDict, Config::SupervisorRoomName), [houseIdx](InGameRoomBase* r) {
        const auto* supervisor = dynamic_cast<const InGameRoomSupervisor*>(r);
        if (!supervisor) return false;
        return std::any_of(supervisor->HouseList().begin(), supervisor->HouseList().end(),
                           [houseIdx](const engine::Ref<InGameHouse>& h) { return h && h->Index == houseIdx; });
      });
}

InGameHouse* InGameAcademyStage::GetHouse(int idx) const {
  for (const auto& ref : houseList)
    if (InGameHouse* house = ref.Get(); house && house->Index == idx) return house;
  return nullptr;
}

InGameRoomBase* InGameAcademyStage::GetRoomByName(const std::string& key, int idx) const {
  const auto* rooms = Registered(RoomNameDict, key);
  if (!rooms) return nullptr;
  // A negative idx accepts the first room registered under the name.
  return FirstAs<InGameRoomBase>(rooms, [idx](const InGameRoomBase* r) { return idx < 0 || r->Index == idx; });
}

InGameRecruit* InGameAcademyStage::GetRecruit() const { return recruit.Get(); }
InGameManage* InGameAcademyStage::GetManage() const { return manage.Get(); }

// Finds the point the view should centre on for a facility. Each type keeps it in a different
// place, and an unknown type, an absent room or an absent bubble gives null, which the caller has
// to handle.
engine::Transform* InGameAcademyStage::GetRoomFocusTrans(int type, int idx) const {
  using Type = Config::FacilityType;
  switch (static_cast<Type>(type)) {
    case Type::Class: {
      const InGameRoomClass* room = GetClassRoomByIdx(idx);
      return room ? room->unlockMoneyTrans.Get() : nullptr;
    }
    case Type::House: {
      const InGameHouse* house = GetHouse(idx);
      return house ? BubbleTrans(house->GetOpenBubbleUI()) : nullptr;
    }
    case Type::Cafeteria: {
      const InGameRoomCafeteria* room = GetCafeteriaRoomByIdx(idx);
      return room ? BubbleTrans(room->GetOpenBubbleUI()) : nullptr;
    }
    case Type::Promote: {
      const InGameRoomPromote* room = GetPromoteRoom(idx);
      return room ? room->GetFocusTrans() : nullptr;
    }
    case Type::Library: {
      const auto* room = dynamic_cast<const InGameRoomLibrary*>(GetRoomByName(Config::LibraryRoomName, idx));
      return room ? room->GetUnlockTrans() : nullptr;
    }
    case Type::Store: {
      const auto* room = dynamic_cast<const InGameRoomStore*>(GetRoomByName(Config::StoreRoomName, idx));
      return room ? room->GetUnlockTrans() : nullptr;
    }
    default:
      return nullptr;
  }
}

// Returns the active bubble with the lowest fame need. Rooms are considered before houses and ties
// keep the first: needs of 30 and 10 in rooms and 10 in a house give the room with 10.
InGameOpenClassUI* InGameAcademyStage::FindActiveOpenBubble() const {
  InGameOpenClassUI* best = nullptr;
  int lowest = INT_MAX;
  auto consider = [&](InGameOpenClassUI* bubble) {
    // A bubble that costs no money is left out, however little fame it needs.
    if (!bubble || bubble->needMoney == 0) return;
    if (bubble->needFame < lowest) {
      lowest = bubble->needFame;
      best = bubble;
    }
  };
  for (const auto& ref : roomList)
    if (const InGameRoomBase* room = ref.Get(); room && room->IsOpenBubbleActive()) consider(room->GetOpenBubbleUI());
  for (const auto& ref : houseList)
    if (const InGameHouse* house = ref.Get(); house && house->IsOpenBubbleActive()) consider(house->GetOpenBubbleUI());
  return best;
}

engine::Vector3 InGameAcademyStage::GetHouseOutMovePoint(const engine::Transform* pos) const {
  const engine::Vector3 from = pos ? pos->position() : engine::Vector3{};
  const engine::Transform* best = nullptr;
  float nearest = std::numeric_limits<float>::max();
  for (const FirePlaceInfo& fire : firePlaceList) {
    const engine::Transform* at = fire.trans.Get();
    // A fireplace counts only when its area is open: one with areaIdx 3 is skipped while the
    // current index is 2.
    if (!at || curMapAreaIdx < fire.areaIdx) continue;
    // Squared distances order the same way as real ones, so the root is not needed.
    const float d = (at->position() - from).SqrMagnitude();
    if (d < nearest) {
      nearest = d;
      best = at;
    }
  }
  // With no fireplace within reach students leave through the gate, and without a gate the point
  // is the origin.
  if (best) return best->position();
  const engine::Transform* gate = outTrans.Get();
  return gate ? gate->position() : engine::Vector3{};
}

std::vector<engine::Vector3> InGameAcademyStage::GetHouseOutMovePointList(const engine::Transform* pos) const {
  return {GetHouseOutMovePoint(pos)};
}

const Student_Order_LogicData* InGameAcademyStage::GetRandomLogicData() const {
  // Null is a valid result here, and the spawners pass it on to the student's set-up unchanged.
  if (orderLogicList.empty()) return nullptr;
  // The pick is used as an index, so it has to stay below the size: 3 rows give 0, 1 or 2.
  const int pick = engine::Random::Default().Range(0, static_cast<int>(orderLogicList.size()));
  return orderLogicList[static_cast<size_t>(pick)];
}

}  // namespace Kestrune
