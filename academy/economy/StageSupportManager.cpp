/*
 * Sets up and answers for the economy of one stage: prices, rewards, times, level limits, success
 * chances, symbols and the student route. InitStageTableData comes first for a stage; it drops the
 * cached table pointers, has the curves rebuilt and fills the lookup maps. Price and reward
 * getters then take a base value from a curve and apply the summed percentages of bonuses such as
 * trophies and legend managers. Room totals and class chances are kept in the stage's records,
 * where -1 means not computed yet and the first read computes them.
 */
#include "academy/economy/StageSupportManager.h"

#include <algorithm>
#include <limits>

#include "academy/economy/LevelCurve.h"
#include "academy/economy/LevelCurves.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/economy/RecruitSystem.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "core/tables/CatalogueTables.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/LocalizeExtension.h"
#include "engine/base/Log.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "progression/MissionSystem.h"

namespace Kestrune {

namespace {

using engine::BigInteger;
using TrophyType = TrophySystem::TrophyType;

// A summed discount above 99 % would make a price free or negative (buying would pay); it counts as 99 %.
constexpr int64_t kMaxDiscount = 99;
// A summed bonus below -100 % would make a reward negative; it counts as -100 %.
constexpr int64_t kMinBonus = -100;

// p - p * d / 100; a missing price (-1) stays missing.
BigInteger Discounted(const BigInteger& price, int64_t discount) {
  // A price of 250 with a discount of 15 loses 250 * 15 / 100 = 37 and becomes 213; the division
  // drops the fraction from the discount, not from the price. Just the upper end is limited, so a
  // negative sum raises the price.
  if (price == -1) return price;
  const int64_t d = std::min(discount, kMaxDiscount);
  if (d == 0) return price;
  return price - price * d / 100;
}

// r + r * b / 100; a missing value (-1) stays missing.
BigInteger WithBonus(const BigInteger& reward, int64_t bonus) {
  // A reward of 250 with a bonus of 15 gains 37 and becomes 287, and a bonus of -100 or less gives
  // 0. There is no upper limit.
  if (reward == -1) return reward;
  const int64_t b = std::max(bonus, kMinBonus);
  if (b == 0) return reward;
  return reward + reward * b / 100;
}

// The class's step level; 0 for a record without levels.
int StepLevel(const ClassData& record) {
  // The size is tested before the entry and the entry before its value, so a short list or an
  // empty place reads as level 0. Fail chance, specials and symbols all take their step from here.
  const size_t at = Config::ClassLevelIndexStep;
  return at < record.levelProp.size() && record.levelProp[at] ? record.levelProp[at]->Value() : 0;
}

// The route rows store their type as a plain int, so the enum values are converted once here for
// the comparisons below.
constexpr int kOrderClass = static_cast<int>(Config::FacilityOrderType::Class);
constexpr int kOrderPromote = static_cast<int>(Config::FacilityOrderType::Promote);
constexpr int kOrderHouse = static_cast<int>(Config::FacilityOrderType::House);
constexpr int kOrderCafe = static_cast<int>(Config::FacilityOrderType::Cafe);
constexpr int kOrderLibrary = static_cast<int>(Config::FacilityOrderType::Library);
constexpr int kOrderPromoteField = static_cast<int>(Config::FacilityOrderType::PromoteField);

}  // namespace

StageSupportManager::StageSupportManager(const Kestrune::Tables& tables, CurrentStage currentStage,
                                         CurrentStageIdx currentStageIdx)
    : tables_(tables), currentStage_(std::move(currentStage)), currentStageIdx_(std::move(currentStageIdx)) {}

void StageSupportManager::SetBonusSources(BonusSources sources) { sources_ = std::move(sources); }

int StageSupportManager::CurStageIdx() const {
  // The index hook comes first, then the index of the current stage's data, then -1. This is the
  // live stage; stageIdx_ is the one last set up.
  if (currentStageIdx_) return currentStageIdx_();
  std::shared_ptr<StageData> stage = currentStage_ ? currentStage_() : nullptr;
  return stage ? stage->StageIdx : -1;
}

int StageSupportManager::Legend(LegendManagerStat stat) const {
  // The same order holds for the three bonus readers below: a hook that is set replaces the game
  // system, an empty one falls back to the game root, and without a root the bonus is 0. That lets
  // the formulas run without a running game.
  if (sources_.legendManagerStat) return sources_.legendManagerStat(stat);
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->ManagerSystem().GetLegendManagerStat(stat) : 0;
}

int StageSupportManager::Trophy(TrophyType type) const {
  if (sources_.trophy) return sources_.trophy(type);
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->TrophySystem().GetValueTrophy(type) : 0;
}

int StageSupportManager::MagicStone(AbilityType type) const {
  if (sources_.magicStone) return sources_.magicStone(type);
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->MagicStoneSystem().GetValueAbility(type, false) : 0;
}

int StageSupportManager::ManagerClassSuccess(int managerIdx) const {
  // Unlike the other sources this one is asked per manager; CalculateSuccessPercent calls it when
  // its caller gave no value.
  if (sources_.managerClassSuccess) return sources_.managerClassSuccess(managerIdx);
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->ManagerSystem().GetManagerStat(ManagerStat::ClassSuccess, managerIdx, -1) : 0;
}

std::shared_ptr<StageData> StageSupportManager::Stage() const { return currentStage_ ? currentStage_() : nullptr; }

void StageSupportManager::WarnOnce(const std::string& what) {
  // The whole message text is the key, so a getter called again and again logs a given fault once,
  // while the same fault on another object is logged separately. The set is emptied at each stage
  // set-up.
  if (warned_.insert(what).second) engine::Log::Warning("Stage {} economy: {}", stageIdx_, what);
}

// ---------------------------------------------------------------- tables

#define KR_TABLE_PROPERTY(Name, Type, cache) \
  const Type* StageSupportManager::Name() { return Cached(cache); }
// Each line below defines a getter that goes through its own member pointer. InitStageTableData
// resets these pointers, so callers should ask the getter again rather than keep a table pointer
// across a reload of the design data.
KR_TABLE_PROPERTY(classInfo, Class_Info, classInfo_)
KR_TABLE_PROPERTY(admissionOffice, Admissions_Office, admissionOffice_)
KR_TABLE_PROPERTY(ClassStep, Class_Step, classStep_)
KR_TABLE_PROPERTY(classTime, Class_Time, classTime_)
KR_TABLE_PROPERTY(sortingHat, Sorting_Hat, sortingHat_)
KR_TABLE_PROPERTY(classSpecial, Class_Special, classSpecial_)
KR_TABLE_PROPERTY(studentPromote, Student_Promote, studentPromote_)
KR_TABLE_PROPERTY(houseSupervisor, House_Supervisor, houseSupervisor_)
KR_TABLE_PROPERTY(houseUpgrade, House_Upgrade, houseUpgrade_)
KR_TABLE_PROPERTY(mapOpen, Room_Open_Bubble, mapOpen_)
KR_TABLE_PROPERTY(houseTime, House_Time, houseTime_)
KR_TABLE_PROPERTY(cafeteriaTable, Cafeteria_Table, cafeteriaTable_)
KR_TABLE_PROPERTY(cafeteriaTime, Cafeteria_Time, cafeteriaTime_)
KR_TABLE_PROPERTY(cafeteriaUpgrade, Cafeteria_Upgrade, cafeteriaUpgrade_)
KR_TABLE_PROPERTY(libraryTime, Library_Time, libraryTime_)
KR_TABLE_PROPERTY(libraryUpgrade, Library_Upgrade, libraryUpgrade_)
KR_TABLE_PROPERTY(storePayTime, Store_Pay_Time, storePayTime_)
KR_TABLE_PROPERTY(storeViewTime, Store_View_Time, storeViewTime_)
KR_TABLE_PROPERTY(storeUpgrade, Store_Upgrade, storeUpgrade_)
KR_TABLE_PROPERTY(symbolInfo, Symbol_Info, symbolInfo_)
KR_TABLE_PROPERTY(symbolUpgrade, Symbol_Upgrade, symbolUpgrade_)
#undef KR_TABLE_PROPERTY

const Gold_MultipleData* StageSupportManager::goldMultipleData() {
  const int stage = CurStageIdx();
  // The kept row is compared with the live stage on each call, so a change of stage replaces it
  // even before the next set-up.
  if (goldMultipleInst && goldMultipleInst->stage() == stage) return goldMultipleInst;
  goldMultipleInst = nullptr;
  const auto* table = tables_.GetTable<Gold_Multiple>();
  if (!table) return nullptr;
  // Assigns and returns in one step: just a row that really belongs to the stage is remembered.
  if (Gold_MultipleData* row = table->GetData(stage)) return goldMultipleInst = row;
  // No row for the stage: the last row answers, and the lookup is made again next time.
  return table->DataList().empty() ? nullptr : table->DataList().back().get();
}

// ---------------------------------------------------------------- stage set-up

void StageSupportManager::InitStageTableData(int stage) {
  // Set before anything can warn, because WarnOnce prints this index; emptying the warnings lets
  // the new stage report its own faults.
  stageIdx_ = stage;
  warned_.clear();
  // A reload of the design data replaces the table objects, and is always followed by this set-up.
  classInfo_ = nullptr; admissionOffice_ = nullptr; classStep_ = nullptr; classTime_ = nullptr;
  sortingHat_ = nullptr; classSpecial_ = nullptr; studentPromote_ = nullptr; houseSupervisor_ = nullptr;
  houseUpgrade_ = nullptr; mapOpen_ = nullptr; houseTime_ = nullptr; cafeteriaTable_ = nullptr;
  cafeteriaTime_ = nullptr; cafeteriaUpgrade_ = nullptr; libraryTime_ = nullptr; libraryUpgrade_ = nullptr;
  storePayTime_ = nullptr; storeViewTime_ = nullptr; storeUpgrade_ = nullptr; symbolInfo_ = nullptr;
  symbolUpgrade_ = nullptr;
  // Cleared with the table pointers, since it points at a row of a table that may have been
  // replaced. All of this has to happen before the builds below, which fetch their tables through
  // the getters.
  goldMultipleInst = nullptr;

  // 1. The level curves. None reads another's, so the order only has to come before the first read.
  std::vector<TableError> problems;
  // Gathers the errors of the builds in one list, so a fault in one table does not keep the others
  // from being built.
  auto note = [&](std::vector<TableError> found) {
    for (TableError& e : found) problems.push_back(std::move(e));
  };
  // goldMultipleData takes its stage from CurStageIdx and not from the parameter, so the current
  // stage must already be `stage` when this set-up runs.
  note(Class_InfoExtension::InitStageClass(classInfo(), stage, ClassStep(), goldMultipleData()));
  note(Admissions_OfficeExtension::InitStageAdmission(admissionOffice(), stage));
  note(Sorting_HatExtension::InitStageSortingHat(sortingHat(), stage));
  note(Class_StepExtension::InitStageClassStep(ClassStep(), stage, classInfo()));
  note(Class_TimeExtension::InitStageTime(classTime(), stage, classInfo()));
  note(Class_SpecialExtension::InitStageClassSpecial(classSpecial(), stage, classInfo()));
  note(Student_PromoteExtension::InitStagePromote(studentPromote(), stage, tables_.GetTable<Student_Category>()));
  note(House_SupervisorExtension::InitStageHouseSupervisor(houseSupervisor(), stage));
  note(House_UpgradeExtension::InitStageHouseUpgrade(houseUpgrade(), stage, houseSupervisor()));
  note(House_TimeExtension::InitStageHouseTime(houseTime(), stage, houseSupervisor()));
  // Looked up once and handed to the three cafeteria builds; libraries and stores follow the same
  // pattern.
  const auto* cafeterias = tables_.GetTable<Cafeteria_Info>();
  note(Cafeteria_TableExtension::InitStageCafeteriaTable(cafeteriaTable(), stage, cafeterias));
  note(Cafeteria_UpgradeExtension::InitStageCafeteriaUpgrade(cafeteriaUpgrade(), stage, cafeterias));
  note(Cafeteria_TimeExtension::InitStageCafeteriaTime(cafeteriaTime(), stage, cafeterias));
  const auto* libraries = tables_.GetTable<Library_Info>();
  note(Library_UpgradeExtension::InitStageLibraryUpgrade(libraryUpgrade(), stage, libraries));
  note(Library_TimeExtension::InitStageLibraryTime(libraryTime(), stage, libraries));
  const auto* stores = tables_.GetTable<Store_Info>();
  note(Store_UpgradeExtension::InitStage(storeUpgrade(), stage, stores));
  note(Store_Pay_TimeExtension::InitStage(storePayTime(), stage, stores));
  note(Store_View_TimeExtension::InitStage(storeViewTime(), stage, stores));
  // Design-data faults are warnings: an error line would stop the save's backups for the run.
  for (const TableError& e : problems) WarnOnce(e.ToString());

  // The bed and seat levels, counted once a stage rather than on every ask.
  bedCount_.clear();
  seatCount_.clear();
  // Counts the House_Bed rows per house over the whole table, whatever the stage;
  // GetHouseBedMaxLevel adds the starting level to this count.
  if (const auto* beds = tables_.GetTable<House_Bed>())
    for (const auto& r : beds->DataList()) ++bedCount_[r->house_index()];
  if (const auto* seats = tables_.GetTable<Library_Seat>())
    for (const auto& r : seats->DataList()) ++seatCount_[r->library_index()];

  // Comes after the pointer reset because it stores pointers to rows of the symbol tables, which
  // would dangle if the old tables were used.
  GatherSymbols();

  // 2. Fame. 3. The class results. 4. The recruit time.
  CalculateMaxFame(stage);
  ReadClassResultValues();
  // The recruit system belongs to the game root, so without a root this step is skipped and the
  // rest of the set-up still runs.
  if (GameRoot* root = GameRoot::GetInstance()) root->RecruitSystem().CalcRecruitTime();

  // 5. The route table; a later row of type 5 or 9 wins, a repeated order keeps its first row.
  orderDict.clear();
  // Stays -1 when the stage's route has no house row; the same goes for PromoteFieldOrder.
  HouseOrder = -1;
  PromoteFieldOrder = -1;
  if (const auto* orders = tables_.GetTable<Student_Order>()) {
    for (const auto& r : orders->DataList()) {
      if (r->stage() != stage) continue;
      // Stores a plain pointer to the row, which the table owns, so the map has to be refilled
      // after each reload. A repeated order leaves through the continue and therefore cannot
      // change the two orders set below.
      if (!orderDict.emplace(r->order(), r.get()).second) {
        WarnOnce("table Student_Order: order " + std::to_string(r->order()) + " repeats an earlier row");
        continue;
      }
      if (r->type() == kOrderHouse) HouseOrder = r->order();
      if (r->type() == kOrderPromoteField) PromoteFieldOrder = r->order();
    }
  }
  // 6. The facility events lose the old stage's subscribers (the new rooms subscribe after this set-up), and
  // the set-ups' watches go with the records they watched: the chain arms them again for this stage.
  OpenFacilityEvent = engine::Subject<engine::Unit>();
  // Assigning a fresh subject leaves the old subscribers behind, so a room that wants this event
  // must subscribe after the set-up, not before.
  OpenBubbleLoadedEvent = engine::Subject<engine::Unit>();
  addClassDispose.Clear();
  symbolDispose.Clear();
  reviewDispose.Clear();
  moveStageDispose.Clear();
  // 7.
  CheckHouseMaxLevel();
}

void StageSupportManager::CalculateMaxFame(int stage) {
  const auto* info = tables_.GetTable<Stage_Info>();
  const Stage_InfoData* row = info ? info->GetData(stage) : nullptr;
  // Without a row the highest fame becomes 0 instead of keeping the value of the previous stage.
  if (!row) {
    WarnOnce("table Stage_Info: stage " + std::to_string(stage) + " has no row");
    MaxFame = 0;
    return;
  }
  MaxFame = row->max_reputation();
}

void StageSupportManager::CheckHouseMaxLevel() {
  std::shared_ptr<StageData> stage = currentStage_ ? currentStage_() : nullptr;
  // Starts out true and is disproved by the first thing not at its highest level. With no stage,
  // or with no open house, nothing disproves it and true is published.
  bool result = true;
  if (stage) {
    std::vector<int> supervisors;
    for (const auto& house : stage->HouseDataList) {
      if (!house->isOpen.Value()) continue;
      if (!house->IsBedMaxProp.Value() || !house->IsTimeLevelMaxProp.Value()) {
        result = false;
        break;
      }
      // House 2003 belongs to supervisor 2003 / 1000 = 2. Supervisors are gathered from open
      // houses, so one whose houses are all closed is not looked at.
      const int supervisor = house->idx / 1000;
      if (std::find(supervisors.begin(), supervisors.end(), supervisor) == supervisors.end())
        supervisors.push_back(supervisor);
    }
    for (size_t i = 0; result && i < supervisors.size(); ++i) {
      std::shared_ptr<SupervisorData> record = stage->GetSupervisorData(supervisors[i]);
      // A supervisor without a record does not count against the result; just a record below its
      // highest level does.
      if (record && !record->IsMaxLevelProp.Value()) result = false;
    }
  }
  IsHouseMaxLevelProp.SetValue(result);
}

// ---------------------------------------------------------------- prices

BigInteger StageSupportManager::GetClassUpPrice(int classIdx, int level) {
  // The curve lookups get a null table because they answer from what the stage set-up built. The
  // two percentages are added as 64-bit numbers, so the sum cannot overflow before Discounted
  // limits it.
  return Discounted(Class_InfoExtension::GetLevelPrice(nullptr, classIdx, level),
                    int64_t{Legend(LegendManagerStat::DiscountClassUpgrade)} + Trophy(TrophyType::Main_Cost_Room));
}

BigInteger StageSupportManager::GetClassTimePrice(int classIdx, int level) {
  return Discounted(Class_TimeExtension::GetTimePrice(nullptr, classIdx, level),
                    int64_t{Trophy(TrophyType::Main_Cost_Room)} + Legend(LegendManagerStat::DiscountTime));
}

BigInteger StageSupportManager::GetPromoteLevelPrice(int type, int promoteIdx, int level) {
  // Type 0 is the time level and type 1 the person level; any other type answers -1, the same
  // value as a missing price.
  if (type != 0 && type != 1) return BigInteger(-1);
  const BigInteger& price = type == 0 ? Student_PromoteExtension::GetTimeLevelPrice(nullptr, promoteIdx, level)
                                      : Student_PromoteExtension::GetPersonLevelPrice(nullptr, promoteIdx, level);
  return Discounted(price, Trophy(TrophyType::Main_Cost_Room));
}

// Defines the room price getters, which share one rule: the curve price less the room-cost trophy.
// Class upgrades and class times are written out above because a legend manager discount is added
// to theirs.
#define KR_ROOM_PRICE(Method, Curve, ...) \
  BigInteger StageSupportManager::Method { return Discounted(Curve(nullptr, __VA_ARGS__), Trophy(TrophyType::Main_Cost_Room)); }
KR_ROOM_PRICE(GetSupervisorLevelPrice(int supervisorIdx, int level), House_SupervisorExtension::GetLevelUpPrice,
              supervisorIdx, level)
KR_ROOM_PRICE(GetHouseObjectPriceLevel(int houseIdx, int objIdx, int level), House_UpgradeExtension::GetObjPriceLevel,
              houseIdx, objIdx, level)
KR_ROOM_PRICE(GetHouseTimePriceLevel(int houseIdx, int level), House_TimeExtension::GetPriceLevel, houseIdx, level)
KR_ROOM_PRICE(GetCafeteriaObjectPriceLevel(int cafeteriaIdx, int objIdx, int level),
              Cafeteria_UpgradeExtension::GetObjPriceLevel, cafeteriaIdx, objIdx, level)
KR_ROOM_PRICE(GetCafeteriaTimePriceLevel(int cafeteriaIdx, int level), Cafeteria_TimeExtension::GetPriceLevel,
              cafeteriaIdx, level)
KR_ROOM_PRICE(GetLibraryObjectPriceLevel(int libraryIdx, int objIdx, int level),
              Library_UpgradeExtension::GetObjPriceLevel, libraryIdx, objIdx, level)
KR_ROOM_PRICE(GetLibraryTimePriceLevel(int libraryIdx, int level), Library_TimeExtension::GetPriceLevel, libraryIdx,
              level)
KR_ROOM_PRICE(GetStoreObjectPriceLevel(int storeIdx, int objIdx, int level), Store_UpgradeExtension::GetObjPriceLevel,
              storeIdx, objIdx, level)
KR_ROOM_PRICE(GetStorePayTimePriceLevel(int storeIdx, int level), Store_Pay_TimeExtension::GetPriceLevel, storeIdx,
              level)
KR_ROOM_PRICE(GetStoreViewTimePriceLevel(int storeIdx, int level), Store_View_TimeExtension::GetPriceLevel, storeIdx,
              level)
#undef KR_ROOM_PRICE

// ---------------------------------------------------------------- rewards

BigInteger StageSupportManager::GetClassReward(int classIdx, int level) {
  // The three bonuses are added first and applied once, not one after the other: 10, 5 and 5 make
  // 20 %, so a reward of 400 becomes 400 + 400 * 20 / 100 = 480.
  return WithBonus(Class_InfoExtension::GetLevelReward(nullptr, classIdx, level),
                   int64_t{GetSymbolValueReward(classIdx)} + Legend(LegendManagerStat::ClassReward) +
                       Trophy(TrophyType::Main_Reward_Room));
}

BigInteger StageSupportManager::GetHouseTotalReward(int houseIdx) {
  std::shared_ptr<StageData> stage = currentStage_ ? currentStage_() : nullptr;
  std::shared_ptr<HouseData> house = stage ? stage->GetHouseData(houseIdx) : nullptr;
  // A missing house answers -1, whereas a missing cafeteria, library or store answers 0 in the
  // methods below.
  if (!house) return BigInteger(-1);
  // The record keeps the total without bonuses, so a new trophy or magic stone shows at the next
  // read without a new sum. After an object changes level the total has to be calculated again or
  // set back to -1.
  if (house->totalReward.Value() == -1) CalculateHouseTotalReward(houseIdx);
  return WithBonus(house->totalReward.Value(),
                   int64_t{MagicStone(AbilityType::Main_Reward_House)} + Trophy(TrophyType::Main_Reward_Room));
}

BigInteger StageSupportManager::GetCafeteriaTotalReward(int cafeteriaIdx) {
  std::shared_ptr<StageData> stage = currentStage_ ? currentStage_() : nullptr;
  std::shared_ptr<CafeteriaData> record = stage ? stage->GetCafeteriaData(cafeteriaIdx) : nullptr;
  if (!record) return BigInteger(0);
  // Fills the total on the first read, as for houses; the bonus goes onto the returned copy and is
  // not stored.
  if (record->totalReward.Value() == -1) CalculateCafeteriaTotalReward(cafeteriaIdx);
  return WithBonus(record->totalReward.Value(),
                   int64_t{MagicStone(AbilityType::Main_Reward_Cafeteria)} + Trophy(TrophyType::Main_Reward_Room));
}

BigInteger StageSupportManager::GetLibraryTotalReward(int libraryIdx) {
  std::shared_ptr<StageData> stage = currentStage_ ? currentStage_() : nullptr;
  std::shared_ptr<LibraryData> record = stage ? stage->GetLibraryData(libraryIdx) : nullptr;
  if (!record) return BigInteger(0);
  if (record->totalReward.Value() == -1) CalculateLibraryTotalReward(libraryIdx);
  // Percentages of the magic stone and the trophy are summed before they are applied, so their
  // order does not matter.
  return WithBonus(record->totalReward.Value(),
                   int64_t{MagicStone(AbilityType::Main_Reward_Library)} + Trophy(TrophyType::Main_Reward_Room));
}

BigInteger StageSupportManager::GetStoreTotalReward(int storeIdx) {
  std::shared_ptr<StageData> stage = currentStage_ ? currentStage_() : nullptr;
  std::shared_ptr<StoreData> record = stage ? stage->GetStoreData(storeIdx) : nullptr;
  if (!record) return BigInteger(0);
  if (record->totalReward.Value() == -1) CalculateStoreTotalReward(storeIdx);
  // Stores take the trophy bonus alone; no magic stone ability is added here.
  return WithBonus(record->totalReward.Value(), Trophy(TrophyType::Main_Reward_Room));
}

int StageSupportManager::IncomeLevel(const char* facility, int facilityIdx, int objIdx, int level, int maxLevel) {
  // A highest level below 1 means the object's row is missing, so the level passes unchanged.
  // Otherwise a saved level of 12 with a highest level of 10 is read as 10, for the income alone:
  // the saved level is not touched.
  if (maxLevel < 1 || level <= maxLevel) return level;
  WarnOnce(std::string(facility) + " " + std::to_string(facilityIdx) + ": object " + std::to_string(objIdx) +
           " is saved at level " + std::to_string(level) + ", above its highest level " + std::to_string(maxLevel) +
           "; its income is read at " + std::to_string(maxLevel));
  return maxLevel;
}

namespace {
// Sums the incomes of the objects in list order up to the first one not bought, into the record's total.
template <class Record, class LevelOf, class Income>
void SumObjects(Record& record, LevelOf levelOf, Income income) {
  // Summed in a local value and published once at the end, so watchers of the total do not see
  // partial sums.
  BigInteger sum(0);
  for (const auto& obj : record.objDatas) {
    // The list order matters, because the first object below level 1 ends the sum: levels 3, 2, 0,
    // 5 count the first two objects and leave out the last.
    if (obj->Level.Value() < 1) break;
    sum += income(obj->Index, levelOf(obj->Index, obj->Level.Value()));
  }
  record.totalReward.SetValue(std::move(sum));
}
}  // namespace

void StageSupportManager::CalculateHouseTotalReward(int houseIdx) {
  std::shared_ptr<StageData> stage = currentStage_ ? currentStage_() : nullptr;
  std::shared_ptr<HouseData> house = stage ? stage->GetHouseData(houseIdx) : nullptr;
  if (!house) return;
  // The first function limits the saved level, the second turns the limited level into income.
  // Limiting first keeps the lookup inside the curve when the design data has lowered a highest
  // level since the save.
  SumObjects(
      *house,
      [&](int obj, int level) { return IncomeLevel("house", houseIdx, obj, level, GetHouseObjectMaxLevel(obj)); },
      [&](int obj, int level) { return GetHouseObjectRewardLevel(houseIdx, obj, level); });
}

void StageSupportManager::CalculateCafeteriaTotalReward(int cafeteriaIdx) {
  std::shared_ptr<StageData> stage = currentStage_ ? currentStage_() : nullptr;
  std::shared_ptr<CafeteriaData> record = stage ? stage->GetCafeteriaData(cafeteriaIdx) : nullptr;
  if (!record) return;
  SumObjects(
      *record,
      [&](int obj, int level) {
        // The highest level of a cafeteria object depends on the object and the live stage, not on
        // the cafeteria it stands in.
        return IncomeLevel("cafeteria", cafeteriaIdx, obj, level, GetCafeteriaObjectMaxLevel(obj));
      },
      [&](int obj, int level) { return GetCafeteriaObjectRewardLevel(cafeteriaIdx, obj, level); });
}

void StageSupportManager::CalculateLibraryTotalReward(int libraryIdx) {
  std::shared_ptr<StageData> stage = currentStage_ ? currentStage_() : nullptr;
  std::shared_ptr<LibraryData> record = stage ? stage->GetLibraryData(libraryIdx) : nullptr;
  if (!record) return;
  SumObjects(
      *record,
      [&](int obj, int level) { return IncomeLevel("library", libraryIdx, obj, level, GetLibraryObjectMaxLevel(obj)); },
      [&](int obj, int level) { return GetLibraryObjectRewardLevel(libraryIdx, obj, level); });
}

void StageSupportManager::CalculateStoreTotalReward(int storeIdx) {
  std::shared_ptr<StageData> stage = currentStage_ ? currentStage_() : nullptr;
  std::shared_ptr<StoreData> record = stage ? stage->GetStoreData(storeIdx) : nullptr;
  if (!record) return;
  SumObjects(
      *record,
      [&](int obj, int level) {
        // For stores the highest level depends on the store as well as the object, hence the extra
        // argument.
        return IncomeLevel("store", storeIdx, obj, level, GetStoreObjectMaxLevel(storeIdx, obj, stageIdx_));
      },
      [&](int obj, int level) { return GetStoreObjectRewardLevel(storeIdx, obj, level); });
}

// ---------------------------------------------------------------- one object's level

#define KR_OBJECT_GETTERS(Facility, Ns)                                                                          \
  const BigInteger& StageSupportManager::Get##Facility##ObjectRewardLevel(int idx, int objIdx, int level) const { \
    return Ns::GetObjRewardLevel(nullptr, idx, objIdx, level);                                                    \
  }                                                                                                               \
  int StageSupportManager::Get##Facility##ObjectHurdleLevel(int idx, int objIdx, int level) const {               \
    return Ns::GetObjHurdleFameLevel(nullptr, idx, objIdx, level);                                                \
  }                                                                                                               \
  int StageSupportManager::Get##Facility##ObjectFameLevel(int idx, int objIdx, int level) const {                 \
    return Ns::GetObjFameLevel(nullptr, idx, objIdx, level);                                                      \
  }
