/*
 * Runs an exam room where students take a standing point in a slot, are rolled for pass or fail
 * once the walk ends, and are promoted or turned away when the slot's time is up. The room has no
 * price: it opens when the class named by its bubble row opens, which InitClose watches for. A
 * student passes through SeatStudent, OnWorkingStart and OnSlotWorkingDone, after which
 * CheckEmptySlot draws from the wait line. transArr records who holds which standing point and has
 * to be kept in step with the slot's own list of students.
 */
#include "academy/world/InGameRoomPromote.h"

#include <algorithm>

#include "academy/economy/EmojiSystem.h"
#include "academy/economy/FeedbackSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/economy/StudentSystem.h"
#include "academy/screens/PageStudentPromote.h"
#include "academy/screens/PopupHelpinfoExam.h"
#include "academy/world/InGameRoomDeco.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/StageWiringReport.h"
#include "core/effects/EffectSystem.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"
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
#include "tutorial/TutorialSystem.h"
#include "ui/OpenEffect.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {

ENGINE_DEFINE_FIELDS(InGameRoomPromote) { fields.Add("slotDeco", &InGameRoomPromote::slotDeco); }
// The constant exists only so that its initialiser runs during static initialisation and registers
// the help button's handler under its name. Renaming the method without the string would leave the
// old name registered.
[[maybe_unused]] static const bool kHelpInfoRegistered = [] {
  engine::TypeRegistry::RegisterMethod<InGameRoomPromote>("OnClickHelpInfo", &InGameRoomPromote::OnClickHelpInfo);
  return true;
}();

// The upper bound is excluded, so Draw(0, 100) gives 0 to 99. When the draw member is set it
// replaces the random generator, which lets a caller fix the outcome of grades and exams.
int InGameRoomPromote::Draw(int min, int maxExclusive) {
  if (draw) return draw(min, maxExclusive);
  return engine::Random::Default().Range(min, maxExclusive);
}

// Finds the record of the class that opens this room. The result is null for a missing row, for a
// row whose type is not Class, and while no stage data is loaded, and callers treat each of these
// as closed.
std::shared_ptr<ClassData> InGameRoomPromote::OpeningClass(const Room_Open_BubbleData* td) {
  if (!td || td->bubble_type() != static_cast<int>(Config::FacilityType::Class)) return nullptr;
  GameRoot* root = GameRoot::GetInstance();
  const auto& main = root ? root->UserData().mainData : nullptr;
  return main && main->StageData ? main->StageData->GetClassData(td->bubble_index()) : nullptr;
}

// ---- Set-up

bool InGameRoomPromote::ReadRecord(FacilityInfo& info) {
  tableData = nullptr;
  promoteData = nullptr;
  openTd = nullptr;
  // ApplyRow appends to nextGrade, so without this clearing a second set-up would list each grade
  // twice and skew the draw.
  nextGrade.clear();
  transArr.clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return false;
  const auto* table = root->Tables().GetTable<Student_Promote>();
  tableData = table ? table->GetData(Index) : nullptr;
  const auto& main = root->UserData().mainData;
  if (main && main->StageData) promoteData = main->StageData->GetPromoteData(Index);
  if (!tableData || !promoteData) return false;
  // Only the name and the wait limit are filled in. The price, hurdle and build points keep what
  // they held, since the room opens with its class and not by a payment.
  info.nameKey = tableData->name();
  info.maxStudent = tableData->wait_max_person();
  return true;
}

