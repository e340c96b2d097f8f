// The room base on a small test academy (tests/academy/fixtures/Rooms): real slots, students that walk the grid,
// frames stepped.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameAstar.h"
#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "player/SaveStudentData.h"
#include "player/StageRecord.h"
#include "engine/world/Grid.h"

namespace Kestrune {

// A room kind of the tests: it initialises its slots with the base's completion, and can be closed.
class LineRoom : public InGameRoomBase {
  ENGINE_TYPE(LineRoom, InGameRoomBase)

 public:
  bool open = true;
  bool IsOpenRoom() const override { return open; }
  std::string GetRoomName() const override { return "Line"; }
  // The base runs first, then each slot gets its own list index and a callback into
  // OnSlotWorkingDone, which is how the end of a slot's time reaches the room. A null entry of
  // slotList is skipped, but the index still counts it, so slot i is reported as i. The callback
  // holds this, so the slots must not fire it once the room is gone.
  void Init() override {
    InGameRoomBase::Init();
    for (size_t i = 0; i < slotList.size(); ++i)
      if (InGameSlot* slot = slotList[i].Get())
        slot->Init(Index, static_cast<int>(i), [this](int idx) { OnSlotWorkingDone(idx); }, false);
  }
};
ENGINE_REGISTER_COMPONENT(LineRoom);

namespace {

using engine::Vector3;
using Dir = InGameUnit::Direction;
using State = InGameUnit::UnitState;
using Save = InGameStudent::SaveState;

class RoomWork : public ::testing::Test {
 protected:
  // The order matters: the data folder is switched before anything is loaded from it, and the log
  // is watched before the stage loads, so its complaints land in `problems` as well. The load
  // completes within the one stepped frame. The grid is initialised last because Node() and the
  // walks look cells up in it.
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/tests/academy/fixtures");
    logId_ = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t != engine::LogType::Info) problems.push_back(m);
    });
    auto op = engine::AssetStore::InstantiateAsync("Rooms/Stage");
    host.Step();
    ASSERT_TRUE(op.Succeeded()) << op.error();
    root = op.Result();
    stage = root->GetComponent<InGameAcademyStage>();
    astar = root->GetComponentInChildren<InGameAstar>();
    ASSERT_NE(astar, nullptr);
    astar->Init();
    ASSERT_TRUE(astar->isInitDone());
    gate = Find("Gate")->position();
  }
  void TearDown() override {
    // The listener holds this fixture and writes into `problems`, so it has to go before the
    // fixture is destroyed. The data folder is set through a static call and outlives the test, so
    // the old one is put back for whatever runs next.
    engine::Log::Unsubscribe(logId_);
    engine::AssetStore::SetDataFolder(oldFolder_);
  }

  engine::Transform* Find(const std::string& path) const { return root->transform()->Find(path); }
  // A room with its counts in use, initialised; every slot works `seconds` a cycle.
  LineRoom* Room(const std::string& name, int slots, int lines, float seconds = 100) {
    auto* room = Find(name)->gameObject()->GetComponent<LineRoom>();
    room->activeSlotCount = slots;
    room->activeWaitLineCount = lines;
    room->Init();
    for (auto& slot : room->slotList) slot->SetWorkingTime(seconds);
    return room;
  }
  // Students standing at the gate (or at `at`), ready to walk.
  std::vector<InGameStudent*> MakeStudents(int count, std::vector<Vector3> at = {}) {
    // All loads are started before the single step, so the students arrive together and the result
    // keeps the order of the requests. Tests rely on that order: s[i] is the i-th one made.
    std::vector<engine::InstantiateOperation> ops;
    for (int i = 0; i < count; ++i) ops.push_back(engine::AssetStore::InstantiateAsync("Rooms/Student"));
    host.Step();
    std::vector<InGameStudent*> out;
    for (size_t i = 0; i < ops.size(); ++i) {
      EXPECT_TRUE(ops[i].Succeeded()) << ops[i].error();
      auto* s = ops[i].Result()->GetComponent<InGameStudent>();
      // The qualified call runs the unit's own Init and nothing a student might add under that
      // name. It hands over the grid that the walks are planned on.
      s->InGameUnit::Init(astar);
      // No model in these rooms' tests: the student walks as a dressed one does.
      s->charLoadDone = true;
      // A shorter `at` list is fine: with one position and two students, the first stands there
      // and the second at the gate.
      s->trans->SetPosition(i < at.size() ? at[i] : gate);
      out.push_back(s);
    }
    return out;
  }
  // The centre of the cell under a point: where a walk to it ends.
  Vector3 Node(const engine::Transform* t) const { return astar->WorldToNode(t->position())->WorldPos; }
  // Walks end at cell centres, not at the exact transform, so the expected place is snapped to the
  // grid in the same way. Both indices must exist, since they are used unchecked.
  Vector3 Spot(const InGameRoomBase* room, int line, int place) const {
    return Node(room->waitSpotList[static_cast<size_t>(line)].spotList[static_cast<size_t>(place)].Get());
  }
  Vector3 Seat(const InGameRoomBase* room, int slot) const {
    return Node(room->slotList[static_cast<size_t>(slot)]->GetProgressTransform(0));
  }
  // The limit is on the squared distance: 1e-6 means closer than 0.001 units, which allows for
  // rounding but not for a unit still short of its cell.
  static bool StandsAt(const InGameStudent* s, Vector3 p) { return (s->trans->position() - p).SqrMagnitude() < 1e-6f; }
  // Position alone is not enough, because a student may just be passing over the spot. It must
  // also be idle and have no next cell to walk to.
  static bool Waits(const InGameStudent* s, Vector3 spot) {
    return StandsAt(s, spot) && s->state == State::Idle && s->CurTargetNode == nullptr;
  }
  // The copy runs from the front of the line to its end, so comparing it with a list checks order
  // as well as membership. The line must exist, as GetWaitLine gives null for an index out of
  // range.
  static std::vector<InGameStudent*> Line(const InGameRoomBase* room, int line) {
    std::vector<InGameStudent*> out;
    for (const auto& ref : *room->GetWaitLine(line)) out.push_back(ref.Get());
    return out;
  }
  static std::vector<InGameStudent*> In(const InGameSlot* slot) {
    std::vector<InGameStudent*> out;
    for (const auto& ref : slot->WorkingStudent) out.push_back(ref.Get());
    return out;
  }

  // Declared first, so the host is built before the other members and destroyed after them.
  engine::HeadlessHost host;
  std::string oldFolder_;
  int logId_ = 0;
  std::vector<std::string> problems;
  engine::GameObject* root = nullptr;
  InGameAcademyStage* stage = nullptr;
  InGameAstar* astar = nullptr;
  Vector3 gate{};
};