// Makes the reward, hurdle and fame getters of one object for the four facilities. The reward
// comes back as a reference and not as a copy; the sums above copy it, because their lambdas
// return by value.
KR_OBJECT_GETTERS(House, House_UpgradeExtension)
KR_OBJECT_GETTERS(Cafeteria, Cafeteria_UpgradeExtension)
KR_OBJECT_GETTERS(Library, Library_UpgradeExtension)
KR_OBJECT_GETTERS(Store, Store_UpgradeExtension)
#undef KR_OBJECT_GETTERS

// ---------------------------------------------------------------- times

float StageSupportManager::GetClassTimeValue(int classIdx, int level) const {
  return Class_TimeExtension::GetTimeValue(nullptr, classIdx, level);
}
// The time getters return the curve's value as it is, since no manager, trophy or stone shortens a
// time in this class.
float StageSupportManager::GetHouseTimeLevel(int houseIdx, int level) const {
  return House_TimeExtension::GetTimeLevel(nullptr, houseIdx, level);
}
float StageSupportManager::GetCafeteriaTimeLevel(int cafeteriaIdx, int level) const {
  return Cafeteria_TimeExtension::GetTimeLevel(nullptr, cafeteriaIdx, level);
}
float StageSupportManager::GetPromoteTimeLevelValue(int promoteIdx, int level) const {
  return Student_PromoteExtension::GetTimeLevelValue(nullptr, promoteIdx, level);
}
float StageSupportManager::GetLibraryTimeLevel(int libraryIdx, int level) const {
  return Library_TimeExtension::GetTimeLevel(nullptr, libraryIdx, level);
}
float StageSupportManager::GetSupervisorLevelTime(int supervisorIdx, int level) const {
  return House_SupervisorExtension::GetLevelTime(nullptr, supervisorIdx, level);
}
float StageSupportManager::GetStorePayTimeLevel(int storeIdx, int level) const {
  return Store_Pay_TimeExtension::GetTimeLevel(nullptr, storeIdx, level);
}
float StageSupportManager::GetStoreViewTimeLevel(int storeIdx, int level) const {
  return Store_View_TimeExtension::GetTimeLevel(nullptr, storeIdx, level);
}

