// The shipped academy stages as players meet them: each stage's template sets up its rooms and houses, every
// route order has its room, every point can be walked to, and the map opens area by area.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameArea.h"
#include "academy/world/InGameAstar.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameRecruit.h"
#include "academy/world/InGameRoomAdmission.h"
#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomLibrary.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/InGameRoomPromoteField.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "academy/world/InGameRoomStore.h"
#include "academy/world/InGameRoomSupervisor.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/PanAndZoom.h"
#include "core/tables/CatalogueTables.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/ClickCallback.h"

namespace Kestrune {
namespace {

// Used as the condition of the StepUntil waits. The academy pointer is tested before its stage is
// read, so a frame on which no academy exists simply counts as not ready. The popup flags and the
// loading check keep the wait going until start-up has finished, and the stage comparison rejects
// an academy that is ready under another stage index.
bool InMainModeAt(const GameRoot& root, int stage) {
  const InGameSystem& inGame = root.InGameSystem();
  const auto* academy = inGame.GetInGame<InGameAcademy>();
  return academy && academy->stage.Get() && inGame.ReadyInGame() && !inGame.inInitPopups && inGame.InitPopupDone &&
         !root.IsAnyLoadingActive() && root.UserData().mainData->CurStageIdx == stage;
}

// What a room's design rows ask of its template: its slots (with their standing points) and its lines.
struct Expected {
  // Stays false when the room's kind has no branch or its row is missing, so CheckStage can report
  // that apart from a wrong count.
  bool known = false;
  // One entry per slot, in slot order: {1, 1, 1} is three slots with one point each, while {11} is
  // a single slot that holds eleven.
  std::vector<int> points;  // standing points per slot
  int lines = 0;
  int spots = 0;  // per line
};

// Finds the room's kind by trying the casts in turn. A cast also accepts derived classes, so the
// first branch that matches decides. Each branch returns the default, unknown result when the
// room's Index leads to no row of this stage.
Expected FromRows(const Tables& t, const InGameRoomBase& room, int stage) {
  Expected e;
  auto repeat = [](int n, int points) { return std::vector<int>(static_cast<size_t>(n), points); };
  if (dynamic_cast<const InGameRoomAdmission*>(&room)) {
    std::vector<const Admissions_OfficeData*> rows;
    for (const auto& r : t.GetTable<Admissions_Office>()->DataList())
      if (r->stage() == stage) rows.push_back(r.get());
    // Here Index is a position among the stage's own rows, not a table key: with three rows, 0 to
    // 2 pass. The check also guards rows[0] below, because an empty list rejects every index.
    if (room.Index < 0 || room.Index >= static_cast<int>(rows.size())) return e;
    // Each row stands for one slot and one line, so three rows give points {1, 1, 1} and three
    // lines. The line length is taken from the first row and expected of all lines.
    e = {true, repeat(static_cast<int>(rows.size()), 1), static_cast<int>(rows.size()), rows[0]->max_student()};
  } else if (dynamic_cast<const InGameRoomSortingHat*>(&room)) {
    std::vector<const Sorting_HatData*> rows;
    for (const auto& r : t.GetTable<Sorting_Hat>()->DataList())
      if (r->stage() == stage) rows.push_back(r.get());
    if (room.Index < 0 || room.Index >= static_cast<int>(rows.size())) return e;
    e = {true, repeat(static_cast<int>(rows.size()), 1), static_cast<int>(rows.size()), rows[0]->max_student()};
  } else if (dynamic_cast<const InGameRoomClass*>(&room)) {
    const Class_InfoData* row = t.GetTable<Class_Info>()->GetData(room.Index);
    // Class rows are looked up by index alone, so the hundreds carry the stage: 104 / 100 is 1,
    // and class 104 is refused in any other stage.
    if (!row || room.Index / 100 != stage) return e;
    // Starts at one because the room has one slot beyond its seat rows. The loop adds a comparison
    // result, 0 or 1, per row, so 12 matching rows give 13 slots.
    int seats = 1;
    for (const auto& s : t.GetTable<Class_Seat>()->DataList()) seats += s->class_index() == room.Index;
    e = {true, repeat(seats, 1), 1, row->wait_max_person()};
  } else if (dynamic_cast<const InGameRoomCafeteria*>(&room)) {
    const Cafeteria_InfoData* row = t.GetTable<Cafeteria_Info>()->GetData({room.Index, stage});
    if (!row) return e;
    int seats = 0;
    // Adds up what each table can seat rather than counting tables: tables for 4 and 2 give 6, and
    // with the two first seats the room must have 8 slots.
    for (const auto& s : t.GetTable<Cafeteria_Table>()->DataList())
      if (s->cafeteria_index() == room.Index) seats += s->seat_can_student();
    e = {true, repeat(2 + seats, 1), 1, row->max_student()};  // two first seats and the tables'; the counter apart
  } else if (dynamic_cast<const InGameRoomLibrary*>(&room)) {
    const Library_InfoData* row = t.GetTable<Library_Info>()->GetData({room.Index, stage});
    if (!row) return e;
    // As with a class, one slot comes on top of the library's own seat rows.
    int seats = 1;
    for (const auto& s : t.GetTable<Library_Seat>()->DataList()) seats += s->library_index() == room.Index;
    e = {true, repeat(seats, 1), 1, row->max_student()};
  } else if (dynamic_cast<const InGameRoomStore*>(&room)) {
    const Store_InfoData* row = t.GetTable<Store_Info>()->GetData({room.Index, stage});
    if (!row) return e;
    e = {true, {1}, 1, row->max_student()};
  } else if (dynamic_cast<const InGameRoomPromote*>(&room)) {
    const Student_PromoteData* row = t.GetTable<Student_Promote>()->GetData(room.Index);
    // A group_target of -1 marks a promotion with a room of its own. Any other value belongs to a
    // field, which the next branch takes, so the two kinds cannot share a row.
    if (!row || row->stage() != stage || row->group_target() != -1) return e;
    // One slot must have a point for everyone it holds at the top level. The base value already
    // covers level 1, so the upgrade counts one time less than the level: base 3, upgrade 2 and
    // top level 5 give 3 + 2 * 4 = 11.
    e = {true, {row->person_base_value() + row->person_upgrade_value() * (row->person_max_level() - 1)}, 1,
         row->wait_max_person()};
  } else if (dynamic_cast<const InGameRoomPromoteField*>(&room)) {
    const Student_PromoteData* first = t.GetTable<Student_Promote>()->GetData(room.Index);
    if (!first || first->stage() != stage || first->group_target() == -1) return e;
    // Its lanes hold the slots and lines (checked with the field); the room base's own are empty.
    e = {true, {}, 0, 0};
  } else if (dynamic_cast<const InGameRoomSupervisor*>(&room)) {
    const House_SupervisorData* row = t.GetTable<House_Supervisor>()->GetData({room.Index, stage});
    if (!row) return e;
    e = {true, {1}, 1, row->max_student()};
  }
  return e;
}

// Boots a whole game for each test on its own temporary player folder, so no test sees another's
// progress. Members are destroyed in reverse order, so the game goes before the settings and the
// folder it was started with.
class AcademyStagePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before GameBoot is built, since the settings are handed to its constructor.
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    // A fatal failure in SetUp keeps the test body from running, so the tests may use root() and
    // Stage() without checking the boot again. The message allows for a boot that failed before
    // there was a root.
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(*game->root(), 1); }, 600));
  }
  GameRoot& root() const { return *game->root(); }
  // Looked up on every call instead of being kept, so that after a move between stages the caller
  // gets the stage the academy holds now. It needs an existing academy, which the InMainModeAt
  // waits ensure.
  InGameAcademyStage* Stage() const { return root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get(); }

  // Everything a stage's template must give, checked against the design tables.
  void CheckStage(int stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    InGameAcademyStage* s = Stage();
    ASSERT_NE(s, nullptr);
    const Tables& tables = root().Tables();
    InGameAstar* astar = s->Astar.Get();
    ASSERT_NE(astar, nullptr);
    // Every route check below asks this grid, so a grid that is not ready ends the check here
    // instead of reporting each point as unreachable.
    ASSERT_TRUE(astar->isInitDone());
    const engine::Vector3 gate = s->outTrans->position();
    // A null start means the gate. The ASSERT leaves only this lambda, so a missing target is
    // recorded under its name and the remaining points are still checked.
    auto reachable = [&](const engine::Transform* from, const engine::Transform* to, const std::string& what) {
      ASSERT_NE(to, nullptr) << what;
      EXPECT_NE(astar->FindPath(from ? from->position() : gate, to->position()), nullptr) << "no route to " << what;
    };

    // Every room registered under its kind, with its design rows behind its slots and lines.
    ASSERT_FALSE(s->roomList.empty());
    for (const auto& ref : s->roomList) {
      const InGameRoomBase* room = ref.Get();
      ASSERT_NE(room, nullptr);
      const std::string name = room->gameObject()->name();
      const auto& registered = s->RoomNameDict[room->GetRoomName()];
      // Looks for this very room in the list under its name, since several rooms can share one;
      // finding the name alone would prove nothing about this room.
      EXPECT_NE(std::find(registered.begin(), registered.end(), ref), registered.end()) << name;
      const Expected e = FromRows(tables, *room, stage);
      EXPECT_TRUE(e.known) << name << ": Index " << room->Index << " has no design row of the stage";
      std::vector<int> points;
      // A missing slot is noted as -1, which sets it apart from a slot that exists but has no
      // points, counted as 0.
      for (const auto& slot : room->slotList) points.push_back(slot ? static_cast<int>(slot->SlotProgress.size()) : -1);
      // Comparing whole vectors checks the number of slots and the points of each one together, in
      // order.
      EXPECT_EQ(points, e.points) << name << ": slots";
      // Fatal, unlike the checks before it: with the wrong number of lines, their lengths are not
      // worth comparing.
      ASSERT_EQ(static_cast<int>(room->waitSpotList.size()), e.lines) << name;
      for (const auto& line : room->waitSpotList) EXPECT_EQ(static_cast<int>(line.spotList.size()), e.spots) << name;
      const auto* tap = room->gameObject()->GetComponent<ClickCallback>();
      EXPECT_TRUE(tap && tap->IsBindingValid()) << name << ": a tap on the room";
      EXPECT_NE(room->GetFocusTrans(), nullptr) << name;

      reachable(nullptr, room->GetTransferTrans(), name + " transfer");
      for (const auto& p : room->enterPointList) reachable(nullptr, p.Get(), name + " enter point");
      for (const auto& p : room->exitPointList) reachable(nullptr, p.Get(), name + " exit point");
      for (size_t l = 0; l < room->waitSpotList.size(); ++l)
        for (const auto& p : room->waitSpotList[l].spotList) reachable(nullptr, p.Get(), name + " wait spot");
      for (const auto& slot : room->slotList)
        for (const auto& p : slot->SlotProgress) reachable(nullptr, p.trans.Get(), name + " seat");
    }

    // A room for every route order, and rooms only of the stage's orders.
    std::vector<int> orders;
    for (const auto& r : tables.GetTable<Student_Order>()->DataList())
      if (r->stage() == stage) orders.push_back(r->order());
    for (int order : orders)
      EXPECT_NE(s->GetRoomByOrder(order, true, -1, gate), nullptr) << "order " << order;
    // The loop above shows that no order lacks a room; the equal counts rule out extra ones. Six
    // orders and seven rooms would pass the loop and fail here.
    EXPECT_EQ(s->roomList.size(), orders.size());

    // The houses of the stage's supervisor joined the stage; from each, every fire place can be walked to.
    const House_SupervisorData* sv = nullptr;
    for (const auto& r : tables.GetTable<House_Supervisor>()->DataList())
      if (r->stage() == stage) sv = r.get();
    ASSERT_NE(sv, nullptr);
    std::vector<int> houses;
    for (const auto& h : s->houseList) houses.push_back(h->Index);
    // The order counts too: the houses must have joined in the sequence the supervisor's row lists
    // them.
    EXPECT_EQ(houses, sv->house_index());
    EXPECT_EQ(s->GetSupervisorByHouseIdx(sv->house_index().front())->Index, sv->index());
    ASSERT_EQ(s->firePlaceList.size(), 2u);
    for (const auto& h : s->houseList) {
      reachable(nullptr, h->TransferTrans.Get(), "house " + std::to_string(h->Index));
      // Starts from the house instead of the gate, so each pair of house and fire place has its
      // own route check.
      for (const auto& fire : s->firePlaceList) reachable(h->TransferTrans.Get(), fire.trans.Get(), "a fire place");
      EXPECT_EQ(h->bedList.size(), 5u);
    }
    reachable(nullptr, s->GetRecruit()->transform(), "the recruit point");
    ASSERT_EQ(s->tutorialTransList.size(), 3u);
    EXPECT_TRUE(s->busTrans && s->busStartTrans && s->busEndTrans && s->busSpawnTrans);
    EXPECT_EQ(s->busTrans->position(), s->busStartTrans->position());

    // One area per Map_Area row; no student is made yet but the first three of a stage above 1, entered for the
    // first time, and the pool stands ready.
    int areaRows = 0;
    for (const auto& r : tables.GetTable<Map_Area>()->DataList()) areaRows += r->stage() == stage;
    EXPECT_EQ(static_cast<int>(s->areaList.size()), areaRows);
    EXPECT_EQ(s->mapAreaList.size(), static_cast<size_t>(areaRows));
    EXPECT_TRUE(s->isStudentLoadDone);
    // Students in use count towards the pool's size, so 47 idle and 3 active are enough.
    EXPECT_GE(s->studentPool.IdleCount() + s->studentPool.GetActiveList().size(), 50u);
    // Holds only just after arrival, so CheckStage has to run before anything creates more
    // students.
    EXPECT_EQ(s->studentPool.GetActiveList().size(), stage > 1 ? 3u : 0u);
    EXPECT_EQ(s->orderLogicList.size(), 3u);
  }

  boottest::TempFolder folder{"kr_academy_stage_play"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
};