using Students = std::vector<InGameStudent*>;

// Three slots and one line for five students: 0 to 2 go straight to slots 0 to 2, while 3 and 4
// become places 0 and 1 of the line. Slots and places are assigned at the call, before anyone has
// walked, so the first checks need no frames.
TEST_F(RoomWork, OneLineSeatsThreeAtOnceThenLinesUpAndMovesUpWhenASlotIsDone) {
  LineRoom* room = Room("OneLine", 3, 1);
  room->slotList[0]->SetWorkingTime(4);
  const Students s = MakeStudents(5);
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(room->CheckEnterWaitLine(s[i])) << i;
    if (i < 3) {
      EXPECT_EQ(In(room->slotList[i].Get()), Students{s[i]}) << "the slot is taken as its student is sent";
      EXPECT_EQ(s[i]->PositionIndex, i);
      EXPECT_EQ(s[i]->saveState, Save::OnSlot);
      EXPECT_EQ(s[i]->waitNum, -1);
    }
  }
  EXPECT_EQ(Line(room, 0), (Students{s[3], s[4]}));
  EXPECT_EQ(s[3]->waitNum, 0);
  EXPECT_EQ(s[4]->waitNum, 1);
  EXPECT_EQ(s[4]->saveState, Save::OnWaitLine);
  // PositionIndex has two readings, told apart by saveState: the slot's index for a student on a
  // slot, the line's index for one in a line. The place within the line is waitNum, which is -1
  // for a student on a slot.
  EXPECT_EQ(s[4]->PositionIndex, 0) << "the line's index";

  ASSERT_TRUE(host.StepUntil(
      [&] {
        return Waits(s[3], Spot(room, 0, 0)) && Waits(s[4], Spot(room, 0, 1)) && s[1]->state == State::Working &&
               s[2]->state == State::Working;
      },
      300));
  // The walks have to finish within slot 0's 4 s. Otherwise its student would already be replaced
  // and the checks below would look at the wrong one.
  ASSERT_TRUE(In(room->slotList[0].Get()) == Students{s[0]}) << "slot 0 works 4 s";
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(StandsAt(s[i], Seat(room, i))) << i;
    EXPECT_EQ(s[i]->state, State::Working);
    EXPECT_TRUE(room->slotList[i]->IsSlotRunning) << "the work starts on arrival";
  }
  EXPECT_EQ(s[3]->curDir, Dir::Back_Right) << "the line's facing";

  // Slot 0's time ends: its student is done, the front of the line takes the slot, the next moves up.
  s[0]->StudyRetryCount = 2;
  // Both study values are set away from what a finished cycle leaves behind, so the reset to 0 and
  // true can be seen.
  s[0]->IsStudySuccess = false;
  // The slot lists its new student as soon as that one is sent, so this wait ends before the
  // student has arrived. The arrival and the start of work are waited for separately below.
  ASSERT_TRUE(host.StepUntil([&] { return In(room->slotList[0].Get()) == Students{s[3]}; }, 600));
  EXPECT_EQ(s[0]->StudyRetryCount, 0);
  EXPECT_TRUE(s[0]->IsStudySuccess);
  EXPECT_EQ(s[3]->saveState, Save::OnSlot);
  EXPECT_EQ(Line(room, 0), Students{s[4]});
  EXPECT_EQ(s[4]->waitNum, 0);
  ASSERT_TRUE(host.StepUntil([&] { return Waits(s[4], Spot(room, 0, 0)); }, 300));
  ASSERT_TRUE(host.StepUntil([&] { return room->slotList[0]->IsSlotRunning && s[3]->state == State::Working; }, 300));
  // The streamed text is evaluated only if the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(RoomWork, ANewSeatOrPlaceInLineStartsFromNothingSoASaveOnTheWayCarriesNoOldTime) {
  LineRoom* room = Room("OneLine", 1, 1, 4);
  const Students s = MakeStudents(2);
  // Both come from a room where they had worked 3 s.
  for (InGameStudent* student : s) {
    // A left-over time that would show up in a snapshot if taking a seat or a place did not clear
    // it.
    student->progressTime = 3;
    student->targetRoom = room;
  }
  ASSERT_TRUE(room->CheckEnterWaitLine(s[0]));
  ASSERT_TRUE(room->CheckEnterWaitLine(s[1]));
  ASSERT_EQ(s[0]->saveState, Save::OnSlot);
  ASSERT_EQ(s[1]->saveState, Save::OnWaitLine);
  // One frame starts the walks but ends neither. A snapshot taken now records students who have a
  // seat or place but have not reached it.
  host.Step();
  for (InGameStudent* student : s) {
    ASSERT_NE(student->CurTargetNode, nullptr) << "still on the way";
    EXPECT_FLOAT_EQ(StageRecord::Snapshot(*student).progress, 0);
  }

  // Reloaded from that save, the seat's lesson lasts its whole time.
  const float saved = StageRecord::Snapshot(*s[0]).progress;
  // The step lets the destruction take effect. The slot has to count as empty again, or
  // SetLoadSlot would refuse the restored student.
  for (InGameStudent* student : s) student->Destroy();
  host.Step();
  ASSERT_TRUE(room->slotList[0]->IsEmpty());
  room->ReadyLoadStudent();
  const Students back = MakeStudents(1, {Seat(room, 0)});
  ASSERT_TRUE(room->SetLoadSlot(0, back[0], saved));
  ASSERT_TRUE(host.StepUntil([&] { return room->slotList[0]->IsSlotRunning; }, 300));
  const int started = host.framesStepped();
  ASSERT_TRUE(host.StepUntil([&] { return room->slotList[0]->WorkingStudent.empty(); }, 600));
  // The full 4 s must pass. Had the old 3 s been carried into the save, the lesson would have
  // ended after about 1 s. Two frames of tolerance cover the frames in which the start and the end
  // are noticed.
  EXPECT_NEAR((host.framesStepped() - started) * host.fixedDelta(), 4, 2 * host.fixedDelta());
}

