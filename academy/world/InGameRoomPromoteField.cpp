/*
 * Runs a chain of exam lanes in which a passed student moves from one lane to the next until the
 * last one pays out. A student entering lane 0 gets a free slot or a waiting place, walks there,
 * has the exam rolled on arrival, and is judged when the slot reports its work done. The slot is
 * then cleared and the line moves up by itself. Lanes are plain structs inside promoteList, so
 * callbacks carry the field's reference and a lane number and look the lane up again when they
 * fire. Awake must give the lanes their stage before Init reads the rows; a restore fills saved
 * slots and places and ends with StudentLoadDone.
 */
#include "academy/world/InGameRoomPromoteField.h"

#include <algorithm>

#include "academy/economy/EmojiSystem.h"
#include "academy/economy/FeedbackSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/economy/StudentSystem.h"
#include "academy/screens/PageStudentPromoteField.h"
#include "academy/world/InGamePath.h"
#include "academy/world/InGameRoomFacility.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/StageWiringReport.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "progression/OneTimeEventSystem.h"
#include "progression/PiggyBankSystem.h"

namespace Kestrune {

// Only the layout members are listed here; the order, the records, the grades and the line are
// filled at run time by Create, Init and InitOpen.
ENGINE_DEFINE_FIELDS(PromoteInfo) {
  fields.Add("Index", &PromoteInfo::Index)
      .Add("waitLine", &PromoteInfo::waitLine)
      .Add("slotList", &PromoteInfo::slotList)
      .Add("IsFailHalfway", &PromoteInfo::IsFailHalfway)
      .Add("path", &PromoteInfo::path);
}
ENGINE_DEFINE_FIELDS(InGameRoomPromoteField) {
  fields.Add("UiIndex", &InGameRoomPromoteField::UiIndex)
      .Add("openObject", &InGameRoomPromoteField::openObject)
      .Add("closeObject", &InGameRoomPromoteField::closeObject)
      .Add("promoteList", &InGameRoomPromoteField::promoteList);
}

// ---- Lane: creation and set-up

void PromoteInfo::Create(int stage) {
  curStage = stage;
  // A line that already has places is kept. Otherwise it is sized by maxWaitStudentCount as it
  // stands, since the design row is read later, in Init.
  if (!waitQueue || waitQueue->Empty()) SetWaitLine();
}

// Puts a new line object in place instead of refilling the old one, so lane copies taken earlier
// go on naming the former line. The count is held at 0 or more because a negative number cast to
// size_t would ask for a huge vector.
void PromoteInfo::SetWaitLine() {
  waitQueue = std::make_shared<WaitLine>(
      std::vector<engine::Ref<InGameStudent>>(static_cast<size_t>(std::max(maxWaitStudentCount, 0))));
}

// Resets the lane before reading anything, so an early return leaves td or userData null and
// HasRecord false. InitOpen adds its subscription without clearing the group; the clear here is
// what keeps a second Init from subscribing twice.
void PromoteInfo::Init(int laneOrder, InGameRoomPromoteField* field) {
  disposables->Clear();
  nextGrade.clear();
  if (waitQueue) waitQueue->Clear();
  room = field;
  order = laneOrder;
  td = nullptr;
  userData = nullptr;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const Tables& tables = root->Tables();
  const auto* promotes = tables.GetTable<Student_Promote>();
  td = promotes ? promotes->GetData(Index) : nullptr;
  const auto& main = root->UserData().mainData;
  if (main && main->StageData) userData = main->StageData->GetPromoteData(Index);
  // Leaving here skips the slots' own Init. CheckEnterWaitLine, SetLoadSlot and InitOpen all test
  // HasRecord, so such a lane stays inert while the others run.
  if (!HasRecord()) {
    engine::Log::Warning("{}: lane {} (Student_Promote row {}) has no design row or no record; it takes nobody",
                         Config::PromoteFieldRoomName, order, Index);
    return;
  }
  maxWaitStudentCount = td->wait_max_person();
  // Places for the saved students to come back to; those left empty go when the restore is done.
  SetWaitLine();
  activeSlotCount = td->person_base_value();
  // The order of the pushes matters: OnWorkingStart pairs slot i with nextGrade[i], so the table
  // order of the matching rows decides which slot stands for which grade.
  if (const auto* categories = tables.GetTable<Student_Category>())
    for (const auto& row : categories->DataList())
      if (row && row->change_location_type() == 2 && row->change_location() == Index) nextGrade.push_back(row.get());
  if (!nextGrade.empty() && slotList.size() > nextGrade.size())
    engine::Log::Warning("{}: lane of Student_Promote row {} has {} slots for {} grades; the slots past the last grade "
                         "stay unused",
                         Config::PromoteFieldRoomName, Index, slotList.size(), nextGrade.size());

  // Finds the lane's 1-based place among the table rows of its stage. With rows 5, 6 and 9 on the
  // stage, Index 6 passes one row and gives n = 2, so its slots' room name ends in "_2".
  int n = 1;
  if (promotes)
    for (const auto& row : promotes->DataList()) {
      if (!row || row->stage() != curStage) continue;
      if (row->index() == Index) break;
      ++n;
    }
  const std::string slotName = fmt::format("{}_{}", GetRoomName(), n);
  // The callback holds the field and the lane number instead of `this`: lanes live in a vector and
  // get copied, so a raw pointer to one could outlast it. The size test covers a list that has
  // shrunk since.
  engine::Ref<InGameRoomPromoteField> owner(field);
  const int lane = order;
  for (size_t i = 0; i < slotList.size(); ++i) {
    InGameSlot* slot = slotList[i].Get();
    if (!slot) continue;
    const int idx = static_cast<int>(i);
    // Slots past the starting seat count are switched off: with a count of 2 and three slots,
    // slots 0 and 1 show and slot 2 is hidden.
    KrUtility::SetActiveCheck(slot->gameObject(), idx < activeSlotCount);
    slot->SetRoomName(slotName, true);
    slot->Init(
        Index, idx,
        [owner, lane](int done) {
          InGameRoomPromoteField* f = owner.Get();
          if (f && lane < static_cast<int>(f->promoteList.size()))
            f->promoteList[static_cast<size_t>(lane)].OnSlotWorkingDone(done);
        },
        false);
  }
}

// Belongs after Init, which supplies the record and the slots, and runs once the field is open. It
// fetches the experience the lane pays and follows the time level.
void PromoteInfo::InitOpen() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !HasRecord()) return;
  StageSupportManager& economy = root->StageSupportManager();
  exp = economy.GetPromoteExp(Index);
  // A record without a time entry gets no subscription, and the lane then leaves its slots'
  // working time alone.
  if (userData->levelProp.size() > static_cast<size_t>(Config::PromoteLevelIndexTime)) {
    engine::Ref<InGameRoomPromoteField> owner = room;
    const int lane = order;
    disposables->Add(userData->levelProp[Config::PromoteLevelIndexTime]->Subscribe([owner, lane](const int& level) {
      InGameRoomPromoteField* f = owner.Get();
      if (f && lane < static_cast<int>(f->promoteList.size()))
        f->promoteList[static_cast<size_t>(lane)].OnChangeTimeLevel(level);
    }));
  }
  // Asked only to report each grade's chance to the promotion-rate mission.
  for (const Student_CategoryData* grade : nextGrade) (void)economy.GetStudentPromotePercent(grade->index());
}

