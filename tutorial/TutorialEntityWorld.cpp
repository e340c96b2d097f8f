/*
 * Gives the tutorial its steps that change the academy: they spawn and release students, set the
 * tutorial rooms' timing, move the camera, open panels and fill a manager's cards. A step begins
 * in StartEntity and ends through Done(), a DoneHook() handed to whatever finishes later, or
 * CompleteUnfinishable() with a reason when its target is absent. CreateStudent and StudentGo
 * share the stage's tutorialStudent list, from which both first remove the entries whose student
 * is gone. The class panel step and the manager card step share FirstClassBelowFullSuccess, so
 * they pick the same class as long as the class data stays unchanged between them.
 */
#include "tutorial/TutorialEntityWorld.h"

#include <cmath>
#include <string>

#include "academy/economy/ManagerSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameRoomAdmission.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "academy/world/InGameScriptBubble.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "core/tables/ClassTables.h"
#include "core/tables/Define.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "player/ClassData.h"
#include "player/ManagerData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(TutorialEntityAddStudent);
ENGINE_REGISTER_COMPONENT(TutorialEntityCreateStudent);
ENGINE_REGISTER_COMPONENT(TutorialEntityStudentGo);
ENGINE_REGISTER_COMPONENT(TutorialEntityStudentGoClassUp);
ENGINE_REGISTER_COMPONENT(TutorialStudentSpeedWatch);
ENGINE_REGISTER_COMPONENT(TutorialEntityStudentOnAddmissSlot);
ENGINE_REGISTER_COMPONENT(TutorialEntityAdmissionSet);
ENGINE_REGISTER_COMPONENT(TutorialEntityClassSet);
ENGINE_REGISTER_COMPONENT(TutorialEntitySortingHatSet);
ENGINE_REGISTER_COMPONENT(TutorialEntityAdmissionBubble);
ENGINE_REGISTER_COMPONENT(TutorialEntityPromoteStudent);
ENGINE_REGISTER_COMPONENT(TutorialEntityCheckClassPopup);
ENGINE_REGISTER_COMPONENT(TutorialEntityHouseOpenUI);
ENGINE_REGISTER_COMPONENT(TutorialEntitySetManagerCard);
ENGINE_REGISTER_COMPONENT(TutorialEntityHudManagerAnimation);

ENGINE_DEFINE_FIELDS(TutorialEntityAddStudent) { fields.Add("spawnCount", &TutorialEntityAddStudent::spawnCount); }
ENGINE_DEFINE_FIELDS(TutorialEntityCreateStudent) {
  fields.Add("count", &TutorialEntityCreateStudent::count)
      .Add("interval", &TutorialEntityCreateStudent::interval)
      .Add("tutoNum", &TutorialEntityCreateStudent::tutoNum);
}
ENGINE_DEFINE_FIELDS(TutorialEntityAdmissionSet) { fields.Add("isTutoMode", &TutorialEntityAdmissionSet::isTutoMode); }
ENGINE_DEFINE_FIELDS(TutorialEntityClassSet) { fields.Add("isTutoMode", &TutorialEntityClassSet::isTutoMode); }
ENGINE_DEFINE_FIELDS(TutorialEntitySortingHatSet) { fields.Add("tutoMode", &TutorialEntitySortingHatSet::tutoMode); }

namespace {

// Orders handed to GetRoomByOrder. TutorialStudentSpeedWatch::kBeyondOrder repeats the 3 of
// kClassOrder as the last order walked at tutorial speed, so the two must change together.
constexpr int kAdmissionOrder = 1;
constexpr int kHatOrder = 2;
constexpr int kClassOrder = 3;
constexpr int kMaxStudents = 10;

// Yields null without a stage. Callers dynamic_cast the result, and a cast of null is null, so
// their one test covers a missing stage, a missing room and a room of another type.
InGameRoomBase* RoomOfOrder(InGameAcademyStage* stage, int order) {
  return stage ? stage->GetRoomByOrder(order, false, -1, {}) : nullptr;
}

// Both ends are allowed: 0 and 10 pass, while 11 for "count" gives "count 11 is outside 0 to 10".
// `problem` is written only on failure.
bool CountInRange(const char* name, int value, std::string& problem) {
  if (value >= 0 && value <= kMaxStudents) return true;
  problem = std::string(name) + " " + std::to_string(value) + " is outside 0 to " + std::to_string(kMaxStudents);
  return false;
}

const Define* DefineTable() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->Tables().GetTable<Define>() : nullptr;
}

