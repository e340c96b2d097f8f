// The academy stage's set-up and lookups on a test stage (tests/academy/fixtures/Lookups) under a game root
// without its start-up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameArea.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameManage.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameRecruit.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomLibrary.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/InGameRoomPromoteField.h"
#include "academy/world/InGameRoomStore.h"
#include "academy/world/InGameRoomSupervisor.h"
#include "academy/world/InGameStudent.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "game/GameRoot.h"

namespace Kestrune {

// Class rooms that can be closed and show their unlock bubble, and houses that show theirs.
class ProbeClass : public InGameRoomClass {
  ENGINE_TYPE(ProbeClass, InGameRoomClass)

 public:
  bool closed = false;
  bool bubbleShown = false;
  bool IsOpenRoom() const override { return !closed; }
  bool IsOpenBubbleActive() const override { return bubbleShown; }
  // Looks the bubble up among the object's children at each call, so the tests need not assign it,
  // unlike a house's unlockUI.
  InGameOpenClassUI* GetOpenBubbleUI() const override {
    return gameObject()->GetComponentInChildren<InGameOpenClassUI>(true);
  }
};
ENGINE_REGISTER_COMPONENT(ProbeClass);

// Replaces just the answer to whether the bubble shows. The bubble itself still comes from
// unlockUI of the base class, which a test has to fill.
class ProbeHouse : public InGameHouse {
  ENGINE_TYPE(ProbeHouse, InGameHouse)

 public:
  bool bubbleShown = false;
  bool IsOpenBubbleActive() const override { return bubbleShown; }
};
ENGINE_REGISTER_COMPONENT(ProbeHouse);

namespace {

using engine::Vector3;

// Loads the fixture stage and runs its Set once before each test body, collecting whatever is
// logged above Info. The game root, the data folder and the log subscription are global, so
// TearDown undoes them for the next test.
class StageLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/tests/academy/fixtures");
    // Subscribed before the root and the stage exist, so that complaints made while loading and
    // during Set are collected too.
    logId_ = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t != engine::LogType::Info) problems.push_back(m);
    });
    GameRoot::ResetBootForTesting();
    engine::GameObject* object = engine::GameObject::Create("GameRoot");
    root = object->AddComponent<GameRoot>();
    root->SetEnabled(false);  // no start-up
    GameRoot::instance = root;
    // Has to precede stage->Set(), which sorts the rooms by order. The tests below rely on 16
    // being the supervisors' step and 15 the promote field's.
    root->StageSupportManager().HouseOrder = 16;
    root->StageSupportManager().PromoteFieldOrder = 15;

    auto op = engine::AssetStore::InstantiateAsync("Lookups/Stage");
    // One step lets the asynchronous load finish before its result is read. A failed ASSERT in
    // SetUp makes gtest skip the test body, so no test runs on a null stage.
    host.Step();
    ASSERT_TRUE(op.Succeeded()) << op.error();
    top = op.Result();
    stage = top->GetComponent<InGameAcademyStage>();
    ASSERT_NE(stage, nullptr);
    stage->Set();
  }
  void TearDown() override {
    // The callback captures this fixture, so it must be gone before the fixture is, or a later
    // message would write into a destroyed vector.
    engine::Log::Unsubscribe(logId_);
    GameRoot::ResetBootForTesting();
    engine::AssetStore::SetDataFolder(oldFolder_);
  }
  // Finds a child of the stage by name and returns its component of type T, or null if it has none
  // of that type. The child itself must exist, because the result of Find is used unchecked.
  template <class T = InGameRoomBase>
  T* Room(const std::string& name) const {
    return top->transform()->Find(name)->gameObject()->GetComponent<T>();
  }
  // What the rows and records would do: the houses join the stage through their offices, which are open.
  void HousesByHand() {
    // Appends without looking for entries already there, so a second call without a Set in between
    // would list the houses twice.
    for (const char* h : {"H1001", "H1002", "H2001"}) stage->houseList.emplace_back(Room<InGameHouse>(h));
    for (const char* s : {"SvA", "SvB"}) Room<InGameRoomSupervisor>(s)->IsOpen = true;
  }
  InGameOpenClassUI* Bubble(const std::string& owner) const {
    return top->transform()->Find(owner + "/Bubble")->gameObject()->GetComponent<InGameOpenClassUI>();
  }
  // Matches a part of the message, so the tests depend on the telling words and not on the full
  // text.
  bool Logged(const std::string& part) const {
    for (const auto& p : problems)
      if (p.find(part) != std::string::npos) return true;
    return false;
  }

  engine::HeadlessHost host;
  std::string oldFolder_;
  int logId_ = 0;
  std::vector<std::string> problems;
  GameRoot* root = nullptr;
  engine::GameObject* top = nullptr;
  InGameAcademyStage* stage = nullptr;
};

