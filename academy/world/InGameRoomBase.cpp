/*
 * Moves students through a room: a newcomer goes straight to a free slot or joins a waiting line,
 * and a completed slot lets its students go and takes the next from a line. With a single line,
 * that line serves all usable slots; with several, line i serves slot i only. CheckEnterWaitLine
 * takes newcomers, CheckEmptySlot fills slots, and SortWaitLine moves the rest up. Saved students
 * come back in a fixed order of calls: ReadyLoadStudent makes lines of empty places, SetLoadSlot
 * and SetLoadWaitLine fill them, and StudentLoadDone removes the places left over.
 */
#include "academy/world/InGameRoomBase.h"

#include <algorithm>
#include <climits>

#include "academy/world/DirectionField.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameArea.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameRoomBase);
// Taps reach rooms through their ClickCallback bindings, which call the method by name.
[[maybe_unused]] static const bool kOnClickRoomRegistered = [] {
  engine::TypeRegistry::RegisterMethod<InGameRoomBase>("OnClickRoom", &InGameRoomBase::OnClickRoom);
  return true;
}();
ENGINE_DEFINE_FIELDS(WaitSpotTransList) {
  fields.Add("direction", &WaitSpotTransList::direction).Add("spotList", &WaitSpotTransList::spotList);
}
ENGINE_DEFINE_FIELDS(InGameRoomBase) {
  fields.Add("Index", &InGameRoomBase::Index)
      .Add("Order", &InGameRoomBase::Order)
      .Add("OpenAreaIdx", &InGameRoomBase::OpenAreaIdx)
      .Add("enterPointList", &InGameRoomBase::enterPointList)
      .Add("exitPointList", &InGameRoomBase::exitPointList)
      .Add("TransferTrans", &InGameRoomBase::TransferTrans)
      .Add("FocusTrans", &InGameRoomBase::FocusTrans)
      .Add("LevelUpFocusTrans", &InGameRoomBase::LevelUpFocusTrans)
      .Add("slotList", &InGameRoomBase::slotList)
      .Add("waitSpotList", &InGameRoomBase::waitSpotList);
}

namespace {

// A missing transform gives the zero vector, so a list of points keeps its length and order even
// when one reference is empty.
engine::Vector3 PositionOf(const engine::Transform* t) { return t ? t->position() : engine::Vector3{}; }

// The stage a room belongs to: the one it stands under, else the main mode's.
InGameAcademyStage* StageOf(const engine::GameObject* room) {
  if (InGameAcademyStage* stage = room ? room->GetComponentInParent<InGameAcademyStage>(true) : nullptr) return stage;
  GameRoot* root = GameRoot::GetInstance();
  const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  return academy ? academy->stage.Get() : nullptr;
}

}  // namespace

// ---- Creation and set-up

void InGameRoomBase::Awake() {
  SetWaitLine();
  // A room under an area takes that area's index in place of the OpenAreaIdx loaded from its
  // fields; elsewhere the loaded value stays.
  if (const InGameArea* area = gameObject()->GetComponentInParent<InGameArea>(true)) OpenAreaIdx = area->AreaIndex;
}

void InGameRoomBase::OnDestroy() { disposables.Clear(); }

void InGameRoomBase::SetWaitLine() {
  // Awake, Init and ReadyLoadStudent all call this, whichever comes first. Only the first call
  // builds the lines; building them again would drop the students already waiting.
  if (queuesBuilt_) return;
  queuesBuilt_ = true;
  maxWaitLineCount = static_cast<int>(waitSpotList.size());
  waitQueue.clear();
  for (int i = 0; i < maxWaitLineCount; ++i) waitQueue.push_back(std::make_unique<WaitLine>());
}

void InGameRoomBase::Init() {
  SetWaitLine();
  if (InGameAcademyStage* stage = StageOf(gameObject())) {
    stage->AddRoomNameDict(GetRoomName(), this);
  } else {
    engine::Log::Warning("InGameRoomBase: room \"{}\" {} ({}) has no academy stage to register with", GetRoomName(),
                         Index, gameObject()->name());
  }
  CheckTemplateCounts();
}