float StageSupportManager::GetTimeFacility(Config::FacilityType type, int idx, int level) const {
  // Gives callers that know just a facility type one way to the times above. A store has two
  // times, for paying and for viewing, and neither is reachable here; a type not listed answers
  // -1.
  switch (type) {
    case Config::FacilityType::Class: return GetClassTimeValue(idx, level);
    case Config::FacilityType::House: return GetHouseTimeLevel(idx, level);
    case Config::FacilityType::Cafeteria: return GetCafeteriaTimeLevel(idx, level);
    case Config::FacilityType::Promote: return GetPromoteTimeLevelValue(idx, level);
    case Config::FacilityType::Library: return GetLibraryTimeLevel(idx, level);
    default: return -1.0f;
  }
}

// ---------------------------------------------------------------- maximum levels

int StageSupportManager::GetClassTimeMaxLevel(int classIdx) { return Class_TimeExtension::GetMaxLevel(classTime(), classIdx); }
// The real table is passed here, unlike in the curve lookups that pass null, so the getter also
// fetches the table again after a set-up has reset its pointer.
int StageSupportManager::GetHouseTimeMaxLevel(int houseIdx) { return House_TimeExtension::GetMaxLevel(houseTime(), houseIdx); }
int StageSupportManager::GetCafeteriaTimeMaxLevel(int cafeteriaIdx) {
  return Cafeteria_TimeExtension::GetMaxLevel(cafeteriaTime(), cafeteriaIdx);
}
int StageSupportManager::GetLibraryTimeMaxLevel(int libraryIdx) {
  return Library_TimeExtension::GetMaxLevel(libraryTime(), libraryIdx);
}
int StageSupportManager::GetStorePayTimeMaxLevel(int storeIdx) {
  return Store_Pay_TimeExtension::GetMaxLevel(storePayTime(), storeIdx);
}
int StageSupportManager::GetStoreViewTimeMaxLevel(int storeIdx) {
  return Store_View_TimeExtension::GetMaxLevel(storeViewTime(), storeIdx);
}
// Takes no table, so it answers from the curves of the stage that was set up last.
int StageSupportManager::GetCafeteriaTableMaxLevel(int cafeteriaIdx) const {
  return Cafeteria_TableExtension::GetMaxLevel(nullptr, cafeteriaIdx);
}
int StageSupportManager::GetPromoteMaxLevel(int type, int promoteIdx) {
  // Uses the same type numbers as GetPromoteLevelPrice: 0 for time, 1 for persons. Both limits are
  // read from the promotion row itself.
  if (type == 0) return Student_PromoteExtension::GetTimeMaxLevel(studentPromote(), promoteIdx);
  if (type == 1) return Student_PromoteExtension::GetPersonMaxLevel(studentPromote(), promoteIdx);
  return -1;
}
int StageSupportManager::GetHouseBedMaxLevel(int houseIdx) const {
  auto it = bedCount_.find(houseIdx);
  // Level 1 needs no row, and each House_Bed row adds one level: three rows make a highest level
  // of 4, and a house without rows stays at 1.
  return (it == bedCount_.end() ? 0 : it->second) + 1;
}
int StageSupportManager::GetLibrarySeatMaxLevel(int libraryIdx) const {
  auto it = seatCount_.find(libraryIdx);
  // Counts like the beds: the Library_Seat rows of the library plus the starting level.
  return (it == seatCount_.end() ? 0 : it->second) + 1;
}