// Walks one game through stages 1, 2 and 3, checking each on arrival. Stage 1 was already set up
// in SetUp, so the messages gathered here come from the checks and from the moves to the later
// stages.
TEST_F(AcademyStagePlay, EveryShippedStageSetsUpItsWholeAcademy) {
  std::vector<std::string> problems;
  const int logId = engine::Log::Subscribe([&](engine::LogType type, const std::string& text) {
    // Keeps warnings and errors that mention the stage or room base class; other systems' messages
    // do not count against the stages.
    if (type != engine::LogType::Info && (text.find("InGameAcademyStage") != std::string::npos ||
                                          text.find("InGameRoomBase") != std::string::npos))
      problems.push_back(text);
  });
  CheckStage(1);
  EXPECT_NE(dynamic_cast<InGameRoomAdmissionTutorial*>(Stage()->GetRoomByName("Admission", -1)), nullptr);
  EXPECT_NE(dynamic_cast<InGameRoomSortingHatTutorial*>(Stage()->GetRoomByName("Hat", -1)), nullptr);
  EXPECT_NE(dynamic_cast<InGameRoomClassTutorial*>(Stage()->GetClassRoomByIdx(101)), nullptr);
  root().InGameSystem().MoveGameStage(2);
  ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(root(), 2); }, 600));
  CheckStage(2);
  EXPECT_EQ(dynamic_cast<InGameRoomAdmissionTutorial*>(Stage()->GetRoomByName("Admission", -1)), nullptr);
  root().UserData().mainData->CurStageIdx = 3;
  root().InGameSystem().NextGameStage(false, true);
  ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(root(), 3); }, 600));
  CheckStage(3);
  // Promotion 3 has a room of its own, so the look-up that covers rooms and fields must give the
  // same object as the one for rooms.
  EXPECT_EQ(Stage()->GetPromoteAndField(3), Stage()->GetPromoteRoom(3));
  EXPECT_EQ(Stage()->GetRoomByIndexOrder(5, 15), Stage()->GetRoomByName("PromoteField", -1))
      << "the field of promotions 4 and 5, by its order";
  engine::Log::Unsubscribe(logId);
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(AcademyStagePlay, ANewPlayerSeesAreaOneAndOpeningClass103OpensAreaTwo) {
  InGameAcademyStage* s = Stage();
  PanAndZoom* camera = root().InGameSystem().GetInGame<InGameAcademy>()->IngameCamera();
  ASSERT_NE(camera, nullptr);
  ASSERT_EQ(s->areaList.size(), 4u);
  EXPECT_EQ(s->curMapAreaIdx, 1);
  EXPECT_EQ(InGameStudent::mapOpenIdx, 1);
  // Takes the area number, which starts at 1, while the list starts at 0: shown(2) reads
  // areaList[1].
  auto shown = [&](int k) { return s->areaList[static_cast<size_t>(k - 1)]->gameObject()->activeSelf(); };
  EXPECT_TRUE(shown(1));
  EXPECT_FALSE(shown(2));
  EXPECT_FALSE(shown(3));
  EXPECT_FALSE(shown(4));
  // A copy, kept to compare with the bounds of area 2 once that has opened.
  const CameraBoundData one = s->areaList[0]->cameraBound;
  EXPECT_FLOAT_EQ(camera->boundMinX, one.cameraMinXPadding);
  EXPECT_FLOAT_EQ(camera->boundMaxX, one.cameraMaxXPadding);
  EXPECT_FLOAT_EQ(camera->boundMinY, one.cameraMinYPadding);
  EXPECT_FLOAT_EQ(camera->boundMaxY, one.cameraMaxYPadding);
  // Asks for the state in the hierarchy, because an object can be active itself and still be
  // hidden by an inactive parent such as its area.
  EXPECT_FALSE(s->GetClassRoomByIdx(104)->gameObject()->activeInHierarchy()) << "class 104 stands in area 2";

  auto open = [&](int classIdx) {
    const auto record = root().UserData().mainData->StageData->GetClassData(classIdx);
    ASSERT_NE(record, nullptr) << classIdx;
    // The record is marked open before OpenNewFacility runs. No frame is stepped between that call
    // and the expectations, so the new area must be in place when it returns.
    record->isOpen = true;
    root().StageSupportManager().OpenNewFacility();
  };
  open(103);
  EXPECT_EQ(s->curMapAreaIdx, 2);
  EXPECT_TRUE(shown(2));
  EXPECT_FALSE(shown(3));
  EXPECT_TRUE(s->GetClassRoomByIdx(104)->gameObject()->activeInHierarchy());
  const CameraBoundData two = s->areaList[1]->cameraBound;
  EXPECT_FLOAT_EQ(camera->boundMaxX, two.cameraMaxXPadding);
  EXPECT_GT(two.cameraMaxXPadding - two.cameraMinXPadding, one.cameraMaxXPadding - one.cameraMinXPadding)
      << "wider";
  EXPECT_GE(two.cameraMaxYPadding - two.cameraMinYPadding, one.cameraMaxYPadding - one.cameraMinYPadding);

  // Rows open, closed (class 105), open: the walk goes on past the closed one.
  open(107);
  // One call takes the map from area 2 to 4, so area 3 has to be shown along the way.
  EXPECT_EQ(s->curMapAreaIdx, 4);
  EXPECT_TRUE(shown(3));
  EXPECT_TRUE(shown(4));
}

}  // namespace
}  // namespace Kestrune