TEST_F(StageLookup, SetUpRegistersTheRoomsAndHousesAndStartsWithoutStudents) {
  const auto& dict = stage->RoomNameDict;
  ASSERT_EQ(dict.count("Class"), 1u);
  std::vector<InGameRoomBase*> classes;
  for (const auto& r : dict.at("Class")) classes.push_back(r.Get());
  // The comparison covers the sequence as well as the members: lookups that take the first match
  // depend on the rooms keeping their list order.
  EXPECT_EQ(classes, (std::vector<InGameRoomBase*>{Room("Class7"), Room("ClassA"), Room("ClassB"), Room("ClassC")}));
  EXPECT_EQ(dict.at("Supervisor").size(), 2u);
  EXPECT_EQ(dict.at("Store").size(), 2u);
  EXPECT_EQ(dict.at("PromoteField").size(), 1u);
  // Without design rows or records (none here) the offices stay closed and their houses unregistered.
  EXPECT_TRUE(stage->houseList.empty());
  EXPECT_FALSE(Room("SvA")->IsOpenRoom());

  // Only shared orders get an entry, in room-list order.
  std::vector<int> shared;
  for (const auto& [order, rooms] : stage->RoomOrderDict) shared.push_back(order);
  // Order 5 belongs to ClassB and ClassC, and order 16 to the two supervisors. ClassA is alone in
  // order 4, so that order has no entry here, and GetRoomByOrder must still find the room.
  EXPECT_EQ(shared, (std::vector<int>{5, 13, 16}));
  EXPECT_EQ(stage->RoomOrderDict.at(5)[0].Get(), Room("ClassB"));

  // No path finder, no student template or root, no tables: the rooms and the start go on, no student is made.
  EXPECT_EQ(stage->FirstGrade, 1);
  EXPECT_TRUE(Logged("has no Astar"));
  EXPECT_TRUE(Logged("has no studentRef"));
  EXPECT_TRUE(Logged("has no studentRoot"));
  EXPECT_TRUE(Logged("Student_Order_Logic has no row with activate 1"));
  EXPECT_TRUE(Logged("Student_Category has no row"));
  EXPECT_TRUE(stage->isStudentLoadDone);
  EXPECT_TRUE(stage->IsDelayStartStarted());
  EXPECT_EQ(stage->studentPool.IdleCount(), 0u);
  EXPECT_EQ(stage->GetRandomLogicData(), nullptr);
  EXPECT_EQ(top->transform()->Find("Bus")->position(), Vector3(20, -20, 0)) << "parked";

  // A second Set starts again from empty registries.
  HousesByHand();
  stage->Set();
  // The count stays at 4 where adding to the old registry would give 8. The three houses put in by
  // hand are gone as well, so code that adds houses itself must do so again after a Set.
  EXPECT_EQ(stage->RoomNameDict.at("Class").size(), 4u);
  EXPECT_TRUE(stage->houseList.empty());
}