// With one slot in use, student 0 is seated and 1 to 3 wait. Raising activeSlotCount moves nobody
// by itself; someone has to call CheckEmptySlot.
TEST_F(RoomWork, OneCheckMovesOnlyTheFrontOfTheLineIntoTheFirstFreeSlot) {
  LineRoom* room = Room("OneLine", 1, 1);
  const Students s = MakeStudents(4);
  for (InGameStudent* student : s) ASSERT_TRUE(room->CheckEnterWaitLine(student));
  EXPECT_EQ(Line(room, 0), (Students{s[1], s[2], s[3]}));
  ASSERT_TRUE(host.StepUntil([&] { return Waits(s[3], Spot(room, 0, 2)); }, 300));

  // Two more slots come into use.
  room->activeSlotCount = 3;
  room->CheckEmptySlot();
  EXPECT_EQ(In(room->slotList[1].Get()), Students{s[1]});
  // One call seats one student, even though slot 2 is free and two are still waiting. A caller
  // that opens several slots has to ask once for each.
  EXPECT_TRUE(room->slotList[2]->IsEmpty());
  EXPECT_EQ(Line(room, 0), (Students{s[2], s[3]}));
  EXPECT_EQ(s[2]->waitNum, 0);
  EXPECT_EQ(s[3]->waitNum, 1);
  room->CheckEmptySlot();
  EXPECT_EQ(In(room->slotList[2].Get()), Students{s[2]});
  EXPECT_EQ(Line(room, 0), Students{s[3]});
  EXPECT_EQ(s[3]->waitNum, 0);
  ASSERT_TRUE(host.StepUntil([&] { return Waits(s[3], Spot(room, 0, 0)) && s[2]->state == State::Working; }, 300));
  EXPECT_TRUE(StandsAt(s[2], Seat(room, 2)));
}

