#include "player/StageRecord.h"

#include <algorithm>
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
using SaveRecordRules::ReadTime;
using SaveRecordRules::Reused;
using SaveRecordRules::ScalarVector;
using SaveRecordRules::VectorOrNone;
using SaveRecordRules::WriteAmount;

// Rooms and screens index these lists by position, so a load pads a shorter stored list to this length.
constexpr size_t kClassLevels = 3;      // step, seat, time
constexpr size_t kPromoteLevels = 2;    // time, person
constexpr size_t kMarketingCounts = 2;  // one per marketing kind

// ---- Writing ----------------------------------------------------------------------------------------------

Offset<Vector<int32_t>> LevelValues(FlatBufferBuilder& fbb, const std::vector<Level>& levels) {
  return ScalarVector<int32_t>(fbb, levels.size(), [&levels](size_t i) { return levels[i] ? levels[i]->Value() : 0; });
}

Offset<Vector<int32_t>> SlotValues(FlatBufferBuilder& fbb, const FacilityData* facility) {
  if (!facility)
    return ScalarVector<int32_t>(fbb, 1, [](size_t) { return 1; });  // as a new record: one slot at level 1
  const auto& slots = facility->slotLevelProp;
  return ScalarVector<int32_t>(fbb, static_cast<size_t>(slots.Count()), [&slots](size_t i) {
    const FacilityData::SlotLevel& slot = slots[static_cast<int>(i)];
    return slot ? slot->Value() : 0;
  });
}

// A room's furniture: (row, level) per object, always written.
template <class Object, class Create>
auto ObjectVector(FlatBufferBuilder& fbb, const std::vector<std::shared_ptr<Object>>& objects, Create create) {
  Reused<decltype(create(fbb, 0, 0))> items;
  for (const auto& object : objects)
    if (object) items.push_back(Data::NewestFirst(fbb, create(fbb, object->Index, object->Level.Value())));
  return fbb.CreateVector(items.Items());
}

Offset<Data::MissionData> WriteMission(FlatBufferBuilder& fbb, const MissionData& mission) {
  const auto value = WriteAmount(fbb, mission.activeValue.Value());
  return Data::CreateMissionData(fbb, mission.activeOrder.Value(), mission.activeType.Value(), value,
                                 mission.activeStartTime.Ticks());
}

// Every field written, defaults too: a student leaving out whichever of its sixteen fields are 0 would make a
// layout of its own, each new one compared with every vtable before it, and kept at 36 bytes apiece. All alike,
// the students share one vtable that the builder finds at once; readers see the same values.
Offset<Data::StudentData> WriteStudent(FlatBufferBuilder& fbb, const SaveStudentData& s) {
  fbb.ForceDefaults(true);
  const auto student =
      Data::CreateStudentData(fbb, s.grade, s.position.x, s.position.y, s.targetIndex, s.targetOrder, s.posIdx,
                              static_cast<int32_t>(s.saveState), s.waitNum, s.logicTdIdx, s.logicOrderIdx, s.colorIdx,
                              s.houseIdx, s.houseBedIdx, s.progress, s.movePointIdx, s.enterHouse);
  fbb.ForceDefaults(false);
  return student;
}

Offset<Vector<Offset<Data::StudentData>>> WriteStudents(FlatBufferBuilder& fbb, const StageData& stage,
                                                        int curStageIdx) {
  Reused<Offset<Data::StudentData>> students;
  if (auto live = StageRecord::LiveStudents(stage, curStageIdx)) {
    for (const InGameStudent* student : *live)
      students.push_back(Data::NewestFirst(fbb, WriteStudent(fbb, StageRecord::Snapshot(*student))));
  } else {
    for (const SaveStudentData& saved : stage.SaveStudentList)
      students.push_back(Data::NewestFirst(fbb, WriteStudent(fbb, saved)));
  }
  return VectorOrNone(fbb, students);
}