// Turns the level into seconds through the lane's row and hands the same time to all its slots,
// hidden ones included.
void PromoteInfo::OnChangeTimeLevel(int level) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const float seconds = root->StageSupportManager().GetPromoteTimeLevelValue(Index, level);
  for (const auto& ref : slotList)
    if (InGameSlot* slot = ref.Get()) slot->SetWorkingTime(seconds);
}

// Copies of the lane share this group, so clearing it ends the time-level subscription for them as
// well.
void PromoteInfo::Clear() { disposables->Clear(); }

// ---- Lane: lines and slots

int PromoteInfo::UsableSlotCount() const {
  // Without grades the seat count rules, held within the slots there are: a count of 4 with three
  // slots gives 3. With grades the shorter list rules: three slots and two grades give 2.
  const int slots = static_cast<int>(slotList.size());
  if (nextGrade.empty()) return std::clamp(activeSlotCount, 0, slots);
  return std::min(slots, static_cast<int>(nextGrade.size()));
}

int PromoteInfo::WaitingCount() const {
  if (!waitQueue) return 0;
  int n = 0;
  for (int i = 0; i < waitQueue->Count(); ++i) n += (*waitQueue)[i].Get() ? 1 : 0;
  return n;
}

// Null when nothing is free. It reserves nothing: the slot is taken when SeatStudent enters the
// student.
InGameSlot* PromoteInfo::GetEmptySlot() {
  const int usable = UsableSlotCount();
  if (nextGrade.empty()) {
    for (int i = 0; i < usable; ++i)
      if (InGameSlot* slot = slotList[static_cast<size_t>(i)].Get(); slot && slot->IsEmpty()) return slot;
    return nullptr;
  }
  std::vector<InGameSlot*> free;
  for (int i = 0; i < usable; ++i)
    if (InGameSlot* slot = slotList[static_cast<size_t>(i)].Get(); slot && slot->IsEmpty()) free.push_back(slot);
  if (free.empty()) return nullptr;
  // In a lane with grades the slot drawn also settles the grade to be examined. With slots 0 and 2
  // free the list holds two entries, so a draw of 1 picks slot 2.
  return free[static_cast<size_t>(InGameRoomPromote::Draw(0, static_cast<int>(free.size())))];
}

