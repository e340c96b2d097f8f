/*
 * Checks how students get from a running academy into the save file and back into the
 * saved-student list. A save writes the live students only when the registered mode is the
 * restored academy of the player's current stage; otherwise it writes the list kept in the stage
 * record. StudentRecordTest builds that running state on top of a headless engine, and its tests
 * break one condition at a time or destroy a student. SavedStudentListTest has no academy, so it
 * covers the list alone: its length limit at load, damaged floats and a save that must leave it as
 * it is.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameStudent.h"
#include "core/tables/StudentTables.h"
#include "engine/assets/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "game/GameSystems.h"
#include "game/InGameSystem.h"
#include "game/TimeSystem.h"
#include "player/PlayerDataWorld.h"
#include "player/SaveFolder.h"
#include "player/StageRecord.h"
#include "player/StageRecordFixtures.h"
#include "savedata/SaveBuffer.h"
#include "savedata/SaveValues.h"

namespace Kestrune {
namespace {

using engine::GameObject;
using playertest::SaveFolder;
using State = InGameStudent::SaveState;

// A running main mode with its academy stage and a pool of students built from a one-component template, in a
// data folder of its own. The player is on stage 3, whose stage holder holds three saved students.
class StudentRecordTest : public ::testing::Test {
 protected:
  // The data folder has to be switched before the pool is set up, because the pool loads its
  // template from there; the students count as restored only after all pending creations have
  // finished.
  StudentRecordTest() {
    // The asset folder is global to the process, so the old one is kept for the destructor to put
    // back.
    previousData_ = engine::AssetStore::DataFolder();
    dataDir_ = folder.dir() / "data";
    std::filesystem::create_directories(dataDir_ / "Test");
    std::ofstream(dataDir_ / "Test" / "Student.json")
        << R"({"type": "Template", "root": {"components": [{"type": "InGameStudent"}]}})";
    engine::AssetStore::SetDataFolder(dataDir_.string());

    world.MainStage(3);
    // These three have grades 1, 2 and 5, the result wherever a save falls back on the list.
    world.user.mainData->StageData->SaveStudentList = playertest::PopulatedStudents();
    GameSystems::Current().InGameSystem = &inGame;

    GameObject* mode = GameObject::Create("InGameTycoon");
    academy = mode->AddComponent<InGameAcademy>();
    GameObject* stageObject = GameObject::Create("Stage_003");
    stage = stageObject->AddComponent<InGameAcademyStage>();
    studentRoot = GameObject::Create("Students", stageObject->transform());
    // An offset root makes local and world positions differ, so a save that wrote the local one
    // would be noticed.
    studentRoot->transform()->SetPosition(engine::Vector3(10, 20, 0));
    academy->stage = stage;
    inGame.RegisteInGame(academy);
    stage->studentPool.Init(engine::AssetReference("Test/Student"), studentRoot->transform(), 4, {});
    host.StepUntil([&] { return stage->studentPool.PendingCreations() == 0; }, 30);
    stage->isStudentLoadDone = true;
  }
  ~StudentRecordTest() override { engine::AssetStore::SetDataFolder(previousData_); }

  // One student from the pool, at local position (x, y) under the students' root.
  InGameStudent* Spawn(int grade, float x, float y) {
    InGameStudent* got = nullptr;
    // The pool hands the student over through a callback, possibly only in a later step, hence the
    // bounded wait and the null result that callers assert on.
    stage->studentPool.Get([&](InGameStudent* s) { got = s; });
    host.StepUntil([&] { return got != nullptr; }, 30);
    if (!got) return nullptr;
    got->Grade = grade;
    got->transform()->SetLocalPosition(engine::Vector3(x, y, 0));
    return got;
  }

  // The students of a save of the player as it is now; empty when the record has no student vector.
  std::vector<Data::StudentDataT> SavedStudents(bool* hasVector = nullptr) {
    // The FlatBuffers tables are views into bytes_, so the students are unpacked into objects of
    // their own before the next call replaces the buffer.
    bytes_ = world.user.BuildSaveBuffer();
    const auto* stored = Data::GetUserData(bytes_.data())->stagedatalist()->savestudentdata();
    // With no student to write, the field is missing and stored is null; the loop below then
    // yields nothing.
    if (hasVector) *hasVector = stored != nullptr;
    std::vector<Data::StudentDataT> out;
    for (const Data::StudentData* s : Data::Elements(stored)) {
      Data::StudentDataT t;
      s->UnPackTo(&t);
      out.push_back(t);
    }
    return out;
  }

  // Members are built from here down and destroyed in reverse, so the clock, host and save folder
  // exist before the player data and outlast it.
  playertest::FixedClock clock{engine::DateTime(2025, 6, 1, 12, 0, 0)};
  engine::HeadlessHost host;
  SaveFolder folder;
  playertest::PlayerDataWorld world;
  InGameSystem inGame;
  InGameAcademy* academy = nullptr;
  InGameAcademyStage* stage = nullptr;
  GameObject* studentRoot = nullptr;

 private:
  std::filesystem::path dataDir_;
  std::string previousData_;
  std::vector<uint8_t> bytes_;
};

TEST_F(StudentRecordTest, WhichStudentsASaveWrites) {
  GameObject* otherMode = GameObject::Create("InGameSeasonal");
  // A plain InGameMode, so registering it takes the academy out of the save's reach.
  InGameMode* seasonal = otherMode->AddComponent<InGameMode>();
  struct Case {
    std::string name;
    int spawned;
    std::function<void()> setup;
    // Grades of the written students; none for no vector at all.
    std::vector<int> grades;
  };
  const std::vector<int> snapshot = {1, 2, 5};
  const std::vector<Case> cases = {
      {"the restored academy of the current stage", 2, [] {}, {11, 12}},
      {"the academy with no student spawned yet", 0, [] {}, {}},
      {"a stage holder of another stage", 2, [&] { world.user.mainData->CurStageIdx = 4; }, snapshot},
      {"an academy still restoring its students", 2, [&] { stage->isStudentLoadDone = false; }, snapshot},
      {"an academy without its stage", 2, [&] { academy->stage.Reset(); }, snapshot},
      {"another mode registered", 2, [&] { inGame.RegisteInGame(seasonal); }, snapshot},
      {"no mode registered", 2, [&] { inGame.RegisteInGame(nullptr); }, snapshot},
      {"no in-game system yet", 2, [] { GameSystems::Current().InGameSystem = nullptr; }, snapshot},
  };
  for (const Case& c : cases) {
    // Students of the previous case go back first, or their grades would mix with this case's.
    for (InGameStudent* s : stage->studentPool.GetActiveList()) stage->studentPool.Return(s);
    // Grades 11 and 12 do not occur in the stored list, so the written grades show which source
    // was used.
    for (int i = 0; i < c.spawned; ++i) ASSERT_NE(Spawn(11 + i, 0, 0), nullptr);
    c.setup();
    bool hasVector = false;
    std::vector<int> grades;
    for (const auto& s : SavedStudents(&hasVector)) grades.push_back(s.grade);
    EXPECT_EQ(grades, c.grades) << c.name;
    EXPECT_EQ(hasVector, !c.grades.empty()) << c.name;
    // Back to the running academy of stage 3.
    world.user.mainData->CurStageIdx = 3;
    stage->isStudentLoadDone = true;
    academy->stage = stage;
    inGame.RegisteInGame(academy);
    GameSystems::Current().InGameSystem = &inGame;
  }
}

TEST_F(StudentRecordTest, ALiveStudentIsWrittenWithItsSixteenValues) {
  Student_Order_LogicData route;
  // The student only points at this row, so the row must stay alive until logicData is cleared at
  // the end.
  route.set_index(304);
  InGameStudent* s = Spawn(2, 1.5f, -2.0f);
  ASSERT_NE(s, nullptr);
  // In a slot with 2.5 seconds of work done.
  s->CurTargetIndex = 302;
  s->CurTargetOrder = 3;
  s->PositionIndex = 1;
  s->saveState = State::OnSlot;
  s->waitNum = 4;
  s->logicData = &route;
  s->logicIdx = 2;
  s->colorIdx = 3;
  s->houseIdx = 3001;
  s->houseBedIdx = 1;
  s->progressTime = 2.5f;
  s->movePointIdx = 6;
  s->EnterHouse = true;

  const auto written = SavedStudents();
  ASSERT_EQ(written.size(), 1u);
  const Data::StudentDataT& w = written[0];
  EXPECT_EQ(w.grade, 2);
  // Root (10, 20) plus local (1.5, -2) gives (11.5, 18); these floats are exact, so plain equality
  // works.
  EXPECT_EQ(w.positionx, 11.5f) << "the world position at the save";
  EXPECT_EQ(w.positiony, 18.0f);
  EXPECT_EQ(w.targetidx, 302);
  EXPECT_EQ(w.targetorder, 3);
  EXPECT_EQ(w.posidx, 1);
  EXPECT_EQ(w.savestate, 1);
  EXPECT_EQ(w.waitnum, 4);
  EXPECT_EQ(w.logictdidx, 304);
  EXPECT_EQ(w.logicidx, 2);
  EXPECT_EQ(w.coloridx, 3);
  EXPECT_EQ(w.houseidx, 3001);
  EXPECT_EQ(w.housebedidx, 1);
  EXPECT_EQ(w.progress, 2.5f);
  EXPECT_EQ(w.movepointidx, 6);
  EXPECT_TRUE(w.enterhouse);

  // Read back into the saved-student list, Logicidx into the route position.
  ASSERT_EQ(world.user.SaveFile(), SaveResult::Written);
  // A second system reads the file just written, which proves the trip through disk and not only
  // the buffer.
  UserDataSystem loaded;
  ASSERT_EQ(loaded.Load(), LoadResult::SaveFile);
  ASSERT_EQ(loaded.mainData->StageData->SaveStudentList.size(), 1u);
  // The expected values come from the live student itself; its logicIdx 2 turns up as
  // logicOrderIdx.
  SaveStudentData want = StageRecord::Snapshot(*s);
  EXPECT_EQ(want.logicOrderIdx, 2);
  playertest::ExpectStudent(loaded.mainData->StageData->SaveStudentList[0], want);

  // A student without a route row writes -1 for it.
  s->logicData = nullptr;
  EXPECT_EQ(SavedStudents()[0].logictdidx, -1);
}

TEST_F(StudentRecordTest, StudentsThatNoLongerExistAreSkipped) {
  ASSERT_NE(Spawn(1, 0, 0), nullptr);
  InGameStudent* gone = Spawn(2, 0, 0);
  ASSERT_NE(Spawn(3, 0, 0), nullptr);
  // Destroyed without going back to the pool; the save has to pass over it and keep the order of
  // the rest.
  engine::DestroyImmediate(gone->gameObject());
  std::vector<int> grades;
  for (const auto& s : SavedStudents()) grades.push_back(s.grade);
  EXPECT_EQ(grades, (std::vector<int>{1, 3}));
}

TEST_F(StudentRecordTest, SaveStudentTakesTheLiveStudentsOnlyFromARestoredAcademy) {
  StageData& holder = *world.user.mainData->StageData;
  // An old time, so that the update by SaveStudent shows.
  holder.LastLoginTime = engine::DateTime(2025, 1, 1, 0, 0, 0);
  ASSERT_NE(Spawn(7, 0, 0), nullptr);
  ASSERT_NE(Spawn(8, 0, 0), nullptr);

  // Still restoring: the list stays; the save is deferred as asked.
  stage->isStudentLoadDone = false;
  holder.SaveStudent(false);
  EXPECT_EQ(holder.SaveStudentList.size(), 3u);
  EXPECT_EQ(holder.LastLoginTime, TimeSystem::GetCurTime());
  EXPECT_TRUE(world.user.saving);
  EXPECT_FALSE(SaveFolder::Exists(folder.Master()));

  // Restored: the list is rebuilt from the live students and written at once.
  stage->isStudentLoadDone = true;
  // Moves the fixed clock on, so the second login time cannot pass on the value of the first call.
  clock.AdvanceSeconds(90);
  holder.SaveStudent(true);
  ASSERT_EQ(holder.SaveStudentList.size(), 2u);
  EXPECT_EQ(holder.SaveStudentList[0].grade, 7);
  EXPECT_EQ(holder.SaveStudentList[1].grade, 8);
  EXPECT_EQ(holder.SaveStudentList[0].position.x, 10.0f);
  EXPECT_EQ(holder.LastLoginTime, TimeSystem::GetCurTime());
  ASSERT_TRUE(SaveFolder::Exists(folder.Master()));
  const auto file = SaveFolder::Read(folder.Master());
  EXPECT_EQ(Data::GetUserData(file.data())->stagedatalist()->savestudentdata()->size(), 2u);
  EXPECT_EQ(Data::GetUserData(file.data())->stagedatalist()->lastlogintime(), TimeSystem::GetCurTime().Ticks());

  // The academy gone (the stage was left): the snapshot is what later saves write.
  academy->stage.Reset();
  // With neither stage nor active students, grades 7 and 8 can come only from the list rebuilt
  // above.
  for (InGameStudent* s : stage->studentPool.GetActiveList()) stage->studentPool.Return(s);
  holder.SaveStudent(false);
  EXPECT_EQ(holder.SaveStudentList.size(), 2u);
  std::vector<int> grades;
  for (const auto& s : SavedStudents()) grades.push_back(s.grade);
  EXPECT_EQ(grades, (std::vector<int>{7, 8}));
}

// Saved students without a running academy.
class SavedStudentListTest : public ::testing::Test {
 protected:
  playertest::FixedClock clock;
  SaveFolder folder;
  playertest::PlayerDataWorld world;
};

TEST_F(SavedStudentListTest, ALoadKeepsTheFirstTwoHundred) {
  auto& list = world.user.mainData->StageData->SaveStudentList;
  // Every student gets its own grade and position, so a wrong order or a wrong cut shows;
  // multiples of 0.5 are exact in a float.
  for (int i = 0; i < 250; ++i) list.push_back(playertest::Student(i, 0.5f * i, -1.0f * i, State::None, 0));
  const auto bytes = world.user.BuildSaveBuffer();
  EXPECT_EQ(Data::GetUserData(bytes.data())->stagedatalist()->savestudentdata()->size(), 250u) << "all are written";
  std::string error;
  auto read = StageRecord::Read(Data::GetUserData(bytes.data())->stagedatalist(), error);
  ASSERT_NE(read, nullptr) << error;
  ASSERT_EQ(read->SaveStudentList.size(), 200u);
  for (int i = 0; i < 200; ++i) playertest::ExpectStudent(read->SaveStudentList[static_cast<size_t>(i)], list[static_cast<size_t>(i)]);
}

// A float that is not a number never reaches the world: such a position drops the student, such a progress
// reads as 0. A state number that names no state is kept as it is.
TEST_F(SavedStudentListTest, NonFiniteFloatsNeverReachTheWorld) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  auto& list = world.user.mainData->StageData->SaveStudentList;
  // Students 1 and 2 have a bad coordinate and are dropped; 3 and 4 stay with progress 0; 5 keeps
  // state 42 and progress 1.25. The three left close up, so read[0] has grade 3.
  list = {playertest::Student(1, nan, 0, State::OnSlot, 1), playertest::Student(2, 0, -inf, State::OnSlot, 1),
          playertest::Student(3, 4, 5, State::OnSlot, nan), playertest::Student(4, 4, 5, State::OnSlot, inf),
          playertest::Student(5, 4, 5, static_cast<State>(42), 1.25f)};
  ASSERT_EQ(world.user.SaveFile(), SaveResult::Written);
  UserDataSystem loaded;
  ASSERT_EQ(loaded.Load(), LoadResult::SaveFile);
  const auto& read = loaded.mainData->StageData->SaveStudentList;
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].grade, 3);
  EXPECT_EQ(read[0].progress, 0.0f);
  EXPECT_EQ(read[1].grade, 4);
  EXPECT_EQ(read[1].progress, 0.0f);
  EXPECT_EQ(read[2].saveState, static_cast<State>(42));
  EXPECT_EQ(read[2].progress, 1.25f);
}

TEST_F(SavedStudentListTest, SaveStudentOutsideTheAcademyKeepsTheList) {
  StageData& holder = *world.user.mainData->StageData;
  holder.SaveStudentList = playertest::PopulatedStudents();
  // No academy runs in this fixture, so only the login time changes, and false asks for a deferred
  // save with no file yet.
  holder.SaveStudent(false);
  EXPECT_EQ(holder.SaveStudentList.size(), 3u);
  EXPECT_EQ(holder.LastLoginTime, TimeSystem::GetCurTime());
  EXPECT_TRUE(world.user.saving) << "a deferred save";
  EXPECT_FALSE(SaveFolder::Exists(folder.Master()));
}

}  // namespace
}  // namespace Kestrune