int StageSupportManager::GetHouseObjectMaxLevel(int objIdx) {
  // House objects are found by their index alone, without the stage. A missing row gives -1, which
  // IncomeLevel takes as no limit.
  const House_UpgradeData* row = houseUpgrade() ? houseUpgrade()->GetData(objIdx) : nullptr;
  if (row) return row->max_level();
  WarnOnce("table House_Upgrade: object " + std::to_string(objIdx) + " has no row");
  return -1;
}
int StageSupportManager::GetCafeteriaObjectMaxLevel(int objIdx) {
  // The key is the object and the live stage in that order, so the same object index can have
  // another limit on another stage.
  const Cafeteria_UpgradeData* row = cafeteriaUpgrade() ? cafeteriaUpgrade()->GetData({objIdx, CurStageIdx()}) : nullptr;
  if (row) return row->max_level();
  WarnOnce("table Cafeteria_Upgrade: object " + std::to_string(objIdx) + " of stage " +
           std::to_string(CurStageIdx()) + " has no row");
  return -1;
}
int StageSupportManager::GetLibraryObjectMaxLevel(int objIdx) {
  // Keyed like the cafeteria objects. The warning names the stage too, since the same object may
  // well have a row elsewhere.
  const Library_UpgradeData* row = libraryUpgrade() ? libraryUpgrade()->GetData({objIdx, CurStageIdx()}) : nullptr;
  if (row) return row->max_level();
  WarnOnce("table Library_Upgrade: object " + std::to_string(objIdx) + " of stage " + std::to_string(CurStageIdx()) +
           " has no row");
  return -1;
}
int StageSupportManager::GetStoreObjectMaxLevel(int storeIdx, int objIdx, int /*stage*/) {
  // Keyed by object and then store; swapping the two would find another row or none.
  const Store_UpgradeData* row = storeUpgrade() ? storeUpgrade()->GetData({objIdx, storeIdx}) : nullptr;
  if (row) return row->max_level();
  WarnOnce("table Store_Upgrade: object " + std::to_string(objIdx) + " of store " + std::to_string(storeIdx) +
           " has no row");
  return -1;
}