TEST_F(RoomWork, SeveralLinesPairWithTheirSlotsAndTheShortestLineTakesTheNext) {
  LineRoom* room = Room("TwoLines", 2, 2);
  // No frame is stepped between the entries below, so this slot cannot finish early and the line
  // lengths change only through the calls themselves.
  room->slotList[1]->SetWorkingTime(5);
  const Students s = MakeStudents(13);
  ASSERT_TRUE(room->CheckEnterWaitLine(s[0]));
  ASSERT_TRUE(room->CheckEnterWaitLine(s[1]));
  EXPECT_EQ(In(room->slotList[0].Get()), Students{s[0]});
  EXPECT_EQ(In(room->slotList[1].Get()), Students{s[1]}) << "line 1 and slot 1 are both empty";

  // Ties go to line 0; a later line must be strictly shorter: 1&0 -> 1, 1&1 -> 0, 2&1 -> 1, 2&2 -> 0, 3&2 -> 1 ...
  const int expected[] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(room->CheckEnterWaitLine(s[2 + i])) << i;
    EXPECT_EQ(s[2 + i]->PositionIndex, expected[i]) << "student " << 2 + i;
    EXPECT_EQ(s[2 + i]->waitNum, i / 2) << "student " << 2 + i;
  }
  // With 5 in both lines there is no line left to offer, and -1 says so. The refusal that follows
  // leaves the student's state, place and walk untouched.
  EXPECT_EQ(room->GetSmallQueueIndex(), -1);

  // Every line at 5: refused, and nothing changes.
  EXPECT_FALSE(room->CheckEnterWaitLine(s[12]));
  EXPECT_EQ(Line(room, 0).size(), 5u);
  EXPECT_EQ(Line(room, 1).size(), 5u);
  EXPECT_EQ(s[12]->saveState, Save::None);
  EXPECT_EQ(s[12]->waitNum, -1);
  EXPECT_EQ(s[12]->CurTargetNode, nullptr) << "not walking";

  // Slot 1's time ends: line 1's front takes it, line 0 stays as it is.
  ASSERT_TRUE(host.StepUntil([&] { return In(room->slotList[1].Get()) == Students{s[3]}; }, 900));
  EXPECT_EQ(s[1]->waitNum, -1);
  EXPECT_EQ(Line(room, 1), (Students{s[5], s[7], s[9], s[11]}));
  EXPECT_EQ(Line(room, 0).size(), 5u);
  EXPECT_EQ(s[11]->waitNum, 3);
  ASSERT_TRUE(host.StepUntil([&] { return Waits(s[11], Spot(room, 1, 3)) && Waits(s[10], Spot(room, 0, 4)); }, 600));
  EXPECT_EQ(s[11]->curDir, Dir::Back_Right);
  EXPECT_EQ(s[10]->curDir, Dir::Back_Left) << "each line its own facing";
}

