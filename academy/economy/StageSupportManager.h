#pragma once

#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>

#include "academy/economy/MagicStoneSystem.h"
#include "core/config/Config.h"
#include "core/tables/Tables.h"
#include "engine/base/BigInteger.h"
#include "engine/reactive/ObservableValue.h"
#include "player/LegendManagerAbilityData.h"
#include "progression/TrophySystem.h"

namespace Kestrune {

class Admissions_Office;
class Cafeteria_Table;
class Cafeteria_Time;
class Cafeteria_Upgrade;
class Class_Info;
class Class_Special;
class Class_Step;
class Class_Time;
class Gold_MultipleData;
class House_Supervisor;
class House_Time;
class House_Upgrade;
class InGameRoomClass;
class Library_Time;
class Library_Upgrade;
class Room_Open_Bubble;
class Sorting_Hat;
class StageData;
class Store_Pay_Time;
class Store_Upgrade;
class Store_View_Time;
class Student_OrderData;
class Student_Promote;
class Symbol_Info;
class Symbol_Upgrade;

// The economy of the stage being played: what every level of a room costs and pays, how long its work takes,
// how far it goes, with the player's discounts and bonuses on top; the stage's route table, maximum fame and
// the flag that every dormitory is at its maximum. Everything is rebuilt by InitStageTableData for one stage;
// the getters are lookups in its curves plus at most three big-integer operations.
class StageSupportManager {
 public:
  // Whoever runs the economy hands over the design tables and the way to the current stage record (a stage
  // move or a load replaces that record, so it is asked for on every use).
  using CurrentStage = std::function<std::shared_ptr<StageData>()>;
  // The player's current stage (UserDataMain::CurStageIdx). Without it the current stage record's index stands in.
  using CurrentStageIdx = std::function<int()>;
  // Where the discounts and bonuses come from, each an int percentage (0 when the player has none). A source
  // left empty is read from the game root's system, or is 0 without a root.
  struct BonusSources {
    std::function<int(LegendManagerStat)> legendManagerStat;
    std::function<int(TrophySystem::TrophyType)> trophy;
    std::function<int(AbilityType)> magicStone;
  };
  StageSupportManager(const Tables& tables, CurrentStage currentStage, CurrentStageIdx currentStageIdx = {});
  void SetBonusSources(BonusSources sources);

  // ---- The stage

  // The route order of the stage's dormitory step (Student_Order type 5) and promote-field step (type 9); -1
  // when the stage has none.
  int HouseOrder = -1;
  int PromoteFieldOrder = -1;
  // The stage's Student_Order rows by their order.
  std::unordered_map<int, const Student_OrderData*> orderDict;
  // True while every open dormitory and the supervisor of each is at its maximum.
  engine::ObservableValue<bool> IsHouseMaxLevelProp{false};
  // The stage's maximum fame (Stage_Info max_reputation); 0 for a stage without row.
  int MaxFame = 0;

  // Rebuilds every level curve for `stage` from the design tables, then the maximum fame, the recruit time,
  // the route table and the dormitory flag. What a curve or lookup could not read in the tables is logged at
  // warning level, one line per problem, and left out.
  void InitStageTableData(int stage);
  int StageIdx() const { return stageIdx_; }
  void CalculateMaxFame(int stage);
  // Recomputes IsHouseMaxLevelProp from the open houses and their supervisors.
  void CheckHouseMaxLevel();
  // The Gold_Multiple row of the player's current stage, else the table's last row; null without rows. The row
  // is kept while its stage is the current one.
  const Gold_MultipleData* goldMultipleData();

  // ---- The design tables, fetched on first use and after every stage set-up (a reload replaces them)

  const Class_Info* classInfo();
  const Admissions_Office* admissionOffice();
  const Class_Step* ClassStep();
  const Class_Time* classTime();
  const Sorting_Hat* sortingHat();
  const Class_Special* classSpecial();
  const Student_Promote* studentPromote();
  const House_Supervisor* houseSupervisor();
  const House_Upgrade* houseUpgrade();
  const Room_Open_Bubble* mapOpen();
  const House_Time* houseTime();
  const Cafeteria_Table* cafeteriaTable();
  const Cafeteria_Time* cafeteriaTime();
  const Cafeteria_Upgrade* cafeteriaUpgrade();
  const Library_Time* libraryTime();
  const Library_Upgrade* libraryUpgrade();
  const Store_Pay_Time* storePayTime();
  const Store_View_Time* storeViewTime();
  const Store_Upgrade* storeUpgrade();
  const Symbol_Info* symbolInfo();
  const Symbol_Upgrade* symbolUpgrade();