// ---------------------------------------------------------------- fame and capacities

int StageSupportManager::GetSupervisorLevelHurdle(int supervisorIdx, int level) const {
  // Here -1 means the supervisor is not on the stage and 0 that the level needs no fame, so a
  // caller should not treat both as free.
  return House_SupervisorExtension::GetLevelHurdle(nullptr, supervisorIdx, level);
}
int StageSupportManager::GetClassTimeFameLevel(int classIdx, int level) const {
  return Class_TimeExtension::GetFamePointLevel(nullptr, classIdx, level);
}
int StageSupportManager::GetHouseTimeFameLevel(int houseIdx, int level) const {
  return House_TimeExtension::GetFamePointLevel(nullptr, houseIdx, level);
}
int StageSupportManager::GetCafeteriaTimeFameLevel(int cafeteriaIdx, int level) const {
  return Cafeteria_TimeExtension::GetFamePointLevel(nullptr, cafeteriaIdx, level);
}
int StageSupportManager::GetLibraryTimeFameLevel(int libraryIdx, int level) const {
  return Library_TimeExtension::GetFamePointLevel(nullptr, libraryIdx, level);
}
int StageSupportManager::GetStorePayTimeFameLevel(int storeIdx, int level) const {
  return Store_Pay_TimeExtension::GetFamePointLevel(nullptr, storeIdx, level);
}
int StageSupportManager::GetStoreViewTimeFameLevel(int storeIdx, int level) const {
  return Store_View_TimeExtension::GetFamePointLevel(nullptr, storeIdx, level);
}
int StageSupportManager::GetCafeteriaTableAddSeatLevel(int cafeteriaIdx, int level) const {
  return Cafeteria_TableExtension::GetAdditionalSeatLevel(nullptr, cafeteriaIdx, level);
}
int StageSupportManager::GetPromotePersonLevelValue(int promoteIdx, int level) const {
  // The seats of each exam slot at this person level, or -1 when the curve does not hold it.
  return Student_PromoteExtension::GetPersonLevelValue(nullptr, promoteIdx, level);
}
int StageSupportManager::GetPromoteExp(int promoteIdx) {
  return Student_PromoteExtension::GetPromoteExp(studentPromote(), promoteIdx);
}

