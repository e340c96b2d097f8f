/*
 * Turns a stage record into its FlatBuffers form and back. On writing, each section puts its plain
 * values into a kept part and builds tables only when that part cannot be reused, taking the
 * values back in the order they were put; the stage's own table comes last, since it points at the
 * other sections. The students come from the running academy when it can vouch for them, otherwise
 * from the list saved earlier. On reading, a fresh stage is filled section by section, and a value
 * that breaks a load rule gives up the whole stage, with the field named in the error. The parts
 * are thread-local, so they outlive a call and are not shared between threads.
 */
#include "player/StageRecord.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <utility>

#include "academy/economy/FeedbackSystem.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameStudent.h"
#include "core/tables/Define.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/Tables.h"
#include "engine/reactive/CoreBlocks.h"
#include "engine/reactive/WideCoreBlocks.h"
#include "game/GameSystems.h"
#include "game/InGameSystem.h"
#include "player/SaveRecordRules.h"
#include "savedata/SaveBuilder.h"
#include "savedata/SaveValues.h"

namespace Kestrune {

namespace {

using flatbuffers::FlatBufferBuilder;
using flatbuffers::Offset;
using flatbuffers::Vector;
using Level = std::shared_ptr<engine::ObservableValue<int>>;
using SaveRecordRules::Fail;
using SaveRecordRules::ListOrNone;
using SaveRecordRules::ReadRequiredAmount;
using SaveRecordRules::PutPresentCount;
using SaveRecordRules::ReadTime;
using SaveRecordRules::Reused;
using SaveRecordRules::ScalarVector;
using SaveRecordRules::VectorOrNone;

// Rooms and screens index these lists by position, so a load pads a shorter stored list to this length.
constexpr size_t kClassLevels = 3;      // step, seat, time
// Pads with level 1: a stored list {5} loads as {5, 1}, and a longer list keeps its extra entries.
constexpr size_t kPromoteLevels = 2;    // time, person
// Missing marketing counts are filled with 0, unlike the room levels, which are filled with 1.
constexpr size_t kMarketingCounts = 2;  // one per marketing kind

// ---- Writing ----------------------------------------------------------------------------------------------

// Every list of the stage is a part kept from the last save (savedata/SaveBuilder.h): its values are put first,
// and only when they changed is it made again, from those values alone.
using Data::KeptPart;
using SaveRecordRules::AmountPart;

template <class T>
using List = Offset<Vector<Offset<T>>>;

// Puts the count and then the values, the layout that MakeList<int32_t> takes back while the
// tables are built. Changing the width or the order here means changing the building side as well,
// because the values carry no names.
void PutLevels(KeptPart& part, const std::vector<Level>& levels) {
  part.Put(static_cast<uint32_t>(levels.size()));
  // A null level is put as 0 instead of being skipped. The count already includes it, and the
  // levels after it must keep their positions, since the lists are used by position.
  for (const Level& level : levels) part.Put(static_cast<int32_t>(level ? level->Value() : 0));
}

// Same layout as PutLevels, for the slots of an admission or sorting hat room. A holder that
// exists but has no slots puts a count of 0, which is different from the missing holder handled
// first.
void PutSlots(KeptPart& part, const FacilityData* facility) {
  if (!facility) {  // as a new record: one slot at level 1
    part.Put(uint32_t{1});
    part.Put(int32_t{1});
    return;
  }
  const auto& slots = facility->slotLevelProp;
  part.Put(static_cast<uint32_t>(slots.Count()));
  for (const FacilityData::SlotLevel& slot : slots) part.Put(static_cast<int32_t>(slot ? slot->Value() : 0));
}

// A room's furniture: (row, level) per object.
template <class Object>
void PutObjects(KeptPart& part, const std::vector<std::shared_ptr<Object>>& objects) {
  // The loop below skips null objects, so the count has to leave them out too. MakeObjects takes
  // exactly as many pairs as the count says; with three entries of which one is null, that is 2
  // and two pairs.
  PutPresentCount(part, objects);
  for (const auto& object : objects)
    if (object) part.Put(std::array<int32_t, 2>{object->Index, object->Level.Value()});
}

// The furniture put by PutObjects, always written.
template <class Create>
auto MakeObjects(FlatBufferBuilder& fbb, KeptPart& part, Create create) {
  // The element type is whatever table offset the callback returns. The call inside decltype is
  // never run, so it writes nothing into the buffer.
  Reused<decltype(create(fbb, 0, 0))> items;
  const auto count = part.Get<uint32_t>();
  for (uint32_t i = 0; i < count; ++i) {
    const auto [idx, level] = part.Get<std::array<int32_t, 2>>();
    items.push_back(Data::NewestFirst(fbb, create(fbb, idx, level)));
  }
  return fbb.CreateVector(items.Items());
}

// Puts order and type, then the amount, then the start time. MakeMission takes them in this order.
// The part is passed in by the caller, so the mission list and the single content mission share
// this layout.
void PutMission(AmountPart& part, const MissionData& mission) {
  part.part.Put(std::array<int32_t, 2>{mission.activeOrder.Value(), mission.activeType.Value()});
  part.PutAmount(mission.activeValue.Value());
  part.part.Put(static_cast<int64_t>(mission.activeStartTime.Ticks()));
}

// Builds one mission from the values PutMission put. The string is created before the table
// because FlatBuffers does not allow a string to be written while a table is open. The start time
// is taken inside the call's arguments, which is still in order: it is the last value, and
// arguments are evaluated before the table is begun.
Offset<Data::MissionData> MakeMission(FlatBufferBuilder& fbb, KeptPart& part) {
  const auto [order, type] = part.Get<std::array<int32_t, 2>>();
  const std::string_view value = part.GetText();
  const auto valueOffset = fbb.CreateString(value.data(), value.size());
  return Data::CreateMissionData(fbb, order, type, valueOffset, part.Get<int64_t>());
}

// A student's sixteen fields, the floats by their bits.
using StudentRow = std::array<int32_t, 16>;

// The position of a value in this array is its only identity: WriteStudent picks the fields out by
// index. Floats travel as their bits, so nothing is lost on the way; 1.5f goes in as 1069547520
// and comes back as 1.5f, where a numeric cast to int would have made it 1.
StudentRow RowOf(const SaveStudentData& s) {
  return {s.grade,
          std::bit_cast<int32_t>(s.position.x),
          std::bit_cast<int32_t>(s.position.y),
          s.targetIndex,
          s.targetOrder,
          s.posIdx,
          static_cast<int32_t>(s.saveState),
          s.waitNum,
          s.logicTdIdx,
          s.logicOrderIdx,
          s.colorIdx,
          s.houseIdx,
          s.houseBedIdx,
          std::bit_cast<int32_t>(s.progress),
          s.movePointIdx,
          s.enterHouse ? 1 : 0};
}

// Every field written, defaults too: a student leaving out whichever of its sixteen fields are 0 would make a
// layout of its own, each new one compared with every vtable before it, and kept at 36 bytes apiece. All alike,
// the students share one vtable that the builder finds at once; readers see the same values.
Offset<Data::StudentData> WriteStudent(FlatBufferBuilder& fbb, const StudentRow& r) {
  // Has to be on before the table is begun, since fields equal to their default are dropped at the
  // moment they are added.
  fbb.ForceDefaults(true);
  const auto student = Data::CreateStudentData(
      fbb, r[0], std::bit_cast<float>(r[1]), std::bit_cast<float>(r[2]), r[3], r[4], r[5], r[6], r[7], r[8], r[9],
      r[10], r[11], r[12], std::bit_cast<float>(r[13]), r[14], r[15] != 0);
  // The switch belongs to the builder and not to this table. Left on, it would make the tables
  // written later into the same buffer store their defaults as well and grow the save.
  fbb.ForceDefaults(false);
  return student;
}

// Writes the student list from whichever source LiveStudents decides on. Both sources are reduced
// to the same row layout, so the building code below does not need to know where the rows came
// from.
Offset<Vector<Offset<Data::StudentData>>> WriteStudents(FlatBufferBuilder& fbb, const StageData& stage,
                                                        int curStageIdx) {
  // Thread-local because the part must still hold the last save's values when the next save
  // compares against them. A plain local would be new at each call and could never be reused.
  thread_local KeptPart part;
  part.Start(fbb);
  // This tests whether there is an answer, not whether there are students. A running academy with
  // nobody in it gives an empty list and is written as 0 students; only when there is no answer
  // does the saved list stand in.
  if (auto live = StageRecord::LiveStudents(stage, curStageIdx)) {
    part.Put(static_cast<uint32_t>(live->size()));
    for (const InGameStudent* student : *live) part.Put(RowOf(StageRecord::Snapshot(*student)));
  } else {
    part.Put(static_cast<uint32_t>(stage.SaveStudentList.size()));
    for (const SaveStudentData& saved : stage.SaveStudentList) part.Put(RowOf(saved));
  }
  if (!part.Reuse(fbb)) {
    part.Build(fbb);
    Reused<Offset<Data::StudentData>> students;
    // The count is taken back from the part, not from either source. From here on the part is the
    // only input, and the rows must be taken in the order they were put.
    const auto count = part.Get<uint32_t>();
    students.reserve(count);
    for (uint32_t i = 0; i < count; ++i) students.push_back(Data::NewestFirst(fbb, WriteStudent(fbb, part.Get<StudentRow>())));
    part.Keep(fbb, {VectorOrNone(fbb, students).o});
  }
  return part.Root<Vector<Offset<Data::StudentData>>>(0);
}

// ---- Reading: each returns false and names the field when the value breaks a load rule. ----------------------

std::vector<Level> ReadLevels(const Vector<int32_t>* stored, size_t padTo) {
  // With padTo 3, a stored {4} becomes {4, 1, 1}, an empty list becomes {1, 1, 1}, and {4, 2, 3,
  // 6} stays as it is. The larger of the two sizes is reserved so that neither loop has to grow
  // the vector.
  std::vector<Level> levels;
  levels.reserve(std::max<size_t>(Data::Elements(stored).size(), padTo));
  for (int32_t value : Data::Elements(stored))
    levels.push_back(engine::MakePooledShared<engine::ObservableValue<int>>(value));
  while (levels.size() < padTo) levels.push_back(engine::MakePooledShared<engine::ObservableValue<int>>(1));
  return levels;
}

// `out` is the new stage's own holder, which nobody holds or listens to yet: the slots it was made with take the
// stored levels in place, and only the difference in count is made or dropped.
bool ReadFacility(const auto* record, const char* field, FacilityData& out, std::string& error) {
  // A missing room record fails the load, unlike the marketing, feedback, event and pass records,
  // which may be absent. Write always produces both facility records, even when the stage has no
  // holder for them.
  if (!record) return Fail(error, std::string(field) + ": absent");
  const auto stored = Data::Elements(record->slotlevel());
  auto& slots = out.slotLevelProp;
  while (slots.Count() > static_cast<int>(stored.size())) slots.RemoveAt(slots.Count() - 1);
  // For a holder with one slot and stored levels {3, 2}, slot 0 is set to 3 and a second slot is
  // added with 2. With an empty stored list the loop above has already dropped the slot and
  // nothing is done here.
  for (uint32_t i = 0; i < stored.size(); ++i) {
    if (i < static_cast<uint32_t>(slots.Count())) slots[static_cast<int>(i)]->SetValue(stored[i]);
    else slots.Add(engine::MakePooledShared<engine::ObservableValue<int>>(stored[i]));
  }
  return true;
}

// Serves the furniture of houses, cafeterias, libraries and stores. Their stored tables are
// different types, so the parameter is left open; it only needs entries with idx() and level().
// The stored order is kept.
template <class Object>
std::vector<std::shared_ptr<Object>> ReadObjects(const auto* stored) {
  std::vector<std::shared_ptr<Object>> objects;
  objects.reserve(Data::Elements(stored).size());
  for (const auto* entry : Data::Elements(stored))
    objects.push_back(engine::MakePooledShared<Object>(entry->idx(), entry->level()));
  return objects;
}

// Parses the amount and the time into locals before it touches the mission, so a failed read
// leaves `out` as it was. The amount is checked first, and when it fails the time is not looked
// at, so the error tells of the first problem. Both report under the same field name.
bool ReadMission(const Data::MissionData& record, const char* field, MissionData& out, std::string& error) {
  engine::BigInteger value;
  engine::DateTime start;
  if (!ReadRequiredAmount(record.value(), field, value, error) || !ReadTime(record.starttime(), field, start, error))
    return false;
  out.activeOrder.SetValue(record.order());
  out.activeType.SetValue(record.type());
  out.activeValue.SetValue(std::move(value));
  out.activeStartTime = start;
  return true;
}

// A float from the file that the world turns into grid cells and timers; such a value must be finite.
bool Finite(float value) { return std::isfinite(value); }

// Never fails: a bad entry costs that one student and not the whole stage. The caller's list is
// emptied first, so what it held before does not mix with the stored students.
void ReadStudents(const Vector<Offset<Data::StudentData>>* stored, std::vector<SaveStudentData>& out) {
  out.clear();
  const auto students = Data::Elements(stored);
  // The limit applies to stored entries, before the unusable ones are dropped. If two entries
  // within the limit are skipped, the result is two students short and later entries do not move
  // up to replace them.
  const uint32_t count = std::min<uint32_t>(students.size(), StageRecord::kMaxLoadedStudents);
  out.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const Data::StudentData* s = students[i];
    // Placing a student at a position that is not a number would ask the grid for an undefined cell.
    if (!Finite(s->positionx()) || !Finite(s->positiony())) continue;
    SaveStudentData d;
    d.grade = s->grade();
    d.position = engine::Vector2(s->positionx(), s->positiony());
    d.targetIndex = s->targetidx();
    d.targetOrder = s->targetorder();
    d.posIdx = s->posidx();
    d.saveState = static_cast<InGameStudent::SaveState>(s->savestate());
    d.waitNum = s->waitnum();
    d.logicTdIdx = s->logictdidx();
    d.logicOrderIdx = s->logicidx();
    d.colorIdx = s->coloridx();
    d.houseIdx = s->houseidx();
    d.houseBedIdx = s->housebedidx();
    // A student with a bad progress is still usable, so only the timer starts again from 0; a bad
    // position, by contrast, leaves nowhere to put the student and drops the entry.
    d.progress = Finite(s->progress()) ? s->progress() : 0.0f;
    d.movePointIdx = s->movepointidx();
    d.enterHouse = s->enterhouse();
    out.push_back(d);
  }
}

}  // namespace