// Afterwards the list holds living students only, so empty() tells whether anyone is there and
// StudentGo can use each Ref without a null test.
void DropGoneStudents(InGameAcademyStage* stage) {
  std::erase_if(stage->tutorialStudent, [](const engine::Ref<InGameStudent>& s) { return !s; });
}

}  // namespace

// "First" means first in list order, not the lowest idx. The result is the class's idx, not its
// position in the list, and -1 also covers a missing game or missing user data.
int FirstClassBelowFullSuccess() {
  GameRoot* root = GameRoot::GetInstance();
  const auto& stage = root && root->UserData().mainData ? root->UserData().mainData->StageData : nullptr;
  if (!stage) return -1;
  for (const auto& c : stage->ClassDataList)
    if (c && c->successProp.Value() < 100 && c->isOpen.Value()) return c->idx;
  return -1;
}

// ---- AddStudent

bool TutorialEntityAddStudent::CheckTemplate(std::string& problem) const {
  return CountInRange("spawnCount", spawnCount, problem);
}

void TutorialEntityAddStudent::StartEntity() {
  TutorialEntity::StartEntity();
  StartCoroutine(Spawn());
}

engine::Routine TutorialEntityAddStudent::Spawn() {
  // The count restarts with each run, so the camera again picks the first student to arrive.
  loaded_ = 0;
  InGameAcademyStage* stage = AcademyStage();
  // Checked before the first spawn, so a stage without this office gets no students from the step.
  if (!dynamic_cast<InGameRoomAdmissionTutorial*>(RoomOfOrder(stage, kAdmissionOrder))) {
    CompleteUnfinishable("the stage has no tutorial admission office");
    co_return;
  }
  // Nobody to follow: nothing would ever end the step.
  if (spawnCount == 0) {
    Done();
    co_return;
  }
  // The routine sleeps between students and the stage may be gone when it wakes, so each pass asks
  // the Ref again instead of keeping the raw pointer.
  engine::Ref<InGameAcademyStage> stageRef(stage);
  for (int i = 0; i < spawnCount; ++i) {
    if (InGameAcademyStage* st = stageRef.Get()) {
      engine::Ref<TutorialEntityAddStudent> self(this);
      st->CreateTutorialStudent(kColour, [self](InGameStudent* s) {
        s->SetSpeed(kWalkSpeed);
        engine::Ref<InGameStudent> student(s);
        TutorialEntityAddStudent* step = self.Get();
        // Counts students as their callbacks run, not by loop index, so the first to arrive is the
        // one followed. The post-increment yields 0 for that one and 1 or more for the rest. If
        // the step itself is gone, nobody is first and the student merely gets its default speed
        // back after the walk.
        const bool first = step && step->loaded_++ == 0;
        if (!first) {
          s->tutorialWalkingDone = [student] {
            if (InGameStudent* st2 = student.Get()) st2->SetDefaultSpeed();
          };
          return;
        }
        if (PanAndZoom* camera = ModeCamera()) camera->FollowCameraPos(s->transform(), kFollowZoom, PanAndZoom::FollowType::All);
        auto end = step->Hook([] {
          if (PanAndZoom* camera = ModeCamera()) camera->EndFollow();
        });
        auto done = step->DoneHook();
        // The camera is released and the speed restored before done() reports the end, so the next
        // step starts with both already settled.
        s->tutorialWalkingDone = [student, end, done] {
          end();
          if (InGameStudent* st2 = student.Get()) st2->SetDefaultSpeed();
          done();
        };
      });
    }
    // The default 5 students are requested at 0, 0.8, 1.6, 2.4 and 3.2 s. The routine does not
    // complete the step when the loop ends; the first student's finished walk does.
    co_await engine::WaitForSeconds(kSpawnSeconds);
  }
}