// ---------------------------------------------------------------- route

int StageSupportManager::OrderType(int order) const {
  auto it = orderDict.find(order);
  // An order that is not on the stage's route answers type 0 rather than failing.
  return it == orderDict.end() ? 0 : it->second->type();
}
bool StageSupportManager::IsStudyRoom(int order) const {
  const int type = OrderType(order);
  // Promotion rooms and the promotion field count as study rooms too, so an order that passes
  // IsPromoteRoom also passes this test; callers that treat them differently should ask
  // IsPromoteRoom first.
  return type == kOrderClass || type == kOrderPromote || type == kOrderPromoteField;
}
bool StageSupportManager::IsPromoteRoom(int order) const {
  const int type = OrderType(order);
  return type == kOrderPromote || type == kOrderPromoteField;
}
bool StageSupportManager::IsNoWaitRoom(int order) const {
  const int type = OrderType(order);
  return type == kOrderCafe || type == kOrderLibrary;
}

InGameRoomClass* StageSupportManager::GetClassRoomByIdx(int classIdx) const {
  GameRoot* root = GameRoot::GetInstance();
  // The root, the running academy and its stage may each be absent, for example outside the main
  // mode, and the answer is then null.
  const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr;
  return stage ? stage->GetClassRoomByIdx(classIdx) : nullptr;
}

void StageSupportManager::OpenNewFacility() {
  GameRoot* root = GameRoot::GetInstance();
  const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  // The map area is checked before the event goes out, so subscribers find the map already brought
  // up to date. The event is sent even when no stage is shown.
  if (InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr) stage->CheckMapArea();
  OpenFacilityEvent.OnNext();
}

void StageSupportManager::NotifyOpenBubbleLoaded() { OpenBubbleLoadedEvent.OnNext(); }

// ---------------------------------------------------------------- class results

