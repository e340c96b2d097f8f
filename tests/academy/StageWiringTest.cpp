// The stage template wiring. Run over every shipped stage template for its stage it must have nothing to fill,
// change or report; on small templates of our own it fills the school bus by name, pairs class rooms with their
// rows by Index, leaves everything alone when the counts disagree, stops at a house the template lacks and wants
// one bed more than a house's bed rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameArea.h"
#include "academy/world/InGameAstar.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameManage.h"
#include "academy/world/InGameManager.h"
#include "academy/world/InGameManagerNode.h"
#include "academy/world/InGameRecruit.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomSupervisor.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/StageWiringReport.h"
#include "core/tables/ClassTables.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/StudentTables.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"

namespace Kestrune {
namespace {

using Kind = StageWiringReport::Kind;

// The whole wiring of one stage, in the authoring order.
void WireStage(InGameAcademyStage& stage, int s, const Tables& t, StageWiringReport& report) {
  stage.AutoSetting(s, &report);
  stage.AutoSetting(s, t.GetTable<Legendary_Manager_Info>(), &report);
  stage.AutoSetting(s, t.GetTable<Admissions_Office>(), &report);
  stage.AutoSetting(s, t.GetTable<Sorting_Hat>(), &report);
  stage.AutoSetting(s, t.GetTable<Class_Info>(), t.GetTable<Class_Seat>(), t.GetTable<Class_Step>(),
                    t.GetTable<Symbol_Info>(), &report);
  stage.AutoSetting(s, t.GetTable<Student_Promote>(), &report);
  stage.AutoSetting(s, t.GetTable<House_Supervisor>(), t.GetTable<House_Upgrade>(), t.GetTable<House_Bed>(), &report);
  stage.AutoSetting(s, t.GetTable<Library_Info>(), t.GetTable<Library_Upgrade>(), t.GetTable<Library_Seat>(), &report);
  stage.AutoSetting(s, t.GetTable<Cafeteria_Info>(), t.GetTable<Cafeteria_Upgrade>(), t.GetTable<Cafeteria_Table>(),
                    &report);
  stage.AutoSetting(s, t.GetTable<Store_Info>(), t.GetTable<Store_Upgrade>(), &report);
  stage.AutoCheck(&report);
}

class ShippedStageWiring : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder(curvetest::DataDir().string());
    op_ = engine::AssetStore::InstantiateAsync(Name());
    host_.Step();
    ASSERT_TRUE(op_.Succeeded()) << op_.error();
  }
  void TearDown() override {
    if (op_.Succeeded()) engine::DestroyImmediate(op_.Result());
    engine::AssetStore::SetDataFolder(oldFolder_);
  }
  std::string Name() const { return "Stage_00" + std::to_string(GetParam()); }

  engine::HeadlessHost host_;
  std::string oldFolder_;
  engine::InstantiateOperation op_;
};

TEST_P(ShippedStageWiring, TheWiringHasNothingToFillChangeOrReport) {
  auto* stage = op_.Result()->GetComponent<InGameAcademyStage>();
  ASSERT_NE(stage, nullptr);
  StageWiringReport report(Name());
  WireStage(*stage, GetParam(), curvetest::ShippedTables(), report);
  for (const auto& note : report.notes) ADD_FAILURE() << report.Line(note);
}

INSTANTIATE_TEST_SUITE_P(Stages, ShippedStageWiring, ::testing::Values(1, 2, 3));

// ---- Small templates of our own

class StageWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = engine::GameObject::Create("Stage_Test");
    stage = root_->AddComponent<InGameAcademyStage>();
  }
  void TearDown() override { engine::DestroyImmediate(root_); }

  engine::GameObject* Child(const std::string& name, engine::GameObject* parent = nullptr) {
    return engine::GameObject::Create(name, (parent ? parent : root_)->transform());
  }
  // The pieces the reference step cannot do without.
  void Mandatory() {
    Child("Astar")->AddComponent<InGameAstar>();
    stage->outTrans = Child("Gate")->transform();
    Child("Recruit")->AddComponent<InGameRecruit>();
    Child("Manage")->AddComponent<InGameManage>();
    stage->studentRoot = Child("Students")->transform();
  }
  // A class room of `idx` with a manager figure and its spots.
  InGameRoomClass* ClassRoom(int idx) {
    engine::GameObject* go = Child("Class_" + std::to_string(idx));
    auto* room = go->AddComponent<InGameRoomClass>();
    room->Index = idx;
    room->manager = Child("Manager", go)->AddComponent<InGameManager>();
    engine::GameObject* spots = Child("Manager_Root", go);
    Child("OriginTrans", spots);
    Child("Node0", spots)->AddComponent<InGameManagerNode>();
    return room;
  }
  // A house of `idx` with `beds` slots under it.
  InGameHouse* House(int idx, int beds) {
    engine::GameObject* go = Child("House_" + std::to_string(idx));
    auto* house = go->AddComponent<InGameHouse>();
    house->Index = idx;
    for (int b = 0; b < beds; ++b) Child("Slot" + std::to_string(b), go)->AddComponent<InGameSlot>();
    return house;
  }
  void ClassRow(int idx, int manager) {
    auto& r = curvetest::AddRow(curvetest::TableOf<Class_Info>(tables), idx);
    r.set_index(idx), r.set_manager_index(manager), r.set_wait_max_person(0);
  }
  void BedRow(int bed, int house) {
    auto& r = curvetest::AddRow(curvetest::TableOf<House_Bed>(tables), bed, house);
    r.set_bed(bed), r.set_house_index(house);
  }
  void SupervisorRow(int idx, int stageIdx, std::vector<int> houses) {
    auto& r = curvetest::AddRow(curvetest::TableOf<House_Supervisor>(tables), idx, stageIdx);
    r.set_index(idx), r.set_stage(stageIdx), r.set_house_index(std::move(houses));
  }
  void WireClasses(int stageIdx) {
    curvetest::TableOf<Class_Seat>(tables);
    curvetest::TableOf<Class_Step>(tables);
    curvetest::TableOf<Symbol_Info>(tables);
    tables.Load();
    stage->AutoSetting(stageIdx, tables.GetTable<Class_Info>(), tables.GetTable<Class_Seat>(),
                       tables.GetTable<Class_Step>(), tables.GetTable<Symbol_Info>(), &report);
  }
  void WireHouses(int stageIdx) {
    curvetest::TableOf<House_Upgrade>(tables);
    curvetest::TableOf<House_Bed>(tables);
    tables.Load();
    stage->AutoSetting(stageIdx, tables.GetTable<House_Supervisor>(), tables.GetTable<House_Upgrade>(),
                       tables.GetTable<House_Bed>(), &report);
  }
  std::vector<StageWiringReport::Note> NotesOn(const std::string& object) const {
    std::vector<StageWiringReport::Note> out;
    for (const auto& n : report.notes)
      if (n.object == object) out.push_back(n);
    return out;
  }

  engine::HeadlessHost host;
  engine::GameObject* root_ = nullptr;
  InGameAcademyStage* stage = nullptr;
  Tables tables;
  StageWiringReport report{"Stage_Test"};
};

