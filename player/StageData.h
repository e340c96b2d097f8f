#pragma once

#include <memory>
#include <vector>

#include "engine/base/BigInteger.h"
#include "engine/base/DateTime.h"
#include "engine/reactive/ObservableDictionary.h"
#include "engine/reactive/ObservableValue.h"
#include "player/CafeteriaData.h"
#include "player/ClassData.h"
#include "player/FacilityData.h"
#include "player/FeedBackData.h"
#include "player/HouseData.h"
#include "player/LibraryData.h"
#include "player/MarketingData.h"
#include "player/MissionData.h"
#include "player/PassData.h"
#include "player/SaveStudentData.h"
#include "player/StoreData.h"
#include "player/StudentLevelData.h"
#include "player/SuddenEventData.h"

namespace Kestrune {

class Tables;

// The player's record of the academy stage being played. A stage move or a load replaces the whole record, and
// rooms and screens keep the records they show: every record is held through a shared pointer, so an old one
// stays valid for whoever still holds it (it just no longer changes with the game).
class StageData {
 public:
  StageData();

  // When the stage was last initialised, left, paused or its offline reward paid: where the next absence
  // begins. Stamped through StampLastLoginTime.
  engine::DateTime LastLoginTime;
  // Moves LastLoginTime to `when` unless it already lies later: with a device clock set back and then forward,
  // an absence already paid must not be offered again.
  void StampLastLoginTime(engine::DateTime when) {
    if (when > LastLoginTime) LastLoginTime = when;
  }
  // Row of Stage_Info.
  int StageIdx = 0;
  // The stage's first students have been created.
  bool CreateFirstStudent = false;
  std::shared_ptr<Kestrune::AdmissionData> AdmissionData;
  std::shared_ptr<Kestrune::SortingHatData> SortingHatData;
  std::vector<std::shared_ptr<ClassData>> ClassDataList;
  std::vector<std::shared_ptr<PromoteData>> PromoteDataList;
  // The students as they were last saved.
  std::vector<SaveStudentData> SaveStudentList;
  engine::ObservableValue<int> FamePoint{0};
  engine::ObservableValue<engine::BigInteger> Money{engine::BigInteger(0)};
  std::vector<std::shared_ptr<SupervisorData>> SupervisorDataList;
  std::vector<std::shared_ptr<HouseData>> HouseDataList;
  engine::ObservableValue<int> RecruitLevel{1};
  std::shared_ptr<Kestrune::MarketingData> MarketingData;
  std::shared_ptr<Kestrune::FeedBackData> FeedBackData;
  std::vector<std::shared_ptr<CafeteriaData>> CafeteriaDataList;
  std::shared_ptr<Kestrune::SuddenEventData> SuddenEventData;
  std::vector<std::shared_ptr<MissionData>> MissionDataList;
  std::vector<std::shared_ptr<LibraryData>> LibraryDataList;
  std::vector<std::shared_ptr<StoreData>> StoreDataList;
  std::shared_ptr<Kestrune::PassData> PassData;
  // The content mission in progress.
  std::shared_ptr<MissionData> contentMissionData;
  engine::ObservableValue<int> contentMissionRewardStep{1};
  // Student levels by student index.
  engine::ObservableDictionary<int, std::shared_ptr<StudentLevelData>> StudentDataDict;

  // Seconds played on the stage: the value record StagePlayTime, or EventStagePlayTime while the game is in the
  // seasonal mode; -1 until first written. Writing requests a deferred save.
  int StagePlayTime() const;
  void SetStagePlayTime(int seconds);

  // Fills the record for stage `idx` from the design tables. Rooms are added in table order and only when their
  // list has no record of that index yet; a record already there is kept as it is.
  void InitStageData(int idx, const Tables& tables);

  // Records the students and saves, when the player leaves the stage: LastLoginTime becomes now; while the
  // academy of this stage runs and has restored its saved students, SaveStudentList is rebuilt from its live
  // students (otherwise it stays as it is); then the player data saves, at once or deferred.
  void SaveStudent(bool isSaveImmediately);

  // The first record of the list with that index, or null.
  std::shared_ptr<ClassData> GetClassData(int idx) const;
  std::shared_ptr<PromoteData> GetPromoteData(int idx) const;
  std::shared_ptr<HouseData> GetHouseData(int idx) const;
  std::shared_ptr<SupervisorData> GetSupervisorData(int idx) const;
  std::shared_ptr<CafeteriaData> GetCafeteriaData(int idx) const;
  std::shared_ptr<LibraryData> GetLibraryData(int idx) const;
  std::shared_ptr<StoreData> GetStoreData(int idx) const;
  // The first cafeteria and the first library, or null.
  std::shared_ptr<CafeteriaData> GetCafeteriaData() const;
  std::shared_ptr<LibraryData> GetLibraryData() const;
};

}  // namespace Kestrune