void InGameRoomBase::CheckTemplateCounts() {
  // Init can run more than once, so the mismatch is reported a single time for each room. The flag
  // is set only when something was found, which lets a later Init still report counts that have
  // grown since.
  if (countsReported_) return;
  std::string over;
  auto add = [&over](const std::string& what) { over += (over.empty() ? "" : "; ") + what; };
  const int slots = static_cast<int>(slotList.size());
  const int lines = static_cast<int>(waitQueue.size());
  if (activeSlotCount > slots) add(fmt::format("{} slots in use over {} slot objects", activeSlotCount, slots));
  if (activeWaitLineCount > lines) add(fmt::format("{} wait lines in use over {} lines", activeWaitLineCount, lines));
  for (int i = 0; i < std::min(activeWaitLineCount, static_cast<int>(waitSpotList.size())); ++i) {
    const int spots = static_cast<int>(waitSpotList[static_cast<size_t>(i)].spotList.size());
    if (maxWaitStudentCount > spots)
      add(fmt::format("{} places per line over {} spots of line {}", maxWaitStudentCount, spots, i));
  }
  if (over.empty()) return;
  countsReported_ = true;
  engine::Log::Warning("InGameRoomBase: room \"{}\" {} uses more than its template gives ({}); the rest stays unused",
                       GetRoomName(), Index, over);
}

int InGameRoomBase::curStage() const {
  const GameRoot* root = GameRoot::GetInstance();
  return root ? root->UserData().mainData->CurStageIdx : 0;
}

// ---- Points

void InGameRoomBase::AppendEnterPoints(int, int, std::vector<engine::Vector3>& out) const {
  for (const auto& t : enterPointList) out.push_back(PositionOf(t.Get()));
  out.push_back(PositionOf(TransferTrans.Get()));
}

std::optional<std::vector<engine::Vector3>> InGameRoomBase::GetExitPointList() const {
  if (exitPointList.empty()) return std::nullopt;
  std::vector<engine::Vector3> points;
  points.reserve(exitPointList.size());
  for (const auto& t : exitPointList) points.push_back(PositionOf(t.Get()));
  return points;
}

engine::Transform* InGameRoomBase::GetLevelUpFocusTrans(int levelStep) const {
  if (levelStep < 0 || levelStep >= static_cast<int>(LevelUpFocusTrans.size())) return nullptr;
  return LevelUpFocusTrans[static_cast<size_t>(levelStep)].Get();
}

// ---- Lines and slots

int InGameRoomBase::UsableSlotCount() const {
  // The count in use may be larger than the template allows, and callers index slotList with the
  // result: 5 in use over 3 slot objects gives 3, and a negative count gives 0.
  return std::clamp(activeSlotCount, 0, static_cast<int>(slotList.size()));
}

int InGameRoomBase::UsableWaitLineCount() const {
  return std::clamp(activeWaitLineCount, 0, static_cast<int>(waitQueue.size()));
}

int InGameRoomBase::LineCapacity(int line) const {
  if (line < 0 || line >= static_cast<int>(waitSpotList.size())) return 0;
  const int spots = static_cast<int>(waitSpotList[static_cast<size_t>(line)].spotList.size());
  // The smaller of the two limits wins: 6 students allowed but 4 spots placed gives 4. A line
  // without a spot list has capacity 0, so nobody is sent to it.
  return std::clamp(maxWaitStudentCount, 0, spots);
}

InGameRoomBase::WaitLine* InGameRoomBase::GetWaitLine(int colum) const {
  if (colum < 0 || colum >= static_cast<int>(waitQueue.size())) return nullptr;
  return waitQueue[static_cast<size_t>(colum)].get();
}

InGameSlot* InGameRoomBase::GetEmptySlot() const {
  for (int i = 0; i < UsableSlotCount(); ++i)
    if (InGameSlot* slot = slotList[static_cast<size_t>(i)].Get(); slot && slot->IsEmpty()) return slot;
  return nullptr;
}

InGameSlot* InGameRoomBase::GetDirectEnterSlot() const {
  // With a single line a newcomer may take a free slot only while nobody waits; otherwise it would
  // overtake the students in the line.
  if (waitQueue.size() == 1) return waitQueue[0]->Empty() ? GetEmptySlot() : nullptr;
  for (int i = 0; i < UsableWaitLineCount(); ++i) {
    if (!waitQueue[static_cast<size_t>(i)]->Empty() || i >= static_cast<int>(slotList.size())) continue;
    if (InGameSlot* slot = slotList[static_cast<size_t>(i)].Get(); slot && slot->IsEmpty()) return slot;
  }
  return nullptr;
}

