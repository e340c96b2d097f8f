/*
 * Builds stage records from small hand-made tables and checks what InitStageData creates, keeps
 * and replaces. Further tests cover the lookups, the slot levels and the opening of rooms. The
 * house tests add a StageSupportManager that reaches the current stage through a callback and
 * writes the reward total into that stage's house record. Records are held by shared pointer, so
 * one test follows old records after their stage has been replaced. The last test runs
 * InitStageData for each stage row of the default data folder.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "core/tables/CatalogueTables.h"
#include "core/tables/TableValidator.h"
#include "player/StageData.h"
#include "player/PlayerTestSupport.h"

namespace Kestrune {
namespace {

using playertest::AddRow;

// Copies the current values out of the observables, so a whole list can be compared, and printed
// on failure, in one expectation.
std::vector<int> Levels(const std::vector<std::shared_ptr<engine::ObservableValue<int>>>& levels) {
  std::vector<int> out;
  for (auto& l : levels) out.push_back(l->Value());
  return out;
}

// Keeps list order and repeated entries, so a comparison also catches a wrong order or a record
// created twice.
template <class T>
std::vector<int> Idxs(const std::vector<std::shared_ptr<T>>& list) {
  std::vector<int> out;
  for (auto& r : list) out.push_back(r->idx);
  return out;
}

template <class T>
std::vector<int> Objects(const T& room) {
  std::vector<int> out;
  for (auto& o : room.objDatas) out.push_back(o->Index);
  return out;
}

std::string Key(int v) { return std::to_string(v); }

void AddClass(Tables& t, int index) { AddRow<Class_Info>(t, Key(index)).set_index(index); }
// The row has two keys, index and stage, as do the cafeteria, library and store rows below.
void AddSupervisor(Tables& t, int index, int stage, IntList houses) {
  auto& r = AddRow<House_Supervisor>(t, Key(index), Key(stage));
  r.set_index(index);
  r.set_stage(stage);
  r.set_house_index(std::move(houses));
}
// The income list has one entry per level: {10, 20} gives an object with two levels that pays 10
// at level 1 and 20 at level 2.
void AddHouseObject(Tables& t, int index, int house, IntList income = {}) {
  auto& r = AddRow<House_Upgrade>(t, Key(index));
  r.set_index(index);
  r.set_house_index(house);
  // Has to read the size before the next line moves the list away.
  r.set_max_level(static_cast<int>(income.size()));
  r.set_income_gold(std::move(income));
}

// Stage 2 of a small academy, with rows of stages 1 and 3 around it and its rows out of order where the order
// matters.
void FillStageTwo(Tables& t) {
  auto& stage = AddRow<Stage_Info>(t, "2");
  stage.set_index(2);
  stage.set_start_gold(2000);
  stage.set_start_reputation(15);
  // These rows carry no stage, only an index; 201 to 203 belong to stage 2 by their hundreds, and
  // 101 and 301 must be left out.
  for (int c : {101, 201, 202, 203, 301}) AddClass(t, c);
  for (auto [index, st] : {std::pair{1, 1}, {2, 2}, {5, 2}}) {
    auto& r = AddRow<Student_Promote>(t, Key(index));
    r.set_index(index);
    r.set_stage(st);
  }
  AddSupervisor(t, 1, 1, {1001});
  AddSupervisor(t, 21, 2, {3, 4});
  // House 4 also belongs to supervisor 21, and house 5 has no upgrade row; both cases are relied
  // on below.
  AddSupervisor(t, 22, 2, {4, 5});
  // The rows of house 3 stand as 32 then 31, with one of house 4 between them, to tell table order
  // from sorted order.
  AddHouseObject(t, 32, 3, {10, 20});
  AddHouseObject(t, 41, 4, {7});
  AddHouseObject(t, 31, 3, {5});
  // Belongs to a house of stage 1 and must not turn up in stage 2.
  AddHouseObject(t, 10011, 1001, {1});
  for (auto [index, st] : {std::pair{1, 1}, {2, 2}}) {
    auto& r = AddRow<Cafeteria_Info>(t, Key(index), Key(st));
    r.set_index(index);
    r.set_stage(st);
    auto& l = AddRow<Library_Info>(t, Key(index), Key(st));
    l.set_index(index);
    l.set_stage(st);
    auto& s = AddRow<Store_Info>(t, Key(index), Key(st));
    s.set_index(index);
    s.set_stage(st);
  }
  // Index 1 occurs for two cafeterias, so an upgrade row is identified only by both keys together.
  for (auto [index, cafeteria] : {std::pair{1, 1}, {2, 2}, {1, 2}}) {
    auto& r = AddRow<Cafeteria_Upgrade>(t, Key(index), Key(cafeteria));
    r.set_index(index);
    r.set_cafeteria_index(cafeteria);
  }
  for (auto [index, library] : {std::pair{3, 2}, {1, 1}}) {
    auto& r = AddRow<Library_Upgrade>(t, Key(index), Key(library));
    r.set_index(index);
    r.set_library_index(library);
  }
  for (auto [index, store] : {std::pair{1, 2}, {2, 2}, {1, 1}}) {
    auto& r = AddRow<Store_Upgrade>(t, Key(index), Key(store));
    r.set_index(index);
    r.set_store_index(store);
  }
  t.Load();
  // The message is built only when the check fails, so Errors()[0] is not read from an empty list.
  EXPECT_FALSE(t.HasErrors()) << t.Errors()[0].ToString();
}

// The registry is an engine object (the data asset "Tables"), so fixtures fill one in place.
struct StageTwo {
  // The member tables is already constructed when this body runs, although it is declared below.
  StageTwo() { FillStageTwo(tables); }
  Tables tables;
};

TEST(StageData, ConstructorValues) {
  StageData s;
  EXPECT_EQ(s.StageIdx, 0);
  EXPECT_EQ(s.LastLoginTime.Ticks(), 0);
  EXPECT_FALSE(s.CreateFirstStudent);
  ASSERT_TRUE(s.AdmissionData && s.SortingHatData);
  EXPECT_EQ(s.AdmissionData->slotLevelProp.Count(), 1);
  EXPECT_EQ(s.AdmissionData->slotLevelProp[0]->Value(), 1);
  EXPECT_EQ(s.SortingHatData->slotLevelProp.Count(), 1);
  EXPECT_EQ(s.SortingHatData->slotLevelProp[0]->Value(), 1);
  EXPECT_EQ(s.FamePoint.Value(), 0);
  EXPECT_EQ(s.Money.Value(), 0);
  EXPECT_EQ(s.RecruitLevel.Value(), 1);
  EXPECT_EQ(s.contentMissionRewardStep.Value(), 1);
  EXPECT_TRUE(s.ClassDataList.empty() && s.PromoteDataList.empty() && s.SupervisorDataList.empty() &&
              s.HouseDataList.empty() && s.CafeteriaDataList.empty() && s.LibraryDataList.empty() &&
              s.StoreDataList.empty() && s.MissionDataList.empty() && s.SaveStudentList.empty());
  EXPECT_EQ(s.StudentDataDict.Count(), 0);
  ASSERT_TRUE(s.MarketingData && s.FeedBackData && s.SuddenEventData && s.PassData && s.contentMissionData);
  // The pass starts at stage 1 while StageIdx starts at 0; InitStageData later brings both to the
  // same stage.
  EXPECT_EQ(s.PassData->stage, 1);
  EXPECT_EQ(s.contentMissionData->activeOrder.Value(), -1);
  EXPECT_EQ(s.contentMissionData->activeType.Value(), -1);

  // The room records' own start values.
  ClassData c;
  EXPECT_EQ(c.successProp.Value(), -1);
  EXPECT_FALSE(c.isOpen.Value());
  HouseData h;
  EXPECT_EQ(h.bed.Value(), 1);
  EXPECT_EQ(h.timeLevel.Value(), 1);
  // -1 differs from the 0 that a calculation gives when the first object is not bought, so a total
  // that was not calculated yet can be told apart.
  EXPECT_EQ(h.totalReward.Value(), -1);
  EXPECT_EQ(h.vacancy.Count(), 0);
  CafeteriaData cafe;
  LibraryData lib;
  StoreData store;
  EXPECT_EQ(cafe.totalReward.Value(), -1);
  EXPECT_EQ(lib.totalReward.Value(), -1);
  EXPECT_EQ(store.totalReward.Value(), -1);
  EXPECT_EQ(store.money.Value(), 0);
  // Six start levels of 1, checked in one sum.
  EXPECT_EQ(cafe.tablelevel.Value() + cafe.timeLevel.Value() + lib.seatlevel.Value() + lib.timeLevel.Value() +
                store.payLevel.Value() + store.viewLevel.Value(),
            6);
  EXPECT_TRUE(cafe.objDatas.empty() && lib.objDatas.empty() && store.objDatas.empty());
  SupervisorData sup;
  // A bare record has level 0; the supervisors that InitStageData creates have level 1.
  EXPECT_EQ(sup.level.Value(), 0);
}

TEST(StageData, InitStageDataBuildsTheStageFromTheTablesInTheirOrder) {
  // Set before InitStageData, which stamps LastLoginTime with the current time.
  playertest::FixedClock clock(engine::DateTime(2025, 6, 1, 8, 30, 0));
  const StageTwo fixture;
  const Tables& t = fixture.tables;
  StageData s;
  s.CreateFirstStudent = true;
  // Holding the old record keeps its address in use, so the later pointer comparison really proves
  // a new object.
  auto oldAdmission = s.AdmissionData;
  // The second slot marks the old record; the new one must be back to a single slot.
  oldAdmission->AddSlot();
  s.InitStageData(2, t);

  EXPECT_EQ(s.StageIdx, 2);
  EXPECT_FALSE(s.CreateFirstStudent);
  EXPECT_EQ(s.LastLoginTime, engine::DateTime(2025, 6, 1, 8, 30, 0));
  EXPECT_NE(s.AdmissionData, oldAdmission);
  EXPECT_EQ(s.AdmissionData->slotLevelProp.Count(), 1);
  EXPECT_EQ(s.FamePoint.Value(), 15);
  EXPECT_EQ(s.Money.Value(), 2000);

  // Stage 2 with Class_Info rows 201, 202 and 203: three rooms, only the first open, levels [1, 1, 1].
  ASSERT_EQ(Idxs(s.ClassDataList), (std::vector<int>{201, 202, 203}));
  for (auto& c : s.ClassDataList) {
    EXPECT_EQ(c->isOpen.Value(), c->idx == 201) << c->idx;
    EXPECT_EQ(Levels(c->levelProp), (std::vector<int>{1, 1, 1}));
  }
  // Row 1 belongs to stage 1 and is skipped; membership comes from the row's stage, not from its
  // index, since row 5 is included.
  ASSERT_EQ(Idxs(s.PromoteDataList), (std::vector<int>{2, 5}));
  EXPECT_EQ(Levels(s.PromoteDataList[0]->levelProp), (std::vector<int>{1, 1}));

  // Each supervisor before its houses; house 4 listed twice gives one house; objects in table order, level 0.
  ASSERT_EQ(Idxs(s.SupervisorDataList), (std::vector<int>{21, 22}));
  EXPECT_EQ(s.SupervisorDataList[0]->level.Value(), 1);
  // Supervisor 21 adds 3 and 4; supervisor 22 finds 4 present and adds only 5.
  ASSERT_EQ(Idxs(s.HouseDataList), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(Objects(*s.HouseDataList[0]), (std::vector<int>{32, 31}));
  EXPECT_EQ(Objects(*s.HouseDataList[1]), (std::vector<int>{41}));
  // A house without upgrade rows still gets its record, just with no objects.
  EXPECT_TRUE(s.HouseDataList[2]->objDatas.empty());
  for (auto& h : s.HouseDataList) {
    EXPECT_FALSE(h->isOpen.Value());
    EXPECT_EQ(h->vacancy.Count(), 0);
    for (auto& o : h->objDatas) EXPECT_EQ(o->Level.Value(), 0);
  }

  ASSERT_EQ(Idxs(s.CafeteriaDataList), (std::vector<int>{2}));
  // The upgrade rows are (1, 1), (2, 2) and (1, 2) as object and cafeteria; the last two belong to
  // cafeteria 2 and keep their order.
  EXPECT_EQ(Objects(*s.CafeteriaDataList[0]), (std::vector<int>{2, 1}));
  ASSERT_EQ(Idxs(s.LibraryDataList), (std::vector<int>{2}));
  EXPECT_EQ(Objects(*s.LibraryDataList[0]), (std::vector<int>{3}));
  ASSERT_EQ(Idxs(s.StoreDataList), (std::vector<int>{2}));
  EXPECT_EQ(Objects(*s.StoreDataList[0]), (std::vector<int>{1, 2}));
  EXPECT_FALSE(s.StoreDataList[0]->isOpen.Value());

  // No row was added for missions: the three records are made without the tables.
  ASSERT_EQ(s.MissionDataList.size(), 3u);
  for (auto& m : s.MissionDataList) {
    EXPECT_EQ(m->activeOrder.Value(), -1);
    EXPECT_EQ(m->activeType.Value(), -1);
    EXPECT_EQ(m->activeValue.Value(), 0);
    EXPECT_EQ(m->activeStartTime.Ticks(), 0);
  }
  EXPECT_EQ(s.PassData->stage, 2);
  EXPECT_EQ(s.RecruitLevel.Value(), 1);
}

TEST(StageData, RecordsAlreadyPresentStayAsTheyAre) {
  const StageTwo fixture;
  const Tables& t = fixture.tables;
  StageData s;
  // Has an index but no levels, so any filling in of an existing record would show.
  auto kept = std::make_shared<ClassData>();
  kept->idx = 202;
  kept->isOpen.SetValue(true);
  s.ClassDataList.push_back(kept);
  auto house = std::make_shared<HouseData>();
  house->idx = 4;
  s.HouseDataList.push_back(house);
  s.InitStageData(2, t);
  // The record already there stays in front and the missing rooms are appended in table order, so
  // the list as a whole need not follow the table.
  EXPECT_EQ(Idxs(s.ClassDataList), (std::vector<int>{202, 201, 203}));
  EXPECT_EQ(s.GetClassData(202), kept);
  EXPECT_TRUE(kept->isOpen.Value());
  EXPECT_TRUE(kept->levelProp.empty());
  EXPECT_EQ(Idxs(s.HouseDataList), (std::vector<int>{4, 3, 5}));
  // Object row 41 exists for house 4, yet objects go only to houses that InitStageData creates
  // itself.
  EXPECT_TRUE(house->objDatas.empty());

  // A second run adds nothing.
  s.InitStageData(2, t);
  EXPECT_EQ(s.ClassDataList.size(), 3u);
  EXPECT_EQ(s.HouseDataList.size(), 3u);
  EXPECT_EQ(s.SupervisorDataList.size(), 2u);
  EXPECT_EQ(s.CafeteriaDataList.size(), 1u);
}

TEST(StageData, FewerThanThreeMissionsAreReplacedByThreeFreshOnes) {
  const StageTwo fixture;
  const Tables& t = fixture.tables;
  struct Case {
    int held;
    bool kept;
  };
  // Covers both sides of the limit: two missions are too few, three are enough and a fourth is not
  // cut off.
  for (const Case& c : {Case{0, false}, Case{2, false}, Case{3, true}, Case{4, true}}) {
    StageData s;
    for (int i = 0; i < c.held; ++i) {
      auto m = std::make_shared<MissionData>();
      // Marks the held missions, so that a -1 afterwards proves a fresh record.
      m->activeOrder.SetValue(10 + i);
      s.MissionDataList.push_back(m);
    }
    // Copies the shared pointers, so the comparison below is by identity and not by content.
    auto before = s.MissionDataList;
    s.InitStageData(2, t);
    if (c.kept) {
      EXPECT_EQ(s.MissionDataList, before) << c.held;
    } else {
      ASSERT_EQ(s.MissionDataList.size(), 3u) << c.held;
      for (auto& m : s.MissionDataList) EXPECT_EQ(m->activeOrder.Value(), -1);
    }
  }
}

TEST(StageData, AStageWithoutRowsStillGetsItsSideRecords) {
  const StageTwo fixture;
  const Tables& t = fixture.tables;
  // A registry in which nothing was loaded; InitStageData must cope with this as well as with
  // filled tables that lack stage 9.
  const Tables none;
  for (const Tables* tables : {&t, &none}) {
    StageData s;
    s.FeedBackData->goodCount = 4;
    s.InitStageData(9, *tables);
    EXPECT_EQ(s.StageIdx, 9);
    EXPECT_EQ(s.FamePoint.Value(), 0);
    EXPECT_EQ(s.Money.Value(), 0);
    EXPECT_TRUE(s.ClassDataList.empty() && s.HouseDataList.empty() && s.CafeteriaDataList.empty());
    EXPECT_EQ(s.MissionDataList.size(), 3u);
    EXPECT_EQ(s.PassData->stage, 9);
    EXPECT_EQ(s.FeedBackData->goodCount, -1) << "a fresh feedback record";
  }
}

TEST(StageData, LookupsAnswerTheFirstRecordWithTheIndexOrNone) {
  StageData s;
  EXPECT_EQ(s.GetCafeteriaData(), nullptr);
  EXPECT_EQ(s.GetLibraryData(), nullptr);
  auto first = std::make_shared<CafeteriaData>();
  first->idx = 7;
  auto second = std::make_shared<CafeteriaData>();
  second->idx = 7;
  // Two records with index 7 show that the first match wins.
  s.CafeteriaDataList = {first, second};
  EXPECT_EQ(s.GetCafeteriaData(7), first);
  // Without an index the lookup gives the first record of the list, or null when the list is
  // empty, as at the start of this test.
  EXPECT_EQ(s.GetCafeteriaData(), first);
  EXPECT_EQ(s.GetCafeteriaData(8), nullptr);
  auto lib = std::make_shared<LibraryData>();
  lib->idx = 3;
  s.LibraryDataList = {lib};
  EXPECT_EQ(s.GetLibraryData(), lib);
  EXPECT_EQ(s.GetLibraryData(3), lib);
  EXPECT_EQ(s.GetStoreData(3), nullptr);
  EXPECT_EQ(s.GetClassData(0), nullptr);
  EXPECT_EQ(s.GetPromoteData(0), nullptr);
  EXPECT_EQ(s.GetHouseData(0), nullptr);
  EXPECT_EQ(s.GetSupervisorData(0), nullptr);
}

TEST(FacilityData, SlotLevelUpRaisesOnlySlotsInTheList) {
  AdmissionData a;
  a.AddSlot();
  struct Case {
    int idx;
    std::vector<int> levels;
  };
  // The cases run in order on the same object, so the levels add up: {1, 1} becomes {2, 1}, then
  // {2, 2}. The indices 2, -1 and 99 lie outside the two slots and change nothing.
  for (const Case& c : {Case{0, {2, 1}}, Case{1, {2, 2}}, Case{2, {2, 2}}, Case{-1, {2, 2}}, Case{99, {2, 2}}}) {
    a.SlotLevelUp(c.idx);
    std::vector<int> levels;
    for (auto& slot : a.slotLevelProp) levels.push_back(slot->Value());
    EXPECT_EQ(levels, c.levels) << c.idx;
  }
  a.slotLevelProp[0]->SetValue(INT32_MAX);
  a.SlotLevelUp(0);
  // At the highest int the level stays put; adding one more would overflow.
  EXPECT_EQ(a.slotLevelProp[0]->Value(), INT32_MAX);
}

class HouseDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stage = std::make_shared<StageData>();
    stage->InitStageData(2, tables);
    // The manager prepares its data for a stage by itself, so this number has to match the stage
    // initialised above.
    economy.InitStageTableData(2);
    house = stage->GetHouseData(3);
    // A fatal failure in SetUp keeps the test body from running, so the tests may use house
    // without a check.
    ASSERT_NE(house, nullptr);
  }
  StageTwo fixture;
  // Refers into fixture, which must therefore be declared first; economy in turn needs tables.
  const Tables& tables = fixture.tables;
  std::shared_ptr<StageData> stage;
  std::shared_ptr<HouseData> house;
  // The callback reads stage at the time of each call. That is why the manager can be built here
  // while stage is still null and be used after SetUp has filled it.
  StageSupportManager economy{tables, [this] { return stage; }};
};

TEST_F(HouseDataTest, OpenHouseOpensBuysTheFirstObjectFreesOneBedThenRecomputesTheReward) {
  // A taken bed left in the list shows that opening clears the old beds before it adds a free one.
  house->vacancy.Add(std::make_shared<engine::ObservableValue<bool>>(false));
  std::vector<std::string> events;
  // A subscription is handed the current value at once; Skip(1) drops it, so that only changes are
  // recorded.
  auto s1 = house->isOpen.AsObservable().Skip(1).Subscribe([&](bool) { events.push_back("open"); });
  auto s2 = house->objDatas[0]->Level.AsObservable().Skip(1).Subscribe(
      [&](int l) { events.push_back("object " + std::to_string(l)); });
  auto s3 = house->vacancy.ObserveReset().Subscribe([&](engine::Unit) { events.push_back("vacancy cleared"); });
  auto s4 = house->vacancy.ObserveAdd().Subscribe([&](const engine::ListAddEvent<std::shared_ptr<engine::ObservableValue<bool>>>& e) {
    // Reads the value at the moment of the add: the bed must already be free when it enters the
    // list.
    events.push_back(e.value->Value() ? "free bed" : "taken bed");
  });
  auto s5 = house->totalReward.AsObservable().Skip(1).Subscribe(
      [&](const engine::BigInteger& v) { events.push_back("reward " + v.ToString()); });
  house->OpenHouse(economy);
  // The reward comes last because it depends on the first object being bought: object 32 at level
  // 1 pays 10. Computed any earlier, it would still see level 0 and give 0.
  EXPECT_EQ(events, (std::vector<std::string>{"open", "object 1", "vacancy cleared", "free bed", "reward 10"}));
  EXPECT_EQ(house->objDatas[1]->Level.Value(), 0);
  // One bed and one free place: opening leaves the bed count as it was, and only AddBed raises it.
  EXPECT_EQ(house->bed.Value(), 1);

  // Two more beds: each a free bed first, then the bed count.
  events.clear();
  auto s6 = house->bed.AsObservable().Skip(1).Subscribe([&](int b) { events.push_back("bed " + std::to_string(b)); });
  house->AddBed();
  house->AddBed();
  // Whoever reacts to the bed count already finds the matching number of places in vacancy.
  EXPECT_EQ(events, (std::vector<std::string>{"free bed", "bed 2", "free bed", "bed 3"}));
  ASSERT_EQ(house->vacancy.Count(), 3);
  for (auto& v : house->vacancy) EXPECT_TRUE(v->Value());
}

TEST_F(HouseDataTest, TheHouseTotalSumsObjectsUpToTheFirstOneNotBought) {
  house->objDatas[0]->Level.SetValue(2);  // 20
  // Object 31 has a single level that pays 5, so the total is 20 + 5.
  house->objDatas[1]->Level.SetValue(1);  // 5
  economy.CalculateHouseTotalReward(3);
  EXPECT_EQ(house->totalReward.Value(), 25);
  house->objDatas[0]->Level.SetValue(0);
  economy.CalculateHouseTotalReward(3);
  // The 5 of the second object, still at level 1, is not counted either, because the sum stops at
  // the first gap.
  EXPECT_EQ(house->totalReward.Value(), 0) << "the first object is not bought";
  house->objDatas[0]->Level.SetValue(5);  // beyond its highest level (a damaged save): paid at the top
  economy.CalculateHouseTotalReward(3);
  // Level 5 of an object with two levels pays its last income, 20, and the second object adds its
  // 5.
  EXPECT_EQ(house->totalReward.Value(), 25);

  // A house that the current stage has no record of changes nothing, and neither does a house opened without
  // objects (house 5 has none).
  economy.CalculateHouseTotalReward(77);
  auto empty = stage->GetHouseData(5);
  empty->OpenHouse(economy);
  EXPECT_TRUE(empty->isOpen.Value());
  // The free bed does not depend on objects, so even this house gets one.
  EXPECT_EQ(empty->vacancy.Count(), 1);
  // The total moves from its start value -1 to 0: the calculation ran and found nothing to add.
  EXPECT_EQ(empty->totalReward.Value(), 0);
}

// Runs the same cases for each room type, since the rule must not differ between them.
template <class Room>
void CheckNextLockObject() {
  struct Case {
    std::vector<int> levels;
    int next;
  };
  // The answer is a position in the list, not an object index. With {1, 1, 1} it is 3, the object
  // count, so a caller has to compare it with the count before using it. An empty list gives 0 by
  // the same rule, and {3, -1} shows that a negative level counts as not bought.
  for (const Case& c : {Case{{1, 0, 2}, 1}, Case{{1, 1, 1}, 3}, Case{{}, 0}, Case{{0}, 0}, Case{{3, -1}, 1}}) {
    Room room;
    // The object type is taken from the room's own list: its value_type is a shared pointer, whose
    // element_type is the class to create with an index and a level.
    for (size_t i = 0; i < c.levels.size(); ++i)
      room.objDatas.push_back(
          std::make_shared<typename decltype(room.objDatas)::value_type::element_type>(static_cast<int>(i), c.levels[i]));
    EXPECT_EQ(room.NextLockObject(), c.next) << typeid(Room).name() << " with " << c.levels.size() << " objects";
  }
}

TEST(RoomData, NextLockObjectIsTheFirstObjectNotBought) {
  CheckNextLockObject<HouseData>();
  CheckNextLockObject<CafeteriaData>();
  CheckNextLockObject<LibraryData>();
  CheckNextLockObject<StoreData>();
}

TEST(RoomData, OpeningBuysTheFirstObjectAndLevelsRise) {
  const StageTwo fixture;
  const Tables& t = fixture.tables;
  // Rooms can be built straight from the tables, without a stage around them.
  CafeteriaData cafe(2, t);
  LibraryData lib(2, t);
  StoreData store(2, t);
  EXPECT_EQ(cafe.idx, 2);
  EXPECT_EQ(Objects(cafe), (std::vector<int>{2, 1}));
  cafe.Open();
  lib.Open();
  store.Open();
  EXPECT_TRUE(cafe.isOpen.Value() && lib.isOpen.Value() && store.isOpen.Value());
  // The object bought is the first in the list, upgrade row 2, and not the one with the lowest
  // index.
  EXPECT_EQ(cafe.objDatas[0]->Level.Value(), 1);
  EXPECT_EQ(cafe.objDatas[1]->Level.Value(), 0);
  EXPECT_EQ(lib.objDatas[0]->Level.Value(), 1);
  EXPECT_EQ(store.objDatas[0]->Level.Value(), 1);
  cafe.AddTable();
  lib.AddSeat();
  lib.AddSeat();
  EXPECT_EQ(cafe.tablelevel.Value(), 2);
  // Starts at 1 and is raised twice; the check of timeLevel below shows that such a raise leaves
  // the other level alone.
  EXPECT_EQ(lib.seatlevel.Value(), 3);
  EXPECT_EQ(cafe.timeLevel.Value(), 1);

  CafeteriaData none(9, t);  // no upgrade rows: opens without touching any object
  none.Open();
  EXPECT_TRUE(none.isOpen.Value());
  EXPECT_TRUE(none.objDatas.empty());
}

// A load or a stage move replaces the records; whoever still holds an old one keeps a valid object that no longer
// changes with the game.
TEST(StageData, ReplacedRecordsStayValidForTheirHolders) {
  const StageTwo fixture;
  const Tables& t = fixture.tables;
  auto stage = std::make_shared<StageData>();
  stage->InitStageData(2, t);
  // Shares ownership of the room, which therefore outlives its stage.
  std::shared_ptr<ClassData> heldRoom = stage->GetClassData(201);
  // Watches the stage without owning it, to show that the held room and marketing record do not
  // keep the whole stage alive.
  std::weak_ptr<StageData> watcher = stage;
  std::shared_ptr<MarketingData> heldMarketing = stage->MarketingData;
  int seen = 0;
  engine::Subscription onMoney = stage->Money.Subscribe([&](const engine::BigInteger&) { ++seen; });
  engine::Subscription onLevel = heldRoom->levelProp[0]->Subscribe([&](int) { ++seen; });

  auto moved = std::make_shared<StageData>();
  moved->InitStageData(2, t);
  stage = moved;  // the stage move drops the last owner of the old record
  EXPECT_TRUE(watcher.expired());
  moved->Money.SetValue(engine::BigInteger(5));
  moved->GetClassData(201)->levelProp[0]->SetValue(4);
  // One call from each of the two subscriptions. The changes above went to the new stage's own
  // observables, which have no subscriber here. This is checked before the next line, because
  // onLevel still listens to the old room.
  EXPECT_EQ(seen, 2) << "only the first values, handed over on subscribe";
  heldRoom->levelProp[0]->SetValue(7);  // the old room still works on its own
  EXPECT_EQ(heldRoom->levelProp[0]->Value(), 7);
  EXPECT_EQ(moved->GetClassData(201)->levelProp[0]->Value(), 4);
  EXPECT_EQ(heldMarketing->applyIndex, -1);
  // The Money this refers to was destroyed with the old stage, while the level behind onLevel
  // still exists through heldRoom; both ways of ending are covered.
  onMoney.Dispose();  // ending a subscription of a record that is gone is harmless
  onLevel.Dispose();
}

// Every stage of the shipped data must come out of InitStageData with its first class room open, every house of
// its supervisor rows and its rooms' objects, so that a hole in the data shows up here and not on a player's
// first stage move.
TEST(StageData, EveryStageOfTheDefaultDataInitialises) {
  Tables tables;
  // Checks the data folder and fills tables in the same call; the test stops on the first error,
  // since the rest relies on complete rows.
  auto errors = ValidateDataFolder(playertest::DataDir(), tables);
  ASSERT_TRUE(errors.empty()) << errors[0].ToString();
  const auto* stages = tables.GetTable<Stage_Info>();
  ASSERT_NE(stages, nullptr);
  // Without a row the loop below would pass without having tested anything.
  ASSERT_FALSE(stages->DataList().empty());
  for (const auto& row : stages->DataList()) {
    const int idx = row->index();
    SCOPED_TRACE("stage " + std::to_string(idx));
    StageData s;
    s.InitStageData(idx, tables);
    EXPECT_EQ(s.Money.Value(), row->start_gold());
    EXPECT_EQ(s.FamePoint.Value(), row->start_reputation());

    // The first room of a stage has the index stage * 100 + 1, so 201 for stage 2.
    auto first = s.GetClassData(idx * 100 + 1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isOpen.Value());
    int open = 0;
    // Adds each flag as 0 or 1; together with the check above, a sum of 1 means that only the
    // first room is open.
    for (auto& c : s.ClassDataList) open += c->isOpen.Value();
    EXPECT_EQ(open, 1);

    ASSERT_FALSE(s.SupervisorDataList.empty());
    // Goes through the table rows and not the stage's own lists, so that a supervisor or house
    // InitStageData left out is noticed.
    for (const auto& sup : tables.GetTable<House_Supervisor>()->DataList()) {
      if (sup->stage() != idx) continue;
      EXPECT_NE(s.GetSupervisorData(sup->index()), nullptr) << "supervisor " << sup->index();
      for (int h : sup->house_index()) {
        auto house = s.GetHouseData(h);
        // Fatal, because the next line reads through the pointer.
        ASSERT_NE(house, nullptr) << "house " << h;
        EXPECT_FALSE(house->objDatas.empty()) << "house " << h << " has no objects";
      }
    }
    ASSERT_FALSE(s.CafeteriaDataList.empty());
    for (auto& c : s.CafeteriaDataList) EXPECT_FALSE(c->objDatas.empty()) << "cafeteria " << c->idx;
    // Unlike the cafeteria, a library or store may be absent from a stage here; one that exists
    // must have objects to buy.
    for (auto& l : s.LibraryDataList) EXPECT_FALSE(l->objDatas.empty()) << "library " << l->idx;
    for (auto& st : s.StoreDataList) EXPECT_FALSE(st->objDatas.empty()) << "store " << st->idx;
    EXPECT_FALSE(s.PromoteDataList.empty());
  }
}

}  // namespace
}  // namespace Kestrune