void InGameRoomPromote::ApplyRow() {
  GameRoot* root = GameRoot::GetInstance();
  const Tables& tables = root->Tables();
  if (const auto* categories = tables.GetTable<Student_Category>())
    for (const auto& row : categories->DataList())
      if (row && row->change_location_type() == 2 && row->change_location() == Index) nextGrade.push_back(row.get());
  if (nextGrade.empty())
    engine::Log::Warning("{}: Student_Promote row {} has no Student_Category row to promote into; every exam fails",
                         GetRoomName(), Index);

  // Promote_n: n counts the stage's promotion rows up to this one.
  int n = 1;
  const int stage = curStage();
  if (const auto* promotes = tables.GetTable<Student_Promote>())
    for (const auto& row : promotes->DataList()) {
      // Rows of other stages do not count. If the stage's rows are 11, 12 and 13 in table order,
      // the room with Index 12 passes row 11, raising n to 2, then stops at its own row, and its
      // slots are named with the suffix _2.
      if (!row || row->stage() != stage) continue;
      if (row->index() == Index) break;
      ++n;
    }
  const std::string slotName = fmt::format("{}_{}", GetRoomName(), n);
  engine::Ref<InGameRoomPromote> self(this);
  for (size_t i = 0; i < slotList.size(); ++i) {
    InGameSlot* slot = slotList[i].Get();
    if (!slot) continue;
    const int idx = static_cast<int>(i);
    KrUtility::SetActiveCheck(slot->gameObject(), idx < activeSlotCount);
    slot->SetRoomName(slotName, true);
    slot->Init(
        Index, idx,
        [self](int done) {
          // The slot reports its own position in slotList, the idx given to Init, and
          // OnSlotWorkingDone uses it to find the slot again.
          if (InGameRoomPromote* room = self.Get()) room->OnSlotWorkingDone(done);
        },
        false);
  }
  const InGameSlot* first = slotList.empty() ? nullptr : slotList[0].Get();
  // One entry per standing point of the first slot, so entry 2 stands for point 2. An exam room is
  // expected to have a single slot, which AutoSetting checks.
  transArr.assign(first ? first->SlotProgress.size() : 0, engine::Ref<InGameStudent>());

  const Room_Open_Bubble* bubbles = root->StageSupportManager().mapOpen();
  openTd = bubbles ? bubbles->GetData({static_cast<int>(Config::FacilityType::Promote), Index}) : nullptr;
  if (!openTd)
    engine::Log::Warning("{}: room {} has no Room_Open_Bubble row ({}, {}); it stays closed", GetRoomName(), Index,
                         static_cast<int>(Config::FacilityType::Promote), Index);
}

std::string InGameRoomPromote::GetRoomNameString() const {
  return tableData ? LocalizeExtension::GetString(Config::Localize(), tableData->name()) : std::string();
}

// The room has no open flag of its own. It is open exactly when its class is, so the two cannot
// drift apart.
bool InGameRoomPromote::IsOpenRoom() const {
  if (!HasRecord()) return false;
  const auto record = OpeningClass(openTd);
  return record && record->isOpen.Value();
}

void InGameRoomPromote::InitClose() {
  // Earlier subscriptions go first, otherwise a second call would leave two watchers on the class
  // and open the room twice.
  disposables.Clear();
  KrUtility::SetActiveCheck(openObject, false);
  KrUtility::SetActiveCheck(closeObject, true);
  if (!HasRecord() || !openTd || openTd->bubble_type() != static_cast<int>(Config::FacilityType::Class)) return;
  const auto record = OpeningClass(openTd);
  if (!record) {
    engine::Log::Warning("{}: room {} opens with class {}, which the stage has no record of; it stays closed",
                         GetRoomName(), Index, openTd->bubble_index());
    return;
  }
  engine::Ref<InGameRoomPromote> self(this);
  record->isOpen
      .Subscribe([self](const bool& open) {
        InGameRoomPromote* room = self.Get();
        // Only a change to true acts. A false value, such as the state of a class that is still
        // closed, leaves the room as it is.
        if (open && room) room->OnClassOpened();
      })
      .AddTo(disposables);
}

// InitOpen begins by dropping the room's subscriptions, including the watch on the class that led
// here, so the opening effect plays once per InitClose.
void InGameRoomPromote::OnClassOpened() {
  InitOpen();
  PlayOpenEffect(*this);
}

void InGameRoomPromote::PlayOpenEffect(const InGameRoomBase& room) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // The effect appears at the room's focus point, or at the room itself when none is set.
  const engine::Transform* at = room.FocusTrans ? room.FocusTrans.Get() : room.transform();
  root->EffectSystem().MultiPlay<OpenEffect>(at->position(), [](OpenEffect* effect) {
    if (effect) effect->SetAutoRemove(true, OpenEffectSeconds);
  });
}