// A newcomer is kept from overtaking: while somebody waits, a free slot is left for CheckEmptySlot
// to give to the front of the line.
InGameSlot* PromoteInfo::GetDirectEnterSlot() { return WaitingCount() == 0 ? GetEmptySlot() : nullptr; }

// The student is entered into the slot before the walk starts, which claims the seat during the
// walk. The exam itself begins in the arrival callback, through OnWorkingStart.
void PromoteInfo::SeatStudent(InGameStudent* student, InGameSlot* slot) {
  student->SetTargetIndex(Index);
  slot->EnterSlot(student, 0);
  engine::Transform* place = slot->GetProgressTransform(0);
  // A slot without a standing point falls back to its own position as the target.
  const engine::Vector3 target = (place ? place : slot->transform())->position();
  engine::Ref<InGameRoomPromoteField> owner = room;
  engine::Ref<InGameSlot> slotRef(slot);
  const int lane = order;
  student->MoveToSlot(slot->SlotIdx, target, [owner, slotRef, lane] {
    InGameRoomPromoteField* f = owner.Get();
    InGameSlot* s = slotRef.Get();
    if (f && s && lane < static_cast<int>(f->promoteList.size()))
      f->promoteList[static_cast<size_t>(lane)].OnWorkingStart(s);
  });
}

// Callers pass a place of 0 or more; only the upper end is tested here, and a place without a spot
// means no walk. With checkOnArrival the student asks for a slot on reaching the spot, since one
// may have come free during the walk.
void PromoteInfo::SendToSpot(InGameStudent* student, int place, bool checkOnArrival) {
  const engine::Transform* spot =
      place < static_cast<int>(waitLine.spotList.size()) ? waitLine.spotList[static_cast<size_t>(place)].Get() : nullptr;
  if (!spot) return;
  std::function<void()> arrive;
  if (checkOnArrival) {
    engine::Ref<InGameRoomPromoteField> owner = room;
    const int lane = order;
    arrive = [owner, lane] {
      InGameRoomPromoteField* f = owner.Get();
      if (f && lane < static_cast<int>(f->promoteList.size()))
        f->promoteList[static_cast<size_t>(lane)].CheckEmptySlot();
    };
  }
  student->MoveToWaitSpot(0, waitLine.direction, spot->position(), std::move(arrive));
}

// Tries a slot first, then the line; false leaves the student untouched for the caller to deal
// with. Because it drops empty places, calling it in the middle of a restore would lose places
// that saved students have yet to take.
bool PromoteInfo::CheckEnterWaitLine(InGameStudent* student) {
  if (!student || !HasRecord() || !waitQueue) return false;
  // Places left by an Init outside a restore would hold the line shut.
  for (int i = waitQueue->Count() - 1; i >= 0; --i)
    if (!(*waitQueue)[i].Get()) waitQueue->RemoveAt(i);
  if (InGameSlot* slot = GetDirectEnterSlot()) {
    SeatStudent(student, slot);
    return true;
  }
  // Both the design limit and the spots laid out bound the line: a limit of 5 with three spots
  // admits three, and a fourth student is refused. The count taken before Add is the newcomer's
  // index, hence its waitNum.
  const int capacity = std::min(maxWaitStudentCount, static_cast<int>(waitLine.spotList.size()));
  const int n = waitQueue->Count();
  if (n >= capacity) return false;
  student->SetTargetIndex(Index);
  waitQueue->Add(student);
  student->waitNum = n;
  SendToSpot(student, n, true);
  return true;
}