// Slot and line are both free here, so the refusal can only come from IsOpenRoom.
TEST_F(RoomWork, AClosedRoomRefusesEveryone) {
  LineRoom* room = Room("OneLine", 3, 1);
  room->open = false;
  const Students s = MakeStudents(1);
  EXPECT_FALSE(room->CheckEnterWaitLine(s[0]));
  for (auto& slot : room->slotList) EXPECT_TRUE(slot->WorkingStudent.empty());
  EXPECT_TRUE(room->GetWaitLine(0)->Empty());
  EXPECT_EQ(s[0]->saveState, Save::None);
}

TEST_F(RoomWork, TwoStudentsReachingTheLineInOneFrameEndInTheirRightPlaces) {
  LineRoom* room = Room("OneLine", 1, 1);
  const Students busy = MakeStudents(1);
  ASSERT_TRUE(room->CheckEnterWaitLine(busy[0]));
  // Each one cell from its spot, so both arrive in the same frame; the second in line updates first.
  const Vector3 nearSpot1 = Spot(room, 0, 1) + Vector3(0.5f, 0.25f, 0);
  const Vector3 nearSpot0 = Spot(room, 0, 0) + Vector3(0.5f, 0.25f, 0);
  // The student for spot 1 is made first and so updates first. When its place changes to 0 in the
  // frame of its arrival, a walk to spot 0 must still begin, or it would stay at spot 1 with the
  // wrong place.
  const Students pair = MakeStudents(2, {nearSpot1, nearSpot0});
  InGameStudent* second = pair[0];
  InGameStudent* first = pair[1];
  ASSERT_TRUE(room->CheckEnterWaitLine(first));
  ASSERT_TRUE(room->CheckEnterWaitLine(second));
  // While they walk, a second slot comes into use (no one asks the line yet).
  room->activeSlotCount = 2;
  // One cell at the walking speed: both arrive in this frame.
  const int arriveFrame =
      host.framesStepped() + static_cast<int>(std::ceil(0.5590170f / (first->speed * 2) / host.fixedDelta()));
  // The offset (0.5, 0.25) has the length sqrt(0.3125) = 0.5590170. Divided by twice the speed and
  // by the frame time, then rounded up, it gives the frame of arrival, since a partly used frame
  // is still a whole frame stepped.
  ASSERT_TRUE(host.StepUntil([&] { return !room->slotList[1]->IsEmpty(); }, 60));
  EXPECT_EQ(host.framesStepped(), arriveFrame) << "taken at the arrivals";
  EXPECT_EQ(In(room->slotList[1].Get()), Students{first});
  EXPECT_EQ(Line(room, 0), Students{second});
  EXPECT_EQ(second->waitNum, 0);
  ASSERT_TRUE(host.StepUntil([&] { return Waits(second, Spot(room, 0, 0)) && first->state == State::Working; }, 300))
      << "the second walks on to the front spot instead of standing still where it arrived";
  EXPECT_EQ(second->curDir, Dir::Back_Right);
  EXPECT_TRUE(StandsAt(first, Seat(room, 1)));
}