// ---- Source of the students -----------------------------------------------------------------------------------

std::optional<std::vector<InGameStudent*>> StageRecord::LiveStudents(const StageData& stage, int curStageIdx) {
  // The academy may be absent at each step, for example when another game mode is running, so
  // every pointer is tested before the next one is asked for. Any gap ends in "no answer", which
  // sends the caller to the saved list.
  const InGameSystem* inGame = GameSystems::Current().InGameSystem;
  const InGameAcademy* academy = inGame ? inGame->GetInGame<InGameAcademy>() : nullptr;
  InGameAcademyStage* world = academy ? academy->stage.Get() : nullptr;
  // Until the saved students have been restored, the pool does not yet stand for the stage, and
  // writing it would replace good saved students with a partial or empty list. The index check
  // does the same for other stages: the academy's students belong to the current stage, and must
  // not be written into the record of another one.
  if (!world || !world->isStudentLoadDone || stage.StageIdx != curStageIdx) return std::nullopt;
  // The result holds plain pointers to students that the pool keeps. It is meant to be used at
  // once, as WriteStudents does, and not stored across frames.
  std::vector<InGameStudent*> live;
  // Pool entries that the engine has already destroyed are left out, because Snapshot reads the
  // transform and would touch a dead object.
  for (InGameStudent* student : world->studentPool.GetActiveList())
    if (engine::IsAlive(student)) live.push_back(student);
  return live;
}