  // ---- Prices: the curve's price less the summed discount percent (at most 99 %); -1 where the curve has none

  engine::BigInteger GetClassUpPrice(int classIdx, int level);
  engine::BigInteger GetClassTimePrice(int classIdx, int level);
  // `type` 0: the exam time, 1: the person level; -1 for any other type.
  engine::BigInteger GetPromoteLevelPrice(int type, int promoteIdx, int level);
  engine::BigInteger GetSupervisorLevelPrice(int supervisorIdx, int level);
  engine::BigInteger GetHouseObjectPriceLevel(int houseIdx, int objIdx, int level);
  engine::BigInteger GetHouseTimePriceLevel(int houseIdx, int level);
  engine::BigInteger GetCafeteriaObjectPriceLevel(int cafeteriaIdx, int objIdx, int level);
  engine::BigInteger GetCafeteriaTimePriceLevel(int cafeteriaIdx, int level);
  engine::BigInteger GetLibraryObjectPriceLevel(int libraryIdx, int objIdx, int level);
  engine::BigInteger GetLibraryTimePriceLevel(int libraryIdx, int level);
  engine::BigInteger GetStoreObjectPriceLevel(int storeIdx, int objIdx, int level);
  engine::BigInteger GetStorePayTimePriceLevel(int storeIdx, int level);
  engine::BigInteger GetStoreViewTimePriceLevel(int storeIdx, int level);

  // ---- Rewards: the value plus the summed bonus percent (at least -100 %)

  // Tuition per student at the class's step level; -1 where the curve has none.
  engine::BigInteger GetClassReward(int classIdx, int level);
  // The facility's summed object income with its bonus, summed first while the record's total is -1. Without
  // a record: -1 for a house, 0 for the others.
  engine::BigInteger GetHouseTotalReward(int houseIdx);
  engine::BigInteger GetCafeteriaTotalReward(int cafeteriaIdx);
  engine::BigInteger GetLibraryTotalReward(int libraryIdx);
  engine::BigInteger GetStoreTotalReward(int storeIdx);
  // Stores the class's success percent (clamped to 0..100) in its record: base, minus its step's fail percent,
  // plus its manager's stat (`managerValue`, or asked when -1), the legendary and the trophy bonus. Nothing
  // without a record.
  void CalculateSuccessPercent(int classIdx, int managerValue);
  // The class symbols' tuition bonus; the symbols come later, so 0.
  int GetSymbolValueReward(int /*classIdx*/) const { return 0; }

  // Re-sums the facility's income from its objects, up to the first one not bought, into its totalReward
  // (observers are told); nothing when the current stage has no record of it.
  void CalculateHouseTotalReward(int houseIdx);
  void CalculateCafeteriaTotalReward(int cafeteriaIdx);
  void CalculateLibraryTotalReward(int libraryIdx);
  void CalculateStoreTotalReward(int storeIdx);

  // ---- One object's level, unadjusted

  // Income at `level` (level 1 first); 0 when there is none.
  const engine::BigInteger& GetHouseObjectRewardLevel(int houseIdx, int objIdx, int level) const;
  const engine::BigInteger& GetCafeteriaObjectRewardLevel(int cafeteriaIdx, int objIdx, int level) const;
  const engine::BigInteger& GetLibraryObjectRewardLevel(int libraryIdx, int objIdx, int level) const;
  const engine::BigInteger& GetStoreObjectRewardLevel(int storeIdx, int objIdx, int level) const;
  // Fame needed to raise the object from `level` (level 0: to buy it); 0 when there is none.
  int GetHouseObjectHurdleLevel(int houseIdx, int objIdx, int level) const;
  int GetCafeteriaObjectHurdleLevel(int cafeteriaIdx, int objIdx, int level) const;
  int GetLibraryObjectHurdleLevel(int libraryIdx, int objIdx, int level) const;
  int GetStoreObjectHurdleLevel(int storeIdx, int objIdx, int level) const;
  // Fame granted at `level`: only buying (level 0) grants; 0 otherwise.
  int GetHouseObjectFameLevel(int houseIdx, int objIdx, int level) const;
  int GetCafeteriaObjectFameLevel(int cafeteriaIdx, int objIdx, int level) const;
  int GetLibraryObjectFameLevel(int libraryIdx, int objIdx, int level) const;
  int GetStoreObjectFameLevel(int storeIdx, int objIdx, int level) const;

