// The stage's arrivals and its restore of saved students on the small test academy (tests/academy/fixtures/
// Students) under a game root without its start-up: the recruit routine's cycles, calls and trios, tutorial
// students, the school bus, and restores of saved lists, sound ones and many randomly damaged ones. Frames are
// stepped by hand; students stand still (the tutorial's stop flag) where a test counts them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "academy/StudentRoom.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameAstar.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/world/Camera.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/HouseData.h"
#include "player/SaveStudentData.h"
#include "player/StageData.h"
#include "player/StageRecord.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using engine::Vector3;
using Save = InGameStudent::SaveState;

struct RoomSpec {
  int order;
  bool open = true;
};

class Arrivals : public ::testing::Test {
 protected:
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    const std::filesystem::path fixtures = std::filesystem::path(KR_SOURCE_DIR) / "tests/academy/fixtures";
    engine::AssetStore::SetDataFolder(fixtures.string());
    logId_ = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t != engine::LogType::Info) problems.push_back(m);
    });
    TutorialSystem::tutorialStop = TutorialSystem::tutorialSpawnStop = false;
    engine::Random::SetDefaultSeed(11);
    GameRoot::ResetBootForTesting();
    root = engine::GameObject::Create("GameRoot")->AddComponent<GameRoot>();
    root->SetEnabled(false);  // no start-up
    GameRoot::instance = root;
    auto& tables = const_cast<Kestrune::Tables&>(root->Tables());
    tables.ReadFolder(fixtures / "Students/tables", {"Define", "Student_Category", "Student_Order",
                                                     "Student_Order_Logic", "MagicStone_Ability",
                                                     "MagicStone_Ability_Type", "Sudden_Event"});
    tables.Load();
    root->UserData().mainData->CurStageIdx = 1;
    root->CurGameType = GameType::Main;
    for (const auto& row : tables.GetTable<Student_Order>()->DataList())
      root->StageSupportManager().orderDict.emplace(row->order(), row.get());
    house = std::make_shared<HouseData>();
    house->idx = 1001;
    for (int i = 0; i < 2; ++i) house->vacancy.Add(std::make_shared<engine::ObservableValue<bool>>(true));
    Record().HouseDataList.push_back(house);

    engine::GameObject* camObject = engine::GameObject::Create("Camera");
    camObject->SetTag("MainCamera");
    camObject->AddComponent<engine::Camera>();
    root->InGameSystem().RegisteInGame(camObject->AddComponent<InGameMode>());
    StudentRoom::onLoadDone = [this](const StudentRoom& room) {
      roomsDone.emplace_back(room.Index, stage && stage->isStudentLoadDone);
    };
  }
  void TearDown() override {
    StudentRoom::onLoadDone = nullptr;
    TutorialSystem::tutorialStop = TutorialSystem::tutorialSpawnStop = false;
    engine::Log::Unsubscribe(logId_);
    GameRoot::ResetBootForTesting();
    engine::AssetStore::SetDataFolder(oldFolder_);
  }

  StageData& Record() const { return *root->UserData().mainData->StageData; }
  void ClearTutorials(std::initializer_list<int> keys) {
    for (int key : keys) root->UserData().Tutorial.Add(key);
  }

  // The test academy with room k given order rooms[k] (Index = order; the rest get no order), three tutorial
  // spots and the school bus before the gate, `saved` as the stage's saved students; set up, and stepped until
  // the pool is in (and, with saved students, the restore has taken them; with `settle` one frame more, for the
  // models still on their way).
  void Academy(const std::vector<RoomSpec>& rooms, std::vector<SaveStudentData> saved = {}, bool settle = true) {
    if (top) {
      engine::Destroy(top);
      host.Step();
    }
    roomsDone.clear();
    Record().SaveStudentList = std::move(saved);
    auto op = engine::AssetStore::InstantiateAsync("Students/Stage");
    host.Step();
    ASSERT_TRUE(op.Succeeded()) << op.error();
    top = op.Result();
    stage = top->GetComponent<InGameAcademyStage>();
    for (int k = 0; k < 6; ++k) {
      auto* room = Find("Room" + std::to_string(k))->gameObject()->GetComponent<StudentRoom>();
      const bool used = k < static_cast<int>(rooms.size());
      room->Order = room->Index = used ? rooms[static_cast<size_t>(k)].order : 100 + k;
      room->open = used ? rooms[static_cast<size_t>(k)].open : false;
    }
    // Cell centres next to the gate (0, -3.25).
    const Vector3 spots[] = {{0.5f, -3.0f, 0}, {1.0f, -2.75f, 0}, {-0.5f, -3.0f, 0}};
    for (const Vector3& at : spots) stage->tutorialTransList.emplace_back(Child("Spot", at));
    stage->busTrans = Child("Bus", {4.0f, -3.0f, 0});
    stage->busStartTrans = Child("Bus_Start", {4.0f, -3.0f, 0});
    stage->busEndTrans = Child("Bus_End", {1.5f, -3.25f, 0});
    stage->busSpawnTrans = Child("Student", {-1.0f, -2.75f, 0});
    stage->Set();
    ASSERT_TRUE(host.StepUntil([&] { return stage->studentPool.PendingCreations() == 0; }, 50));
    if (settle) host.Step();
  }
  engine::Transform* Child(const std::string& name, Vector3 at) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(top->transform());
    go->transform()->SetPosition(at);
    return go->transform();
  }
  engine::Transform* Find(const std::string& path) const { return top->transform()->Find(path); }
  StudentRoom* RoomOf(int order) const {
    return dynamic_cast<StudentRoom*>(stage->GetRoomByOrder(order, false, -1, {}));
  }
  size_t Active() const { return stage->studentPool.GetActiveList().size(); }
  bool Logged(const std::string& part) const {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(part) != std::string::npos; });
  }
  static bool Near(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() < 1e-4f; }

  // Counts the start-of-stage popup chains begun from now on (a custom action that puts itself back).
  void CountPopupChains() {
    root->SceneCustomActionList[GameType::Main].push_back([this](std::function<void()> next) {
      ++popupChains;
      CountPopupChains();
      if (next) next();
    });
  }

  // Steps until the cycle of the recruit routine has just ended (its timer moved), with nothing recruited.
  void AlignToCycle() {
    stage->recruitTime = 0;
    const float before = stage->recruitTimer;
    ASSERT_TRUE(host.StepUntil([&] { return stage->recruitTimer != before; }, 20));
  }

  engine::HeadlessHost host;
  std::string oldFolder_;
  int logId_ = 0;
  std::vector<std::string> problems;
  GameRoot* root = nullptr;
  engine::GameObject* top = nullptr;
  InGameAcademyStage* stage = nullptr;
  std::shared_ptr<HouseData> house;
  // (room index, whether the stage had finished first), in call order.
  std::vector<std::pair<int, bool>> roomsDone;
  int popupChains = 0;
};

