/*
 * Prepares a stage for use, takes the student snapshots for a save and looks up the stage's rooms
 * and buildings by index. InitStageData walks the design tables and adds a holder for each row of
 * the stage that has none yet, so holders already in the lists stay as they are, while the
 * admission, marketing, event and pass data start anew. Saving and play time go through the
 * current game systems' user data and do without it when there is none.
 */
#include "player/StageData.h"

#include <algorithm>

#include "core/tables/CatalogueTables.h"
#include "engine/reactive/CoreBlocks.h"
#include "core/tables/Tables.h"
#include "game/GameSystems.h"
#include "game/TimeSystem.h"
#include "player/StageRecord.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

namespace {

// Null entries are skipped and the first match wins; null when the index is not held.
template <class T>
std::shared_ptr<T> FindByIdx(const std::vector<std::shared_ptr<T>>& list, int idx) {
  auto it = std::find_if(list.begin(), list.end(), [idx](const std::shared_ptr<T>& r) { return r && r->idx == idx; });
  return it == list.end() ? nullptr : *it;
}

template <class T>
bool HasIdx(const std::vector<std::shared_ptr<T>>& list, int idx) {
  return FindByIdx(list, idx) != nullptr;
}

std::vector<std::shared_ptr<engine::ObservableValue<int>>> Levels(int count) {
  std::vector<std::shared_ptr<engine::ObservableValue<int>>> levels;
  // A separate value for each slot: filling the vector from one pointer would make all slots share
  // a level.
  for (int i = 0; i < count; ++i) levels.push_back(std::make_shared<engine::ObservableValue<int>>(1));
  return levels;
}

// The rows of a table in file order; none when the registry lacks the table.
template <class T>
const std::vector<std::unique_ptr<typename T::Row>>& RowsOf(const Tables& tables) {
  // Static, because the function returns a reference and the empty list has to outlive the call.
  static const std::vector<std::unique_ptr<typename T::Row>> none;
  const T* table = tables.GetTable<T>();
  return table ? table->DataList() : none;
}

}  // namespace

// Every load makes a stage with these holders and drops the last one's: they come from the pooled blocks.
StageData::StageData()
    : AdmissionData(engine::MakePooledShared<Kestrune::AdmissionData>()),
      SortingHatData(engine::MakePooledShared<Kestrune::SortingHatData>()),
      MarketingData(engine::MakePooledShared<Kestrune::MarketingData>()),
      FeedBackData(engine::MakePooledShared<Kestrune::FeedBackData>()),
      SuddenEventData(engine::MakePooledShared<Kestrune::SuddenEventData>()),
      PassData(engine::MakePooledShared<Kestrune::PassData>()),
      contentMissionData(engine::MakePooledShared<MissionData>()) {}

void StageData::InitStageData(int idx, const Tables& tables) {
  StageIdx = idx;
  CreateFirstStudent = false;
  // The member hides the class of the same name here, hence the `Kestrune::` in front of the type.
  AdmissionData = std::make_shared<Kestrune::AdmissionData>();
  SortingHatData = std::make_shared<Kestrune::SortingHatData>();
  StampLastLoginTime(TimeSystem::GetCurTime());

  if (const auto* stageInfo = tables.GetTable<Stage_Info>()) {
    // Without a row for the stage, fame and money keep the values they had.
    if (const auto* row = stageInfo->GetData(idx)) {
      FamePoint.SetValue(row->start_reputation());
      Money.SetValue(engine::BigInteger(row->start_gold()));
    }
  }

  for (const auto& row : RowsOf<Class_Info>(tables)) {
    // The stage is the index without its last two digits: 203 belongs to stage 2, and of that
    // stage only 201 opens at once.
    if (row->index() / 100 != idx || HasIdx(ClassDataList, row->index())) continue;
    auto room = std::make_shared<ClassData>();
    room->idx = row->index();
    // The stage's first class room is open from the start.
    room->isOpen.SetValue(row->index() % 100 == 1);
    room->levelProp = Levels(3);
    ClassDataList.push_back(std::move(room));
  }

  for (const auto& row : RowsOf<Student_Promote>(tables)) {
    if (row->stage() != idx || HasIdx(PromoteDataList, row->index())) continue;
    auto room = std::make_shared<PromoteData>();
    room->idx = row->index();
    room->levelProp = Levels(2);
    PromoteDataList.push_back(std::move(room));
  }

  const auto& houseUpgrades = RowsOf<House_Upgrade>(tables);
  for (const auto& row : RowsOf<House_Supervisor>(tables)) {
    if (row->stage() != idx) continue;
    // A supervisor already held does not end the work on the row: its houses are still checked and
    // the missing ones added.
    if (!HasIdx(SupervisorDataList, row->index())) {
      auto supervisor = std::make_shared<SupervisorData>();
      supervisor->idx = row->index();
      supervisor->level.SetValue(1);
      SupervisorDataList.push_back(std::move(supervisor));
    }
    for (int h : row->house_index()) {
      // If two supervisors name the same house, it is made once, by the first.
      if (HasIdx(HouseDataList, h)) continue;
      auto house = std::make_shared<HouseData>();
      house->idx = h;
      for (const auto& obj : houseUpgrades)
        if (obj->house_index() == h) house->objDatas.push_back(std::make_shared<HouseObjectData>(obj->index(), 0));
      HouseDataList.push_back(std::move(house));
    }
  }

  for (const auto& row : RowsOf<Cafeteria_Info>(tables))
    if (row->stage() == idx && !HasIdx(CafeteriaDataList, row->index()))
      CafeteriaDataList.push_back(std::make_shared<CafeteriaData>(row->index(), tables));

  RecruitLevel = engine::ObservableValue<int>(1);
  MarketingData = std::make_shared<Kestrune::MarketingData>();
  FeedBackData = std::make_shared<Kestrune::FeedBackData>();
  SuddenEventData = std::make_shared<Kestrune::SuddenEventData>();

  // Three or more missions are kept as they are; a shorter list is thrown away whole, so two left
  // over are replaced by three new ones.
  if (MissionDataList.size() < 3) {
    MissionDataList.clear();
    for (int i = 0; i < 3; ++i) MissionDataList.push_back(std::make_shared<MissionData>());
  }

  for (const auto& row : RowsOf<Library_Info>(tables))
    if (row->stage() == idx && !HasIdx(LibraryDataList, row->index()))
      LibraryDataList.push_back(std::make_shared<LibraryData>(row->index(), tables));

  for (const auto& row : RowsOf<Store_Info>(tables))
    if (row->stage() == idx && !HasIdx(StoreDataList, row->index()))
      StoreDataList.push_back(std::make_shared<StoreData>(row->index(), tables));

  PassData = std::make_shared<Kestrune::PassData>();
  PassData->stage = idx;
}