// Copies a student's state into the form that is saved. A new saved field has to be added in four
// places that agree with each other: here, in RowOf, in WriteStudent and in ReadStudents. Missing
// one of them loses the value without any error.
SaveStudentData StageRecord::Snapshot(const InGameStudent& s) {
  SaveStudentData d;
  d.grade = s.Grade;
  const engine::Vector3 at = s.transform()->position();
  // Only x and y are kept, as the record has no depth; whoever restores the student has to supply
  // z.
  d.position = engine::Vector2(at.x, at.y);
  d.targetIndex = s.CurTargetIndex;
  d.targetOrder = s.CurTargetOrder;
  d.posIdx = s.PositionIndex;
  d.saveState = s.saveState;
  d.waitNum = s.waitNum;
  d.logicTdIdx = s.GetLogicTdIdx();
  d.logicOrderIdx = s.logicIdx;
  d.colorIdx = s.colorIdx;
  d.houseIdx = s.houseIdx;
  d.houseBedIdx = s.houseBedIdx;
  d.progress = s.progressTime;
  d.movePointIdx = s.movePointIdx;
  d.enterHouse = s.EnterHouse;
  return d;
}

// Gives the number of feedback entries that are saved and loaded. The value held by FeedbackSystem
// wins when it is above 0; otherwise the design table is asked, so the limit can be had before
// that system has set its own. The result is never negative, and 0 means that no entries are kept.
int StageRecord::FeedbackLimit() {
  if (FeedbackSystem::student_efficiency_apply_count > 0) return FeedbackSystem::student_efficiency_apply_count;
  const Tables* tables = Tables::Instance();
  const float value =
      DefineExtension::FValue(tables ? tables->GetTable<Define>() : nullptr, "student_efficiency_apply_count");
  // Written as a negated comparison so that NaN ends here too: every comparison with NaN is false,
  // while `value <= 0` would let it pass on to the cast.
  if (!(value > 0)) return 0;
  // As a float, INT_MAX rounds up to 2147483648, which no longer fits an int, and casting it would
  // be undefined. The test therefore includes equality; the next smaller float, 2147483520, does
  // fit and is cast normally.
  if (value >= static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int>(value);
}

// ---- Writing ----------------------------------------------------------------------------------------------

Offset<Data::StageData> StageRecord::Write(FlatBufferBuilder& fbb, const StageData& stage, int curStageIdx) {
  // One part per section, so a change in one room type does not force the others to be built
  // again. They are separate variables because each holds its own last values; sharing one between
  // two sections would make them overwrite each other.
  thread_local KeptPart classPart, promotePart, supervisorPart, housePart, cafeteriaPart, libraryPart, feedbackPart,
      levelPart;
  // These sections contain big amounts, which go in through PutAmount and come out as text. The
  // plain values of the same section go through the inner `part`, so both kinds lie in one
  // sequence.
  thread_local AmountPart singlePart, missionPart, storePart;

  // The pattern of the sections that follow: start the part, put the values, and if it cannot be
  // reused, build from the values and keep the result; Root then gives the offset either way. One
  // open class with idx 2, symbol level 1 and levels {4, 1, 1} puts 1, then 2, 1, 1, then 3, then
  // 4, 1, 1.
  classPart.Start(fbb);
  {
    KeptPart& part = classPart;
    PutPresentCount(part, stage.ClassDataList);
    for (const auto& room : stage.ClassDataList) {
      if (!room) continue;
      part.Put(std::array<int32_t, 3>{room->idx, room->isOpen.Value() ? 1 : 0, room->symbolLevel.Value()});
      PutLevels(part, room->levelProp);
    }
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      Reused<Offset<Data::RoomClassData>> classes;
      const auto n = part.Get<uint32_t>();
      for (uint32_t i = 0; i < n; ++i) {
        const auto [idx, open, symbol] = part.Get<std::array<int32_t, 3>>();
        // The level vector must be finished before the class table is begun, because FlatBuffers
        // cannot write a vector inside an open table. It also has to be taken here to stay in step
        // with the put order.
        const auto levels = part.MakeList<int32_t>(fbb);
        classes.push_back(Data::NewestFirst(fbb, Data::CreateRoomClassData(fbb, idx, levels, open != 0, symbol)));
      }
      part.Keep(fbb, {VectorOrNone(fbb, classes).o});
    }
  }
  const auto classList = classPart.Root<Vector<Offset<Data::RoomClassData>>>(0);

  promotePart.Start(fbb);
  {
    KeptPart& part = promotePart;
    PutPresentCount(part, stage.PromoteDataList);
    for (const auto& room : stage.PromoteDataList) {
      if (!room) continue;
      // The cast pins the width to the int32_t that is taken back below; values are read by type
      // and position alone, so a different width would shift everything after it.
      part.Put(static_cast<int32_t>(room->idx));
      PutLevels(part, room->levelProp);
    }
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      Reused<Offset<Data::RoomPromoteData>> promotes;
      const auto n = part.Get<uint32_t>();
      for (uint32_t i = 0; i < n; ++i) {
        const auto idx = part.Get<int32_t>();
        const auto levels = part.MakeList<int32_t>(fbb);
        promotes.push_back(Data::NewestFirst(fbb, Data::CreateRoomPromoteData(fbb, idx, levels)));
      }
      part.Keep(fbb, {VectorOrNone(fbb, promotes).o});
    }
  }
  const auto promoteList = promotePart.Root<Vector<Offset<Data::RoomPromoteData>>>(0);

  const auto students = WriteStudents(fbb, stage, curStageIdx);

  supervisorPart.Start(fbb);
  {
    KeptPart& part = supervisorPart;
    PutPresentCount(part, stage.SupervisorDataList);
    // The null test must match what PutPresentCount left out, or the building loop would take more
    // or fewer pairs than were put.
    for (const auto& supervisor : stage.SupervisorDataList)
      if (supervisor) part.Put(std::array<int32_t, 2>{supervisor->idx, supervisor->level.Value()});
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      Reused<Offset<Data::SupervisorData>> supervisors;
      const auto n = part.Get<uint32_t>();
      for (uint32_t i = 0; i < n; ++i) {
        const auto [idx, level] = part.Get<std::array<int32_t, 2>>();
        supervisors.push_back(Data::NewestFirst(fbb, Data::CreateSupervisorData(fbb, idx, level)));
      }
      part.Keep(fbb, {VectorOrNone(fbb, supervisors).o});
    }
  }
  const auto supervisorList = supervisorPart.Root<Vector<Offset<Data::SupervisorData>>>(0);

  housePart.Start(fbb);
  {
    KeptPart& part = housePart;
    PutPresentCount(part, stage.HouseDataList);
    for (const auto& house : stage.HouseDataList) {
      if (!house) continue;
      // A house has three runs of values: the four numbers, the furniture pairs and the beds. The
      // building loop takes the furniture before the beds for that reason, although the bed flags
      // are a later argument of the same table.
      part.Put(std::array<int32_t, 4>{house->idx, house->bed.Value(), house->timeLevel.Value(),
                                      house->isOpen.Value() ? 1 : 0});
      PutObjects(part, house->objDatas);
      const auto& beds = house->vacancy;
      part.Put(static_cast<uint32_t>(beds.Count()));
      // One byte per bed, matching MakeList<uint8_t> below. A null bed is put as 0, so it loads as
      // not vacant, and the beds after it keep their positions.
      for (const auto& bed : beds) part.Put(static_cast<uint8_t>(bed && bed->Value() ? 1 : 0));
    }
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      Reused<Offset<Data::HouseData>> houses;
      const auto n = part.Get<uint32_t>();
      for (uint32_t i = 0; i < n; ++i) {
        const auto [idx, bed, timeLevel, open] = part.Get<std::array<int32_t, 4>>();
        const auto objects = MakeObjects(fbb, part, [](FlatBufferBuilder& b, int object, int level) {
          return Data::CreateHouseObjectData(b, object, level);
        });
        const auto vacancy = part.MakeList<uint8_t>(fbb);
        houses.push_back(
            Data::NewestFirst(fbb, Data::CreateHouseData(fbb, idx, objects, bed, timeLevel, open != 0, vacancy)));
      }
      part.Keep(fbb, {VectorOrNone(fbb, houses).o});
    }
  }
  const auto houseList = housePart.Root<Vector<Offset<Data::HouseData>>>(0);

  feedbackPart.Start(fbb);
  {
    KeptPart& part = feedbackPart;
    uint32_t count = 0;
    if (stage.FeedBackData) {
      const auto limit = static_cast<size_t>(std::max(0, FeedbackLimit()));
      // Only the first entries up to the limit are saved: with a limit of 20 and 35 entries,
      // entries 0 to 19 go in. The list in memory is not shortened. Without a feedback holder the
      // count stays 0.
      count = static_cast<uint32_t>(std::min(limit, static_cast<size_t>(stage.FeedBackData->saveFeedList.Count())));
    }
    part.Put(count);
    for (uint32_t i = 0; i < count; ++i) {
      const SaveFeedBackData& e = stage.FeedBackData->saveFeedList[static_cast<int>(i)];
      part.Put(std::array<int32_t, 5>{e.type, e.mentIdx, e.targetIdx, e.grade, e.colorIdx});
    }
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      Reused<Offset<Data::SaveFeedBackData>> feedback;
      const auto n = part.Get<uint32_t>();
      for (uint32_t i = 0; i < n; ++i) {
        const auto e = part.Get<std::array<int32_t, 5>>();
        feedback.push_back(
            Data::NewestFirst(fbb, Data::CreateSaveFeedBackData(fbb, e[0], e[1], e[2], e[3], e[4])));
      }
      // The table around the entries is made even when there are none, so a written stage has a
      // feedback record and a load takes the branch that sets the list.
      const auto entries = VectorOrNone(fbb, feedback);
      part.Keep(fbb, {Data::CreateFeedBackData(fbb, entries).o});
    }
  }
  const auto feedbackRecord = feedbackPart.Root<Data::FeedBackData>(0);

  cafeteriaPart.Start(fbb);
  {
    KeptPart& part = cafeteriaPart;
    PutPresentCount(part, stage.CafeteriaDataList);
    for (const auto& room : stage.CafeteriaDataList) {
      if (!room) continue;
      part.Put(std::array<int32_t, 4>{room->idx, room->tablelevel.Value(), room->timeLevel.Value(),
                                      room->isOpen.Value() ? 1 : 0});
      PutObjects(part, room->objDatas);
    }
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      Reused<Offset<Data::RoomCafeteriaData>> cafeterias;
      const auto n = part.Get<uint32_t>();
      for (uint32_t i = 0; i < n; ++i) {
        const auto [idx, table, timeLevel, open] = part.Get<std::array<int32_t, 4>>();
        const auto objects = MakeObjects(fbb, part, [](FlatBufferBuilder& b, int object, int level) {
          return Data::CreateCafeteriaObjectData(b, object, level);
        });
        cafeterias.push_back(Data::NewestFirst(
            fbb, Data::CreateRoomCafeteriaData(fbb, idx, objects, table, timeLevel, open != 0)));
      }
      part.Keep(fbb, {VectorOrNone(fbb, cafeterias).o});
    }
  }
  const auto cafeteriaList = cafeteriaPart.Root<Vector<Offset<Data::RoomCafeteriaData>>>(0);

  missionPart.Start(fbb);
  {
    // The alias refers to the part inside missionPart, so what PutMission adds through missionPart
    // and what is counted here end up in the same sequence.
    KeptPart& part = missionPart.part;
    PutPresentCount(part, stage.MissionDataList);
    for (const auto& mission : stage.MissionDataList)
      if (mission) PutMission(missionPart, *mission);
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      Reused<Offset<Data::MissionData>> missions;
      const auto n = part.Get<uint32_t>();
      for (uint32_t i = 0; i < n; ++i) missions.push_back(Data::NewestFirst(fbb, MakeMission(fbb, part)));
      part.Keep(fbb, {VectorOrNone(fbb, missions).o});
    }
  }
  const auto missionList = missionPart.part.Root<Vector<Offset<Data::MissionData>>>(0);

  libraryPart.Start(fbb);
  {
    KeptPart& part = libraryPart;
    PutPresentCount(part, stage.LibraryDataList);
    for (const auto& room : stage.LibraryDataList) {
      if (!room) continue;
      part.Put(std::array<int32_t, 4>{room->idx, room->seatlevel.Value(), room->timeLevel.Value(),
                                      room->isOpen.Value() ? 1 : 0});
      PutObjects(part, room->objDatas);
    }
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      Reused<Offset<Data::RoomLibraryData>> libraries;
      const auto n = part.Get<uint32_t>();
      for (uint32_t i = 0; i < n; ++i) {
        const auto [idx, seat, timeLevel, open] = part.Get<std::array<int32_t, 4>>();
        const auto objects = MakeObjects(fbb, part, [](FlatBufferBuilder& b, int object, int level) {
          return Data::CreateLibraryObjectData(b, object, level);
        });
        libraries.push_back(
            Data::NewestFirst(fbb, Data::CreateRoomLibraryData(fbb, idx, objects, seat, timeLevel, open != 0)));
      }
      part.Keep(fbb, {VectorOrNone(fbb, libraries).o});
    }
  }
  const auto libraryList = libraryPart.Root<Vector<Offset<Data::RoomLibraryData>>>(0);

  storePart.Start(fbb);
  {
    KeptPart& part = storePart.part;
    PutPresentCount(part, stage.StoreDataList);
    for (const auto& room : stage.StoreDataList) {
      if (!room) continue;
      part.Put(std::array<int32_t, 4>{room->idx, room->payLevel.Value(), room->viewLevel.Value(),
                                      room->isOpen.Value() ? 1 : 0});
      PutObjects(part, room->objDatas);
      // The takings are put last for each store, after its furniture, and so the text is taken
      // only after MakeObjects has consumed the pairs. Swapping the two on one side only would
      // read an amount as furniture.
      storePart.PutAmount(room->money.Value());
    }
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      Reused<Offset<Data::RoomStoreData>> stores;
      const auto n = part.Get<uint32_t>();
      for (uint32_t i = 0; i < n; ++i) {
        const auto [idx, pay, view, open] = part.Get<std::array<int32_t, 4>>();
        const auto objects = MakeObjects(fbb, part, [](FlatBufferBuilder& b, int object, int level) {
          return Data::CreateStoreObjectData(b, object, level);
        });
        // The view refers to text held elsewhere, so it is copied into the buffer straight away,
        // before another value is taken.
        const std::string_view takings = part.GetText();
        const auto takingsOffset = fbb.CreateString(takings.data(), takings.size());
        stores.push_back(Data::NewestFirst(
            fbb, Data::CreateRoomStoreData(fbb, idx, objects, pay, view, open != 0, takingsOffset)));
      }
      part.Keep(fbb, {VectorOrNone(fbb, stores).o});
    }
  }
  const auto storeList = storePart.part.Root<Vector<Offset<Data::RoomStoreData>>>(0);

  levelPart.Start(fbb);
  {
    KeptPart& part = levelPart;
    PutPresentCount(part, stage.StudentDataDict);
    for (const auto& [idx, level] : stage.StudentDataDict) {
      if (!level) continue;
      // The dictionary key is written as the index, not the idx inside the level record. Keys are
      // unique, so a list written here does not trip the duplicate check in Read.
      part.Put(std::array<int32_t, 2>{idx, level->exp.Value()});
      part.PutList(level->rewardList.Items());
    }
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      Reused<Offset<Data::StudentLevelData>> levels;
      const auto n = part.Get<uint32_t>();
      for (uint32_t i = 0; i < n; ++i) {
        const auto [idx, exp] = part.Get<std::array<int32_t, 2>>();
        const auto rewardLevels = part.MakeList<int32_t>(fbb, /*orNone=*/true);
        levels.push_back(Data::NewestFirst(fbb, Data::CreateStudentLevelData(fbb, idx, exp, rewardLevels)));
      }
      part.Keep(fbb, {VectorOrNone(fbb, levels).o});
    }
  }
  const auto levelList = levelPart.Root<Vector<Offset<Data::StudentLevelData>>>(0);

  // The stage's single records, one part: they change seldom, and each alone would cost a part.
  singlePart.Start(fbb);
  {
    // The order in this part is admission slots, sorting hat slots, marketing, event rewards,
    // event numbers, pass, content mission, money. The building block below follows it step by
    // step, so a record added here needs its counterpart at the same place there.
    KeptPart& part = singlePart.part;
    PutSlots(part, stage.AdmissionData.get());
    PutSlots(part, stage.SortingHatData.get());
    // A missing holder is written as a fresh one: made once, not again at every save.
    static const Kestrune::MarketingData freshMarketing;
    const Kestrune::MarketingData& marketing = stage.MarketingData ? *stage.MarketingData : freshMarketing;
    PutLevels(part, marketing.countList);
    // Ticks need 64 bits. The apply index is widened to ride in the same array and is cast back to
    // 32 bits when the marketing table is made.
    part.Put(std::array<int64_t, 3>{marketing.endTime.Ticks(), marketing.applyIndex, marketing.nextResetTime.Ticks()});
    static const Kestrune::SuddenEventData freshEvent;
    const Kestrune::SuddenEventData& event = stage.SuddenEventData ? *stage.SuddenEventData : freshEvent;
    // The rewards go before the event's own numbers, since the reward vector has to exist before
    // the event table can be begun.
    part.Put(static_cast<uint32_t>(event.rewardList.size()));
    for (const Config::RewardInfo& reward : event.rewardList) {
      part.Put(std::array<int32_t, 2>{reward.type, reward.idx});
      singlePart.PutAmount(reward.value);
    }
    part.Put(std::array<int32_t, 10>{event.isActive ? 1 : 0, event.lastIndex, event.isAccept ? 1 : 0, event.remainTime,
                                     event.index, event.getRewardTime ? 1 : 0, event.targetFameMin,
                                     event.targetFameMax, event.rank, 0});
    static const Kestrune::PassData freshPass;
    const Kestrune::PassData& pass = stage.PassData ? *stage.PassData : freshPass;
    part.PutList(pass.adsViewRankList);
    part.Put(std::array<int32_t, 4>{pass.stage, pass.isPremium ? 1 : 0, pass.normalRewardedRank,
                                    pass.premiumRewardedRank});
    static const MissionData freshMission;
    PutMission(singlePart, stage.contentMissionData ? *stage.contentMissionData : freshMission);
    singlePart.PutAmount(stage.Money.Value());
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      // The list is made while the argument is evaluated, which is before the table starts, so the
      // vector is not nested in it. The admission and sorting hat lists look alike in the part;
      // only this order tells them apart.
      const auto admission = Data::CreateRoomAdmissionData(fbb, part.MakeList<int32_t>(fbb));
      const auto sortingHat = Data::CreateRoomSortingHatData(fbb, part.MakeList<int32_t>(fbb));
      const auto counts = part.MakeList<int32_t>(fbb);
      const auto [endTime, applyIndex, nextReset] = part.Get<std::array<int64_t, 3>>();
      const auto marketingRecord =
          Data::CreateMarketingData(fbb, counts, endTime, static_cast<int32_t>(applyIndex), nextReset);
      Reused<Offset<Data::RewardData>> rewards;
      const auto rewardCount = part.Get<uint32_t>();
      for (uint32_t i = 0; i < rewardCount; ++i) {
        const auto [type, idx] = part.Get<std::array<int32_t, 2>>();
        const std::string_view value = part.GetText();
        const auto valueOffset = fbb.CreateString(value.data(), value.size());
        rewards.push_back(Data::NewestFirst(fbb, Data::CreateRewardData(fbb, type, idx, valueOffset)));
      }
      const auto rewardList = VectorOrNone(fbb, rewards);
      // The indexes follow the array put above: 0, 2 and 5 are flags, the others numbers. The
      // reward list stands between e[4] and e[5] in the call, because the table's fields are
      // ordered differently from the part.
      const auto e = part.Get<std::array<int32_t, 10>>();
      const auto eventRecord = Data::CreateSuddenEventData(fbb, e[0] != 0, e[1], e[2] != 0, e[3], e[4], rewardList,
                                                           e[5] != 0, e[6], e[7], e[8]);
      // Rank, point and the experience purchases are no longer kept in the pass record; -1 marks them so.
      const auto adsViewRanks = part.MakeList<int32_t>(fbb, /*orNone=*/true);
      const auto p = part.Get<std::array<int32_t, 4>>();
      const auto passRecord = Data::CreatePassData(fbb, p[0], -1, -1, p[1] != 0, p[2], p[3], 0, adsViewRanks, -1);
      const auto contentMission = MakeMission(fbb, part);
      const std::string_view money = part.GetText();
      const auto moneyOffset = fbb.CreateString(money.data(), money.size());
      // The position in this list is the number by which the Root calls below ask for the result:
      // 0 is the admission room and 6 is the money. A new record is best added at the end,
      // together with its own Root call.
      part.Keep(fbb, {admission.o, sortingHat.o, marketingRecord.o, eventRecord.o, passRecord.o, contentMission.o,
                      moneyOffset.o});
    }
  }
  const auto admission = singlePart.part.Root<Data::RoomAdmissionData>(0);
  const auto sortingHat = singlePart.part.Root<Data::RoomSortingHatData>(1);
  const auto marketingRecord = singlePart.part.Root<Data::MarketingData>(2);
  const auto eventRecord = singlePart.part.Root<Data::SuddenEventData>(3);
  const auto passRecord = singlePart.part.Root<Data::PassData>(4);
  const auto contentMission = singlePart.part.Root<Data::MissionData>(5);
  const auto money = singlePart.part.Root<flatbuffers::String>(6);

  // The stage's own table too: its scalars and where its records lie.
  thread_local KeptPart recordPart;
  // Built last because its values include the places of the other records, which are known only
  // once those are written or reused.
  KeptPart& part = recordPart;
  part.Start(fbb);
  part.Put(static_cast<int64_t>(stage.LastLoginTime.Ticks()));
  part.Put(std::array<int32_t, 5>{stage.StageIdx, stage.FamePoint.Value(), stage.RecruitLevel.Value(),
                                  stage.CreateFirstStudent ? 1 : 0, stage.contentMissionRewardStep.Value()});
  // FlatBuffers tables refer to their children by relative offsets, so a kept table is right only
  // while its children lie where they did. Putting the distances among the values makes a moved
  // child count as a change, even when the scalars are the same. The order must equal that of the
  // GetOffset calls below.
  part.Put(std::array<flatbuffers::uoffset_t, 18>{
      part.Distance(admission), part.Distance(classList), part.Distance(sortingHat), part.Distance(promoteList),
      part.Distance(students), part.Distance(money), part.Distance(supervisorList), part.Distance(houseList),
      part.Distance(marketingRecord), part.Distance(feedbackRecord), part.Distance(cafeteriaList),
      part.Distance(eventRecord), part.Distance(missionList), part.Distance(libraryList), part.Distance(passRecord),
      part.Distance(storeList), part.Distance(contentMission), part.Distance(levelList)});
  if (!part.Reuse(fbb)) {
    part.Build(fbb);
    const auto lastLogin = part.Get<int64_t>();
    const auto v = part.Get<std::array<int32_t, 5>>();
    // The builder opens the table, and until Finish no string, vector or other table may be
    // created. That is why the children were made beforehand and only their offsets are taken
    // here.
    Data::StageDataBuilder record(fbb);
    record.add_lastlogintime(lastLogin);
    record.add_stageidx(v[0]);
    // Each offset is taken in a statement of its own, which fixes the order. As arguments of a
    // single create call they could be evaluated in any order, and offsets would land in the wrong
    // fields.
    record.add_roomadmissiondata(part.GetOffset<Data::RoomAdmissionData>());
    record.add_roomclassdata(part.GetOffset<Vector<Offset<Data::RoomClassData>>>());
    record.add_roomsortinghatdata(part.GetOffset<Data::RoomSortingHatData>());
    record.add_roompromotedata(part.GetOffset<Vector<Offset<Data::RoomPromoteData>>>());
    record.add_savestudentdata(part.GetOffset<Vector<Offset<Data::StudentData>>>());
    record.add_money(part.GetOffset<flatbuffers::String>());
    record.add_fame(v[1]);
    record.add_supervisordata(part.GetOffset<Vector<Offset<Data::SupervisorData>>>());
    record.add_housedata(part.GetOffset<Vector<Offset<Data::HouseData>>>());
    record.add_recruitlevel(v[2]);
    record.add_marketingdata(part.GetOffset<Data::MarketingData>());
    record.add_feedbackdata(part.GetOffset<Data::FeedBackData>());
    record.add_roomcafeteriadata(part.GetOffset<Vector<Offset<Data::RoomCafeteriaData>>>());
    record.add_suddeneventdata(part.GetOffset<Data::SuddenEventData>());
    record.add_missiondata(part.GetOffset<Vector<Offset<Data::MissionData>>>());
    record.add_roomlibrarydata(part.GetOffset<Vector<Offset<Data::RoomLibraryData>>>());
    record.add_passdata(part.GetOffset<Data::PassData>());
    record.add_roomstoredata(part.GetOffset<Vector<Offset<Data::RoomStoreData>>>());
    record.add_createfirststudent(v[3] != 0);
    record.add_contentmissiondata(part.GetOffset<Data::MissionData>());
    record.add_contentmissionrewardstep(v[4]);
    record.add_studentleveldata(part.GetOffset<Vector<Offset<Data::StudentLevelData>>>());
    part.Keep(fbb, {record.Finish().o});
  }
  return part.Root<Data::StageData>(0);
}