void InGameRoomPromote::InitOpen() {
  BeginOpen();
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !promoteData) return;
  StageSupportManager& economy = root->StageSupportManager();
  // Read once per opening and given out by ExpUp for every student who passes.
  exp = economy.GetPromoteExp(Index);
  engine::Ref<InGameRoomPromote> self(this);
  const auto& levels = promoteData->levelProp;
  // A record with fewer levels than expected yields null here, and the matching subscription is
  // then left out instead of reading past the end.
  auto level = [&levels](int i) {
    return i < static_cast<int>(levels.size()) ? levels[static_cast<size_t>(i)] : nullptr;
  };
  if (const auto time = level(Config::PromoteLevelIndexTime))
    time->Subscribe([self](const int& l) {
          if (InGameRoomPromote* room = self.Get()) room->OnChangeTimeLevel(l);
        })
        .AddTo(disposables);
  if (const auto person = level(Config::PromoteLevelIndexPerson))
    person
        ->Subscribe([self](const int& l) {
          if (InGameRoomPromote* room = self.Get()) room->OnChangePersonLevel(l);
        })
        .AddTo(disposables);
  // Asked only to report each grade's chance to the promotion-rate mission.
  for (const Student_CategoryData* grade : nextGrade) (void)economy.GetStudentPromotePercent(grade->index());
  EndOpen();
}

// ---- Levels

void InGameRoomPromote::OnChangeTimeLevel(int level) {
  GameRoot* root = GameRoot::GetInstance();
  if (root) SetSlotTimes(root->StageSupportManager().GetPromoteTimeLevelValue(Index, level));
}

// The new seat count goes to the slots before CheckEmptySlot runs, so students already waiting can
// take the added seats at once and need not wait for the next exam to end.
void InGameRoomPromote::OnChangePersonLevel(int level) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const int seats = root->StageSupportManager().GetPromotePersonLevelValue(Index, level);
  for (const auto& ref : slotList)
    if (InGameSlot* slot = ref.Get()) slot->MaxCount = seats;
  if (InGameRoomDecoControl* deco = slotDeco.Get()) deco->CheckDecoObj(level);
  CheckEmptySlot();
}

// ---- Taking students

void InGameRoomPromote::ForgetStudent(InGameStudent* student, bool) {
  // Frees whatever point the student held, so that TakeStandingPoint can hand it out again. A
  // student who holds none changes nothing.
  for (auto& held : transArr)
    if (held.Get() == student) held = nullptr;
}

// Gives the lowest free point and records the student there: with points 0 and 2 held, the answer
// is 1. When no entry is free the answer is 0 and nothing is recorded.
int InGameRoomPromote::TakeStandingPoint(InGameStudent* student) {
  for (size_t i = 0; i < transArr.size(); ++i)
    if (!transArr[i]) {
      transArr[i] = student;
      return static_cast<int>(i);
    }
  return 0;
}

void InGameRoomPromote::SeatStudent(InGameStudent* student, InGameSlot* slot) {
  const int point = TakeStandingPoint(student);
  // The student enters the slot before walking to it, so the place is taken during the walk. The
  // loop in CheckEmptySlot relies on this to see the slot fill up.
  slot->EnterSlot(student, point);
  engine::Transform* place = slot->GetProgressTransform(point);
  // Without a transform for the point, the student walks to the slot itself.
  const engine::Vector3 target = (place ? place : slot->transform())->position();
  engine::Ref<InGameRoomPromote> self(this);
  engine::Ref<InGameSlot> slotRef(slot);
  // The walk ends later, so the callback looks up both room and slot again and does nothing if
  // either is gone.
  student->MoveToSlot(slot->SlotIdx, target, [self, slotRef] {
    InGameRoomPromote* room = self.Get();
    InGameSlot* s = slotRef.Get();
    if (room && s) room->OnWorkingStart(s);
  });
}

// A free slot is tried first, then the line that GetSmallQueueIndex picks. False means the room
// did not take the student: it is closed, there is no student, or no line was offered.
bool InGameRoomPromote::CheckEnterWaitLine(InGameStudent* student) {
  if (!IsOpenRoom() || !student) return false;
  if (InGameSlot* slot = GetDirectEnterSlot()) {
    SeatStudent(student, slot);
    return true;
  }
  const int k = GetSmallQueueIndex();
  if (k < 0) return false;
  WaitLine& line = *waitQueue[static_cast<size_t>(k)];
  // The count before adding is the student's place, counted from 0: with three already waiting,
  // the newcomer gets waitNum 3 and is sent to spot 3.
  const int n = line.Count();
  line.Add(student);
  student->waitNum = n;
  SendToSpot(student, k, n, true);
  return true;
}