TEST_F(RoomWork, ARestoredStudentTakesAFreeSlotOnlyAndWorksOnFromItsSavedTime) {
  LineRoom* room = Room("OneLine", 3, 1, 4);
  room->ReadyLoadStudent();
  const Students s = MakeStudents(2);
  ASSERT_TRUE(room->SetLoadSlot(1, s[0], 2.5f));
  // The refusals cover a taken slot and both sides of the range: with three slots in use the valid
  // indices are 0 to 2. A refused student keeps saveState None.
  EXPECT_FALSE(room->SetLoadSlot(1, s[1], 0)) << "taken";
  EXPECT_FALSE(room->SetLoadSlot(-1, s[1], 0));
  EXPECT_FALSE(room->SetLoadSlot(3, s[1], 0));
  EXPECT_EQ(In(room->slotList[1].Get()), Students{s[0]});
  EXPECT_FLOAT_EQ(room->slotList[1]->saveProgress, 2.5f);
  EXPECT_EQ(s[1]->saveState, Save::None);

  ASSERT_TRUE(host.StepUntil([&] { return room->slotList[1]->IsSlotRunning; }, 300));
  const int started = host.framesStepped();
  // Part of the remaining time passes first, so that a second start which began the cycle anew
  // would make the measured time too long.
  host.Step(30);
  room->slotList[1]->WorkingStart(false);  // a second start while it runs changes nothing
  ASSERT_TRUE(host.StepUntil([&] { return room->slotList[1]->WorkingStudent.empty(); }, 600));
  const double worked = (host.framesStepped() - started) * host.fixedDelta();
  // The measured span begins when the slot starts running, not when the student sets off, so the
  // walk to the seat is not counted: 4 - 2.5 = 1.5 s.
  EXPECT_NEAR(worked, 1.5, 2 * host.fixedDelta()) << "4 s a cycle, 2.5 s done before the save";
  EXPECT_FLOAT_EQ(room->slotList[1]->saveProgress, 0) << "used once";
  EXPECT_EQ(s[0]->waitNum, -1);
}