// ---- The recruit routine

TEST_F(Arrivals, TheRecruitRoutineGathersATenthASecondAndMakesAtMostOneStudentACycle) {
  Academy({{1}});
  TutorialSystem::tutorialStop = true;  // recruits stay at the gate, so the pool counts them
  ASSERT_TRUE(stage->IsRecruitStarted());
  struct Case {
    const char* what;
    float recruitTime;
    int cycles;
    size_t students;
    float timerAfter;
  };
  const Case cases[] = {
      {"one second a student: one every ten cycles, the rest kept", 1.0f, 25, 2, 0.5f},
      {"a twentieth: one a cycle, the timer growing by 0.05", 0.05f, 10, 10, 0.5f},
      {"no pace: none, the time still gathers", 0.0f, 10, 0, 1.0f},
      {"a negative pace: none", -1.0f, 10, 0, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AlignToCycle();
    const size_t before = Active();
    stage->recruitTimer = 0;
    stage->recruitTime = c.recruitTime;
    host.Step(6 * c.cycles);  // 0.1 s a cycle at 60 frames a second
    EXPECT_EQ(Active() - before, c.students);
    EXPECT_NEAR(stage->recruitTimer, c.timerAfter, 1e-3f);
  }
  for (InGameStudent* s : stage->studentPool.GetActiveList())
    EXPECT_TRUE(Near(s->transform()->position(), stage->outTrans->position())) << "recruits appear at the gate";

  // ForceCreateByTimer: the next cycle makes a student and 0.1 stays.
  AlignToCycle();
  stage->recruitTime = 15;
  stage->recruitTimer = 3;
  stage->ForceCreateByTimer();
  size_t before = Active();
  host.Step(6);
  EXPECT_EQ(Active() - before, 1u);
  EXPECT_NEAR(stage->recruitTimer, 0.1f, 1e-4f);
}

TEST_F(Arrivals, TheStartTutorialHoldsTheTimerAndTheSpawnStopHoldsTheStudentsBack) {
  Academy({{1}});
  TutorialSystem::tutorialStop = true;
  AlignToCycle();
  stage->recruitTimer = 0.35f;
  stage->recruitTime = 0.5f;
  engine::GameObject* map = engine::GameObject::Create("Tutorial_Start(Clone)");
  root->TutorialSystem().Active_ScenarioMap.push_back({map, "Tutorial_Start"});
  root->TutorialSystem().ActiveTutorialKey = 1;
  host.Step(60);
  EXPECT_NEAR(stage->recruitTimer, 0.45f, 1e-4f) << "only the cycle begun before tutorial 1 ran gathers";
  EXPECT_EQ(Active(), 0u);
  root->TutorialSystem().Active_ScenarioMap.clear();
  root->TutorialSystem().ActiveTutorialKey = -1;
  engine::Destroy(map);
  // The cycle that began under the tutorial still gathers nothing; the next one resumes from 0.45.
  host.Step(6);
  EXPECT_NEAR(stage->recruitTimer, 0.45f, 1e-4f);
  host.Step(6);
  EXPECT_EQ(Active(), 1u);
  EXPECT_NEAR(stage->recruitTimer, 0.05f, 1e-4f);

  // Spawn stop: the cycle's tenth is added, then the routine waits; the student comes once the flag clears.
  AlignToCycle();
  stage->recruitTimer = 0.45f;
  stage->recruitTime = 0.5f;
  TutorialSystem::tutorialSpawnStop = true;
  const size_t before = Active();
  host.Step(60);
  EXPECT_NEAR(stage->recruitTimer, 0.55f, 1e-4f);
  EXPECT_EQ(Active(), before);
  TutorialSystem::tutorialSpawnStop = false;
  host.Step();
  EXPECT_EQ(Active(), before + 1);
  EXPECT_NEAR(stage->recruitTimer, 0.05f, 1e-4f);
}

TEST_F(Arrivals, StageOneNeverGetsTheFirstThreeAndTheRoutineStartsOncePerStage) {
  ClearTutorials({1, 2});
  Academy({{1}});
  TutorialSystem::tutorialStop = true;
  EXPECT_EQ(Active(), 0u) << "stage 1 starts without first students";
  EXPECT_FALSE(Record().CreateFirstStudent);
  // A second end of the restore (the limit, then a late last placement) starts no second routine.
  stage->StudentLoadDone();
  AlignToCycle();
  stage->recruitTimer = 0;
  stage->recruitTime = 0.5f;
  host.Step(60);
  EXPECT_EQ(Active(), 2u) << "one routine: two students in a second, not four";
}

TEST_F(Arrivals, ANewStageGetsItsFirstThreeAtTheTutorialSpotsOnce) {
  root->UserData().mainData->CurStageIdx = 2;
  TutorialSystem::tutorialStop = true;
  Academy({{1}});
  const auto first = stage->studentPool.GetActiveList();
  ASSERT_EQ(first.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(Near(first[i]->transform()->position(), stage->tutorialTransList[i]->position())) << i;
  EXPECT_TRUE(Record().CreateFirstStudent);
  EXPECT_TRUE(root->UserData().saving) << "a deferred save keeps the flag";
  // Entered again: none.
  Academy({{1}});
  EXPECT_EQ(Active(), 0u);
}

// ---- Groups of students and tutorial students

TEST_F(Arrivals, CallsTriosAndTutorialStudents) {
  Academy({{1}});
  TutorialSystem::tutorialStop = true;
  // The call of ten: one now, then one a second.
  stage->StudentCall();
  EXPECT_EQ(Active(), 1u);
  host.StepSeconds(4.01);
  EXPECT_EQ(Active(), 5u);
  host.StepSeconds(10);
  EXPECT_EQ(Active(), 10u);

  // The recruit trio at spots 0, 1, 2, each with its floating icon asked for.
  size_t before = Active();
  stage->SpawnRecruitStudentTrio();
  auto all = stage->studentPool.GetActiveList();
  ASSERT_EQ(all.size(), before + 3);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(Near(all[before + i]->transform()->position(), stage->tutorialTransList[i]->position())) << i;

  // A tutorial student of a fixed colour at spot 2, handed over.
  InGameStudent* handed = nullptr;
  stage->CreateTutorialStudent(2, [&](InGameStudent* s) { handed = s; });
  ASSERT_NE(handed, nullptr);
  EXPECT_EQ(handed->colorIdx, 2);
  EXPECT_TRUE(Near(handed->transform()->position(), stage->tutorialTransList[2]->position()));
  EXPECT_EQ(handed->Grade, stage->FirstGrade);

  // Frozen tutorial students before tutorial 1 is cleared: spot idx, grade 1, speed 0, listed.
  TutorialSystem::tutorialStop = false;
  stage->CreateTutorialStudent(1);
  ASSERT_EQ(stage->tutorialStudent.size(), 1u);
  InGameStudent* frozen = stage->tutorialStudent[0].Get();
  const Vector3 placed = frozen->transform()->position();
  EXPECT_LT((placed - stage->tutorialTransList[1]->position()).SqrMagnitude(), 0.01f);
  host.StepSeconds(1);
  EXPECT_TRUE(Near(frozen->transform()->position(), placed)) << "stands still";
  EXPECT_EQ(frozen->Grade, 1);
  EXPECT_EQ(frozen->speed, 0);

  // Between tutorials 1 and 2 on an academy without the tutorial rooms: back to the pool, with a warning.
  ClearTutorials({1});
  before = Active();
  stage->CreateTutorialStudent(1);
  EXPECT_EQ(Active(), before) << "not left on the map unplaced";
  EXPECT_EQ(stage->tutorialStudent.size(), 1u);
  EXPECT_TRUE(Logged("has no class tutorial room for tutorial student 1"));
}

// ---- The school bus

TEST_F(Arrivals, TheShuttlesStudentsCycleOverTheOpenClassOrders) {
  struct Case {
    const char* what;
    std::vector<RoomSpec> rooms;
    std::vector<int> orders;
    std::vector<int> gradesUp;
  };
  // The shuttle of the fixture brings 5.
  const Case cases[] = {
      {"orders 3 and 5 open", {{1}, {3}, {4, false}, {5}}, {3, 5, 3, 5, 3}, {1, 1, 1, 1, 1}},
      {"all four open: the third and fourth a grade further", {{3}, {4}, {5}, {6}}, {3, 4, 5, 6, 3}, {1, 1, 2, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Academy(c.rooms);
    TutorialSystem::tutorialStop = true;
    stage->FirstGrade = 0;  // the bus grades 1 and 2 have models here
    bool done = false;
    EXPECT_EQ(stage->CreateBusStudent([&] { done = true; }), 5);
    // Each one as it appears.
    std::vector<std::pair<int, int>> seen;
    std::set<const InGameStudent*> known;
    std::vector<double> at;
    for (int f = 0; f < 6 * 60 && seen.size() < 5; ++f) {
      for (InGameStudent* s : stage->studentPool.GetActiveList())
        if (known.insert(s).second) {
          seen.emplace_back(s->CurTargetOrder, s->Grade - stage->FirstGrade);
          EXPECT_TRUE(Near(s->transform()->position(), stage->busSpawnTrans->position()));
          EXPECT_TRUE(s->isBus);
          at.push_back(host.framesStepped() / 60.0);
        }
      host.Step();
    }
    ASSERT_EQ(seen.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(seen[i].first, c.orders[i]) << i;
      EXPECT_EQ(seen[i].second, c.gradesUp[i]) << i;
      if (i > 0) {
        EXPECT_NEAR(at[i] - at[i - 1], 1.0, 0.05) << "one a second";
      }
    }
    EXPECT_TRUE(done);
  }
  // No open class order: nobody, and done at once.
  Academy({{1}, {3, false}});
  bool done = false;
  EXPECT_EQ(stage->CreateBusStudent([&] { done = true; }), 0);
  EXPECT_TRUE(done);
  host.Step(120);
  EXPECT_EQ(Active(), 0u);
}

TEST_F(Arrivals, TheBusDrivesUpLetsItsStudentsOutAndDrivesBack) {
  Academy({{3}});
  TutorialSystem::tutorialStop = true;
  const Vector3 parked = stage->busStartTrans->position(), stop = stage->busEndTrans->position();
  stage->StartBusMove();
  host.StepSeconds(1.45);
  EXPECT_TRUE(Near(stage->busTrans->position(), parked)) << "waits for the camera first";
  host.StepSeconds(0.1 + 1.8);
  EXPECT_TRUE(Near(stage->busTrans->position(), stop));
  EXPECT_EQ(Active(), 1u) << "the first student is out";
  host.StepSeconds(4.5);
  EXPECT_EQ(Active(), 5u);
  EXPECT_TRUE(Near(stage->busTrans->position(), stop)) << "waits a second a student";
  host.StepSeconds(0.6 + 1.8);
  EXPECT_TRUE(Near(stage->busTrans->position(), parked));

  // A new start while driving begins again from where the bus stands; a bus missing a transform never starts.
  stage->StartBusMove();
  host.StepSeconds(2.4);
  stage->StartBusMove();
  const Vector3 midway = stage->busTrans->position();
  EXPECT_FALSE(Near(midway, parked));
  host.StepSeconds(1.4);
  EXPECT_TRUE(Near(stage->busTrans->position(), midway));
  stage->busEndTrans = nullptr;
  EXPECT_FALSE(stage->BusValidate());
  stage->StartBusMove();
  host.StepSeconds(6);
  EXPECT_TRUE(Near(stage->busTrans->position(), midway)) << "a running routine is not restarted either";
}

// ---- The restore

SaveStudentData Walker(int order, int index) {
  SaveStudentData d;
  d.grade = 1;
  d.position = {0.0f, -3.25f};
  d.targetOrder = order;
  d.targetIndex = index;
  d.logicTdIdx = 1;
  d.colorIdx = 1;
  d.houseIdx = d.houseBedIdx = -1;
  return d;
}
SaveStudentData Seated(int order, int posIdx, Save state = Save::OnSlot) {
  SaveStudentData d = Walker(order, order);
  d.saveState = state;
  d.posIdx = posIdx;
  return d;
}

TEST_F(Arrivals, WithNothingToRestoreTheRoomsThenTheStageFinishAtOnce) {
  struct Case {
    const char* what;
    std::vector<int> tutorials;
    int stageIdx;
    bool firstDone;
  };
  const Case cases[] = {
      {"no saved students", {1, 2}, 1, false},
      {"before tutorial 2: the list is emptied", {1}, 1, false},
      {"a stage above 1 whose first students were never made", {1, 2}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    root->UserData().Tutorial.Clear();
    for (int key : c.tutorials) root->UserData().Tutorial.Add(key);
    root->UserData().mainData->CurStageIdx = c.stageIdx;
    Record().CreateFirstStudent = c.firstDone;
    std::vector<SaveStudentData> saved;
    if (c.tutorials.size() == 1 || c.stageIdx > 1) saved = {Walker(1, 1), Walker(1, 1)};
    Academy({{1}, {2}}, saved);
    EXPECT_TRUE(Record().SaveStudentList.empty());
    const std::vector<std::pair<int, bool>> inOrder{{1, false}, {2, false},   {102, false},
                                                    {103, false}, {104, false}, {105, false}};
    EXPECT_EQ(roomsDone, inOrder) << "the rooms in roomList order, before the stage";
    EXPECT_TRUE(stage->isStudentLoadDone);
    EXPECT_FALSE(stage->loadTimerRoutine) << "no limit timer";
    EXPECT_EQ(Active(), c.stageIdx > 1 ? 3u : 0u) << "only the first three";
  }
}

TEST_F(Arrivals, SavedStudentsGoBackByTheirStateAndTheDroppedOnesFreeTheirBeds) {
  ClearTutorials({1, 2});
  SaveStudentData closed = Seated(3, 0);
  closed.houseIdx = 1001;
  closed.houseBedIdx = 1;
  SaveStudentData coloured = Walker(1, 1);
  coloured.colorIdx = 3;
  SaveStudentData walking = Walker(2, 2);
  walking.houseIdx = 1001;
  walking.houseBedIdx = 0;
  Academy({{1}, {2}, {3, false}},
          {Seated(1, 0), Seated(1, 0, Save::OnWaitLine), closed, coloured, walking, Seated(7, 0)});
  ASSERT_TRUE(host.StepUntil([&] { return stage->isStudentLoadDone; }, 60));
  EXPECT_EQ(Record().SaveStudentList.size(), 5u) << "colour 3 goes before tutorial 4";
  EXPECT_FALSE(stage->loadTimerRoutine);
  const auto back = stage->studentPool.GetActiveList();
  ASSERT_EQ(back.size(), 3u) << "the seat, the line place and the walker; the closed and missing rooms' dropped";
  const StudentRoom* one = RoomOf(1);
  ASSERT_EQ(one->slotList[0]->WorkingStudent.size(), 1u);
  EXPECT_EQ(one->slotList[0]->WorkingStudent[0]->saveState, Save::OnSlot);
  EXPECT_EQ(one->GetWaitLine(0)->Count(), 1);
  EXPECT_TRUE(house->vacancy[1]->Value()) << "the dropped student's bed is free";
  EXPECT_FALSE(house->vacancy[0]->Value()) << "the walker's bed is taken again";
  ASSERT_EQ(roomsDone.size(), 6u);
  for (const auto& [index, stageFirst] : roomsDone) EXPECT_FALSE(stageFirst) << index;

  // After tutorial 4 the third colour stays.
  ClearTutorials({4});
  Academy({{1}}, {coloured});
  ASSERT_TRUE(host.StepUntil([&] { return stage->isStudentLoadDone; }, 60));
  ASSERT_EQ(Active(), 1u);
  EXPECT_EQ(stage->studentPool.GetActiveList()[0]->colorIdx, 3);
}

TEST_F(Arrivals, ADroppedStudentIsCountedSoTheRestoreEndsAtOnceAndArmsNoLimit) {
  ClearTutorials({1, 2});
  SaveStudentData noModel = Walker(1, 1);
  noModel.grade = 3;  // its model does not exist
  noModel.houseIdx = 1001;
  noModel.houseBedIdx = 1;
  SaveStudentData noRow = Walker(1, 1);
  noRow.grade = 9;  // no Student_Category row
  struct Case {
    const char* what;
    std::vector<SaveStudentData> saved;
    size_t back;
    bool freesBed;
  };
  const Case cases[] = {
      {"one whose model does not load among three good ones",
       {Walker(1, 1), noModel, Walker(1, 1), Walker(2, 2)}, 3, true},
      {"every one dropped", {noModel, noRow, Seated(3, 0)}, 0, true},
      {"every model at hand", {Walker(1, 1), Walker(2, 2)}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    problems.clear();
    popupChains = 0;
    root->SceneCustomActionList.clear();
    house->vacancy[1]->SetValue(false);
    Academy({{1}, {2}, {3, false}}, c.saved);
    CountPopupChains();
    ASSERT_TRUE(host.StepUntil([&] { return stage->isStudentLoadDone; }, 10));
    EXPECT_FALSE(stage->loadTimerRoutine) << "no limit once the restore is over";
    EXPECT_EQ(Active(), c.back);
    EXPECT_EQ(roomsDone.size(), 6u);
    EXPECT_EQ(house->vacancy[1]->Value(), c.freesBed) << "a dropped student's bed is free";
    host.StepSeconds(22);
    EXPECT_FALSE(Logged("were not all back")) << "nothing was missing";
    EXPECT_EQ(roomsDone.size(), 6u) << "the rooms finish once";
    EXPECT_EQ(popupChains, 1);
  }
}

TEST_F(Arrivals, AHangingRestoreStartsTheStageTenSecondsAfterTheLastTakeAndTheRoomsGiveUpTheirKeptPlaces) {
  ClearTutorials({1, 2});
  // The late model must not be in memory yet, so that it is still on its way once the restore has taken all.
  engine::AssetStore::ReleaseUnusedAssets();
  std::vector<SaveStudentData> saved(150, Walker(1, 1));
  SaveStudentData first = Seated(1, 0, Save::OnWaitLine);
  SaveStudentData hung = first;
  hung.waitNum = 1;
  hung.grade = 4;
  saved[0] = first;
  saved[70] = hung;
  TutorialSystem::tutorialStop = true;
  Academy({{1}}, saved, false);
  EXPECT_EQ(stage->studentPool.IdleCount() + Active(), 200u) << "50 more than the saved students";
  InGameStudent* late = nullptr;
  for (InGameStudent* s : stage->studentPool.GetActiveList())
    if (s->Grade == 4 && !s->charLoadDone) late = s;
  ASSERT_NE(late, nullptr) << "its model is still on its way";
  late->loadCharDisposables.Clear();  // and never arrives
  CountPopupChains();
  host.StepSeconds(9.9);
  EXPECT_FALSE(stage->isStudentLoadDone);
  EXPECT_TRUE(roomsDone.empty());
  host.StepSeconds(0.2);
  EXPECT_TRUE(stage->isStudentLoadDone);
  EXPECT_TRUE(stage->IsRecruitStarted());
  EXPECT_TRUE(Logged("the saved students of stage 1 were not all back within 10 s"));
  EXPECT_EQ(roomsDone.size(), 6u) << "the limit ends the rooms' restore too";
  EXPECT_EQ(Active(), 150u);
  // The place kept for the late student is gone: the room's line takes newcomers again.
  StudentRoom* one = RoomOf(1);
  for (const auto& place : *one->GetWaitLine(0)) EXPECT_TRUE(place) << "no empty place is left in the line";
  int taken = 0;
  for (InGameStudent* s : stage->studentPool.GetActiveList())
    if (s->saveState == Save::None && s != late && one->CheckEnterWaitLine(s)) ++taken;
  EXPECT_GE(taken, 1);
  EXPECT_EQ(one->GetWaitLine(0)->Count(), one->maxWaitStudentCount) << "the line fills to its places";
  // The tree never reports ready here: the popups start 10 s later with a warning, once.
  host.StepSeconds(11.6);
  EXPECT_EQ(popupChains, 1);
  EXPECT_TRUE(Logged("the magic tree of stage 1 did not report ready within 10 s"));
  host.StepSeconds(15);
  EXPECT_EQ(popupChains, 1);
}

// What must hold of the academy after any restore; how many students hold a seat or a line place.
size_t ExpectConsistent(const InGameAcademyStage& stage) {
  const auto active = stage.studentPool.GetActiveList();
  const std::set<const InGameStudent*> live(active.begin(), active.end());
  std::set<const InGameStudent*> placed;
  for (const auto& roomRef : stage.roomList) {
    const InGameRoomBase* room = roomRef.Get();
    if (!room) continue;
    for (const auto& slotRef : room->slotList) {
      const InGameSlot* slot = slotRef.Get();
      EXPECT_LE(static_cast<int>(slot->WorkingStudent.size()), slot->MaxCount) << "room " << room->Index;
      for (const auto& s : slot->WorkingStudent) {
        if (!s) continue;
        EXPECT_TRUE(live.count(s.Get())) << "a slot holds a student not on the map";
        EXPECT_TRUE(placed.insert(s.Get()).second) << "a student in two places";
      }
    }
    for (size_t c = 0; c < room->waitQueue.size(); ++c) {
      std::set<int> places;
      for (const auto& s : *room->waitQueue[c]) {
        if (!s) continue;
        EXPECT_TRUE(live.count(s.Get())) << "a line holds a student not on the map";
        EXPECT_TRUE(placed.insert(s.Get()).second) << "a student in two places";
        EXPECT_TRUE(places.insert(s->waitNum).second) << "line place " << s->waitNum << " held twice";
      }
    }
  }
  return placed.size();
}

TEST_F(Arrivals, DamagedSavedListsAllRestoreAndTheirNextSaveRestoresWhole) {
  ClearTutorials({1, 2});
  std::mt19937 rng(20261227);
  auto pick = [&](std::initializer_list<int> values) {
    std::uniform_int_distribution<size_t> d(0, values.size() - 1);
    return *(values.begin() + static_cast<std::ptrdiff_t>(d(rng)));
  };
  auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
  constexpr int kLists = 60;
  int entries = 0, hung = 0;
  size_t placed = 0, placedAgain = 0;
  for (int list = 0; list < kLists; ++list) {
    SCOPED_TRACE("list " + std::to_string(list));
    std::vector<SaveStudentData> saved;
    const int n = std::uniform_int_distribution<int>(0, 40)(rng);
    for (int i = 0; i < n; ++i) {
      // Each field sound most of the time, damaged now and then.
      auto either = [&](int damagedPercent, std::initializer_list<int> sound, std::initializer_list<int> damaged) {
        return chance(damagedPercent) ? pick(damaged) : pick(sound);
      };
      const int order = either(10, {1, 2, 3, 4, 5, 6}, {9, -1, 0});
      SaveStudentData d = Walker(order, chance(15) ? pick({77, -5, 0}) : order);
      d.saveState = static_cast<Save>(either(10, {0, 1, 1, 2, 2, 3, 4, 5}, {-3, 6, 99}));
      d.posIdx = either(15, {0}, {-1, 5, 1000});
      d.waitNum = either(15, {0, 1}, {-1, 2, 9});
      d.grade = either(5, {1, 2}, {3, 9, -1});
      d.colorIdx = either(5, {1, 2, 3}, {0, 7});
      d.logicTdIdx = either(10, {1, 3, 4}, {2, 0, 42});
      d.logicOrderIdx = either(10, {0, 1, 2}, {-2, 100});
      d.movePointIdx = either(10, {0, 1}, {-1, 30});
      d.progress = static_cast<float>(either(10, {0, 0}, {-4, 100000}));
      if (chance(40)) {
        d.houseIdx = either(20, {1001}, {1002});
        d.houseBedIdx = either(20, {0, 1}, {2, -1});
        d.enterHouse = chance(50);
      }
      if (chance(10)) d.position = {static_cast<float>(pick({1000000, -400, 9})), static_cast<float>(pick({0, -3, 250}))};
      // Two claiming one place.
      if (chance(10) && !saved.empty())
        d = saved[std::uniform_int_distribution<size_t>(0, saved.size() - 1)(rng)];
      if (d.grade == 3 || d.grade == 9 || d.grade == -1 || d.colorIdx == 0 || d.colorIdx == 7) ++hung;
      saved.push_back(d);
    }
    entries += n;
    root->UserData().Tutorial.Clear();
    ClearTutorials({1, 2, 4});
    for (auto& bed : house->vacancy) bed->SetValue(true);
    host.SetFixedDelta(0.1);
    // Everyone stands where the restore put them, so the next save holds the same academy.
    TutorialSystem::tutorialStop = true;
    Academy({{1}, {2}, {3, false}, {4}, {5}, {6}}, saved);
    RoomOf(1)->slotList[0]->SetWorkingTime(1000);
    RoomOf(2)->slotList[0]->SetWorkingTime(1000);
    CountPopupChains();
    ASSERT_TRUE(host.StepUntil([&] { return stage->isStudentLoadDone; }, 120));
    EXPECT_TRUE(stage->IsRecruitStarted());
    EXPECT_EQ(roomsDone.size(), 6u) << "the rooms finish once";
    EXPECT_FALSE(Logged("were not all back")) << "every damaged entry is placed or dropped and counted";
    host.Step(2);
    ExpectConsistent(*stage);
    host.StepSeconds(12);
    EXPECT_EQ(popupChains, 1) << "one delayed start";
    placed += ExpectConsistent(*stage);

    // The next save, as it writes the live students, restores whole.
    std::vector<SaveStudentData> next;
    for (const InGameStudent* s : stage->studentPool.GetActiveList()) next.push_back(StageRecord::Snapshot(*s));
    popupChains = 0;
    problems.clear();
    root->SceneCustomActionList.clear();
    Academy({{1}, {2}, {3, false}, {4}, {5}, {6}}, next);
    CountPopupChains();
    ASSERT_TRUE(host.StepUntil([&] { return stage->isStudentLoadDone; }, 120));
    EXPECT_FALSE(Logged("were not all back")) << "the restore of a saved live academy completes";
    EXPECT_EQ(Active(), next.size());
    host.Step(2);
    placedAgain += ExpectConsistent(*stage);
    problems.clear();
    popupChains = 0;
    root->SceneCustomActionList.clear();
    host.SetFixedDelta(1.0 / 60.0);
  }
  EXPECT_EQ(placedAgain, placed) << "every seat and line place comes back";
  std::cout << "[ restored ] " << kLists << " damaged lists, " << entries << " saved students (" << hung
            << " whose model does not load), " << placed << " back in a seat or a line\n";
}

}  // namespace
}  // namespace Kestrune