// ---- Reading: each returns false and names the field when the value breaks a load rule. ----------------------

std::vector<Level> ReadLevels(const Vector<int32_t>* stored, size_t padTo) {
  std::vector<Level> levels;
  levels.reserve(std::max<size_t>(Data::Elements(stored).size(), padTo));
  for (int32_t value : Data::Elements(stored))
    levels.push_back(engine::MakePooledShared<engine::ObservableValue<int>>(value));
  while (levels.size() < padTo) levels.push_back(engine::MakePooledShared<engine::ObservableValue<int>>(1));
  return levels;
}

bool ReadFacility(const auto* record, const char* field, FacilityData& out, std::string& error) {
  if (!record) return Fail(error, std::string(field) + ": absent");
  out.slotLevelProp.Clear();
  for (int32_t level : Data::Elements(record->slotlevel()))
    out.slotLevelProp.Add(engine::MakePooledShared<engine::ObservableValue<int>>(level));
  return true;
}

template <class Object>
std::vector<std::shared_ptr<Object>> ReadObjects(const auto* stored) {
  std::vector<std::shared_ptr<Object>> objects;
  objects.reserve(Data::Elements(stored).size());
  for (const auto* entry : Data::Elements(stored))
    objects.push_back(engine::MakePooledShared<Object>(entry->idx(), entry->level()));
  return objects;
}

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

void ReadStudents(const Vector<Offset<Data::StudentData>>* stored, std::vector<SaveStudentData>& out) {
  out.clear();
  const auto students = Data::Elements(stored);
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
    d.progress = Finite(s->progress()) ? s->progress() : 0.0f;
    d.movePointIdx = s->movepointidx();
    d.enterHouse = s->enterhouse();
    out.push_back(d);
  }
}

}  // namespace

// ---- Source of the students -----------------------------------------------------------------------------------

std::optional<std::vector<InGameStudent*>> StageRecord::LiveStudents(const StageData& stage, int curStageIdx) {
  const InGameSystem* inGame = GameSystems::Current().InGameSystem;
  const InGameAcademy* academy = inGame ? inGame->GetInGame<InGameAcademy>() : nullptr;
  InGameAcademyStage* world = academy ? academy->stage.Get() : nullptr;
  if (!world || !world->isStudentLoadDone || stage.StageIdx != curStageIdx) return std::nullopt;
  std::vector<InGameStudent*> live;
  for (InGameStudent* student : world->studentPool.GetActiveList())
    if (engine::IsAlive(student)) live.push_back(student);
  return live;
}