// Two different rooms are used so that the students of the first case cannot affect the second. In
// OneLine all three slots are taken; in Crowded slot 1 of two is free.
TEST_F(RoomWork, RestoredPlacesOfALineCloseUpWhenTheRestoreEnds) {
  struct Case {
    const char* room;
    int slots;
    int seated;
  } cases[] = {{"OneLine", 3, 3}, {"Crowded", 2, 1}};
  for (const Case& c : cases) {
    const bool slotFree = c.seated < c.slots;
    SCOPED_TRACE(slotFree ? "one slot free" : "every slot taken");
    LineRoom* room = Room(c.room, c.slots, 1);
    room->ReadyLoadStudent();
    // During a restore the line is filled with empty places, so a student can be put at its saved
    // place by index, in whatever order the saves come. Valid places are 0 to 4.
    ASSERT_EQ(room->GetWaitLine(0)->Count(), 5) << "five empty places";
    const Students seated = MakeStudents(c.seated);
    for (int i = 0; i < c.seated; ++i) ASSERT_TRUE(room->SetLoadSlot(i, seated[i], 0));
    const Students s = MakeStudents(3);
    ASSERT_TRUE(room->SetLoadWaitLine(0, 0, s[0]));
    ASSERT_TRUE(room->SetLoadWaitLine(0, 3, s[1]));
    EXPECT_EQ(s[1]->waitNum, 3);
    EXPECT_FALSE(room->SetLoadWaitLine(0, 3, s[2])) << "taken";
    EXPECT_FALSE(room->SetLoadWaitLine(0, 5, s[2]));
    EXPECT_FALSE(room->SetLoadWaitLine(1, 0, s[2]));
    EXPECT_FALSE(room->SetLoadWaitLine(-1, 0, s[2]));
    EXPECT_FALSE(room->SetLoadWaitLine(0, 1, nullptr));

    // Ending the restore drops the empty places: s0, -, -, s1, - becomes s0, s1. If a slot is
    // free, the front then takes it, and s1, saved at place 3, ends at place 0.
    room->StudentLoadDone();
    if (slotFree) {
      EXPECT_EQ(In(room->slotList[1].Get()), Students{s[0]});
      EXPECT_EQ(Line(room, 0), Students{s[1]});
      EXPECT_EQ(s[1]->waitNum, 0);
      ASSERT_TRUE(host.StepUntil([&] { return Waits(s[1], Spot(room, 0, 0)); }, 300));
    } else {
      EXPECT_EQ(Line(room, 0), (Students{s[0], s[1]}));
      EXPECT_EQ(s[0]->waitNum, 0);
      EXPECT_EQ(s[1]->waitNum, 1);
      ASSERT_TRUE(host.StepUntil([&] { return Waits(s[1], Spot(room, 0, 1)); }, 300));
    }
  }
}

TEST_F(RoomWork, PointsLookupsRegistrationAndTheMapArea) {
  LineRoom* one = Room("OneLine", 1, 1);
  LineRoom* two = Room("TwoLines", 2, 2);
  auto* area = Find("Area/AreaRoom")->gameObject()->GetComponent<LineRoom>();
  EXPECT_EQ(area->OpenAreaIdx, 2) << "the enclosing area's index replaces the template's";
  EXPECT_EQ(one->OpenAreaIdx, 0);
  // This room is initialised without setting its counts, so it runs on those of its template. All
  // three rooms answer to the same name, so they share one entry, in the order of their Init
  // calls.
  area->Init();
  ASSERT_EQ(stage->RoomNameDict.count("Line"), 1u);
  const auto& registered = stage->RoomNameDict.at("Line");
  ASSERT_EQ(registered.size(), 3u);
  EXPECT_EQ(registered[0].Get(), one);
  EXPECT_EQ(registered[1].Get(), two);
  EXPECT_EQ(registered[2].Get(), area);

  const std::vector<Vector3> in = {Find("OneLine/Enter0")->position(), Find("OneLine/Enter1")->position(),
                                   Find("OneLine/Transfer")->position()};
  // The two arguments make no difference here: the list is the enter points in order with the
  // transfer point last. A room without enter points still gives its transfer point, as the next
  // check shows.
  EXPECT_EQ(one->GetEnterPointList(3, 101), in);
  EXPECT_EQ(area->GetEnterPointList(0, 0), std::vector<Vector3>{Find("Area/AreaRoom/Transfer")->position()});
  // A room without exit points gives no list at all rather than an empty one, so callers have to
  // test for a value before using it.
  EXPECT_FALSE(one->GetExitPointList().has_value());
  ASSERT_TRUE(two->GetExitPointList().has_value());
  EXPECT_EQ(*two->GetExitPointList(),
            (std::vector<Vector3>{Find("TwoLines/Exit0")->position(), Find("TwoLines/Exit1")->position()}));
  EXPECT_EQ(two->GetTransferTrans(), Find("TwoLines/Transfer"));
  EXPECT_EQ(two->GetFocusTrans(), Find("TwoLines/Focus"));
  EXPECT_EQ(two->GetLevelUpFocusTrans(0), Find("TwoLines/Focus"));
  EXPECT_EQ(two->GetLevelUpFocusTrans(1), Find("TwoLines/Transfer"));
  EXPECT_EQ(two->GetLevelUpFocusTrans(2), nullptr);
  EXPECT_EQ(two->GetLevelUpFocusTrans(-1), nullptr);
  EXPECT_EQ(one->GetLevelUpFocusTrans(0), nullptr) << "none at all";
  EXPECT_EQ(one->GetWaitLine(-1), nullptr);
  EXPECT_EQ(one->GetWaitLine(1), nullptr);
  EXPECT_NE(two->GetWaitLine(1), nullptr);
  // A room without lines still answers these questions: its queue counts as empty, there is no
  // slot to enter directly and no shortest line.
  EXPECT_EQ(area->maxWaitLineCount, 0);
  EXPECT_TRUE(area->IsQueueEmpty());
  EXPECT_EQ(area->GetDirectEnterSlot(), nullptr);
  EXPECT_EQ(area->GetSmallQueueIndex(), -1);
  EXPECT_EQ(one->curStage(), 0) << "no player data";
  EXPECT_EQ(one->WaitLineFeedBackKey, -1);

  // A second Init keeps the queues (and their students).
  const Students s = MakeStudents(2);
  ASSERT_TRUE(one->CheckEnterWaitLine(s[0]));
  ASSERT_TRUE(one->CheckEnterWaitLine(s[1]));
  // The single slot holds student 0, so student 1 is the one waiting. Rebuilding the lines here
  // would lose it.
  one->Init();
  EXPECT_EQ(Line(one, 0), Students{s[1]});

  // The room's subscriptions end with it.
  bool ended = false;
  // The callback writes to a local, so the subscription has to end inside this test.
  // DestroyImmediate does that without a frame being stepped.
  engine::Subscription([&] { ended = true; }).AddTo(two->disposables);
  engine::DestroyImmediate(two->gameObject());
  EXPECT_TRUE(ended);
}