TEST_F(StageWiring, EmptyBusFieldsAreFilledEachWithItsOwnObjectByName) {
  Mandatory();
  engine::GameObject* area = Child("Area1");
  area->AddComponent<InGameArea>();
  ClassRoom(101)->gameObject()->transform()->SetParent(area->transform());
  engine::Transform* bus = Child("Bus")->transform();
  engine::Transform* start = Child("Bus_Start")->transform();
  engine::Transform* end = Child("Bus_End")->transform();
  engine::Transform* spawn = Child("Student")->transform();

  ASSERT_TRUE(stage->AutoSetting(1, &report));
  EXPECT_EQ(stage->busTrans.Get(), bus);
  EXPECT_EQ(stage->busStartTrans.Get(), start);
  EXPECT_EQ(stage->busEndTrans.Get(), end);
  EXPECT_EQ(stage->busSpawnTrans.Get(), spawn);
  ASSERT_EQ(stage->roomList.size(), 1u);
  EXPECT_EQ(stage->roomList[0]->gameObject()->name(), "Class_101");
  ASSERT_EQ(stage->areaList.size(), 1u);
  std::vector<std::string> filled;
  for (const auto& n : report.notes) {
    EXPECT_EQ(n.kind, Kind::Filled) << report.Line(n);
    EXPECT_EQ(n.object, "Stage_Test");
    filled.push_back(n.field);
  }
  EXPECT_EQ(filled, (std::vector<std::string>{"Astar", "roomList", "recruit", "manage", "areaList", "busTrans",
                                              "busStartTrans", "busEndTrans", "busSpawnTrans"}));
  EXPECT_NE(report.ToString().find("Stage_Test: Stage_Test: busSpawnTrans: filled: filled with Student"),
            std::string::npos)
      << report.ToString();

  // Wired once, the template has nothing left to fill.
  StageWiringReport again("Stage_Test");
  EXPECT_TRUE(stage->AutoSetting(1, &again));
  EXPECT_TRUE(again.empty()) << again.ToString();
}

TEST_F(StageWiring, AMissingRecruitPointStopsBeforeTheAreasWhichStayEmptied) {
  Child("Astar")->AddComponent<InGameAstar>();
  stage->outTrans = Child("Gate")->transform();
  engine::GameObject* area = Child("Area1");
  stage->areaList.emplace_back(area->AddComponent<InGameArea>());
  Child("Bus");

  EXPECT_FALSE(stage->AutoSetting(1, &report));
  EXPECT_TRUE(stage->areaList.empty());
  EXPECT_EQ(stage->busTrans.Get(), nullptr) << "the bus comes after the stop";
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.notes.back().field, "areaList");
  const auto stop =
      std::find_if(report.notes.begin(), report.notes.end(), [](const auto& n) { return n.kind == Kind::Missing; });
  ASSERT_NE(stop, report.notes.end());
  EXPECT_EQ(stop->field, "recruit");
}

TEST_F(StageWiring, ClassRoomsArePairedWithTheStagesRowsByIndex) {
  // Rooms in the hierarchy as 203, 201, 202; rows of stage 2 (and one of stage 1 that is not the stage's).
  for (int idx : {203, 201, 202}) ClassRoom(idx);
  ClassRow(101, 9101);
  for (int idx : {201, 202, 203}) ClassRow(idx, 9000 + idx);
  WireClasses(2);

  for (int idx : {201, 202, 203}) {
    SCOPED_TRACE(idx);
    const auto* room =
        stage->transform()->Find("Class_" + std::to_string(idx))->gameObject()->GetComponent<InGameRoomClass>();
    EXPECT_EQ(room->Index, idx);
    EXPECT_EQ(room->manager->index, 9000 + idx) << "the room's own row gives its manager";
    EXPECT_EQ(room->manager->nodeList.size(), 1u);
    EXPECT_NE(room->manager->originTrans.Get(), nullptr);
    // What the wiring did to the room, named by object and field.
    std::vector<std::string> fields;
    for (const auto& n : NotesOn("Class_" + std::to_string(idx) + "/Manager")) fields.push_back(n.field);
    EXPECT_EQ(fields, (std::vector<std::string>{"index", "nodeList", "originTrans"}));
  }
}