// ---- CreateStudent

bool TutorialEntityCreateStudent::CheckTemplate(std::string& problem) const {
  if (!CountInRange("count", count, problem)) return false;
  // Infinity would pass the >= 0 test alone and leave Create waiting for good, hence isfinite.
  // Zero is accepted.
  if (std::isfinite(interval) && interval >= 0) return true;
  problem = "interval is negative or not a number";
  return false;
}

void TutorialEntityCreateStudent::StartEntity() {
  TutorialEntity::StartEntity();
  InGameAcademyStage* stage = AcademyStage();
  if (!stage) return CompleteUnfinishable("no academy stage");
  // Must come before the empty() test below, or a list of vanished students would count as
  // students to keep.
  DropGoneStudents(stage);
  if (tutoNum == 2 && !stage->tutorialStudent.empty()) return Done();
  // For tutorial 2 the list is already empty here. Any other number except 1 leaves the earlier
  // entries in place. Clearing forgets the students but does not destroy them.
  if (tutoNum == 1 || tutoNum == 2) stage->tutorialStudent.clear();
  StartCoroutine(Create());
}

// Waits after the last student too: count 3 with interval 0.5 creates at 0, 0.5 and 1 s and
// completes at 1.5 s. A count of 0 completes at once.
engine::Routine TutorialEntityCreateStudent::Create() {
  engine::Ref<InGameAcademyStage> stage(AcademyStage());
  for (int i = 0; i < count; ++i) {
    if (InGameAcademyStage* st = stage.Get()) st->CreateTutorialStudent(i);
    co_await engine::WaitForSeconds(interval);
  }
  Done();
}

// ---- StudentGo

void TutorialEntityStudentGo::StartEntity() {
  TutorialEntity::StartEntity();
  const Define* define = DefineTable();
  const float normal = DefineExtension::FValue(define, "student_move_speed");
  float tutorial = normal;
  // The row is looked up first so that its absence falls back to the normal speed instead of
  // whatever FValue gives for a missing row.
  if (define && define->GetData("tutorial_student_move_speed"))
    tutorial = DefineExtension::FValue(define, "tutorial_student_move_speed");
  else
    engine::Log::Warning("Tutorial \"{}\": Define has no row \"tutorial_student_move_speed\"; the students walk at "
                         "the normal speed",
                         TemplateName());
  if (InGameAcademyStage* stage = AcademyStage()) {
    DropGoneStudents(stage);
    for (const auto& ref : stage->tutorialStudent) {
      InGameStudent* s = ref.Get();
      s->SetSpeed(tutorial);
      // An existing watch is reused, so running this step or its ClassUp variant again on the same
      // student adds no second one. Watch() also clears the remembered side, so a student already
      // beyond the class room gets its normal speed at the next Update.
      auto* watch = s->GetComponent<TutorialStudentSpeedWatch>();
      if (!watch) watch = s->gameObject()->AddComponent<TutorialStudentSpeedWatch>();
      watch->Watch(normal);
    }
  }
  // Completes while the students are still walking; their watches carry on without the step.
  Done();
}

// Acts only on the change from not beyond to beyond. A target order going 3, 4, 5 sets the speed
// once, at 4; going back to 2 and then to 4 sets it again. Setting it every frame would overwrite
// any speed given to the student later on.
void TutorialStudentSpeedWatch::Update() {
  // Zero means switched off: the state before Watch() is called and after OnDisable.
  if (normalSpeed <= 0) return;
  auto* student = GetComponent<InGameStudent>();
  if (!student) return;
  const bool beyond = student->CurTargetOrder > kBeyondOrder;
  if (beyond && !wasBeyond_) student->SetSpeed(normalSpeed);
  wasBeyond_ = beyond;
}

void TutorialStudentSpeedWatch::OnDisable() {
  // Back in the pool: whoever it becomes next walks at its own speed.
  normalSpeed = 0;
}

// ---- The office