TEST_F(RoomWork, CountsBeyondTheTemplateStayInsideItAndAreReportedOnce) {
  auto* room = Find("Crowded")->gameObject()->GetComponent<LineRoom>();
  // Set before Room() because that call runs Init, where the counts are checked. The 8 places
  // asked for exceed the 6 spots, and the 3 slots exceed the 2 present.
  room->maxWaitStudentCount = 8;
  LineRoom* crowded = Room("Crowded", 3, 1);
  ASSERT_EQ(crowded, room);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("\"Line\" 4"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("3 slots in use over 2"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("8 places per line over 6 spots"), std::string::npos) << problems[0];
  room->Init();
  EXPECT_EQ(problems.size(), 1u) << "once per room";

  const Students s = MakeStudents(9);
  // Eight fit: two on the slots and six in the line, at places 0 to 5. The number asked for, 3 + 8
  // = 11, plays no part, and the ninth is turned away.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(room->CheckEnterWaitLine(s[i])) << i;
  EXPECT_EQ(In(room->slotList[0].Get()), Students{s[0]});
  EXPECT_EQ(In(room->slotList[1].Get()), Students{s[1]});
  EXPECT_EQ(Line(room, 0).size(), 6u) << "no slot 2: the third waits";
  EXPECT_FALSE(room->CheckEnterWaitLine(s[8])) << "six spots, six places";
  ASSERT_TRUE(host.StepUntil([&] { return Waits(s[7], Spot(room, 0, 5)); }, 600));

  room->ReadyLoadStudent();
  // The restore uses the same limit: six places, not the eight asked for. Index 6 is therefore the
  // first one refused.
  EXPECT_EQ(room->GetWaitLine(0)->Count(), 6);
  EXPECT_FALSE(room->SetLoadWaitLine(0, 6, s[8])) << "a place past the spots";
}

}  // namespace
}  // namespace Kestrune
