#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "academy/economy/MagicStoneSystem.h"
#include "core/config/Config.h"
#include "core/tables/Tables.h"
#include "engine/base/BigInteger.h"
#include "engine/reactive/Subscription.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subject.h"
#include "player/LegendManagerAbilityData.h"
#include "progression/TrophySystem.h"

namespace Kestrune {

class Admissions_Office;
class Cafeteria_Table;
class Cafeteria_Time;
class Cafeteria_Upgrade;
class ClassData;
class Class_Info;
class Class_Special;
class Class_Step;
class Class_StepData;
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
class Symbol_InfoData;
class Symbol_Upgrade;
class Symbol_UpgradeData;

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
    // The ClassSuccess stat of the regular manager `managerIdx` at its current level.
    std::function<int(int managerIdx)> managerClassSuccess;
  };
  StageSupportManager(const Tables& tables, CurrentStage currentStage, CurrentStageIdx currentStageIdx = {});
  StageSupportManager(const StageSupportManager&) = delete;
  StageSupportManager& operator=(const StageSupportManager&) = delete;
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
  // Actions run after a facility opens (rooms recompute what depends on open facilities). Both events lose
  // their subscribers at every stage set-up: the new stage's rooms subscribe after it.
  engine::Subject<engine::Unit> OpenFacilityEvent;
  // Raised when a closed room's open-room bubble has been loaded (the gold navigator listens).
  engine::Subject<engine::Unit> OpenBubbleLoadedEvent;
  // After a facility opens: the stage re-checks its map areas, then OpenFacilityEvent runs.
  void OpenNewFacility();
  void NotifyOpenBubbleLoaded();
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

  // ---- Class results, read from the Define table at every stage entry

  // The chance, in percent, that a failed student may sit the lesson again, and how often at most.
  float student_class_fail_retry_percent = 0.0f;
  int student_class_fail_retry_count = 0;
  // Success percentages at which the class success widgets change colour (raw Define values).
  static inline int class_success_color_01 = 0;
  static inline int class_success_color_02 = 0;
  static inline int class_success_color_03 = 0;
  // The same cuts for the promotion-chance widgets.
  static inline int exam_success_color_01 = 0;
  static inline int exam_success_color_02 = 0;
  static inline int exam_success_color_03 = 0;
  // How many recent results a class room keeps in its sliding result window.
  static inline int student_class_success_fail_count = 0;
  // Promotion-chance points added by the developer cheat window only.
  int cheatPromoteSuccess = 0;

  // ---- Class success

  // Recomputes the class's success chance into its successProp (0..100; observers are told). `managerValue`
  // -1 asks the class's manager; callers that already know the manager's stat pass it. Nothing without a
  // record of the class.
  void CalculateSuccessPercent(int classIdx, int managerValue);
  // The stored success chance, computed first while it is -1; -1 when the stage has no record of the class.
  int GetClassStudyPercent(int classIdx);
  // The summed fail percent of the class's step at `level`; -1 without one.
  int GetClassFailPercent(int classIdx, int level) const;

  // ---- Class specials and promotion chances

  // The promotion bonus of the class's specials reached at `level`: 0 below the first, -1 without its curve.
  int GetClassSpecialValue(int classIdx, int level) const;
  // The same at the class's current step level; 0 when the stage has no record of the class.
  int GetClassSpecialValue(int classIdx);
  // base_percent of the category's Student_Category row; 0 without a row.
  int GetStudentBasePercent(int categoryIdx);
  // The specials of the classes the stage's promotion room of the category needs, summed.
  int GetStudentSpecialValue(int categoryIdx);
  // The promotion chance of a student category in its promotion room, 0..100: 0 while one of its classes is
  // closed. The unclamped sum is reported to the content missions at every call.
  int GetStudentPromotePercent(int categoryIdx);
  // The promotion chance of a promote field's lane, 0..100; nothing is reported.
  int GetPromoteFieldPercent(int promoteIdx);
  // The localized name of the promotion room the class feeds; empty when none does.
  std::string GetPromoteNameByClassIdx(int classIdx);

  // ---- Class symbols

  // Whether the class's symbol applies: it has a symbol, and no symbol level above the bought one is already
  // unlocked by the class's step level.
  bool IsActiveSymbol(int classIdx);
  // The active symbol's tuition bonus percent (symbol_stat_1_value at the bought level); 0 when inactive.
  int GetSymbolValueReward(int classIdx);
  // The active symbol's focus-lesson chance percent (symbol_stat_2_value); 0 when inactive.
  int GetSymbolValueFocus(int classIdx);

  // ---- Class steps

  // The Class_Step row of the step holding `level`; null without one.
  const Class_StepData* GetStepTd(int classIdx, int level) const;
  // Whether level + 1 starts a step of the class.
  bool IsStepLastLevel(int classIdx, int level) const;
  // (first level of the step holding `level`, first level of the next); after the last step the second is
  // the first plus 10; (-1, -1) for a class without steps.
  std::pair<int, int> GetStepLevelRange(int classIdx, int level) const;

  // ---- The start-of-stage set-ups (stage 1 unless said otherwise)

  // Puts the academy back where tutorial `key` starts: 3 takes the mission rewards back and renews the
  // missions, 2 closes class 101 at levels 1; the money spent on what is reset is refunded. Other keys: nothing.
  void CheckRestartTutorial(int key);
  // Tutorial 4 (open class 102): closes class 102 and resets the recruit level with refunds; true when the money
  // and fame already reach the class's unlock price and fame, else a watch of both starts the tutorial later.
  bool StartAddClassTutorial();
  // Tutorial 10: resets promotion room 1's time level and closes dormitory 1001, with refunds. Always false.
  bool StartPromoteTuto();
  // Tutorial 6: true once a category-4 student has exp (the Collection button's unlock plays).
  bool StartStudentTuto();
  // Tutorial 11: true while class 108 is open, else a watch starts it when the class opens.
  bool StartMoveStageTutorial();
  // Tutorial 9 (stage 2): true when an open class's chance is below 100 and its room is loaded; that class's
  // manager goes back to level 0 with what its levels took.
  bool StartSuccessPercentTuto();
  // Tutorial 19 (stage 3): true when the symbol content is open (symbol levels go back to 0, gems refunded),
  // else a watch starts it when the content opens.
  bool StartSymbolTutorial();
  // Arms the one-time review popup for when its content opens during play. Always false.
  bool StartReviewPopup();

  // The no-popup queue the watches start their tutorials and popups through (order, lowest first); empty: the
  // game root's.
  using NoPopupAction = std::function<void(std::function<void()>)>;
  using NoPopupQueue = std::function<void(NoPopupAction, int)>;
  void SetNoPopupQueue(NoPopupQueue queue) { noPopupQueue_ = std::move(queue); }
  void WaitNoPopupCallback(NoPopupAction action, int order);

  // The pending watches of the set-ups; each is cleared when its watch fires.
  engine::SubscriptionGroup addClassDispose;
  engine::SubscriptionGroup symbolDispose;
  engine::SubscriptionGroup reviewDispose;
  engine::SubscriptionGroup moveStageDispose;

  // ---- Room analytics: "m_room_buy" always, the other three only while the player is on stage 1 or before

  void SendOpenRoomLog(Config::FacilityType type, int idx);
  void SendSlotLog(Config::FacilityType type, int idx, int slot);
  void SendUpgradeLog(Config::FacilityType type, int idx, int lv, int supIdx);
  void SendTimeLog(Config::FacilityType type, int idx, int lv);


 private:
  int CurStageIdx() const;
  int Legend(LegendManagerStat stat) const;
  int Trophy(TrophySystem::TrophyType type) const;
  int MagicStone(AbilityType type) const;
  int ManagerClassSuccess(int managerIdx) const;
  // Step 3 of the stage set-up: the class-result values of the Define table.
  void ReadClassResultValues();
  // A Define row's value through FValue (`divided`) or raw; 0, reported once, without a row.
  int DefineRaw(const char* key);
  float DefineValue(const char* key);
  // The symbol rows of every class that has a symbol, gathered at stage set-up.
  struct ClassSymbol {
    const Symbol_InfoData* info = nullptr;
    std::vector<const Symbol_UpgradeData*> levels;
  };
  void GatherSymbols();
  // The symbol's stat at the class's bought level when the symbol is active; 0 otherwise.
  int SymbolStat(int classIdx, bool reward);
  // Whether one of the listed classes has a record on the stage and is closed.
  bool AnyClassClosed(const std::vector<int>& classes) const;
  std::shared_ptr<StageData> Stage() const;
  // The order's Student_Order type, or 0 when the stage has no such order.
  int OrderType(int order) const;
  // An object's level for its income: a level above the row's max_level (a damaged save) is read at it, with
  // one warning a stage for that object.
  int IncomeLevel(const char* facility, int facilityIdx, int objIdx, int level, int maxLevel);
  // Logs a design-data problem once a stage.
  void WarnOnce(const std::string& what);
  // The four room events: "stage" and "lv" first, then the caller's parameters.
  void SendRoomLog(const char* name, std::vector<std::pair<const char*, int64_t>> params);
  // Refunds money (nothing for 0 or less), with the HUD refreshed.
  void Refund(const engine::BigInteger& amount);
  // Key 3's take-back of the missions already collected, and the fresh mission records.
  void RestartMissions(StageData& stage);
  // What the class's step, time and seat levels above 1 cost at today's prices, into `paid`; false, with a
  // warning naming the row, when a Class_Seat row of a bought seat is missing.
  bool ClassLevelsPaid(int classIdx, const ClassData& record, engine::BigInteger& paid);
  // Gives manager `managerIdx` back what its levels took and sets it to level 0.
  void ResetManager(int managerIdx);

  const Kestrune::Tables& tables_;
  CurrentStage currentStage_;
  CurrentStageIdx currentStageIdx_;
  BonusSources sources_;
  NoPopupQueue noPopupQueue_;
  int stageIdx_ = 0;
  const Gold_MultipleData* goldMultipleInst = nullptr;
  // Bed and seat rows per facility, counted at stage set-up.
  std::unordered_map<int, int> bedCount_;
  std::unordered_map<int, int> seatCount_;
  std::set<std::string> warned_;
  // Missing Define rows, reported once for the run rather than at every stage entry.
  std::set<std::string> warnedDefine_;
  std::unordered_map<int, ClassSymbol> classSymbols_;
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