int InGameRoomBase::GetSmallQueueIndex() const {
  int best = -1;
  int fewest = INT_MAX;
  for (int i = 0; i < UsableWaitLineCount(); ++i) {
    const int count = waitQueue[static_cast<size_t>(i)]->Count();
    if (count >= LineCapacity(i)) continue;
    if (count < fewest) {
      fewest = count;
      best = i;
    }
  }
  return best;
}

bool InGameRoomBase::IsQueueEmpty() const {
  if (waitQueue.size() == 1) return waitQueue[0]->Empty();
  for (int i = 0; i < UsableWaitLineCount(); ++i)
    if (!waitQueue[static_cast<size_t>(i)]->Empty()) return false;
  return true;
}

void InGameRoomBase::SendToSlot(InGameStudent* student, InGameSlot* slot, std::function<void()> onArrive) {
  // The student is entered into the slot before the walk begins, not on arrival, so the slot is
  // already assigned while the student is on its way.
  slot->EnterSlot(student, 0);
  // A slot without a standing point keeps the student at the slot itself.
  engine::Transform* place = slot->GetProgressTransform(0);
  const engine::Vector3 target = PositionOf(place ? place : slot->transform());
  engine::Ref<InGameRoomBase> self(this);
  engine::Ref<InGameSlot> slotRef(slot);
  student->MoveToSlot(slot->SlotIdx, target, [self, slotRef, onArrive = std::move(onArrive)] {
    InGameRoomBase* room = self.Get();
    InGameSlot* s = slotRef.Get();
    // The room or the slot may be destroyed during the walk; the arrival then does nothing, and
    // onArrive is not called either.
    if (!room || !s) return;
    // The arrival action comes before the start of work, so a change it makes to the slot is in
    // place when WorkingStart is called.
    if (onArrive) onArrive();
    room->OnWorkingStart(s);
  });
}

void InGameRoomBase::SendToSpot(InGameStudent* student, int line, int place, bool checkOnArrival) {
  // The caller must pass a line that exists in waitSpotList; only place is checked here.
  // GetSmallQueueIndex meets this, because a line without spots has capacity 0 and is never
  // chosen.
  const WaitSpotTransList& spots = waitSpotList[static_cast<size_t>(line)];
  const engine::Transform* spot =
      place < static_cast<int>(spots.spotList.size()) ? spots.spotList[static_cast<size_t>(place)].Get() : nullptr;
  // A place without its spot (a missing spot object) keeps the student where it stands.
  if (!spot) return;
  InplaceAction arrive;
  // A newcomer looks for a free slot again when it reaches its place. SortWaitLine passes false,
  // being itself the last step of CheckEmptySlot.
  if (checkOnArrival) {
    engine::Ref<InGameRoomBase> self(this);
    arrive = [self] {
      if (InGameRoomBase* room = self.Get()) room->CheckEmptySlot();
    };
  }
  student->MoveToWaitSpot(line, spots.direction, PositionOf(spot), std::move(arrive));
}

bool InGameRoomBase::CheckEnterWaitLine(InGameStudent* student) {
  if (!IsOpenRoom() || !student) return false;
  if (InGameSlot* slot = GetDirectEnterSlot()) {
    SendToSlot(student, slot);
    return true;
  }
  const int k = GetSmallQueueIndex();
  if (k < 0) return false;
  WaitLine& line = *waitQueue[static_cast<size_t>(k)];
  // The count before the add is the newcomer's place: with two students at places 0 and 1, it gets
  // waitNum 2 and walks to spot 2.
  const int n = line.Count();
  line.Add(student);
  student->waitNum = n;
  SendToSpot(student, k, n, true);
  return true;
}

void InGameRoomBase::CheckEmptySlot() {
  if (IsQueueEmpty()) return;
  if (waitQueue.size() == 1) {
    WaitLine& line = *waitQueue[0];
    if (InGameSlot* slot = GetEmptySlot()) {
      // The loop is there for references whose student is gone: they are dropped from the front
      // until a student takes the slot or the line runs out. Only the first empty slot is filled
      // in one call.
      while (slot->IsEmpty() && !line.Empty()) {
        InGameStudent* student = line[0].Get();
        line.RemoveAt(0);
        if (student) SendToSlot(student, slot);
      }
    }
  } else {
    for (int i = 0; i < UsableWaitLineCount(); ++i) {
      WaitLine& line = *waitQueue[static_cast<size_t>(i)];
      if (line.Empty() || i >= static_cast<int>(slotList.size())) continue;
      InGameSlot* slot = slotList[static_cast<size_t>(i)].Get();
      if (!slot || !slot->IsEmpty()) continue;
      InGameStudent* student = line[0].Get();
      line.RemoveAt(0);
      if (student) SendToSlot(student, slot);
    }
  }
  // Taking the front student out moves everyone behind it one place forward in the list; this
  // makes them walk to the matching spots.
  SortWaitLine();
}