SaveStudentData StageRecord::Snapshot(const InGameStudent& s) {
  SaveStudentData d;
  d.grade = s.Grade;
  const engine::Vector3 at = s.transform()->position();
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

int StageRecord::FeedbackLimit() {
  if (FeedbackSystem::student_efficiency_apply_count > 0) return FeedbackSystem::student_efficiency_apply_count;
  const Tables* tables = Tables::Instance();
  const float value =
      DefineExtension::FValue(tables ? tables->GetTable<Define>() : nullptr, "student_efficiency_apply_count");
  if (!(value > 0)) return 0;
  if (value >= static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int>(value);
}

// ---- Writing ----------------------------------------------------------------------------------------------

Offset<Data::StageData> StageRecord::Write(FlatBufferBuilder& fbb, const StageData& stage, int curStageIdx) {
  const auto admission = Data::CreateRoomAdmissionData(fbb, SlotValues(fbb, stage.AdmissionData.get()));

  Reused<Offset<Data::RoomClassData>> classes;
  for (const auto& room : stage.ClassDataList) {
    if (!room) continue;
    const auto levels = LevelValues(fbb, room->levelProp);
    classes.push_back(Data::NewestFirst(
        fbb, Data::CreateRoomClassData(fbb, room->idx, levels, room->isOpen.Value(), room->symbolLevel.Value())));
  }
  const auto classList = VectorOrNone(fbb, classes);

  const auto sortingHat = Data::CreateRoomSortingHatData(fbb, SlotValues(fbb, stage.SortingHatData.get()));

  Reused<Offset<Data::RoomPromoteData>> promotes;
  for (const auto& room : stage.PromoteDataList) {
    if (!room) continue;
    const auto levels = LevelValues(fbb, room->levelProp);
    promotes.push_back(Data::NewestFirst(fbb, Data::CreateRoomPromoteData(fbb, room->idx, levels)));
  }
  const auto promoteList = VectorOrNone(fbb, promotes);

  const auto students = WriteStudents(fbb, stage, curStageIdx);

  Reused<Offset<Data::SupervisorData>> supervisors;
  for (const auto& supervisor : stage.SupervisorDataList)
    if (supervisor)
      supervisors.push_back(
          Data::NewestFirst(fbb, Data::CreateSupervisorData(fbb, supervisor->idx, supervisor->level.Value())));
  const auto supervisorList = VectorOrNone(fbb, supervisors);

  Reused<Offset<Data::HouseData>> houses;
  for (const auto& house : stage.HouseDataList) {
    if (!house) continue;
    const auto objects = ObjectVector(fbb, house->objDatas, [](FlatBufferBuilder& b, int idx, int level) {
      return Data::CreateHouseObjectData(b, idx, level);
    });
    const auto& beds = house->vacancy;
    const auto vacancy = ScalarVector<uint8_t>(fbb, static_cast<size_t>(beds.Count()), [&beds](size_t i) {
      const auto& bed = beds[static_cast<int>(i)];
      return bed && bed->Value() ? 1 : 0;
    });
    houses.push_back(
        Data::NewestFirst(fbb, Data::CreateHouseData(fbb, house->idx, objects, house->bed.Value(),
                                                     house->timeLevel.Value(), house->isOpen.Value(), vacancy)));
  }
  const auto houseList = VectorOrNone(fbb, houses);

  // A missing holder is written as a fresh one: made once, not again at every save.
  static const Kestrune::MarketingData freshMarketing;
  const Kestrune::MarketingData& marketing = stage.MarketingData ? *stage.MarketingData : freshMarketing;
  const auto marketingRecord =
      Data::CreateMarketingData(fbb, LevelValues(fbb, marketing.countList), marketing.endTime.Ticks(),
                                marketing.applyIndex, marketing.nextResetTime.Ticks());

  Reused<Offset<Data::SaveFeedBackData>> feedback;
  if (stage.FeedBackData) {
    const int limit = FeedbackLimit();
    for (const SaveFeedBackData& entry : stage.FeedBackData->saveFeedList) {
      if (static_cast<int>(feedback.size()) >= limit) break;
      feedback.push_back(Data::NewestFirst(
          fbb,
          Data::CreateSaveFeedBackData(fbb, entry.type, entry.mentIdx, entry.targetIdx, entry.grade, entry.colorIdx)));
    }
  }
  const auto feedbackEntries = VectorOrNone(fbb, feedback);
  const auto feedbackRecord = Data::CreateFeedBackData(fbb, feedbackEntries);

  Reused<Offset<Data::RoomCafeteriaData>> cafeterias;
  for (const auto& room : stage.CafeteriaDataList) {
    if (!room) continue;
    const auto objects = ObjectVector(fbb, room->objDatas, [](FlatBufferBuilder& b, int idx, int level) {
      return Data::CreateCafeteriaObjectData(b, idx, level);
    });
    cafeterias.push_back(
        Data::NewestFirst(fbb, Data::CreateRoomCafeteriaData(fbb, room->idx, objects, room->tablelevel.Value(),
                                                             room->timeLevel.Value(), room->isOpen.Value())));
  }
  const auto cafeteriaList = VectorOrNone(fbb, cafeterias);

  static const Kestrune::SuddenEventData freshEvent;
  const Kestrune::SuddenEventData& event = stage.SuddenEventData ? *stage.SuddenEventData : freshEvent;
  Reused<Offset<Data::RewardData>> rewards;
  for (const Config::RewardInfo& reward : event.rewardList)
    rewards.push_back(
        Data::NewestFirst(fbb, Data::CreateRewardData(fbb, reward.type, reward.idx, WriteAmount(fbb, reward.value))));
  const auto rewardList = VectorOrNone(fbb, rewards);
  const auto eventRecord = Data::CreateSuddenEventData(fbb, event.isActive, event.lastIndex, event.isAccept,
                                                       event.remainTime, event.index, rewardList, event.getRewardTime,
                                                       event.targetFameMin, event.targetFameMax, event.rank);

  Reused<Offset<Data::MissionData>> missions;
  for (const auto& mission : stage.MissionDataList)
    if (mission) missions.push_back(Data::NewestFirst(fbb, WriteMission(fbb, *mission)));
  const auto missionList = VectorOrNone(fbb, missions);

  Reused<Offset<Data::RoomLibraryData>> libraries;
  for (const auto& room : stage.LibraryDataList) {
    if (!room) continue;
    const auto objects = ObjectVector(fbb, room->objDatas, [](FlatBufferBuilder& b, int idx, int level) {
      return Data::CreateLibraryObjectData(b, idx, level);
    });
    libraries.push_back(
        Data::NewestFirst(fbb, Data::CreateRoomLibraryData(fbb, room->idx, objects, room->seatlevel.Value(),
                                                           room->timeLevel.Value(), room->isOpen.Value())));
  }
  const auto libraryList = VectorOrNone(fbb, libraries);

  static const Kestrune::PassData freshPass;
  const Kestrune::PassData& pass = stage.PassData ? *stage.PassData : freshPass;
  // Rank, point and the experience purchases are no longer kept in the pass record; -1 marks them so.
  const auto adsViewRanks = ListOrNone(fbb, pass.adsViewRankList);
  const auto passRecord = Data::CreatePassData(fbb, pass.stage, -1, -1, pass.isPremium, pass.normalRewardedRank,
                                               pass.premiumRewardedRank, 0, adsViewRanks, -1);

  Reused<Offset<Data::RoomStoreData>> stores;
  for (const auto& room : stage.StoreDataList) {
    if (!room) continue;
    const auto objects = ObjectVector(fbb, room->objDatas, [](FlatBufferBuilder& b, int idx, int level) {
      return Data::CreateStoreObjectData(b, idx, level);
    });
    const auto takings = WriteAmount(fbb, room->money.Value());
    stores.push_back(
        Data::NewestFirst(fbb, Data::CreateRoomStoreData(fbb, room->idx, objects, room->payLevel.Value(),
                                                         room->viewLevel.Value(), room->isOpen.Value(), takings)));
  }
  const auto storeList = VectorOrNone(fbb, stores);

  static const MissionData freshMission;
  const auto contentMission = WriteMission(fbb, stage.contentMissionData ? *stage.contentMissionData : freshMission);

  Reused<Offset<Data::StudentLevelData>> levels;
  for (const auto& [idx, level] : stage.StudentDataDict) {
    if (!level) continue;
    const auto rewardLevels = ListOrNone(fbb, level->rewardList.Items());
    levels.push_back(Data::NewestFirst(fbb, Data::CreateStudentLevelData(fbb, idx, level->exp.Value(), rewardLevels)));
  }
  const auto levelList = VectorOrNone(fbb, levels);

  const auto money = WriteAmount(fbb, stage.Money.Value());

  Data::StageDataBuilder record(fbb);
  record.add_lastlogintime(stage.LastLoginTime.Ticks());
  record.add_stageidx(stage.StageIdx);
  record.add_roomadmissiondata(admission);
  record.add_roomclassdata(classList);
  record.add_roomsortinghatdata(sortingHat);
  record.add_roompromotedata(promoteList);
  record.add_savestudentdata(students);
  record.add_money(money);
  record.add_fame(stage.FamePoint.Value());
  record.add_supervisordata(supervisorList);
  record.add_housedata(houseList);
  record.add_recruitlevel(stage.RecruitLevel.Value());
  record.add_marketingdata(marketingRecord);
  record.add_feedbackdata(feedbackRecord);
  record.add_roomcafeteriadata(cafeteriaList);
  record.add_suddeneventdata(eventRecord);
  record.add_missiondata(missionList);
  record.add_roomlibrarydata(libraryList);
  record.add_passdata(passRecord);
  record.add_roomstoredata(storeList);
  record.add_createfirststudent(stage.CreateFirstStudent);
  record.add_contentmissiondata(contentMission);
  record.add_contentmissionrewardstep(stage.contentMissionRewardStep.Value());
  record.add_studentleveldata(levelList);
  return record.Finish();
}

// ---- Reading ----------------------------------------------------------------------------------------------

std::shared_ptr<StageData> StageRecord::Read(const Data::StageData* record, std::string& error) {
  auto stage = engine::MakePooledShared<StageData>();
  if (!record) return stage;

  if (!ReadTime(record->lastlogintime(), "stagedatalist.lastlogintime", stage->LastLoginTime, error)) return nullptr;
  stage->StageIdx = record->stageidx();
  engine::BigInteger money;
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
    for (uint8_t free : beds) vacancy.push_back(engine::MakePooledShared<engine::ObservableValue<bool>>(free != 0));
    house->vacancy = engine::ObservableList<std::shared_ptr<engine::ObservableValue<bool>>>(std::move(vacancy));
    stage->HouseDataList.push_back(std::move(house));
  }

  if (record->recruitlevel() > 0) stage->RecruitLevel.SetValue(record->recruitlevel());

  if (const Data::MarketingData* entry = record->marketingdata()) {
    Kestrune::MarketingData& marketing = *stage->MarketingData;
    marketing.countList.clear();
    marketing.countList.reserve(std::max<size_t>(Data::Elements(entry->countlist()).size(), kMarketingCounts));
    for (int32_t count : Data::Elements(entry->countlist()))
      marketing.countList.push_back(engine::MakePooledShared<engine::ObservableValue<int>>(count));
    while (marketing.countList.size() < kMarketingCounts)
      marketing.countList.push_back(engine::MakePooledShared<engine::ObservableValue<int>>(0));
    marketing.applyIndex = entry->applyidx();
    if (!ReadTime(entry->endtime(), "stagedatalist.marketingdata.endtime", marketing.endTime, error) ||
        !ReadTime(entry->resettime(), "stagedatalist.marketingdata.resettime", marketing.nextResetTime, error))
      return nullptr;
  }

  if (const Data::FeedBackData* entry = record->feedbackdata()) {
    // The counts stay unset and are counted from the entries on first use.
    const auto saved = Data::Elements(entry->savedata());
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

  if (const Data::MissionData* entry = record->contentmissiondata())
    if (!ReadMission(*entry, "stagedatalist.contentmissiondata", *stage->contentMissionData, error)) return nullptr;
  stage->contentMissionRewardStep.SetValue(record->contentmissionrewardstep());

  for (const Data::StudentLevelData* entry : Data::Elements(record->studentleveldata())) {
    auto level = engine::MakePooledShared<StudentLevelData>();
    level->idx = entry->idx();
    level->exp.SetValue(entry->exp());
    level->rewardList = engine::ObservableList<int>(Data::ReadList(entry->rewardlist()));
    const int idx = level->idx;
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
    if (!ReadRequiredAmount(entry->money(), "stagedatalist.roomstoredata.money", takings, error)) return nullptr;
    room->money.SetValue(std::move(takings));
    stage->StoreDataList.push_back(std::move(room));
  }

  return stage;
}

}  // namespace Kestrune