// Seats at most one student per call. An empty front place is dropped and the slot stays free
// until the next call; the line closes up whether or not a slot was found.
void PromoteInfo::CheckEmptySlot() {
  if (!waitQueue || waitQueue->Empty()) return;
  if (InGameSlot* slot = GetEmptySlot()) {
    InGameStudent* student = (*waitQueue)[0].Get();
    waitQueue->RemoveAt(0);
    if (student) SeatStudent(student, slot);
  }
  SortWaitLine();
}

void PromoteInfo::SortWaitLine() {
  if (!waitQueue) return;
  for (int p = 0; p < waitQueue->Count(); ++p) {
    InGameStudent* student = (*waitQueue)[p].Get();
    // Students already at their number are not sent walking again. When the first of three leaves,
    // the other two change from 1 and 2 to 0 and 1, and both move up.
    if (!student || student->waitNum == p) continue;
    student->waitNum = p;
    SendToSpot(student, p, false);
  }
}

// ---- Lane: the exam

void PromoteInfo::OnWorkingStart(InGameSlot* slot) {
  // The outcome is fixed here, before the work begins, and kept in IsStudySuccess for
  // OnSlotWorkingDone to read when the slot is done.
  if (!slot || slot->WorkingStudent.empty()) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  StageSupportManager& economy = root->StageSupportManager();
  const auto at = std::find_if(slotList.begin(), slotList.end(),
                               [slot](const engine::Ref<InGameSlot>& r) { return r.Get() == slot; });
  const size_t slotPos = static_cast<size_t>(at - slotList.begin());
  for (const auto& ref : slot->WorkingStudent) {
    InGameStudent* student = ref.Get();
    if (!student) continue;
    // Both stay 0 for a slot beyond the last grade, which makes the roll below a fail.
    int grade = 0;
    int percent = 0;
    if (nextGrade.empty()) {
      percent = economy.GetPromoteFieldPercent(Index);
    } else if (slotPos < nextGrade.size()) {
      grade = nextGrade[slotPos]->index();
      percent = economy.GetStudentPromotePercent(grade);
    }
    const int r = InGameRoomPromote::Draw(0, 100);
    student->SetTargetIndex(Index);
    // The draw runs from 0 to 99, so a chance of 30 passes on 0 to 29. A chance of 0 cannot pass
    // and one of 100 cannot fail.
    student->IsStudySuccess = r < percent;
    if (grade > 0 && student->IsStudySuccess) student->StartPreLoad(grade);
  }
  // The path run needs both the flag and a path; a lane lacking either does its exam as ordinary
  // slot work.
  if (IsFailHalfway && path) slot->WorkingStartPromoteField(path.Get());
  else slot->WorkingStart(false);
}

// Judges the slot's students by the roll made at the start, sends them on, then frees the slot for
// the line.
void PromoteInfo::OnSlotWorkingDone(int slotIdx) {
  InGameRoomPromoteField* field = room.Get();
  GameRoot* root = GameRoot::GetInstance();
  if (!field || !root || slotIdx < 0 || slotIdx >= static_cast<int>(slotList.size())) return;
  InGameSlot* slot = slotList[static_cast<size_t>(slotIdx)].Get();
  if (!slot) return;
  // Copied to locals because the emoji's callback captures them by value and so does not depend on
  // the lane still being there.
  const int stage = curStage;
  const int index = Index;
  const bool last = field->CheckLastPromote(order);
  // The loop walks a copy, so changes to the slot's own list while students are sent off do not
  // disturb it.
  const auto students = slot->CopyWorkingStudents();
  for (const auto& ref : students) {
    InGameStudent* student = ref.Get();
    if (!student) continue;
    student->PlayPromoteEffect(student->IsStudySuccess);
    const bool pass = student->IsStudySuccess;
    const int feedback = pass ? FeedbackSystem::FB_PromoteGood : FeedbackSystem::FB_PromoteBad;
    engine::Ref<InGameStudent> who(student);
    root->EmojiSystem().ShowEmoji(student->GetResultTrans(), pass, false, [who, stage, index, feedback] {
      InGameStudent* s = who.Get();
      GameRoot* r = GameRoot::GetInstance();
      if (s && r) r->FeedbackSystem().ShowFeedBack(stage, feedback, s, index);
    });
    if (!pass) {
      student->WorkingFail();
      continue;
    }
    // A lane never draws a grade: without a recorded one (or without grades) the student keeps its own.
    if (student->nextGrade >= 0) student->GradeUp();
    // A grade without a model sends the student back to the pool: it walks on to no lane.
    const bool onMap = engine::IsAlive(student) && student->gameObject()->activeSelf();
    // Payment belongs to the last lane: of three lanes, orders 0 and 1 pass the student on and
    // order 2 pays. Grade is read after GradeUp, so the experience and the mission count for the
    // new grade, and they count even when the student has left the map.
    if (last) {
      if (onMap) student->WorkingDone();
      root->StudentSystem().AddStudentExp(student->Grade, exp, true);
      root->MissionSystem().UpdateMission(MissionSystem::MissionType::StudentPromoteField, engine::BigInteger(1),
                                          student->Grade);
      root->PiggyBankSystem().Fill(PiggyBankSystem::FillType::Promote);
      root->OneTimeEventSystem().AddPoint(OneTimeEventSystem::AddPointType::PromoteStudent);
    } else if (onMap) {
      field->NextPromote(order + 1, student);
    }
  }
  // Clearing comes first so that CheckEmptySlot can find this slot free for the next in line.
  slot->ClearSlot();
  CheckEmptySlot();
}