TEST_F(StageLookup, LookupsByIndexKindAndName) {
  HousesByHand();
  // The lookups run while the array is being built, before the loop compares them, so no row can
  // depend on the outcome of another. Cafe7 and Class7 share index 7 on purpose: the kind or the
  // order has to tell them apart. An order of -1 means any store to GetRoomByName but matches
  // nothing in GetRoomByIndexOrder.
  struct Case {
    const char* what;
    InGameRoomBase* got;
    InGameRoomBase* expected;
  } cases[] = {
      {"a class behind a cafeteria of the same index", stage->GetClassRoomByIdx(7), nullptr},
      {"the cafeteria passes over the class", stage->GetCafeteriaRoomByIdx(7), Room("Cafe7")},
      {"a class", stage->GetClassRoomByIdx(102), Room("ClassB")},
      {"no class", stage->GetClassRoomByIdx(999), nullptr},
      {"any kind", stage->GetRoomByidx(7), Room("Cafe7")},
      {"index and order", stage->GetRoomByIndexOrder(7, 3), Room("Class7")},
      {"index and another order", stage->GetRoomByIndexOrder(7, 4), nullptr},
      {"a negative order", stage->GetRoomByIndexOrder(7, -1), nullptr},
      {"the promote field's order", stage->GetRoomByIndexOrder(99, 15), Room("Field")},
      {"the first store", stage->GetRoomByName("Store", -1), Room("StoreA")},
      {"store 2", stage->GetRoomByName("Store", 2), Room("StoreB")},
      {"no store 5", stage->GetRoomByName("Store", 5), nullptr},
      {"no such kind", stage->GetRoomByName("Garden", -1), nullptr},
      {"a promotion room", stage->GetPromoteRoom(1), Room("Promote")},
      {"no promotion room 2", stage->GetPromoteRoom(2), nullptr},
      {"the supervisor of house 1002", stage->GetSupervisorByHouseIdx(1002), Room("SvA")},
      {"the supervisor of house 2001", stage->GetSupervisorByHouseIdx(2001), Room("SvB")},
      {"no supervisor", stage->GetSupervisorByHouseIdx(3001), nullptr},
      {"nobody promotes yet", stage->GetPromoteAndFieldByStudent(3), nullptr},
      {"no Student_Promote row", stage->GetPromoteAndField(1), nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  EXPECT_EQ(stage->GetHouse(1002), Room<InGameHouse>("H1002"));
  EXPECT_EQ(stage->GetHouse(4), nullptr);
  EXPECT_EQ(stage->GetRecruit(), Room<InGameRecruit>("Recruit"));
  EXPECT_EQ(stage->GetManage(), Room<InGameManage>("Manage"));

  // Camera targets of locked rooms by bubble type.
  EXPECT_EQ(stage->GetRoomFocusTrans(1, 101), top->transform()->Find("ClassA/Money"));
  EXPECT_EQ(stage->GetRoomFocusTrans(1, 7), nullptr) << "index 7 is a cafeteria first";
  // The first argument selects the kind of bubble and the second is an index within that kind.
  // Here 4 with index 1 leads to the promotion room, while 1 looks for a class and 2 for a house.
  EXPECT_EQ(stage->GetRoomFocusTrans(4, 1), top->transform()->Find("Promote/Focus"));
  EXPECT_EQ(stage->GetRoomFocusTrans(2, 1001), nullptr) << "no bubble loaded";
  // The fixture holds the bubble object but the house has no link to it, so the lookup gives null
  // until unlockUI is set. From then on the target is the bubble's own transform.
  Room<InGameHouse>("H1001")->unlockUI = Bubble("H1001");
  EXPECT_EQ(stage->GetRoomFocusTrans(2, 1001), Bubble("H1001")->transform());
  EXPECT_EQ(stage->GetRoomFocusTrans(3, 7), nullptr) << "no bubble yet";
  EXPECT_EQ(stage->GetRoomFocusTrans(5, 1), nullptr);
  EXPECT_EQ(stage->GetRoomFocusTrans(6, 1), nullptr);
  EXPECT_EQ(stage->GetRoomFocusTrans(9, 1), nullptr);
}

TEST_F(StageLookup, RoomsByOrderWithTheirSharedOrderRules) {
  auto* a = Room<ProbeClass>("ClassA");
  auto* b = Room<ProbeClass>("ClassB");
  auto* c = Room<ProbeClass>("ClassC");
  HousesByHand();
  const Vector3 origin{};
  // One room of an order: it, open or not, moving or not.
  a->closed = true;
  // ClassA is closed and still returned, since the open check applies where several rooms share an
  // order.
  EXPECT_EQ(stage->GetRoomByOrder(4, true, -1, origin), a);
  EXPECT_EQ(stage->GetRoomByOrder(4, false, -1, origin), a);
  EXPECT_EQ(stage->GetRoomByOrder(7, true, -1, origin), nullptr) << "no room of order 7";
  // A shared order: the nearest open room, the earlier on equal distance.
  EXPECT_EQ(stage->GetRoomByOrder(5, true, -1, origin), b);
  // From the origin ClassB and ClassC are equally far and the earlier wins. One unit to the left
  // ClassC is nearer, which shows that the distance is measured from the position passed in.
  EXPECT_EQ(stage->GetRoomByOrder(5, true, -1, Vector3(-1, 0, 0)), c);
  b->closed = true;
  EXPECT_EQ(stage->GetRoomByOrder(5, true, -1, origin), c);
  c->closed = true;
  EXPECT_EQ(stage->GetRoomByOrder(5, true, -1, origin), nullptr) << "both closed";
  // Without moving, neither the distance nor the open state counts, so ClassB comes back although
  // both rooms are closed.
  EXPECT_EQ(stage->GetRoomByOrder(5, false, -1, origin), b) << "not moving: the first of the order";

  // The dormitory step: the shortest first line without a house, the house's supervisor with one.
  auto* svA = Room("SvA");
  auto* svB = Room("SvB");
  EXPECT_EQ(stage->GetRoomByOrder(16, true, -1, origin), svA) << "equally long lines: the earlier";
  engine::GameObject* waiting = engine::GameObject::Create("Waiting");
  svA->GetWaitLine(0)->Add(waiting->AddComponent<InGameStudent>());
  EXPECT_EQ(stage->GetRoomByOrder(16, true, -1, origin), svB);
  // A house index overrides the line length: SvA has the longer line but is the supervisor of
  // house 1001. An index that no supervisor has gives null and does not fall back to the shortest
  // line.
  EXPECT_EQ(stage->GetRoomByOrder(16, true, 1001, origin), svA);
  EXPECT_EQ(stage->GetRoomByOrder(16, true, 2001, origin), svB);
  EXPECT_EQ(stage->GetRoomByOrder(16, true, 4242, origin), nullptr);
  EXPECT_EQ(InGameAcademyStage::GetRoomByWaitCount({}), nullptr);
  EXPECT_EQ(InGameAcademyStage::GetRoomByDistance({}, origin), nullptr);
}

TEST_F(StageLookup, TheMoneyPointerAimsAtTheCheapestFameBubbleThatCostsMoney) {
  auto* a = Room<ProbeClass>("ClassA");
  auto* b = Room<ProbeClass>("ClassB");
  auto* house = Room<ProbeHouse>("H1001");
  HousesByHand();
  // The stage reads a house's bubble through this pointer, so it must be set before the house can
  // take part.
  house->unlockUI = Bubble("H1001");
  EXPECT_EQ(stage->FindActiveOpenBubble(), nullptr) << "no bubble shows";

  auto set = [](InGameOpenClassUI* bubble, int money, int fame) {
    bubble->needMoney = money;
    bubble->needFame = fame;
  };
  set(Bubble("ClassA"), 100, 30);
  set(Bubble("ClassB"), 0, 10);
  set(Bubble("H1001"), 50, 30);
  // ClassB needs the least fame, 10, but costs no money and is passed over. ClassA and the house
  // tie at 30, and the room wins although the house costs 50 against 100, so money does not break
  // the tie.
  a->bubbleShown = b->bubbleShown = house->bubbleShown = true;
  EXPECT_EQ(stage->FindActiveOpenBubble(), Bubble("ClassA")) << "equal fame: the room's before the house's; free never";
  set(Bubble("H1001"), 50, 29);
  EXPECT_EQ(stage->FindActiveOpenBubble(), Bubble("H1001"));
  // Hiding the bubble takes the house out of the choice although its fame is still the lowest of
  // those that cost money.
  house->bubbleShown = false;
  EXPECT_EQ(stage->FindActiveOpenBubble(), Bubble("ClassA"));
}

TEST_F(StageLookup, MapAreasAndTheWayOutOfTheHouses) {
  // Nothing is open below area 1: every fire place waits, houses send students to the gate.
  stage->curMapAreaIdx = 0;
  // Changing curMapAreaIdx is followed by this call throughout the test, as it is what applies the
  // index to the areas and fire places.
  stage->CheckAreaOpen();
  const Vector3 gate = top->transform()->Find("Gate")->position();
  engine::Transform* near = top->transform()->Find("F1");
  EXPECT_EQ(stage->GetHouseOutMovePoint(near), gate);
  // With no usable fire place the list still holds one point, the gate, so a student leaving a
  // house has somewhere to go.
  EXPECT_EQ(stage->GetHouseOutMovePointList(near), std::vector<Vector3>{gate});
  EXPECT_FALSE(Room<InGameArea>("Area1")->gameObject()->activeSelf());

  stage->curMapAreaIdx = 1;
  stage->CheckAreaOpen();
  // CheckAreaOpen also copies the index to a static member of the students, which outlives this
  // stage.
  EXPECT_EQ(InGameStudent::mapOpenIdx, 1);
  EXPECT_TRUE(Room<InGameArea>("Area1")->gameObject()->activeSelf());
  EXPECT_FALSE(Room<InGameArea>("Area2")->gameObject()->activeSelf());
  EXPECT_EQ(stage->GetHouseOutMovePoint(near), Vector3(5, 0, 0)) << "only the fire place of area 1 is usable";

  stage->curMapAreaIdx = 2;
  stage->CheckAreaOpen();
  EXPECT_TRUE(Room<InGameArea>("Area2")->gameObject()->activeSelf());
  EXPECT_FALSE(Room<InGameArea>("Area3")->gameObject()->activeSelf());
  // The same starting point gave (5, 0, 0) while area 1 alone was open. Opening area 2 makes the
  // nearer place usable, while the bus start below still gets the other one.
  EXPECT_EQ(stage->GetHouseOutMovePoint(near), Vector3(1, 0, 0)) << "the nearest";
  EXPECT_EQ(stage->GetHouseOutMovePoint(top->transform()->Find("Bus_Start")), Vector3(5, 0, 0));
  // The value is static, so without this reset the 2 would carry over into later tests of the same
  // process.
  InGameStudent::mapOpenIdx = 0;
}

}  // namespace
}  // namespace Kestrune