int StageSupportManager::DefineRaw(const char* key) {
  const Define* define = tables_.GetTable<Define>();
  const DefineData* row = define ? define->GetData(key) : nullptr;
  if (row) return row->value();
  // Kept apart from warned_, which each stage set-up empties: the Define values do not depend on
  // the stage, so a missing key is reported once for the life of this object.
  if (warnedDefine_.insert(key).second) engine::Log::Warning("Stage economy: table Define has no row '{}'; it reads 0", key);
  return 0;
}

float StageSupportManager::DefineValue(const char* key) {
  const Define* define = tables_.GetTable<Define>();
  // A missing key goes through DefineRaw to get its warning and the value 0; an existing one is
  // read by FValue, which gives the float form instead of the raw number.
  if (!define || !define->GetData(key)) return static_cast<float>(DefineRaw(key));
  return DefineExtension::FValue(define, key);
}

void StageSupportManager::ReadClassResultValues() {
  student_class_fail_retry_percent = DefineValue("student_class_fail_retry_percent");
  int32_t count = 0;
  // The count is read as a float and cut to a whole number; a value that does not fit 32 bits
  // gives 0, so no retries.
  student_class_fail_retry_count =
      curve::TruncToInt32(DefineValue("student_class_fail_retry_count"), count) ? count : 0;
  // The colour and fail count entries are whole numbers in the table and are taken raw, without
  // the float reading used above.
  class_success_color_01 = DefineRaw("class_success_color_01");
  class_success_color_02 = DefineRaw("class_success_color_02");
  class_success_color_03 = DefineRaw("class_success_color_03");
  exam_success_color_01 = DefineRaw("exam_success_color_01");
  exam_success_color_02 = DefineRaw("exam_success_color_02");
  exam_success_color_03 = DefineRaw("exam_success_color_03");
  student_class_success_fail_count = DefineRaw("student_class_success_fail_count");
}

// ---------------------------------------------------------------- class success

void StageSupportManager::CalculateSuccessPercent(int classIdx, int managerValue) {
  std::shared_ptr<StageData> stage = Stage();
  std::shared_ptr<ClassData> record = stage ? stage->GetClassData(classIdx) : nullptr;
  if (!record) return;
  const Class_InfoData* info = classInfo() ? classInfo()->GetData(classIdx) : nullptr;
  // Without a Class_Info row the base is 100 and the manager adds nothing, so bonuses and the fail
  // percentage alone decide.
  const int64_t base = info ? info->base_success_percent() : 100;
  const int64_t fail = GetClassFailPercent(classIdx, StepLevel(*record));
  // A manager value of -1 asks for a lookup of the class's own manager. Any other number is used
  // as given, so a caller that already knows the value can pass it in.
  if (managerValue == -1) managerValue = info ? ManagerClassSuccess(info->manager_index()) : 0;
  // A base of 70, a manager value of 10, a legend bonus of 5, no trophy and a fail percentage of
  // 20 give 65. The sum is limited to 0..100 at the very end, so a surplus above 100 can still
  // make up for the fail percentage.
  const int64_t chance = base + managerValue + Legend(LegendManagerStat::ClassSuccess) +
                         Trophy(TrophyType::Main_Success_Class) - fail;
  record->successProp.SetValue(static_cast<int>(std::clamp<int64_t>(chance, 0, 100)));
}

int StageSupportManager::GetClassStudyPercent(int classIdx) {
  std::shared_ptr<StageData> stage = Stage();
  std::shared_ptr<ClassData> record = stage ? stage->GetClassData(classIdx) : nullptr;
  if (!record) return -1;
  // -1 marks a chance not computed yet, and the calculation stores 0..100, so this runs once per
  // record. Later changes of step, manager or bonuses do not show until CalculateSuccessPercent is
  // called again.
  if (record->successProp.Value() == -1) CalculateSuccessPercent(classIdx, -1);
  return record->successProp.Value();
}

int StageSupportManager::GetClassFailPercent(int classIdx, int level) const {
  // The level here is the step level; CalculateSuccessPercent subtracts the answer from the
  // chance.
  return Class_StepExtension::GetFailPercent(nullptr, classIdx, level);
}

// ---------------------------------------------------------------- specials and promotion

int StageSupportManager::GetClassSpecialValue(int classIdx, int level) const {
  return Class_SpecialExtension::GetPromotePercent(nullptr, classIdx, level);
}

int StageSupportManager::GetClassSpecialValue(int classIdx) {
  std::shared_ptr<StageData> stage = Stage();
  std::shared_ptr<ClassData> record = stage ? stage->GetClassData(classIdx) : nullptr;
  if (!record) return 0;
  // Uses the step the class has now, while the overload above answers for a level the caller
  // chooses, such as the next one.
  return GetClassSpecialValue(classIdx, StepLevel(*record));
}

int StageSupportManager::GetStudentBasePercent(int categoryIdx) {
  const auto* categories = tables_.GetTable<Student_Category>();
  const Student_CategoryData* row = categories ? categories->GetData(categoryIdx) : nullptr;
  if (row) return row->base_percent();
  WarnOnce("table Student_Category: category " + std::to_string(categoryIdx) + " has no row");
  return 0;
}