  // ---- Working times in seconds; -1 where the curve has none

  float GetClassTimeValue(int classIdx, int level) const;
  float GetHouseTimeLevel(int houseIdx, int level) const;
  float GetCafeteriaTimeLevel(int cafeteriaIdx, int level) const;
  float GetPromoteTimeLevelValue(int promoteIdx, int level) const;
  float GetLibraryTimeLevel(int libraryIdx, int level) const;
  float GetSupervisorLevelTime(int supervisorIdx, int level) const;
  float GetStorePayTimeLevel(int storeIdx, int level) const;
  float GetStoreViewTimeLevel(int storeIdx, int level) const;
  // Class, House, Cafeteria, Promote and Library to their times; -1 for the other types.
  float GetTimeFacility(Config::FacilityType type, int idx, int level) const;

  // ---- Maximum levels

  // `max_level` of the facility's time row; -1 without one.
  int GetClassTimeMaxLevel(int classIdx);
  int GetHouseTimeMaxLevel(int houseIdx);
  int GetCafeteriaTimeMaxLevel(int cafeteriaIdx);
  int GetLibraryTimeMaxLevel(int libraryIdx);
  int GetStorePayTimeMaxLevel(int storeIdx);
  int GetStoreViewTimeMaxLevel(int storeIdx);
  // The number of table levels of the cafeteria; -1 without its curve.
  int GetCafeteriaTableMaxLevel(int cafeteriaIdx) const;
  // `type` 0: time_max_level, 1: person_max_level; -1 without a row and for any other type.
  int GetPromoteMaxLevel(int type, int promoteIdx);
  // The facility's House_Bed or Library_Seat rows plus 1 (counted once a stage); 1 without rows.
  int GetHouseBedMaxLevel(int houseIdx) const;
  int GetLibrarySeatMaxLevel(int libraryIdx) const;
  // `max_level` of the object's upgrade row (House_Upgrade by object index; Cafeteria_Upgrade and
  // Library_Upgrade by object index and current stage; Store_Upgrade by object and store index, whatever
  // `stage`); -1 without a row, reported once a stage.
  int GetHouseObjectMaxLevel(int objIdx);
  int GetCafeteriaObjectMaxLevel(int objIdx);
  int GetLibraryObjectMaxLevel(int objIdx);
  int GetStoreObjectMaxLevel(int storeIdx, int objIdx, int stage);

  // ---- Fame

  // The fame needed to raise the supervisor from `level`: 0 for a level without hurdle, -1 without its curve.
  int GetSupervisorLevelHurdle(int supervisorIdx, int level) const;
  // Fame granted by the class's time level: 0 for a level without, -1 without its curve.
  int GetClassTimeFameLevel(int classIdx, int level) const;
  // Fame granted by a facility's time level; 0 when there is none.
  int GetHouseTimeFameLevel(int houseIdx, int level) const;
  int GetCafeteriaTimeFameLevel(int cafeteriaIdx, int level) const;
  int GetLibraryTimeFameLevel(int libraryIdx, int level) const;
  int GetStorePayTimeFameLevel(int storeIdx, int level) const;
  int GetStoreViewTimeFameLevel(int storeIdx, int level) const;

  // ---- Capacities

  // Seats the cafeteria's tables add at table `level`: 0 for a level without entry, -1 without its curve.
  int GetCafeteriaTableAddSeatLevel(int cafeteriaIdx, int level) const;
  // Seats of each exam slot at person `level`; -1 where there is none.
  int GetPromotePersonLevelValue(int promoteIdx, int level) const;
  // The exp a promotion grants (exp_base_value); -1 without a row.
  int GetPromoteExp(int promoteIdx);

  // ---- The route

  // Whether the stage's route step `order` is a class, promotion room or promote field.
  bool IsStudyRoom(int order) const;
  // A promotion room or the promote field.
  bool IsPromoteRoom(int order) const;
  // A cafeteria or library, where nobody waits in line.
  bool IsNoWaitRoom(int order) const;
  // The class room of the loaded academy stage; null when no academy stage is loaded.
  InGameRoomClass* GetClassRoomByIdx(int classIdx) const;