void TutorialEntityStudentOnAddmissSlot::StartEntity() {
  TutorialEntity::StartEntity();
  auto* office = dynamic_cast<InGameRoomAdmissionTutorial*>(RoomOfOrder(AcademyStage(), kAdmissionOrder));
  if (!office) return Done();
  // Replaces any callback the office held before.
  office->onSlotAction = DoneHook();
}

// The flag works both ways, so the same step can switch the tutorial timing on and later off.
// Without a tutorial office nothing changes and the step still completes.
void TutorialEntityAdmissionSet::StartEntity() {
  TutorialEntity::StartEntity();
  if (auto* office = dynamic_cast<InGameRoomAdmissionTutorial*>(RoomOfOrder(AcademyStage(), kAdmissionOrder)))
    office->SetTutorialWorkingTime(isTutoMode);
  Done();
}

void TutorialEntityClassSet::StartEntity() {
  TutorialEntity::StartEntity();
  if (auto* room = dynamic_cast<InGameRoomClassTutorial*>(RoomOfOrder(AcademyStage(), kClassOrder)))
    room->SetTutorialWorkingTime(isTutoMode);
  Done();
}

void TutorialEntitySortingHatSet::StartEntity() {
  TutorialEntity::StartEntity();
  if (auto* hat = dynamic_cast<InGameRoomSortingHatTutorial*>(RoomOfOrder(AcademyStage(), kHatOrder)))
    hat->SetTutorialWorkingTime(true);
  Done();
}

void TutorialEntityAdmissionBubble::StartEntity() {
  TutorialEntity::StartEntity();
  InGameAcademyStage* stage = AcademyStage();
  // Passes true where RoomOfOrder passes false, so that helper cannot stand in for this call.
  auto* office =
      dynamic_cast<InGameRoomAdmissionTutorial*>(stage ? stage->GetRoomByOrder(kAdmissionOrder, true, -1, {}) : nullptr);
  if (!office) return Done();
  engine::Transform* point = office->bubbleTrans.Get();
  if (!point) return CompleteUnfinishable("the office has no bubble point");
  PanAndZoom* camera = ModeCamera();
  if (!camera) return CompleteUnfinishable("no camera");
  camera->FocusPosition(point->position(), Config::BasicZoom, true, engine::Ease::OutQuint, -1);
  engine::Ref<engine::Transform> pointRef(point);
  // The camera move takes time, so the game and the bubble point are looked up again when it ends.
  camera->OnFocusEnd.push_back(Hook([this, pointRef] {
    GameRoot* root = GameRoot::GetInstance();
    engine::Transform* at = pointRef.Get();
    if (!root || !at) return CompleteUnfinishable("the bubble point is gone");
    auto fail = Hook([this] { CompleteUnfinishable("the speech bubble cannot be made"); });
    auto shown = Hook([this] { Done(); });
    // The step completes once the bubble is set up, not when it disappears, so the next step can
    // run while the bubble is still showing. The callbacks hold the two hooks and a Ref rather
    // than `this`.
    root->EffectSystem().Play<InGameScriptBubble>(
        at->position(),
        [pointRef, shown, fail](InGameScriptBubble* bubble) {
          engine::Transform* anchor = pointRef.Get();
          if (!anchor) return fail();
          bubble->Set(LocalizeExtension::GetString(Config::Localize(), kTextKey), anchor,
                      InGameScriptBubble::TailAlign::Right);
          bubble->SetAutoRemove(true, kBubbleSeconds);
          shown();
        },
        at, fail);
  }));
}

// ---- PromoteStudent