void InGameRoomBase::SortWaitLine() {
  for (int i = 0; i < UsableWaitLineCount(); ++i) {
    const WaitLine& line = *waitQueue[static_cast<size_t>(i)];
    for (int p = 0; p < line.Count(); ++p) {
      InGameStudent* student = line[p].Get();
      // Only students whose place has changed are sent. When the front of a line of three leaves,
      // waitNum 1 becomes 0 and 2 becomes 1, and both walk; a second call then moves nobody.
      if (!student || student->waitNum == p) continue;
      student->waitNum = p;
      SendToSpot(student, i, p, false);
    }
  }
}

void InGameRoomBase::OnWorkingStart(InGameSlot* slot) {
  if (slot) slot->WorkingStart(false);
}

void InGameRoomBase::OnSlotWorkingDone(int idx) {
  if (idx < 0 || idx >= static_cast<int>(slotList.size())) return;
  InGameSlot* slot = slotList[static_cast<size_t>(idx)].Get();
  if (!slot) return;
  // A copy: a student's next step may change the slot.
  const auto students = slot->CopyWorkingStudents();
  for (const auto& ref : students)
    if (InGameStudent* student = ref.Get()) student->WorkingDone();
  // The slot must be cleared before CheckEmptySlot, which would otherwise find it still taken and
  // leave the next student in line.
  slot->ClearSlot();
  CheckEmptySlot();
}

// ---- Restoring saved students

void InGameRoomBase::ReadyLoadStudent() {
  SetWaitLine();
  // The current lines are thrown away and rebuilt at full capacity with empty references, so saved
  // students can be put back by row in whatever order they come. The capacity depends on
  // maxWaitStudentCount, which the admission office sets during Init, so Init has to come first.
  waitQueue.clear();
  for (int i = 0; i < maxWaitLineCount; ++i) {
    // Places beyond the line's spots could never be taken.
    std::vector<engine::Ref<InGameStudent>> places(static_cast<size_t>(LineCapacity(i)));
    waitQueue.push_back(std::make_unique<WaitLine>(std::move(places)));
  }
}

bool InGameRoomBase::SetLoadSlot(int posIdx, InGameStudent* student, float saveProgress) {
  if (!student || posIdx < 0 || posIdx >= static_cast<int>(slotList.size())) return false;
  InGameSlot* slot = slotList[static_cast<size_t>(posIdx)].Get();
  if (!slot || !slot->IsEmpty()) return false;
  SendToSlot(student, slot);
  // The saved progress is written after SendToSlot, so it follows whatever EnterSlot does to the
  // slot, and it is there before work starts if the walk takes time.
  slot->saveProgress = saveProgress;
  return true;
}

bool InGameRoomBase::SetLoadWaitLine(int column, int row, InGameStudent* student) {
  if (!student || column < 0 || row < 0 || column >= maxWaitLineCount || row >= maxWaitStudentCount) return false;
  if (column >= static_cast<int>(waitQueue.size())) return false;
  WaitLine& line = *waitQueue[static_cast<size_t>(column)];
  // A student can only take a place that ReadyLoadStudent made and that is still empty; a second
  // student for the same row gets false and the first keeps the place.
  if (row >= line.Count() || line[row].Get() != nullptr) return false;
  if (column >= static_cast<int>(waitSpotList.size()) ||
      row >= static_cast<int>(waitSpotList[static_cast<size_t>(column)].spotList.size()))
    return false;
  line.SetItem(row, student);
  student->waitNum = row;
  // No check on arrival here: the line may still hold empty places, and CheckEmptySlot would drop
  // them from the front and renumber students while others are still being restored.
  SendToSpot(student, column, row, false);
  return true;
}

void InGameRoomBase::StudentLoadDone() {
  for (auto& queue : waitQueue)
    for (int p = queue->Count() - 1; p >= 0; --p)
      if (!(*queue)[p].Get()) queue->RemoveAt(p);
  CheckEmptySlot();
}

}  // namespace Kestrune