void InGameRoomPromote::CheckEmptySlot() {
  if (IsQueueEmpty()) return;
  WaitLine* line = GetWaitLine(0);
  InGameSlot* slot = GetEmptySlot();
  if (line && slot) {
    // One slot can take several students, so the loop goes on until the slot has no room or the
    // line runs out.
    while (slot->IsEmpty() && !line->Empty()) {
      InGameStudent* student = (*line)[0].Get();
      // The entry leaves the line before it is checked, so a reference to a vanished student is
      // dropped and the loop still moves on.
      line->RemoveAt(0);
      if (student) SeatStudent(student, slot);
    }
  }
  // Those still waiting close up only after the front of the line has been seated.
  SortWaitLine();
}

// Puts a student straight into a given slot with saved progress, without using the wait line. It
// returns false and changes nothing when the position is out of range or the slot has no room.
bool InGameRoomPromote::SetLoadSlot(int posIdx, InGameStudent* student, float saveProgress) {
  if (!student || posIdx < 0 || posIdx >= static_cast<int>(slotList.size())) return false;
  InGameSlot* slot = slotList[static_cast<size_t>(posIdx)].Get();
  if (!slot || !slot->IsEmpty()) return false;
  SeatStudent(student, slot);
  slot->SetSaveProgressTime(saveProgress);
  return true;
}

// ---- The exam

int InGameRoomPromote::GetRandomGrade() const {
  // -1 stands for no grade. OnWorkingStart gives it a chance of 0 and RollExam fails it.
  if (nextGrade.empty()) return -1;
  return nextGrade[static_cast<size_t>(Draw(0, static_cast<int>(nextGrade.size())))]->index();
}

// Decides the result at the start of the exam, though it is shown only at the end. With percent
// 30, draws 0 to 29 pass and 30 to 99 fail, so 0 never passes and 100 passes for any draw in
// range. On a pass the grade's model starts loading now, using the exam's time to get ready.
void InGameRoomPromote::RollExam(InGameStudent* student, int grade, int percent) {
  const int r = Draw(0, 100);
  student->IsChecked = true;
  student->IsStudySuccess = grade >= 0 && r < percent;
  if (student->IsStudySuccess) student->StartPreLoad(grade);
}

void InGameRoomPromote::OnWorkingStart(InGameSlot* slot) {
  if (!slot || slot->WorkingStudent.empty()) return;
  GameRoot* root = GameRoot::GetInstance();
  for (const auto& ref : slot->WorkingStudent) {
    InGameStudent* student = ref.Get();
    // Every arrival runs this over the whole slot, so students already rolled must be skipped or a
    // later arrival would change their result. A chosen grade marks a passed student, while
    // IsChecked also covers a failed one, who has no grade.
    if (!student || student->nextGrade >= 0 || student->IsChecked) continue;
    const int grade = GetRandomGrade();
    // A room without grades has nothing to pass into: the exam fails.
    const int percent = grade >= 0 && root ? root->StageSupportManager().GetStudentPromotePercent(grade) : 0;
    RollExam(student, grade, percent);
  }
  slot->WorkingStart(false);
  CheckFirstExamTutorial();
}

namespace {

// Asks for the first exam's tutorial. One refused at once (its map cannot be had) would leave the stop raised for
// it up for good: it is lowered again, and the no-popup flag with it when no other map runs, as the skip would.
void StartExamTutorial(TutorialSystem& tutorial) {
  tutorial.StartTutorial(InGameRoomPromote::TutoKey, false);
  if (tutorial.ActiveTutorialKey == InGameRoomPromote::TutoKey || tutorial.IsClearTuto(InGameRoomPromote::TutoKey))
    return;
  TutorialSystem::tutorialStop = false;
  if (!tutorial.IsActive(-1)) TutorialSystem::tutorialNoPopup = false;
}

}  // namespace