// ---- Lane: restoring

bool PromoteInfo::SetLoadSlot(int posIdx, InGameStudent* student, float saveProgress) {
  if (!student || !HasRecord() || posIdx < 0 || posIdx >= static_cast<int>(slotList.size())) return false;
  InGameSlot* slot = slotList[static_cast<size_t>(posIdx)].Get();
  if (!slot || !slot->IsEmpty()) return false;
  // Seated the same way as a newcomer, so the exam is rolled afresh on arrival; what comes back
  // from the save is the progress.
  SeatStudent(student, slot);
  slot->SetSaveProgressTime(saveProgress);
  return true;
}

// Relies on the empty places made by Init, so students may return in any order: restoring rows 2
// and 0 leaves place 1 empty until StudentLoadDone. A taken place or a row without a spot is
// refused. The column is ignored because a lane has a single line.
bool PromoteInfo::SetLoadWaitLine(int column, int row, InGameStudent* student) {
  (void)column;
  if (!student || !waitQueue || row < 0 || row >= waitQueue->Count() ||
      row >= static_cast<int>(waitLine.spotList.size()) || (*waitQueue)[row].Get())
    return false;
  waitQueue->SetItem(row, student);
  student->waitNum = row;
  SendToSpot(student, row, false);
  return true;
}

// Ends the restore. Places nobody came back to are removed from the back, which keeps the
// remaining indexes valid, and CheckEmptySlot then renumbers the line.
void PromoteInfo::StudentLoadDone() {
  if (waitQueue)
    for (int p = waitQueue->Count() - 1; p >= 0; --p)
      if (!(*waitQueue)[p].Get()) waitQueue->RemoveAt(p);
  CheckEmptySlot();
}

// ---- The field

void InGameRoomPromoteField::Awake() {
  InGameRoomBase::Awake();
  const int stage = curStage();
  // Init counts the rows of this stage to name the slots, so the stage has to be set by then.
  for (PromoteInfo& lane : promoteList) lane.Create(stage);
}

void InGameRoomPromoteField::OnDestroy() {
  for (PromoteInfo& lane : promoteList) lane.Clear();
  InGameRoomBase::OnDestroy();
}

void InGameRoomPromoteField::Init() {
  InGameRoomBase::Init();
  disposables.Clear();
  // Lanes come before the opening check, since InitOpen works on the rows and records they find
  // here.
  for (size_t i = 0; i < promoteList.size(); ++i) promoteList[i].Init(static_cast<int>(i), this);
  openTd = nullptr;
  GameRoot* root = GameRoot::GetInstance();
  if (promoteList.empty()) {
    engine::Log::Warning("{}: field {} has no lanes; it takes nobody", GetRoomName(), Index);
  } else if (root) {
    const Room_Open_Bubble* bubbles = root->StageSupportManager().mapOpen();
    const int first = promoteList[0].Index;
    openTd = bubbles ? bubbles->GetData({static_cast<int>(Config::FacilityType::Promote), first}) : nullptr;
    if (!openTd)
      engine::Log::Warning("{}: field {} has no Room_Open_Bubble row ({}, {}); it stays closed", GetRoomName(), Index,
                           static_cast<int>(Config::FacilityType::Promote), first);
  }
  if (IsOpenRoom()) InitOpen();
  else InitClose();
}

