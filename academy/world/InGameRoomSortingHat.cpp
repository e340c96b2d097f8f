/*
 * Runs the room that raises new students by a grade, in an ordinary form and in a tutorial form
 * with a temporary working time. Init picks the current stage's rows and record, prepares the
 * slots and subscribes to slot levels and purchases, so later changes arrive through
 * UpdateSlotLevel and OnAddSlot. A sorting goes from OnWorkingStart through OnSlotAnim, which
 * grades, to OnSlotWorkingDone, which grades whoever is left and hands over to the base room. Both
 * grading steps compare with studentFirstGrade, so Init has to run before students are sorted.
 */
#include "academy/world/InGameRoomSortingHat.h"

#include <algorithm>

#include "academy/economy/SlotCurves.h"
#include "academy/screens/PopupBottomHat.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomDeco.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/effects/EffectSystem.h"
#include "core/tables/ClassTables.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/AnimationEventReceiver.h"
#include "ui/CloudEffect.h"

namespace Kestrune {

ENGINE_DEFINE_FIELDS(InGameRoomSortingHat) { fields.Add("stepDecoList", &InGameRoomSortingHat::stepDecoList); }

namespace {

// Null stands for a missing root, missing main data or no stage, so callers test one pointer. The
// user data keeps ownership.
StageData* CurrentStage(GameRoot* root) {
  if (!root || !root->UserData().mainData) return nullptr;
  return root->UserData().mainData->StageData.get();
}

// A room placed under a stage takes that one; otherwise the running academy's stage serves. When
// neither exists, Init leaves studentFirstGrade at the value it had.
const InGameAcademyStage* StageOf(const engine::GameObject* room) {
  if (const InGameAcademyStage* stage = room->GetComponentInParent<InGameAcademyStage>(true)) return stage;
  GameRoot* root = GameRoot::GetInstance();
  const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  return academy ? academy->stage.Get() : nullptr;
}

}  // namespace

// ---- Set-up

InGameSlot* InGameRoomSortingHat::SlotAt(int idx) const {
  if (idx < 0 || idx >= static_cast<int>(slotList.size())) return nullptr;
  return slotList[static_cast<size_t>(idx)].Get();
}

// A bought slot still at level 0 is not counted: levels 2, 1 and 0 with three slots in the hat
// give 2. The cap matters when the record is longer than the hat's list.
int InGameRoomSortingHat::OpenSlotCount() const {
  int open = 0;
  if (userData)
    for (int i = 0; i < userData->slotLevelProp.Count(); ++i)
      if (const auto& entry = userData->slotLevelProp[i]; entry && entry->Value() > 0) ++open;
  return std::min(open, static_cast<int>(slotList.size()));
}

void InGameRoomSortingHat::Init() {
  InGameRoomBase::Init();
  // Drops the subscriptions of an earlier Init; otherwise a second set-up would answer each level
  // change and purchase twice.
  disposables.Clear();
  GameRoot* root = GameRoot::GetInstance();
  const StageData* stage = CurrentStage(root);
  userData = stage ? stage->SortingHatData : nullptr;
  const int bought = userData ? userData->slotLevelProp.Count() : 0;
  activeWaitLineCount = activeSlotCount = bought;
  table = root ? root->Tables().GetTable<Sorting_Hat>() : nullptr;
  // Cleared because a repeated Init would append the same rows again. The pointers are borrowed
  // from the table, which must outlive them.
  tableData.clear();
  const int stageIdx = stage ? stage->StageIdx : 0;
  if (table)
    for (const auto& row : table->DataList())
      if (row && row->stage() == stageIdx) tableData.push_back(row.get());
  if (const InGameAcademyStage* academyStage = StageOf(gameObject())) studentFirstGrade = academyStage->FirstGrade;

  // The room's own row sits at position Index; one past the rows would read outside the list.
  const bool hasRow = Index >= 0 && Index < static_cast<int>(tableData.size());
  if (!hasRow || !userData) {
    engine::Log::Warning("InGameRoomSortingHat: stage {} has {}; the hat is not set up", stageIdx,
                         !userData          ? std::string("no sorting-hat record")
                         : tableData.empty() ? std::string("no Sorting_Hat rows")
                                             : fmt::format("no Sorting_Hat row at room index {}", Index));
    return;
  }
  maxWaitStudentCount = tableData[static_cast<size_t>(Index)]->max_student();

  const int slots = static_cast<int>(slotList.size());
  // With 4 bought and 3 slots, only index 3 is reported and both counts below become 3.
  for (int i = slots; i < bought; ++i)
    engine::Log::Warning("InGameRoomSortingHat: bought slot {} of stage {} has no slot in the hat; it is left out", i,
                         stageIdx);
  activeWaitLineCount = activeSlotCount = std::min(bought, slots);
  CheckTemplateCounts();

  // Slots, relays and subscriptions keep these callbacks, perhaps past the room's life, so each
  // goes through this reference and does nothing once the room is gone.
  engine::Ref<InGameRoomSortingHat> self(this);
  for (int i = 0; i < slots; ++i) {
    InGameSlot* slot = slotList[static_cast<size_t>(i)].Get();
    if (!slot) continue;
    // Slots not yet bought are switched off but still get their callback and relay listener here,
    // because OnAddSlot only switches the slot on and starts watching its level.
    KrUtility::SetActiveCheck(slot->gameObject(), i < activeSlotCount);
    slot->SetRoomName(GetRoomName(), false);
    slot->Init(
        Index, i,
        [self](int idx) {
          if (InGameRoomSortingHat* room = self.Get()) room->OnSlotWorkingDone(idx);
        },
        false);
    // The relay's authored listeners are dropped: the slot's grading is its only listener.
    if (auto* relay = slot->gameObject()->GetComponentInChildren<AnimationEventReceiver>(true)) {
      // Starting from an empty event also keeps a repeated Init from stacking a second listener.
      relay->callEvent = engine::AuthoredEvent{};
      relay->callEvent.AddListener([self, i] {
        if (InGameRoomSortingHat* room = self.Get()) room->OnSlotAnim(i);
      });
    }
    if (i < activeSlotCount) WatchSlotLevel(i, userData->slotLevelProp[i]);
  }
  userData->slotLevelProp.ObserveAdd()
      .Subscribe([self](const engine::ListAddEvent<FacilityData::SlotLevel>& added) {
        if (InGameRoomSortingHat* room = self.Get()) room->OnAddSlot(added.index, added.value);
      })
      .AddTo(disposables);
}

// The subscription goes into disposables, which ties it to the current set-up: the next Init ends
// it.
void InGameRoomSortingHat::WatchSlotLevel(int idx, const FacilityData::SlotLevel& levelProp) {
  if (!levelProp) return;
  engine::Ref<InGameRoomSortingHat> self(this);
  levelProp
      ->Subscribe([self, idx](const int& level) {
        if (InGameRoomSortingHat* room = self.Get()) room->UpdateSlotLevel(idx, level);
      })
      .AddTo(disposables);
}

// The slot and its decoration are looked up separately, so a missing one does not keep the other
// from following the level.
void InGameRoomSortingHat::UpdateSlotLevel(int idx, int level) {
  if (InGameSlot* slot = SlotAt(idx)) slot->SetWorkingTime(Sorting_HatExtension::GetLevelTime(table, idx, level));
  // A slot starts to count as open at level 1. Going from 1 to 2 or higher leaves the number of
  // levels above 0 the same, so no recount is needed.
  if (level == 1) activeSlotCount = OpenSlotCount();
  // The hat keeps the camera where it is, so which decoration appeared does not matter here.
  if (idx >= 0 && idx < static_cast<int>(stepDecoList.size()))
    if (InGameRoomDecoControl* deco = stepDecoList[static_cast<size_t>(idx)].Get()) deco->CheckDecoObj(level);
}

void InGameRoomSortingHat::OnAddSlot(int index, const FacilityData::SlotLevel& levelProp) {
  InGameSlot* slot = SlotAt(index);
  if (!slot) {
    engine::Log::Warning("InGameRoomSortingHat: slot {} was bought but the hat has {} slots; it is left out", index,
                         slotList.size());
    return;
  }
  KrUtility::SetActiveCheck(slot->gameObject(), true);
  WatchSlotLevel(index, levelProp);
  if (GameRoot* root = GameRoot::GetInstance())
    root->EffectSystem().MultiPlay<CloudEffect>(slot->transform()->position(), [](CloudEffect* cloud) {
      if (cloud) cloud->SetAutoRemove(true, CloudSeconds);
    });
  const int bought = userData ? userData->slotLevelProp.Count() : 0;
  // Taken from the record rather than raised by one, so the result does not depend on what
  // UpdateSlotLevel may have just written to activeSlotCount. CheckEmptySlot follows once the slot
  // is on and counted.
  activeWaitLineCount = activeSlotCount = std::min(bought, static_cast<int>(slotList.size()));
  CheckEmptySlot();
}

// ---- Taps

void InGameRoomSortingHat::OnClickRoom() {
  if (TutorialSystem::tutorialNoPopup) return;
  GameRoot* root = GameRoot::GetInstance();
  const InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  PanAndZoom* camera = mode ? mode->IngameCamera() : nullptr;
  // Without a camera the panel stays closed too: the view and the popup go together.
  if (!camera) return;
  const engine::Transform* focus = FocusTrans ? FocusTrans.Get() : transform();
  camera->FocusPosition(focus->position(), Config::BasicZoom, true, engine::Ease::OutQuint, -1);
  // Copied so that the callback needs no room when the panel is ready.
  const int order = Order;
  root->UISystem().OpenUI<PopupBottomHat>([order](PopupBottomHat* panel) { panel->Init(order); });
}

// ---- Sorting

void InGameRoomSortingHat::OnWorkingStart(InGameSlot* slot) {
  InGameRoomBase::OnWorkingStart(slot);
  if (!slot) return;
  for (const auto& ref : slot->WorkingStudent)
    if (InGameStudent* student = ref.Get()) student->StartPreLoad(-1);
}

// With studentFirstGrade 1, a student of grade 1 is raised and plays the animation; when the event
// repeats, its grade is above 1 and it is passed over.
void InGameRoomSortingHat::OnSlotAnim(int idx) {
  InGameSlot* slot = SlotAt(idx);
  if (!slot) return;
  // A copy, so a change to the slot's own list during grading cannot upset the loop.
  const auto students = slot->CopyWorkingStudents();
  for (const auto& ref : students) {
    InGameStudent* student = ref.Get();
    // An event that comes round again in the same stay must not raise the student a second grade.
    if (!student || student->Grade > studentFirstGrade) continue;
    student->GradeUp();
    student->PlayAni(GradedAniName, 1);
  }
}

void InGameRoomSortingHat::CompleteSorting(int idx) {
  // Students whose slot had no event to grade them.
  if (InGameSlot* slot = SlotAt(idx)) {
    const auto students = slot->CopyWorkingStudents();
    for (const auto& ref : students)
      if (InGameStudent* student = ref.Get(); student && student->Grade == studentFirstGrade) student->GradeUp();
  }
  // The base completion comes after the grading, so it meets students already raised. The class
  // name in the call matters: a plain virtual call would return to the override and recurse
  // without end.
  InGameRoomBase::OnSlotWorkingDone(idx);
}

void InGameRoomSortingHat::OnSlotWorkingDone(int idx) { CompleteSorting(idx); }

// True for a sorted student means it is dealt with, not that it sits in a slot. With first grade
// 1, a saved grade 2 finishes at once, while grade 1 goes to the base room with its saved
// progress.
bool InGameRoomSortingHat::SetLoadSlot(int posIdx, InGameStudent* student, float saveProgress) {
  if (student && student->Grade > studentFirstGrade) {
    // Sorted before the save: it goes on rather than sit through the hat again.
    student->WorkingDone();
    return true;
  }
  return InGameRoomBase::SetLoadSlot(posIdx, student, saveProgress);
}

// ---- The tutorial's hat

void InGameRoomSortingHatTutorial::SetTutorialWorkingTime(bool on) {
  // Turning the time on restarts the count at 3, even if it was already on.
  tutorialTimeSet = on;
  const int n = userData ? std::min(userData->slotLevelProp.Count(), static_cast<int>(slotList.size())) : 0;
  if (on) {
    tutoCount = TutorialCompletions;
    GameRoot* root = GameRoot::GetInstance();
    const float time =
        root ? DefineExtension::FValue(root->Tables().GetTable<Define>(), "tutorial_admission_office_time") : 0;
    for (int i = 0; i < n; ++i)
      if (InGameSlot* slot = SlotAt(i)) slot->SetWorkingTime(time);
    return;
  }
  // UpdateSlotLevel puts each slot back on its level's own time, so no earlier time has to be
  // remembered.
  for (int i = 0; i < n; ++i)
    if (const auto& level = userData->slotLevelProp[i]) UpdateSlotLevel(i, level->Value());
}

void InGameRoomSortingHatTutorial::OnSlotWorkingDone(int idx) {
  CompleteSorting(idx);
  // The hook is taken out and the member cleared before it runs, so it may set a new onWorkingDone
  // for a later completion. The explicit clear is needed because a moved-from std::function has no
  // guaranteed state.
  if (auto hook = std::move(onWorkingDone)) {
    onWorkingDone = nullptr;
    hook();
  }
  // The hook has run by now, so if it turned the tutorial time on, this completion already counts
  // toward the three.
  if (!tutorialTimeSet) return;
  --tutoCount;
  // The count goes 3, 2, 1, 0: the third completion brings the level times back.
  if (tutoCount <= 0) SetTutorialWorkingTime(false);
}

engine::Vector3 InGameRoomSortingHatTutorial::GetSlotPos(int idx) const {
  const InGameSlot* slot = SlotAt(idx);
  const engine::Transform* point = slot ? slot->GetProgressTransform(0) : nullptr;
  return point ? point->position() : transform()->position();
}

}  // namespace Kestrune