// Runs at each start of work but goes on only in stage 1, while the tutorial is not cleared and no
// stop is raised.
void InGameRoomPromote::CheckFirstExamTutorial() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  TutorialSystem& tutorial = root->TutorialSystem();
  if (tutorial.IsClearTuto(TutoKey) || TutorialSystem::tutorialStop || curStage() != 1) return;
  // Raised before anything is asked for, so the next student to arrive does not request the
  // tutorial a second time.
  TutorialSystem::tutorialStop = true;
  if (tutorial.IsActive(-1)) {
    // Queued behind the running map.
    StartExamTutorial(tutorial);
    return;
  }
  root->WaitNoPopupCallback(
      [](std::function<void()> next) {
        GameRoot* r = GameRoot::GetInstance();
        if (!r || r->TutorialSystem().IsClearTuto(TutoKey)) {
          // The tutorial was cleared during the wait, so the callback chain is released directly,
          // as no tutorial end will come to do it.
          if (next) next();
          return;
        }
        // The continuation is stored before the tutorial starts, so it is already in place however
        // soon the tutorial ends.
        r->TutorialSystem().OnActiveTutoEnd.push_back(std::move(next));
        StartExamTutorial(r->TutorialSystem());
      },
      1);
}

void InGameRoomPromote::ExpUp(int grade) const {
  if (GameRoot* root = GameRoot::GetInstance()) root->StudentSystem().AddStudentExp(grade, exp, true);
}

// Shows each result, then promotes the student or sends them off, and only afterwards clears their
// places and refills the slot. A passed student also brings experience, mission progress, a piggy
// bank fill and event points.
void InGameRoomPromote::OnSlotWorkingDone(int slotIdx) {
  if (slotIdx < 0 || slotIdx >= static_cast<int>(slotList.size())) return;
  InGameSlot* slot = slotList[static_cast<size_t>(slotIdx)].Get();
  GameRoot* root = GameRoot::GetInstance();
  if (!slot || !root) return;
  const int stage = curStage();
  const int index = Index;
  // A copy: the students leave the slot after their results.
  const auto students = slot->CopyWorkingStudents();
  std::vector<InGameStudent*> handled;
  for (const auto& ref : students) {
    InGameStudent* student = ref.Get();
    // A student still walking to the slot has not sat the exam. They are not added to handled, so
    // they keep both their place in the slot and their standing point.
    if (!student || student->IsMoving()) continue;
    student->PlayPromoteEffect(student->IsStudySuccess);
    // Cleared so that the student can be rolled again at a later exam.
    student->IsChecked = false;
    engine::Ref<InGameStudent> who(student);
    // The result is copied before GradeUp and WorkingDone or WorkingFail run, so feedback and
    // branch use the same value whatever those calls change on the student.
    const bool pass = student->IsStudySuccess;
    const int feedback = pass ? FeedbackSystem::FB_PromoteGood : FeedbackSystem::FB_PromoteBad;
    root->EmojiSystem().ShowEmoji(student->GetResultTrans(), pass, false, [who, stage, index, feedback] {
      InGameStudent* s = who.Get();
      GameRoot* r = GameRoot::GetInstance();
      if (s && r) r->FeedbackSystem().ShowFeedBack(stage, feedback, s, index);
    });
    if (pass) {
      // Without a recorded grade (its model was already loading) the grade is drawn now.
      if (student->nextGrade < 0) student->GradeUp(GetRandomGrade());
      else student->GradeUp();
      // A grade without a model sends the student back to the pool; it walks no further.
      if (student->gameObject()->activeSelf()) student->WorkingDone();
      // The grade is read after GradeUp, so experience and mission are credited to the grade the
      // student holds after the promotion.
      ExpUp(student->Grade);
      root->MissionSystem().UpdateMission(MissionSystem::MissionType::StudentPromote, engine::BigInteger(1),
                                          student->Grade);
      root->PiggyBankSystem().Fill(PiggyBankSystem::FillType::Promote);
      root->OneTimeEventSystem().AddPoint(OneTimeEventSystem::AddPointType::PromoteStudent);
    } else {
      student->WorkingFail();
    }
    handled.push_back(student);
  }
  // Each student is released in two places, the slot's list and transArr. Missing the second would
  // leave the point marked as held and unavailable to the next student.
  for (InGameStudent* student : handled) {
    slot->RemoveStudent(student);
    auto held = std::find_if(transArr.begin(), transArr.end(),
                             [student](const engine::Ref<InGameStudent>& r) { return r.Get() == student; });
    if (held != transArr.end()) *held = nullptr;
  }
  // Called once after the whole group has been released, so the line is seated against all the
  // freed points together.
  CheckEmptySlot();
}