bool InGameRoomPromoteField::IsOpenRoom() const {
  // Without a class record the field counts as closed.
  const auto record = InGameRoomPromote::OpeningClass(openTd);
  return record && record->isOpen.Value();
}

// The group is cleared first so that repeated calls leave one watcher. With no record there is
// nothing to watch, and the field stays shut.
void InGameRoomPromoteField::InitClose() {
  disposables.Clear();
  KrUtility::SetActiveCheck(openObject, false);
  KrUtility::SetActiveCheck(closeObject, true);
  const auto record = InGameRoomPromote::OpeningClass(openTd);
  if (!record) return;
  engine::Ref<InGameRoomPromoteField> self(this);
  record->isOpen
      .Subscribe([self](const bool& open) {
        InGameRoomPromoteField* field = self.Get();
        if (open && field) field->OnClassOpened();
      })
      .AddTo(disposables);
}

// Runs from inside the isOpen subscription. InitOpen clears the group holding that subscription,
// so the opening effect is not played again by later changes.
void InGameRoomPromoteField::OnClassOpened() {
  InitOpen();
  InGameRoomPromote::PlayOpenEffect(*this);
}

void InGameRoomPromoteField::InitOpen() {
  disposables.Clear();
  KrUtility::SetActiveCheck(openObject, true);
  KrUtility::SetActiveCheck(closeObject, false);
  for (PromoteInfo& lane : promoteList) lane.InitOpen();
}

bool InGameRoomPromoteField::CheckEnterWaitLine(InGameStudent* student) {
  if (!IsOpenRoom() || promoteList.empty()) return false;
  // Later lanes are not offered here; students reach them through NextPromote or a restore.
  return promoteList[0].CheckEnterWaitLine(student);
}

// Outside a restore the line closes up: forgetting B in A, B, C leaves A, C, with C renumbered to
// 1. During a restore B's place is emptied instead, so the saved rows of the others still fit.
void InGameRoomPromoteField::ForgetStudent(InGameStudent* student, bool restoring) {
  for (PromoteInfo& lane : promoteList) {
    for (const auto& ref : lane.slotList)
      if (InGameSlot* slot = ref.Get()) slot->RemoveStudent(student);
    if (!lane.waitQueue) continue;
    bool moved = false;
    for (int p = lane.waitQueue->Count() - 1; p >= 0; --p) {
      if ((*lane.waitQueue)[p].Get() != student) continue;
      if (restoring) {
        lane.waitQueue->SetItem(p, engine::Ref<InGameStudent>());
      } else {
        lane.waitQueue->RemoveAt(p);
        moved = true;
      }
    }
    if (moved) lane.SortWaitLine();
  }
}

// The grade already taken stays with the student even when the next lane refuses it. The full-line
// emoji stands in when the feedback was not shown, and the student then walks out either way.
void InGameRoomPromoteField::NextPromote(int laneOrder, InGameStudent* student) {
  if (!student || laneOrder < 0 || laneOrder >= static_cast<int>(promoteList.size())) return;
  PromoteInfo& lane = promoteList[static_cast<size_t>(laneOrder)];
  if (lane.CheckEnterWaitLine(student)) return;
  GameRoot* root = GameRoot::GetInstance();
  const bool shown = root && root->FeedbackSystem().ShowFeedBack(curStage(), WaitLineFeedBackKey, student, lane.Index);
  if (!shown && root) root->EmojiSystem().ShowFullLineEmoji(student->transform());
  student->MoveToOutNowRoom(0);
}

// The pointer leads into promoteList and holds only until that vector changes. If two lanes shared
// an index, the first would be returned.
PromoteInfo* InGameRoomPromoteField::GetLane(int index) {
  for (PromoteInfo& lane : promoteList)
    if (lane.Index == index) return &lane;
  return nullptr;
}

void InGameRoomPromoteField::StudentLoadDone() {
  for (PromoteInfo& lane : promoteList) lane.StudentLoadDone();
}