int StageSupportManager::GetStudentSpecialValue(int categoryIdx) {
  int64_t sum = 0;
  // The class list comes from the curves of the stage, so a category that no promotion room
  // promotes has an empty list and a sum of 0.
  for (int classIdx : Student_PromoteExtension::GetClassStudentPromote(nullptr, categoryIdx))
    sum += GetClassSpecialValue(classIdx);
  // The sum runs in 64 bits and is limited to the int range, so large table values cannot wrap
  // round to a negative chance.
  return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool StageSupportManager::AnyClassClosed(const std::vector<int>& classes) const {
  std::shared_ptr<StageData> stage = Stage();
  if (!stage) return false;
  for (int classIdx : classes) {
    std::shared_ptr<ClassData> record = stage->GetClassData(classIdx);
    // A class without a record is passed over and does not count as closed; without a stage the
    // answer is false as well.
    if (record && !record->isOpen.Value()) return true;
  }
  return false;
}

int StageSupportManager::GetStudentPromotePercent(int categoryIdx) {
  const auto* categories = tables_.GetTable<Student_Category>();
  const Student_CategoryData* row = categories ? categories->GetData(categoryIdx) : nullptr;
  if (!row) {
    WarnOnce("table Student_Category: category " + std::to_string(categoryIdx) + " has no row");
    return 0;
  }
  // One closed class makes the chance 0, whatever the bonuses, and the method leaves before the
  // mission system hears of it.
  if (AnyClassClosed(row->promote_class_index())) return 0;
  // With a base of 40, specials of 40 and a legend bonus of 30 the chance is 110: the mission is
  // told 110 while the caller gets 100.
  const int64_t chance = int64_t{row->base_percent()} + GetStudentSpecialValue(categoryIdx) + cheatPromoteSuccess +
                         Legend(LegendManagerStat::PromoteSuccess);
  // Asking for the percentage therefore has a side effect, as it updates the mission each time it
  // gets this far.
  if (MissionSystem* missions = GameSystems::Current().MissionSystem)
    missions->UpdateContentMission(MissionSystem::ContentMissionType::PromoteRateTarget, categoryIdx,
                                   BigInteger(chance), -1);
  return static_cast<int>(std::clamp<int64_t>(chance, 0, 100));
}

int StageSupportManager::GetPromoteFieldPercent(int promoteIdx) {
  const Student_PromoteData* row = studentPromote() ? studentPromote()->GetData(promoteIdx) : nullptr;
  if (!row) {
    WarnOnce("table Student_Promote: promotion " + std::to_string(promoteIdx) + " has no row");
    return 0;
  }
  if (AnyClassClosed(row->promote_class_index())) return 0;
  // Starts from the promotion row's own base and class list instead of a category's, and adds each
  // class's special at its current step. No mission is told of this chance.
  int64_t chance = int64_t{row->base_percent()} + Legend(LegendManagerStat::PromoteSuccess) + cheatPromoteSuccess;
  for (int classIdx : row->promote_class_index()) chance += GetClassSpecialValue(classIdx);
  return static_cast<int>(std::clamp<int64_t>(chance, 0, 100));
}

std::string StageSupportManager::GetPromoteNameByClassIdx(int classIdx) {
  const Student_Promote* promotes = studentPromote();
  auto nameOf = [](const Student_PromoteData& row) {
    return LocalizeExtension::GetString(Config::Localize(), row.name());
  };
  // Linear search in a row's class list, shared by both passes below.
  auto lists = [classIdx](const IntList& classes) {
    return std::find(classes.begin(), classes.end(), classIdx) != classes.end();
  };
  // 1. The promotion room of the stage's category that the class leads to.
  if (const auto* categories = tables_.GetTable<Student_Category>()) {
    const int stage = CurStageIdx();
    for (const auto& c : categories->DataList()) {
      // Skips categories of other stages, those whose location type is not 2, since their location
      // is no promotion room, and those that do not need the class.
      if (c->stage() != stage || c->change_location_type() != 2 || !lists(c->promote_class_index())) continue;
      if (const Student_PromoteData* room = promotes ? promotes->GetData(c->change_location()) : nullptr)
        return nameOf(*room);
      WarnOnce("table Student_Promote: promotion " + std::to_string(c->change_location()) + " of category " +
               std::to_string(c->index()) + " has no row");
      // The first matching category decides. If its promotion row is missing, no further category
      // is tried and the second search takes over.
      break;
    }
  }
  // 2. Any promotion row, of any stage, that lists the class.
  if (promotes)
    for (const auto& row : promotes->DataList())
      if (lists(row->promote_class_index())) return nameOf(*row);
  // Reached when no promotion row lists the class either; the caller gets an empty name.
  return {};
}

// ---------------------------------------------------------------- symbols

void StageSupportManager::GatherSymbols() {
  classSymbols_.clear();
  const Symbol_Info* infos = symbolInfo();
  if (!infos) return;
  // Leads from a symbol back to its class and holds just the symbols that won their class, so the
  // upgrade rows of a later symbol for the same class are left out below.
  std::unordered_map<int, int> classOfSymbol;
  for (const auto& info : infos->DataList()) {
    // The first symbol of a class wins, as a table lookup would.
    if (classSymbols_.emplace(info->symbol_class(), ClassSymbol{info.get(), {}}).second)
      classOfSymbol.emplace(info->index(), info->symbol_class());
  }
  if (const Symbol_Upgrade* upgrades = symbolUpgrade())
    for (const auto& row : upgrades->DataList()) {
      auto it = classOfSymbol.find(row->symbol_index());
      // The levels are collected in table order, not sorted; IsActiveSymbol tests each of them and
      // does not depend on the order.
      if (it != classOfSymbol.end()) classSymbols_[it->second].levels.push_back(row.get());
    }
}

bool StageSupportManager::IsActiveSymbol(int classIdx) {
  std::shared_ptr<StageData> stage = Stage();
  std::shared_ptr<ClassData> record = stage ? stage->GetClassData(classIdx) : nullptr;
  auto symbol = classSymbols_.find(classIdx);
  // A class without a record or without a symbol has no active symbol; SymbolStat relies on this
  // test for its own lookups.
  if (!record || symbol == classSymbols_.end()) return false;
  // With level 2 bought and the class at step 5, a level 3 that requires step 4 puts the symbol
  // out, while one that requires step 6 does not. Rows with a negative requirement are ignored.
  const int bought = record->symbolLevel.Value();
  const int step = StepLevel(*record);
  // A level not bought yet that the step already unlocks puts the symbol out until it is bought.
  for (const Symbol_UpgradeData* row : symbol->second.levels)
    if (row->required_class_special() >= 0 && row->level() > bought && row->required_class_special() <= step)
      return false;
  return true;
}

int StageSupportManager::SymbolStat(int classIdx, bool reward) {
  if (!IsActiveSymbol(classIdx)) return 0;
  // IsActiveSymbol has just shown that the stage, the record and the symbol exist, so these
  // lookups need no tests of their own. The check above must stay in front of them.
  const ClassSymbol& symbol = classSymbols_.find(classIdx)->second;
  const int level = Stage()->GetClassData(classIdx)->symbolLevel.Value();
  // The key is the level first and the symbol second. An inactive symbol has returned 0 before
  // this point without a warning; just a missing level row is reported.
  const Symbol_UpgradeData* row = symbolUpgrade() ? symbolUpgrade()->GetData({level, symbol.info->index()}) : nullptr;
  if (!row) {
    WarnOnce("table Symbol_Upgrade: symbol " + std::to_string(symbol.info->index()) + " has no level " +
             std::to_string(level) + "; its stats read 0");
    return 0;
  }
  return reward ? row->symbol_stat_1_value() : row->symbol_stat_2_value();
}

// The first stat goes into the reward bonus of GetClassReward, the second is the focus value
// below; both drop to 0 while the symbol is out.
int StageSupportManager::GetSymbolValueReward(int classIdx) { return SymbolStat(classIdx, true); }
int StageSupportManager::GetSymbolValueFocus(int classIdx) { return SymbolStat(classIdx, false); }

// ---------------------------------------------------------------- class steps

const Class_StepData* StageSupportManager::GetStepTd(int classIdx, int level) const {
  // The step lookups take no table and answer from what InitStageClassStep built, so they hold for
  // the stage set up last. The row is handed on as a pointer and should not be kept across a
  // reload.
  return Class_StepExtension::GetStepData(nullptr, classIdx, level);
}
bool StageSupportManager::IsStepLastLevel(int classIdx, int level) const {
  return Class_StepExtension::IsStepLastLevel(nullptr, classIdx, level);
}
std::pair<int, int> StageSupportManager::GetStepLevelRange(int classIdx, int level) const {
  return Class_StepExtension::GetLevelRange(nullptr, classIdx, level);
}

}  // namespace Kestrune