// ---- Reading ----------------------------------------------------------------------------------------------

std::shared_ptr<StageData> StageRecord::Read(const Data::StageData* record, std::string& error) {
  // Wider than a core block: from the wide blocks, as a load makes one and drops the last load's.
  auto stage = engine::MakeWidePooledShared<StageData>();
  // No record is not an error: the caller gets a fresh stage. Null is returned only along with a
  // failure, so the two cases can be told apart.
  if (!record) return stage;

  // Sets the field directly and not through StampLastLoginTime, as this restores a stored time and
  // does not mark a new moment. On failure the half-filled stage is simply released; nobody else
  // holds it yet.
  if (!ReadTime(record->lastlogintime(), "stagedatalist.lastlogintime", stage->LastLoginTime, error)) return nullptr;
  stage->StageIdx = record->stageidx();
  engine::BigInteger money;
  // The amount is read into a local first and moved into the observable afterwards, so the stage's
  // money is set only from a value that passed the check.
  if (!ReadRequiredAmount(record->money(), "stagedatalist.money", money, error)) return nullptr;
  stage->Money.SetValue(std::move(money));
  stage->FamePoint.SetValue(record->fame());
  stage->CreateFirstStudent = record->createfirststudent();

  stage->ClassDataList.reserve(Data::Elements(record->roomclassdata()).size());
  for (const Data::RoomClassData* entry : Data::Elements(record->roomclassdata())) {
    auto room = engine::MakePooledShared<ClassData>();
    room->idx = entry->idx();
    room->levelProp = ReadLevels(entry->level(), kClassLevels);
    room->isOpen.SetValue(entry->isopen());
    room->symbolLevel.SetValue(entry->symbol());
    stage->ClassDataList.push_back(std::move(room));
  }

  // Fills the holders the new stage already has. They are dereferenced without a test here and in
  // the sections below, so the StageData constructor must go on making them.
  if (!ReadFacility(record->roomadmissiondata(), "stagedatalist.roomadmissiondata", *stage->AdmissionData, error) ||
      !ReadFacility(record->roomsortinghatdata(), "stagedatalist.roomsortinghatdata", *stage->SortingHatData, error))
    return nullptr;

  stage->PromoteDataList.reserve(Data::Elements(record->roompromotedata()).size());
  for (const Data::RoomPromoteData* entry : Data::Elements(record->roompromotedata())) {
    auto room = engine::MakePooledShared<PromoteData>();
    room->idx = entry->idx();
    room->levelProp = ReadLevels(entry->level(), kPromoteLevels);
    stage->PromoteDataList.push_back(std::move(room));
  }

  // Cannot fail the load, so there is nothing to check; the list may simply come out shorter than
  // the stored one.
  ReadStudents(record->savestudentdata(), stage->SaveStudentList);

  stage->SupervisorDataList.reserve(Data::Elements(record->supervisordata()).size());
  for (const Data::SupervisorData* entry : Data::Elements(record->supervisordata())) {
    auto supervisor = engine::MakePooledShared<SupervisorData>();
    supervisor->idx = entry->idx();
    supervisor->level.SetValue(entry->level());
    stage->SupervisorDataList.push_back(std::move(supervisor));
  }

  stage->HouseDataList.reserve(Data::Elements(record->housedata()).size());
  for (const Data::HouseData* entry : Data::Elements(record->housedata())) {
    auto house = engine::MakePooledShared<HouseData>();
    house->idx = entry->idx();
    house->objDatas = ReadObjects<HouseObjectData>(entry->objectdatas());
    house->bed.SetValue(entry->bed());
    house->timeLevel.SetValue(entry->timelevel());
    house->isOpen.SetValue(entry->isopen());
    // A new holder has no listener yet: its lists are filled whole rather than told element by element.
    const auto beds = Data::Elements(entry->vacancy());
    std::vector<std::shared_ptr<engine::ObservableValue<bool>>> vacancy;
    vacancy.reserve(beds.size());
    // Only 0 means taken; any other stored byte counts as free.
    for (uint8_t free : beds) vacancy.push_back(engine::MakePooledShared<engine::ObservableValue<bool>>(free != 0));
    house->vacancy = engine::ObservableList<std::shared_ptr<engine::ObservableValue<bool>>>(std::move(vacancy));
    stage->HouseDataList.push_back(std::move(house));
  }

  // A stored level of 0 or less is ignored and the stage keeps its starting level of 1; a stored 3
  // is taken as 3.
  if (record->recruitlevel() > 0) stage->RecruitLevel.SetValue(record->recruitlevel());

  if (const Data::MarketingData* entry = record->marketingdata()) {
    // The new stage's own holder, as above: its counts take the stored ones in place.
    Kestrune::MarketingData& marketing = *stage->MarketingData;
    const auto counts = Data::Elements(entry->countlist());
    // Stored {5} gives two counts, {5, 0}; stored {5, 2, 7} keeps all three. The holder's own list
    // is cut or extended to this length.
    const size_t want = std::max<size_t>(counts.size(), kMarketingCounts);
    auto& list = marketing.countList;
    if (list.size() > want) list.resize(want);
    list.reserve(want);
    for (size_t i = 0; i < want; ++i) {
      const int count = i < counts.size() ? counts[static_cast<uint32_t>(i)] : 0;
      // An existing count object is set, a null one is replaced and a missing one is appended.
      // Index i is never beyond the end of the list by more than one place, since each pass leaves
      // the list at least i + 1 long.
      if (i < list.size() && list[i]) list[i]->SetValue(count);
      else if (i < list.size()) list[i] = engine::MakePooledShared<engine::ObservableValue<int>>(count);
      else list.push_back(engine::MakePooledShared<engine::ObservableValue<int>>(count));
    }
    marketing.applyIndex = entry->applyidx();
    if (!ReadTime(entry->endtime(), "stagedatalist.marketingdata.endtime", marketing.endTime, error) ||
        !ReadTime(entry->resettime(), "stagedatalist.marketingdata.resettime", marketing.nextResetTime, error))
      return nullptr;
  }

  if (const Data::FeedBackData* entry = record->feedbackdata()) {
    // The counts stay unset and are counted from the entries on first use.
    const auto saved = Data::Elements(entry->savedata());
    // The same limit as on writing, applied again because it may have become smaller since the
    // save: 20 stored entries under a limit of 15 load as the first 15. The cast is fine because
    // FeedbackLimit does not return a negative number.
    const uint32_t take = std::min<uint32_t>(saved.size(), static_cast<uint32_t>(FeedbackLimit()));
    std::vector<SaveFeedBackData> feed;
    feed.reserve(take);
    for (uint32_t i = 0; i < take; ++i) {
      const Data::SaveFeedBackData* f = saved[i];
      feed.push_back(SaveFeedBackData{f->type(), f->mentidx(), f->targetidx(), f->grade(), f->coloridx()});
    }
    stage->FeedBackData->saveFeedList = engine::ObservableList<SaveFeedBackData>(std::move(feed));
  }

  stage->CafeteriaDataList.reserve(Data::Elements(record->roomcafeteriadata()).size());
  for (const Data::RoomCafeteriaData* entry : Data::Elements(record->roomcafeteriadata())) {
    auto room = engine::MakePooledShared<CafeteriaData>();
    room->idx = entry->idx();
    room->objDatas = ReadObjects<CaferetiaObjectData>(entry->objectdatas());
    room->tablelevel.SetValue(entry->tablelevel());
    room->timeLevel.SetValue(entry->timelevel());
    room->isOpen.SetValue(entry->isopen());
    stage->CafeteriaDataList.push_back(std::move(room));
  }

  if (const Data::SuddenEventData* entry = record->suddeneventdata()) {
    Kestrune::SuddenEventData& event = *stage->SuddenEventData;
    event.isActive = entry->isactive();
    event.lastIndex = entry->lastindex();
    event.isAccept = entry->isaccept();
    event.remainTime = entry->remaintime();
    event.index = entry->index();
    event.rewardList.reserve(Data::Elements(entry->rewardlist()).size());
    for (const Data::RewardData* reward : Data::Elements(entry->rewardlist())) {
      engine::BigInteger value;
      // One unreadable reward amount rejects the whole stage, instead of loading the event with a
      // reward missing.
      if (!ReadRequiredAmount(reward->value(), "stagedatalist.suddeneventdata.rewardlist", value, error))
        return nullptr;
      event.rewardList.emplace_back(reward->type(), reward->idx(), std::move(value));
    }
    event.getRewardTime = entry->getrewardtime();
    event.targetFameMin = entry->targetfamemin();
    event.targetFameMax = entry->targetfamemax();
    event.rank = entry->rank();
  }

  stage->MissionDataList.reserve(Data::Elements(record->missiondata()).size());
  for (const Data::MissionData* entry : Data::Elements(record->missiondata())) {
    auto mission = engine::MakePooledShared<MissionData>();
    if (!ReadMission(*entry, "stagedatalist.missiondata", *mission, error)) return nullptr;
    stage->MissionDataList.push_back(std::move(mission));
  }

  // Without a stored content mission the new stage keeps the one it was made with. The reward step
  // after it is read in both cases.
  if (const Data::MissionData* entry = record->contentmissiondata())
    if (!ReadMission(*entry, "stagedatalist.contentmissiondata", *stage->contentMissionData, error)) return nullptr;
  stage->contentMissionRewardStep.SetValue(record->contentmissionrewardstep());

  for (const Data::StudentLevelData* entry : Data::Elements(record->studentleveldata())) {
    auto level = engine::MakePooledShared<StudentLevelData>();
    level->idx = entry->idx();
    level->exp.SetValue(entry->exp());
    level->rewardList = engine::ObservableList<int>(Data::ReadList(entry->rewardlist()));
    // The index is copied out before the call, because `level` is moved within the same argument
    // list and the order in which arguments are evaluated is not fixed; reading level->idx there
    // could meet an emptied pointer.
    const int idx = level->idx;
    // Two records with one index would leave it open which experience counts, so the load is
    // refused and neither is chosen.
    if (!stage->StudentDataDict.Add(idx, std::move(level))) {
      Fail(error, "stagedatalist.studentleveldata: duplicate idx");
      return nullptr;
    }
  }

  stage->LibraryDataList.reserve(Data::Elements(record->roomlibrarydata()).size());
  for (const Data::RoomLibraryData* entry : Data::Elements(record->roomlibrarydata())) {
    auto room = engine::MakePooledShared<LibraryData>();
    room->idx = entry->idx();
    room->objDatas = ReadObjects<LibraryObjectData>(entry->objectdatas());
    room->seatlevel.SetValue(entry->seatlevel());
    room->timeLevel.SetValue(entry->timelevel());
    room->isOpen.SetValue(entry->isopen());
    stage->LibraryDataList.push_back(std::move(room));
  }

  if (const Data::PassData* entry = record->passdata()) {
    // Rank, point, missions and the experience purchases are not read: the pass keeps those elsewhere.
    Kestrune::PassData& pass = *stage->PassData;
    pass.stage = entry->stage();
    pass.isPremium = entry->premium();
    pass.normalRewardedRank = entry->normalrewardrank();
    pass.premiumRewardedRank = entry->premiumrewardrank();
    pass.adsViewRankList = Data::ReadList(entry->adsviewranklist());
  }

  stage->StoreDataList.reserve(Data::Elements(record->roomstoredata()).size());
  for (const Data::RoomStoreData* entry : Data::Elements(record->roomstoredata())) {
    auto room = engine::MakePooledShared<StoreData>();
    room->idx = entry->idx();
    room->objDatas = ReadObjects<StoreObjectData>(entry->objectdatas());
    room->payLevel.SetValue(entry->paylevel());
    room->viewLevel.SetValue(entry->viewlevel());
    room->isOpen.SetValue(entry->isopen());
    engine::BigInteger takings;
    // The takings follow the same rule as the stage's money: an amount that cannot be read gives
    // up the whole load, and the store is added to the list only after it passed.
    if (!ReadRequiredAmount(entry->money(), "stagedatalist.roomstoredata.money", takings, error)) return nullptr;
    room->money.SetValue(std::move(takings));
    stage->StoreDataList.push_back(std::move(room));
  }

  return stage;
}

}  // namespace Kestrune