void TutorialEntityPromoteStudent::StartEntity() {
  TutorialEntity::StartEntity();
  InGameAcademyStage* stage = AcademyStage();
  if (!stage) return Done();
  engine::Vector3 pos;
  InGameStudent* found = nullptr;
  // The pool's students in the order they were taken: the same student on every run.
  for (InGameStudent* s : stage->studentPool.GetActiveList())
    if (s->Grade == kGrade) {
      found = s;
      break;
    }
  if (found) {
    found->PlayAni("Idle_Front_Left", 1);
    // The position is copied once, so the camera goes to where the student stood and does not
    // follow it.
    pos = found->transform()->position();
  } else if (InGameRoomPromote* room = stage->GetPromoteRoom(kPromoteRoom)) {
    pos = room->transform()->position();
  } else {
    return CompleteUnfinishable("neither a grade-4 student nor promotion room 1");
  }
  PanAndZoom* camera = ModeCamera();
  if (!camera) return CompleteUnfinishable("no camera");
  camera->FocusPosition(pos, Config::BasicZoom, true, engine::Ease::OutQuint, -1);
  // Drops callbacks left by earlier camera moves, so the end of this one runs only this step's
  // completion.
  camera->OnFocusEnd.clear();
  camera->OnFocusEnd.push_back(DoneHook());
}

// ---- The class panel and the manager

void TutorialEntityCheckClassPopup::StartEntity() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return CompleteUnfinishable("no game");
  UISystem& ui = root->UISystem();
  // A panel that exists but is hidden does not count as shown and is opened below.
  if (PopupBottomClass* shown = ui.GetUI<PopupBottomClass>(); shown && shown->gameObject()->activeInHierarchy())
    return Done();
  const int idx = FirstClassBelowFullSuccess();
  if (idx < 0) return CompleteUnfinishable("no open class below 100 % success");
  InGameAcademyStage* stage = AcademyStage();
  InGameRoomClass* room = stage ? stage->GetClassRoomByIdx(idx) : nullptr;
  if (!room) return CompleteUnfinishable("class " + std::to_string(idx) + " has no room");
  auto done = DoneHook();
  // The listener is attached either by the callback, when the panel arrives through it, or to the
  // pointer returned directly.
  PopupBottomClass* panel = ui.GetUI<PopupBottomClass>([done](UIBase* screen) {
    if (screen) screen->OnUIShowAfter.Add(done);
  });
  if (panel) panel->OnUIShowAfter.Add(done);
  // The tap comes last because the listener has to be in place before the panel shows.
  room->OnClickRoom();
}

void TutorialEntityHouseOpenUI::StartEntity() {
  TutorialEntity::StartEntity();
  InGameAcademyStage* stage = AcademyStage();
  InGameHouse* house = stage ? stage->GetHouse(kHouse) : nullptr;
  if (!house) return CompleteUnfinishable("the stage has no house " + std::to_string(kHouse));
  house->ForceUnlockUIOpen();
  Done();
}

// Goes from class idx to its Class_Info row, from there to the manager's index, and then to the
// Manager_Upgrade row keyed (0, manager index). Having no matching class is an ordinary finish
// here, while a missing row or record is reported as unfinishable.
void TutorialEntitySetManagerCard::StartEntity() {
  const int idx = FirstClassBelowFullSuccess();
  if (idx < 0) return Done();
  GameRoot* root = GameRoot::GetInstance();
  const Class_Info* classes = root ? root->StageSupportManager().classInfo() : nullptr;
  const Class_InfoData* row = classes ? classes->GetData(idx) : nullptr;
  if (!row) return CompleteUnfinishable("Class_Info has no row " + std::to_string(idx));
  // `root` needs no test of its own here: `row` can only be set when the game exists.
  const Manager_Upgrade* upgrades = root->Tables().GetTable<Manager_Upgrade>();
  const Manager_UpgradeData* level = upgrades ? upgrades->GetData(PairKey{0, row->manager_index()}) : nullptr;
  if (!level)
    return CompleteUnfinishable("Manager_Upgrade has no row (0, " + std::to_string(row->manager_index()) + ")");
  const std::shared_ptr<ManagerData> manager = root->ManagerSystem().GetManagerData(row->manager_index());
  if (!manager) return CompleteUnfinishable("manager " + std::to_string(row->manager_index()) + " has no record");
  // Sets the count instead of adding to it: if 5 cards are needed, a manager with 3 and one with 8
  // both end up with 5.
  manager->count.SetValue(level->need_card());
  Done();
}

}  // namespace Kestrune