bool InGameRoomPromoteField::SetLoadSlot(int posIdx, InGameStudent* student, float saveProgress) {
  PromoteInfo* lane = student ? GetLane(student->CurTargetIndex) : nullptr;
  return lane && lane->SetLoadSlot(posIdx, student, saveProgress);
}

bool InGameRoomPromoteField::SetLoadWaitLine(int column, int row, InGameStudent* student) {
  PromoteInfo* lane = student ? GetLane(student->CurTargetIndex) : nullptr;
  return lane && lane->SetLoadWaitLine(column, row, student);
}

void InGameRoomPromoteField::OnClickRoom() {
  if (!IsOpenRoom() || !InGameRoomFacility::Camera()) return;
  // The camera moves even for a field without a page, as the page index is tested afterwards.
  InGameRoomFacility::FocusOn(FocusTrans ? FocusTrans.Get() : transform());
  if (UiIndex < 0) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const int page = UiIndex;
  // The page gets copies taken at the tap. They share the line, the record and the subscriptions
  // with the real lanes, while plain values such as exp stay as they were then.
  const std::vector<PromoteInfo> lanes = promoteList;
  root->UISystem().OpenUI<PageStudentPromoteField>([page, lanes](PageStudentPromoteField* p) {
    if (p) p->Init(page, lanes);
  });
}

// Takes a Student_Category index, whereas ContainsPromote takes a Student_Promote one. The grades
// are gathered by Init, so before it the answer is false.
bool InGameRoomPromoteField::IsPromoteStudent(int index) const {
  for (const PromoteInfo& lane : promoteList)
    for (const Student_CategoryData* row : lane.nextGrade)
      if (row && row->index() == index) return true;
  return false;
}

bool InGameRoomPromoteField::ContainsPromote(int index) const {
  return std::any_of(promoteList.begin(), promoteList.end(), [index](const PromoteInfo& l) { return l.Index == index; });
}

// The page index is set even when the lane count is wrong; the lanes are then left as they are.
// Rows must come in lane order, because row i is matched to lane i.
bool InGameRoomPromoteField::AutoSetting(int pageIdx, const std::vector<const Student_PromoteData*>& rows,
                                         StageWiringReport* report) {
  using Kind = StageWiringReport::Kind;
  StageWiringReport::Set(report, this, "UiIndex", UiIndex, pageIdx);
  if (promoteList.size() != rows.size()) {
    StageWiringReport::Add(report, Kind::NoRow, this, "promoteList",
                           std::to_string(promoteList.size()) + " lanes for " + std::to_string(rows.size()) +
                               " Student_Promote rows of the field; no lane is wired");
    return false;
  }
  bool fits = true;
  for (size_t i = 0; i < rows.size(); ++i) {
    PromoteInfo& lane = promoteList[i];
    const Student_PromoteData* row = rows[i];
    if (!row) return false;
    const std::string name = "promoteList[" + std::to_string(i) + "]";
    StageWiringReport::Set(report, this, name + ".Index", lane.Index, row->index());
    // Records a misfit and carries on, so one run reports the problems of all lanes instead of
    // stopping at the first.
    auto misfit = [&](const std::string& field, const std::string& what) {
      StageWiringReport::Add(report, Kind::Mismatch, this, name + "." + field, what);
      fits = false;
    };
    if (static_cast<int>(lane.slotList.size()) < row->person_base_value())
      misfit("slotList", std::to_string(lane.slotList.size()) + " slots; Student_Promote " +
                             std::to_string(row->index()) + " starts with " + std::to_string(row->person_base_value()));
    for (size_t s = 0; s < lane.slotList.size(); ++s) {
      const InGameSlot* slot = lane.slotList[s].Get();
      if (!slot)
        misfit("slotList", "slot " + std::to_string(s) + " is missing");
      else if (slot->SlotProgress.empty())
        misfit("slotList", "slot " + std::to_string(s) + " has no standing point");
    }
    // Spots are compared with the design's line length: three spots for a line of 5 is reported,
    // as CheckEnterWaitLine would hold that lane to 3.
    if (static_cast<int>(lane.waitLine.spotList.size()) < row->wait_max_person())
      misfit("waitLine", std::to_string(lane.waitLine.spotList.size()) + " spots; Student_Promote " +
                             std::to_string(row->index()) + " lines up " + std::to_string(row->wait_max_person()));
  }
  return fits;
}

}  // namespace Kestrune