// ---- Taps and queries

void InGameRoomPromote::OnClickRoom() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const TutorialSystem& tutorial = root->TutorialSystem();
  // The exam panel stays locked while popups are barred, and also until the exam tutorial is
  // running or cleared. A tap then gets a short message in place of the camera move and panel.
  if (TutorialSystem::tutorialNoPopup || (!tutorial.IsClearTuto(TutoKey) && !tutorial.IsActive(TutoKey))) {
    root->UISystem().OpenUI<PopupToastmessageSimple>([](PopupToastmessageSimple* toast) {
      if (toast) toast->ShowKey("str_lock_exam_toast");
    });
    return;
  }
  InGameRoomFacility::OnClickRoom();
}

void InGameRoomPromote::OpenPanel() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const int index = Index;
  std::shared_ptr<PromoteData> data = promoteData;
  // The page gets copies of the grade list and the record pointer, so a new set-up of the room
  // that clears its own does not affect a page still being opened.
  std::vector<const Student_CategoryData*> grades = nextGrade;
  root->UISystem().OpenUI<PageStudentPromote>([index, data, grades](PageStudentPromote* page) {
    if (page) page->Init(index, data, grades);
  });
}

void InGameRoomPromote::OnClickHelpInfo() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<PopupHelpinfoExam>();
}

// Asks whether this room promotes into the given grade, not whether a student of that grade may
// sit the exam here.
bool InGameRoomPromote::IsPromoteStudent(int index) const {
  return std::any_of(nextGrade.begin(), nextGrade.end(),
                     [index](const Student_CategoryData* row) { return row && row->index() == index; });
}

// Checks the room against its table row and sets the Index. The result is false if anything does
// not fit, with the reasons added to the report.
bool InGameRoomPromote::AutoSetting(const Student_PromoteData& row, StageWiringReport* report) {
  using Kind = StageWiringReport::Kind;
  StageWiringReport::Set(report, this, "Index", Index, row.index());
  // The slot list is collected again from the children unless it already holds exactly one valid
  // slot, so a correct list is left untouched.
  const bool usable = slotList.size() == 1 && slotList[0];
  if (!usable) {
    StageWiringReport::Set(report, this, "slotList", slotList, gameObject()->GetComponentsInChildren<InGameSlot>(true));
    if (slotList.size() != 1) {
      StageWiringReport::Add(report, Kind::Mismatch, this, "slotList",
                             std::to_string(slotList.size()) + " slots under the room; the exam hall has one");
      // Stops here because the checks below read the first slot as the only one.
      return false;
    }
  }
  const InGameSlot* slot = slotList[0].Get();
  // Level 1 has the base seats and each further level adds the upgrade value. With base 2, upgrade
  // 1 and top level 5 that makes 2 + 1 * 4 = 6, so the slot needs 6 standing points.
  const int seats = row.person_base_value() + row.person_upgrade_value() * (row.person_max_level() - 1);
  bool fits = true;
  if (static_cast<int>(slot->SlotProgress.size()) != seats) {
    StageWiringReport::Add(report, Kind::Mismatch, slot, "SlotProgress",
                           std::to_string(slot->SlotProgress.size()) + " standing points; Student_Promote " +
                               std::to_string(row.index()) + " seats " + std::to_string(seats) + " at its top level");
    // The check goes on after a mismatch, so one run reports both the standing points and a
    // missing wait line.
    fits = false;
  }
  if (waitSpotList.empty()) {
    StageWiringReport::Add(report, Kind::Mismatch, this, "waitSpotList", "the room has no wait line");
    fits = false;
  }
  return fits;
}

}  // namespace Kestrune