TEST_F(StageWiring, ClassRoomsAndRowsOfUnequalCountsAreLeftAlone) {
  ClassRoom(201);
  ClassRoom(202);
  for (int idx : {201, 202, 203}) ClassRow(idx, 9000 + idx);
  WireClasses(2);

  for (int idx : {201, 202}) {
    SCOPED_TRACE(idx);
    const auto* room =
        stage->transform()->Find("Class_" + std::to_string(idx))->gameObject()->GetComponent<InGameRoomClass>();
    EXPECT_EQ(room->manager->index, 0);
    EXPECT_TRUE(room->manager->nodeList.empty());
    const auto notes = NotesOn("Class_" + std::to_string(idx));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].kind, Kind::NoRow);
    EXPECT_NE(notes[0].detail.find("3 Class_Info rows for 2 rooms"), std::string::npos) << notes[0].detail;
  }
  EXPECT_EQ(report.notes.size(), 2u) << report.ToString();
}

TEST_F(StageWiring, ASupervisorsMissingHouseStopsTheStepBeforeAnyHouse) {
  engine::GameObject* office = Child("Supervisor_1");
  auto* supervisor = office->AddComponent<InGameRoomSupervisor>();
  supervisor->Index = 1;
  Child("Slot0", office)->AddComponent<InGameSlot>();
  InGameHouse* present = House(1001, 2);
  SupervisorRow(1, 1, {1001, 1002});
  BedRow(2, 1001);
  WireHouses(1);

  EXPECT_TRUE(supervisor->houseList.empty());
  EXPECT_TRUE(present->bedList.empty()) << "no house is wired once the step stopped";
  const auto notes = NotesOn("Supervisor_1");
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back().kind, Kind::Missing);
  EXPECT_EQ(notes.back().field, "houseList");
  EXPECT_NE(notes.back().detail.find("house 1002"), std::string::npos) << notes.back().detail;
  EXPECT_TRUE(NotesOn("House_1001").empty());
}

TEST_F(StageWiring, AHouseWantsOneBedMoreThanItsBedRows) {
  engine::GameObject* office = Child("Supervisor_1");
  auto* supervisor = office->AddComponent<InGameRoomSupervisor>();
  supervisor->Index = 1;
  Child("Slot0", office)->AddComponent<InGameSlot>();
  InGameHouse* fits = House(1001, 3);
  InGameHouse* short_ = House(1002, 2);
  SupervisorRow(1, 1, {1001, 1002});
  for (int house : {1001, 1002})
    for (int bed : {2, 3}) BedRow(bed, house);
  WireHouses(1);

  ASSERT_EQ(supervisor->houseList.size(), 2u);
  EXPECT_EQ(supervisor->houseList[0].Get(), fits);
  EXPECT_EQ(supervisor->houseList[1].Get(), short_);
  EXPECT_EQ(fits->bedList.size(), 3u);
  EXPECT_EQ(short_->bedList.size(), 2u);
  const auto filled = NotesOn("House_1001");
  ASSERT_EQ(filled.size(), 1u);
  EXPECT_EQ(filled[0].kind, Kind::Filled);
  EXPECT_EQ(filled[0].field, "bedList");
  const auto notes = NotesOn("House_1002");
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1].kind, Kind::Mismatch);
  EXPECT_NE(notes[1].detail.find("2 found under the object"), std::string::npos) << notes[1].detail;
  EXPECT_NE(notes[1].detail.find("wants 3"), std::string::npos) << notes[1].detail;
}

TEST_F(StageWiring, AnAnimatorWithoutAControllerIsReportedAndKept) {
  engine::GameObject* figure = Child("Figure");
  Child("Char", figure)->AddComponent<engine::Animator>();
  stage->AutoCheck(&report);
  ASSERT_EQ(report.notes.size(), 1u);
  EXPECT_EQ(report.notes[0].kind, Kind::NoController);
  EXPECT_EQ(report.notes[0].object, "Figure/Char");
  EXPECT_NE(stage->transform()->Find("Figure/Char")->gameObject()->GetComponent<engine::Animator>(), nullptr);
}

}  // namespace
}  // namespace Kestrune