// Refreshes the saved students from the live ones and only then saves, so that the save finds the
// new list in place.
void StageData::SaveStudent(bool isSaveImmediately) {
  StampLastLoginTime(TimeSystem::GetCurTime());
  UserDataSystem* user = GameSystems::Current().UserData;
  // Without main data the stage takes itself for the current one.
  const int curStageIdx = user && user->mainData ? user->mainData->CurStageIdx : StageIdx;
  // No result is not the same as an empty list: without one the earlier snapshots stay, while an
  // empty result clears them.
  if (auto live = StageRecord::LiveStudents(*this, curStageIdx)) {
    SaveStudentList.clear();
    for (const InGameStudent* student : *live) SaveStudentList.push_back(StageRecord::Snapshot(*student));
  }
  if (user) user->Save(isSaveImmediately);
}

namespace {
// Getter and setter share this choice, so a time is read back from the record it was written to as
// long as the game type is unchanged.
Config::RecordKeys PlayTimeKey() {
  return GameSystems::Current().CurGameType == GameType::Seasonal ? Config::RecordKeys::EventStagePlayTime
                                                                  : Config::RecordKeys::StagePlayTime;
}
}  // namespace

int StageData::StagePlayTime() const {
  const UserDataSystem* user = GameSystems::Current().UserData;
  return user ? user->GetRecordValue(PlayTimeKey()) : Config::RecordValueDefault;
}

void StageData::SetStagePlayTime(int seconds) {
  if (UserDataSystem* user = GameSystems::Current().UserData) user->SetRecordValue(PlayTimeKey(), seconds);
}

std::shared_ptr<ClassData> StageData::GetClassData(int idx) const { return FindByIdx(ClassDataList, idx); }
std::shared_ptr<PromoteData> StageData::GetPromoteData(int idx) const { return FindByIdx(PromoteDataList, idx); }
std::shared_ptr<HouseData> StageData::GetHouseData(int idx) const { return FindByIdx(HouseDataList, idx); }
std::shared_ptr<SupervisorData> StageData::GetSupervisorData(int idx) const {
  return FindByIdx(SupervisorDataList, idx);
}
std::shared_ptr<CafeteriaData> StageData::GetCafeteriaData(int idx) const {
  return FindByIdx(CafeteriaDataList, idx);
}
std::shared_ptr<LibraryData> StageData::GetLibraryData(int idx) const { return FindByIdx(LibraryDataList, idx); }
std::shared_ptr<StoreData> StageData::GetStoreData(int idx) const { return FindByIdx(StoreDataList, idx); }

// The overload without an index takes the first in the list, which InitStageData fills in table
// order.
std::shared_ptr<CafeteriaData> StageData::GetCafeteriaData() const {
  return CafeteriaDataList.empty() ? nullptr : CafeteriaDataList.front();
}
std::shared_ptr<LibraryData> StageData::GetLibraryData() const {
  return LibraryDataList.empty() ? nullptr : LibraryDataList.front();
}

}  // namespace Kestrune