  // ---- The tutorial and review tests of the start-of-stage chain

  // What the tests answer until the economy decides them (all false: no tutorial or review is due).
  struct StartTestAnswers {
    bool addClass = false;
    bool student = false;
    bool moveStage = false;
    bool successPercent = false;
    bool symbol = false;
    bool review = false;
  };
  StartTestAnswers startTests;
  // Puts stage 1 back into the state tutorial `key` expects; nothing to put back yet.
  void CheckRestartTutorial(int /*key*/) {}
  // Whether tutorial 4, 6, 11, 9 or 19 should start now.
  bool StartAddClassTutorial() const { return startTests.addClass; }
  bool StartStudentTuto() const { return startTests.student; }
  bool StartMoveStageTutorial() const { return startTests.moveStage; }
  bool StartSuccessPercentTuto() const { return startTests.successPercent; }
  bool StartSymbolTutorial() const { return startTests.symbol; }
  // Resets the first promotion room for tutorial 10 when due; never starts it from the chain.
  bool StartPromoteTuto() const { return false; }
  // Whether the review popup should open now.
  bool StartReviewPopup() const { return startTests.review; }

 private:
  int CurStageIdx() const;
  int Legend(LegendManagerStat stat) const;
  int Trophy(TrophySystem::TrophyType type) const;
  int MagicStone(AbilityType type) const;
  // The order's Student_Order type, or 0 when the stage has no such order.
  int OrderType(int order) const;
  // An object's level for its income: a level above the row's max_level (a damaged save) is read at it, with
  // one warning a stage for that object.
  int IncomeLevel(const char* facility, int facilityIdx, int objIdx, int level, int maxLevel);
  // Logs a design-data problem once a stage.
  void WarnOnce(const std::string& what);

  const Kestrune::Tables& tables_;
  CurrentStage currentStage_;
  CurrentStageIdx currentStageIdx_;
  BonusSources sources_;
  int stageIdx_ = 0;
  const Gold_MultipleData* goldMultipleInst = nullptr;
  // Bed and seat rows per facility, counted at stage set-up.
  std::unordered_map<int, int> bedCount_;
  std::unordered_map<int, int> seatCount_;
  std::set<std::string> warned_;
  // Looks the table up once and keeps it until the next stage set-up.
  template <class T>
  const T* Cached(const T*& cache) {
    if (!cache) cache = tables_.GetTable<T>();
    return cache;
  }

  const Kestrune::Class_Info* classInfo_ = nullptr;
  const Kestrune::Admissions_Office* admissionOffice_ = nullptr;
  const Kestrune::Class_Step* classStep_ = nullptr;
  const Kestrune::Class_Time* classTime_ = nullptr;
  const Kestrune::Sorting_Hat* sortingHat_ = nullptr;
  const Kestrune::Class_Special* classSpecial_ = nullptr;
  const Kestrune::Student_Promote* studentPromote_ = nullptr;
  const Kestrune::House_Supervisor* houseSupervisor_ = nullptr;
  const Kestrune::House_Upgrade* houseUpgrade_ = nullptr;
  const Kestrune::Room_Open_Bubble* mapOpen_ = nullptr;
  const Kestrune::House_Time* houseTime_ = nullptr;
  const Kestrune::Cafeteria_Table* cafeteriaTable_ = nullptr;
  const Kestrune::Cafeteria_Time* cafeteriaTime_ = nullptr;
  const Kestrune::Cafeteria_Upgrade* cafeteriaUpgrade_ = nullptr;
  const Kestrune::Library_Time* libraryTime_ = nullptr;
  const Kestrune::Library_Upgrade* libraryUpgrade_ = nullptr;
  const Kestrune::Store_Pay_Time* storePayTime_ = nullptr;
  const Kestrune::Store_View_Time* storeViewTime_ = nullptr;
  const Kestrune::Store_Upgrade* storeUpgrade_ = nullptr;
  const Kestrune::Symbol_Info* symbolInfo_ = nullptr;
  const Kestrune::Symbol_Upgrade* symbolUpgrade_ = nullptr;
};

}  // namespace Kestrune
