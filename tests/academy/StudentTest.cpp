// Students on a small test academy (tests/academy/fixtures/Students) under a game root without its start-up:
// their set-ups, models, speed, beds, routes through rooms the tests open and close, bubbles and ends. Models
// load by hand-stepped frames, draws are seeded and the tutorial flags start cleared in every test.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>
#include <set>
#include <string>
#include <vector>

#include "academy/economy/MagicStoneSystem.h"
#include "academy/StudentRoom.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameAstar.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/effects/SceneObjectPool.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/world/Camera.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/HouseData.h"
#include "player/MagicStoneAbility.h"
#include "player/SaveStudentData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(StudentRoom);

namespace {

using engine::Vector3;
using Save = InGameStudent::SaveState;
using State = InGameUnit::UnitState;

struct RoomSpec {
  int order;
  bool open = true;
};

class Students : public ::testing::Test {
 protected:
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    const std::filesystem::path fixtures = std::filesystem::path(KR_SOURCE_DIR) / "tests/academy/fixtures";
    engine::AssetStore::SetDataFolder(fixtures.string());
    logId_ = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t != engine::LogType::Info) problems.push_back(m);
    });
    TutorialSystem::tutorialStop = TutorialSystem::tutorialSleepStop = TutorialSystem::tutorialNoPopup = false;
    engine::Random::SetDefaultSeed(7);
    GameRoot::ResetBootForTesting();
    root = engine::GameObject::Create("GameRoot")->AddComponent<GameRoot>();
    root->SetEnabled(false);  // no start-up
    GameRoot::instance = root;
    auto& tables = const_cast<Kestrune::Tables&>(root->Tables());
    tables.ReadFolder(fixtures / "Students/tables", {"Define", "Student_Category", "Student_Order",
                                                     "Student_Order_Logic", "MagicStone_Ability",
                                                     "MagicStone_Ability_Type"});
    tables.Load();
    root->UserData().mainData->CurStageIdx = 1;
    root->CurGameType = GameType::Main;
    for (const auto& row : tables.GetTable<Student_Order>()->DataList())
      root->StageSupportManager().orderDict.emplace(row->order(), row.get());

    engine::GameObject* camObject = engine::GameObject::Create("Camera");
    camObject->SetTag("MainCamera");
    camObject->AddComponent<engine::Camera>();
    root->InGameSystem().RegisteInGame(camObject->AddComponent<InGameMode>());
    camera = camObject->transform();
  }
  void TearDown() override {
    TutorialSystem::tutorialStop = false;
    engine::Log::Unsubscribe(logId_);
    GameRoot::ResetBootForTesting();
    engine::AssetStore::SetDataFolder(oldFolder_);
  }

  // The test academy with rooms 0.. given these orders (Index = order); the rest of the rooms get no order.
  void Academy(const std::vector<RoomSpec>& rooms) {
    auto op = engine::AssetStore::InstantiateAsync("Students/Stage");
    host.Step();
    ASSERT_TRUE(op.Succeeded()) << op.error();
    top = op.Result();
    stage = top->GetComponent<InGameAcademyStage>();
    stage->studentRef = {};  // the tests make their students by hand
    for (int k = 0; k < 6; ++k) {
      auto* room = Find("Room" + std::to_string(k))->gameObject()->GetComponent<StudentRoom>();
      const bool used = k < static_cast<int>(rooms.size());
      room->Order = room->Index = used ? rooms[static_cast<size_t>(k)].order : 100 + k;
      room->open = used ? rooms[static_cast<size_t>(k)].open : false;
    }
    stage->Set();
    camera->SetPosition(Find("Gate")->position());
  }
  engine::Transform* Find(const std::string& path) const { return top->transform()->Find(path); }
  StudentRoom* RoomOf(int order) const {
    return dynamic_cast<StudentRoom*>(stage->GetRoomByOrder(order, false, -1, {}));
  }
  const Student_Order_LogicData* Route(int idx) const {
    return root->Tables().GetTable<Student_Order_Logic>()->GetData({idx, 1});
  }
  // A student at `at` (the gate), not yet set up; `returned` counts its returns to the "pool".
  InGameStudent* Make(Vector3 at) {
    auto op = engine::AssetStore::InstantiateAsync("Students/Student", Find("Students"));
    host.Step();
    EXPECT_TRUE(op.Succeeded()) << op.error();
    auto* s = op.Result()->GetComponent<InGameStudent>();
    s->transform()->SetPosition(at);
    s->onReturn = [this, s] {
      ++returned[s];
      s->gameObject()->SetActive(false);
    };
    return s;
  }
  InGameStudent* MakeAtGate() { return Make(Find("Gate")->position()); }
  // A new recruit with route `route`, its model in.
  InGameStudent* Recruit(int route, int color = 1) {
    InGameStudent* s = MakeAtGate();
    s->Init(stage, Route(route), color, false);
    host.Step();
    return s;
  }
  // Steps until the student is back; the distinct room indexes it headed for, in order.
  std::vector<int> Visits(InGameStudent* s, int maxFrames = 20000) {
    std::vector<int> seen;
    for (int f = 0; f < maxFrames && returned[s] == 0; ++f) {
      if (s->CurTargetIndex > 0 && (seen.empty() || seen.back() != s->CurTargetIndex)) seen.push_back(s->CurTargetIndex);
      host.Step();
    }
    EXPECT_EQ(returned[s], 1) << "the student is back in the pool";
    return seen;
  }
  bool Logged(const std::string& part) const {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(part) != std::string::npos; });
  }
  static bool Near(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() < 1e-4f; }
  Vector3 Node(const engine::Transform* t) const { return stage->Astar->WorldToNode(t->position())->WorldPos; }

  engine::HeadlessHost host;
  std::string oldFolder_;
  int logId_ = 0;
  std::vector<std::string> problems;
  GameRoot* root = nullptr;
  engine::Transform* camera = nullptr;
  engine::GameObject* top = nullptr;
  InGameAcademyStage* stage = nullptr;
  std::map<InGameStudent*, int> returned;
};

TEST_F(Students, ARouteWalksTheOpeningOrdersThenItsListAndLeavesThroughTheGate) {
  // p = [3, 7, 9]: 1, 2, 3 open the route, then 7 and 9; every room serves it for half a second.
  Academy({{1}, {2}, {3}, {7}, {9}});
  InGameStudent* s = Recruit(1);
  EXPECT_TRUE(s->charLoadDone);
  EXPECT_EQ(s->Grade, 1) << "the stage's first grade";
  EXPECT_EQ(Visits(s), (std::vector<int>{1, 2, 3, 7, 9}));
  EXPECT_TRUE(Near(s->transform()->position(), Node(Find("Gate"))));
  EXPECT_FALSE(s->IsStudyFail);
  EXPECT_EQ(s->CurTargetIndex, -1);
  EXPECT_EQ(s->charInst.Get(), nullptr) << "its model went back to the model pool";
  for (int order : {1, 2, 3, 7, 9}) EXPECT_TRUE(RoomOf(order)->slotList[0]->IsEmpty()) << order;
}

TEST_F(Students, MissingAndClosedRoomsAreSkippedVisitedOrEndTheRouteByTheirKind) {
  struct Case {
    const char* what;
    std::vector<RoomSpec> rooms;
    int route;
    std::vector<int> visits;
    bool studyFail;
  };
  const std::vector<Case> cases = {
      // p = [3, 7, 9] without order 2: the opening sequence breaks and the student goes home.
      {"missing opening order", {{1}, {3}, {7}, {9}}, 1, {1}, false},
      // p = [2, 4, 5, 8, 9]: the closed class 4 may be skipped, 8 is missing beyond the opening.
      {"skippable closed class", {{1}, {2}, {4, false}, {5}, {9}}, 3, {1, 2, 5, 9}, false},
      // Class 5 may not be skipped: the student goes there, finds it closed and moves on failed, passing the
      // promotion room 8 by.
      {"closed class that is visited", {{1}, {2}, {4}, {5, false}, {8}, {9}}, 3, {1, 2, 4, 5, 9}, true},
      // A closed room at the last opening order (3 of [3, 5, 8, 9]) does not send the student home.
      {"closed last opening class", {{1}, {2}, {3, false}, {5}, {9}}, 4, {1, 2, 3, 9}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    returned.clear();
    Academy(c.rooms);
    InGameStudent* s = Recruit(c.route);
    EXPECT_EQ(Visits(s), c.visits);
    EXPECT_EQ(s->IsStudyFail, c.studyFail);
    engine::Destroy(top);
    host.Step();
  }
}

TEST_F(Students, FullLinesAtTheLastOpeningOrderSendTheStudentHome) {
  Academy({{1}, {2}, {3}, {5}, {9}});
  StudentRoom* third = RoomOf(3);
  for (auto& slot : third->slotList) slot->SetWorkingTime(1000);
  // Three students fill the slot and both places of the line.
  for (int i = 0; i < 3; ++i) {
    InGameStudent* filler = MakeAtGate();
    filler->InGameUnit::Init(stage->Astar.Get());
    filler->charLoadDone = true;
    ASSERT_TRUE(third->CheckEnterWaitLine(filler));
  }
  InGameStudent* s = Recruit(4);  // p = [3, 5, 8, 9]
  EXPECT_EQ(Visits(s), (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(s->IsStudyFail);
}

TEST_F(Students, AtMostThreeClosedRoomBubblesShowNearTheCameraAndEachCountComesBack) {
  Academy({{1, false}});
  StudentRoom* closed = RoomOf(1);
  std::vector<InGameStudent*> s;
  for (int i = 0; i < 4; ++i) {
    s.push_back(MakeAtGate());
    s[static_cast<size_t>(i)]->Init(stage, Route(1), 1, false);
  }
  host.Step();
  for (InGameStudent* student : s) student->targetRoom = closed;
  // The fourth would reach the closed room and bubble there; it stands.
  s[3]->CurTargetNode = nullptr;
  int callbacks = 0;
  for (InGameStudent* student : s) {
    student->ShowCloseRoomBubble("Room");
    student->CheckCloseWaitState([&callbacks] { ++callbacks; });
  }
  EXPECT_EQ(InGameStudent::closeRoomBubbleCnt, 3);
  EXPECT_TRUE(s[0]->isCloseRoomWait && s[1]->isCloseRoomWait && s[2]->isCloseRoomWait);
  EXPECT_FALSE(s[3]->isCloseRoomWait) << "the fourth shows none and does not stop";
  EXPECT_EQ(callbacks, 1) << "its callback ran at once";

  // A far student shows none either (squared distance 150 or more).
  camera->SetPosition(Find("Gate")->position() + Vector3{12.3f, 0, 0});
  s[3]->ShowCloseRoomBubble("Room");
  EXPECT_FALSE(s[3]->isCloseRoomWait);

  // One student leaves the map before its second is over: its count still comes back, its callback never runs.
  s[1]->Destroy();
  const Vector3 waitAt = s[0]->transform()->position();
  host.StepSeconds(0.5);
  EXPECT_TRUE(Near(s[0]->transform()->position(), waitAt)) << "a student stands still while its bubble shows";
  host.StepSeconds(0.6);
  EXPECT_EQ(InGameStudent::closeRoomBubbleCnt, 0);
  EXPECT_FALSE(s[0]->isCloseRoomWait);
  EXPECT_EQ(callbacks, 3) << "students 0 and 2 ran theirs once, the one gone did not";

  // A new stage starts the count afresh; a bubble of the old stage ending later does not take from it.
  camera->SetPosition(Find("Gate")->position());
  s[0]->ShowCloseRoomBubble("Room");
  ASSERT_EQ(InGameStudent::closeRoomBubbleCnt, 1);
  InGameStudent::ResetShared();
  InGameStudent::closeRoomBubbleCnt = 2;
  host.StepSeconds(1.1);
  EXPECT_EQ(InGameStudent::closeRoomBubbleCnt, 2);
}

TEST_F(Students, TheWaitingFeedbackComesOncePerSpotAndMovingUpRestartsIt) {
  Academy({{1}});
  StudentRoom* room = RoomOf(1);
  room->slotList[0]->SetWorkingTime(1000);
  std::vector<InGameStudent*> s;
  for (int i = 0; i < 3; ++i) {
    s.push_back(MakeAtGate());
    s.back()->Init(stage, Route(1), 1, false);
    host.Step();
    s.back()->CurTargetNode = nullptr;  // stop its own walk; the room leads it
    ASSERT_TRUE(room->CheckEnterWaitLine(s.back()));
  }
  InGameStudent* last = s[2];
  ASSERT_TRUE(host.StepUntil([&] { return last->state == State::Idle && !last->CurTargetNode; }, 2000));
  host.StepSeconds(4.5);
  EXPECT_FALSE(last->isShowWaitLineFeedback);
  host.StepSeconds(1);
  EXPECT_TRUE(last->isShowWaitLineFeedback) << "after 5 s at its spot";
  // The line moves up: the count starts again.
  room->GetWaitLine(0)->RemoveAt(0);
  room->SortWaitLine();
  EXPECT_FALSE(last->isShowWaitLineFeedback);
  EXPECT_EQ(last->waitLineTimer, 0);
  ASSERT_TRUE(host.StepUntil([&] { return last->state == State::Idle && !last->CurTargetNode; }, 2000));
  host.StepSeconds(3);
  EXPECT_FALSE(last->isShowWaitLineFeedback);
  // Under the tutorial's stop nobody counts or walks.
  TutorialSystem::tutorialStop = true;
  host.StepSeconds(3);
  EXPECT_FALSE(last->isShowWaitLineFeedback);
}

TEST_F(Students, ModelsFollowTheGradeAndANewerChangeWins) {
  Academy({{1}});
  InGameStudent* s = MakeAtGate();
  s->Init(stage, Route(1), 2, false);
  EXPECT_FALSE(s->charLoadDone) << "the model arrives on a later frame";
  // A newer change before the first model arrives: the first goes back to the model pool.
  s->GradeUp(2);
  host.Step();
  ASSERT_TRUE(s->charLoadDone);
  EXPECT_EQ(s->charInst->name().rfind("Teen_2", 0), 0u) << s->charInst->name();
  EXPECT_TRUE(s->charAnim);
  const auto* pool = top->GetComponent<SceneObjectPool>();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->Pools().at("Students/Kid_2").AvailableObjects.size(), 1u);

  // A preloaded model is put on in the same frame as the grade-up.
  s->GradeUp(1);
  host.Step();
  s->StartPreLoad(-1);
  EXPECT_EQ(s->nextGrade, 2);
  host.Step();
  ASSERT_TRUE(s->preLoadedChar);
  engine::GameObject* ready = s->preLoadedChar.Get();
  EXPECT_FALSE(ready->activeSelf());
  s->GradeUp();
  EXPECT_EQ(s->Grade, 2);
  EXPECT_EQ(s->nextGrade, -1);
  EXPECT_TRUE(s->charLoadDone);
  EXPECT_EQ(s->charInst.Get(), ready);
  EXPECT_TRUE(ready->activeSelf());
  s->GradeUp(0);
  EXPECT_EQ(s->Grade, 2) << "grade 0 changes nothing";

  s->PlayPromoteEffect(false);
  EXPECT_TRUE(s->promoteAnim->IsCurrentState(0, "Fail"));
  s->PlayAni("Teleport", 0.5f);
  EXPECT_TRUE(s->charAnim->IsCurrentState(0, "Teleport"));
  EXPECT_EQ(s->charAnim->speed(), 0.5f);
  s->PlayMove();
  EXPECT_EQ(s->charAnim->speed(), 1.0f);
}

TEST_F(Students, AGradeWithoutARowOrAModelThatDoesNotLoadSendsTheStudentBack) {
  Academy({{1}});
  InGameStudent* noRow = MakeAtGate();
  noRow->Init(stage, Route(1), 1, false);
  host.Step();
  noRow->GradeUp(9);
  EXPECT_EQ(returned[noRow], 1);
  EXPECT_TRUE(Logged("Student_Category has no row for grade 9"));

  InGameStudent* noModel = MakeAtGate();
  noModel->Init(stage, Route(1), 1, false);
  host.Step();
  noModel->GradeUp(3);
  EXPECT_EQ(returned[noModel], 1);
  EXPECT_TRUE(Logged("\"Students/Gone_1\""));
  for (const auto& p : problems) EXPECT_EQ(p.find("rror"), std::string::npos) << p;
}

TEST_F(Students, BadRoutesAndAMissingExit) {
  Academy({{1}});
  // No route row, and a row with an empty progress list: straight back to the gate, warned.
  for (const Student_Order_LogicData* row : {static_cast<const Student_Order_LogicData*>(nullptr), Route(2)}) {
    InGameStudent* s = Make(Find("Room0/Transfer")->position());
    s->Init(stage, row, 1, false);
    host.Step();
    EXPECT_EQ(s->CurTargetIndex, -1);
    EXPECT_TRUE(host.StepUntil([&] { return returned[s] == 1; }, 3000));
  }
  EXPECT_TRUE(Logged("no Student_Order_Logic row"));
  EXPECT_TRUE(Logged("Student_Order_Logic row (2, 1) has no progress list"));

  // Without an exit a leaving student stays where it is.
  stage->outTrans = nullptr;
  InGameStudent* s = Make(Find("Room0/Transfer")->position());
  s->Init(stage, Route(2), 1, false);
  host.Step(60);
  EXPECT_EQ(returned[s], 0);
  EXPECT_TRUE(Logged("the stage has no exit"));
}

TEST_F(Students, EverySetUpStartsAfreshAndDrawsItsColourAndSpeed) {
  Academy({{1}});
  InGameStudent* s = MakeAtGate();
  EXPECT_FLOAT_EQ(s->speed, 1.5f) << "Define student_move_speed";
  EXPECT_FLOAT_EQ(s->waiting_student_toast_time, 5);
  // What a last life leaves behind.
  s->IsChecked = true;
  s->nextGrade = 5;
  s->IsStudySuccess = false;
  s->StudyRetryCount = 2;
  s->isFocusMode = true;
  s->PositionIndex = 3;
  s->waitNum = 2;
  s->progressTime = 4;
  s->isCloseRoomWait = true;
  int stale = 0;
  s->closeRoomAniCallBack = [&stale] { ++stale; };
  s->speed = 0;  // a frozen tutorial student
  s->Init(stage, Route(1), -1, false);
  EXPECT_FALSE(s->IsChecked);
  EXPECT_EQ(s->nextGrade, -1);
  EXPECT_TRUE(s->IsStudySuccess);
  EXPECT_EQ(s->StudyRetryCount, 0);
  EXPECT_FALSE(s->isFocusMode);
  EXPECT_EQ(s->PositionIndex, 0);
  EXPECT_EQ(s->waitNum, -1);
  EXPECT_EQ(s->progressTime, 0);
  EXPECT_FALSE(s->isCloseRoomWait);
  EXPECT_FALSE(s->closeRoomAniCallBack);
  EXPECT_FLOAT_EQ(s->speed, 1.5f);

  // Colours: 1 and 2 until tutorial 4 is cleared, 1 to 3 after.
  auto colours = [&] {
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
      s->Init(stage, Route(1), -1, false);
      seen.insert(s->colorIdx);
    }
    return seen;
  };
  EXPECT_EQ(colours(), (std::set<int>{1, 2}));
  root->UserData().Tutorial.Add(4);
  EXPECT_EQ(colours(), (std::set<int>{1, 2, 3}));

  // The magic-stone speed bonus (20 % at level 2) is followed live.
  auto& abilities = const_cast<MagicStoneSystem::AbilityList&>(root->MagicStoneSystem().Ability());
  abilities[7] = std::make_shared<MagicStoneAbility>(7, 2);
  s->Init(stage, Route(1), 1, false);
  EXPECT_FLOAT_EQ(s->speed, 1.8f);
  abilities[7]->level = 1;
  EXPECT_FLOAT_EQ(s->speed, 1.65f);

  // The bus: one grade up, two after the change, straight to its class order; the restore takes the record.
  s->InitBusStudent(stage, Route(1), 3, false);
  EXPECT_EQ(s->Grade, 2);
  EXPECT_TRUE(s->isBus);
  EXPECT_EQ(s->CurTargetOrder, 3);
  SaveStudentData d;
  d.grade = 2;
  d.position = {1.5f, 2.0f};
  d.targetIndex = 4;
  d.targetOrder = 5;
  d.logicOrderIdx = 2;
  d.colorIdx = 3;
  d.houseIdx = 1001;
  d.houseBedIdx = 1;
  d.progress = 2.5f;
  d.movePointIdx = 1;
  d.enterHouse = true;
  s->transform()->SetPosition({1.5f, 2.0f, 7});
  s->InitLoad(stage, d, Route(1));
  EXPECT_EQ(s->saveState, Save::None);
  EXPECT_TRUE(Near(s->transform()->position(), {1.5f, 2.0f, 0})) << "z 0";
  EXPECT_EQ(std::tuple(s->Grade, s->CurTargetIndex, s->CurTargetOrder, s->logicIdx, s->colorIdx, s->houseIdx,
                       s->houseBedIdx, s->movePointIdx, s->EnterHouse, s->progressTime),
            std::tuple(2, 4, 5, 2, 3, 1001, 1, 1, true, 2.5f));
  EXPECT_EQ(stale, 0);
  host.Step(2);  // the models still loading arrive
}

// A pooled student keeps its one speed subscription from life to life: no second one per recruit, none left
// where a life has none (a tutorial student's frozen speed), and a new ability object is followed instead.
TEST_F(Students, TheSpeedBonusIsFollowedOncePerStudentAcrossItsLives) {
  Academy({{1}});
  auto& abilities = const_cast<MagicStoneSystem::AbilityList&>(root->MagicStoneSystem().Ability());
  abilities[7] = std::make_shared<MagicStoneAbility>(7, 2);
  InGameStudent* s = MakeAtGate();
  const size_t others = abilities[7]->level.ObserverCount();
  for (int life = 0; life < 3; ++life) {
    s->Init(stage, Route(1), 1, false);
    EXPECT_FLOAT_EQ(s->speed, 1.8f) << life;
    s->Destroy();
    s->gameObject()->SetActive(true);  // taken from the pool again
  }
  s->InitBusStudent(stage, Route(1), 3, false);
  EXPECT_EQ(abilities[7]->level.ObserverCount(), others + 1) << "one subscription, kept";
  abilities[7]->level = 1;
  EXPECT_FLOAT_EQ(s->speed, 1.65f);

  // The tutorial's student walks at the speed it is given, whatever the bonus does.
  s->InitTutorial(2, 1, stage, Route(1));
  s->speed = 0;
  abilities[7]->level = 2;
  EXPECT_FLOAT_EQ(s->speed, 0);
  EXPECT_EQ(abilities[7]->level.ObserverCount(), others);

  // A new ability object (a reload) is the one followed from the next life on.
  s->Init(stage, Route(1), 1, false);
  auto old = abilities[7];
  abilities[7] = std::make_shared<MagicStoneAbility>(7, 1);
  s->Init(stage, Route(1), 1, false);
  EXPECT_FLOAT_EQ(s->speed, 1.65f);
  abilities[7]->level = 2;
  EXPECT_FLOAT_EQ(s->speed, 1.8f);
  host.Step(2);
}

TEST_F(Students, BedsAreKeptInTheHouseRecordAndLeavingGoesByBedFirePlaceOrGate) {
  Academy({{1}});
  auto house = std::make_shared<HouseData>();
  house->idx = 1001;
  for (int i = 0; i < 2; ++i) house->vacancy.Add(std::make_shared<engine::ObservableValue<bool>>(true));
  root->UserData().mainData->StageData->HouseDataList.push_back(house);
  stage->houseList.emplace_back(Find("House")->gameObject()->GetComponent<InGameHouse>());
  stage->curMapAreaIdx = 1;

  InGameStudent* s = Recruit(1);
  s->houseIdx = 1001;
  s->houseBedIdx = 1;
  s->CheckHouse();
  EXPECT_FALSE(house->vacancy[1]->Value());
  // Out with a bed: to the bed first; no house takes it yet, so it leaves from there by the fire place.
  s->CurTargetNode = nullptr;
  s->MoveToOut();
  EXPECT_EQ(s->CurTargetIndex, -1);
  ASSERT_TRUE(host.StepUntil([&] { return s->saveState == Save::OutAcademyFromHouse; }, 3000));
  EXPECT_TRUE(Near(s->transform()->position(), Node(Find("House/Bed1/Seat"))));
  ASSERT_TRUE(host.StepUntil([&] { return returned[s] == 1; }, 3000));
  EXPECT_TRUE(Near(s->transform()->position(), Node(Find("FirePlace1")))) << "the fire place of open area 1";
  EXPECT_TRUE(house->vacancy[1]->Value()) << "its bed is free again";

  // A former guest without a bed teleports away at the nearest open fire place, a second after it gets there.
  InGameStudent* guest = Recruit(1);
  guest->EnterHouse = true;
  guest->CurTargetNode = nullptr;
  guest->MoveToOut();
  ASSERT_TRUE(host.StepUntil([&] { return guest->charAnim && guest->charAnim->IsCurrentState(0, "Teleport"); }, 3000));
  EXPECT_TRUE(Near(guest->transform()->position(), Node(Find("FirePlace1"))));
  host.StepSeconds(0.9);
  EXPECT_EQ(returned[guest], 0);
  host.StepSeconds(0.2);
  EXPECT_EQ(returned[guest], 1);

  // A bed the house record lacks (a damaged save) is dropped, the record untouched.
  InGameStudent* damaged = Recruit(1);
  damaged->houseIdx = 1001;
  damaged->houseBedIdx = 5;
  damaged->CheckHouse();
  EXPECT_EQ(damaged->houseBedIdx, -1);
  EXPECT_TRUE(Logged("house 1001 has no bed 5"));
  EXPECT_TRUE(house->vacancy[0]->Value() && house->vacancy[1]->Value());
}

TEST_F(Students, AStudentDestroyedInARoomLeavesItsSlotOrLineFirst) {
  Academy({{1}});
  StudentRoom* room = RoomOf(1);
  room->slotList[0]->SetWorkingTime(1000);
  stage->isStudentLoadDone = true;
  std::vector<InGameStudent*> s;
  for (int i = 0; i < 3; ++i) {
    s.push_back(Recruit(1));
    ASSERT_TRUE(host.StepUntil([&] { return s.back()->saveState != Save::None; }, 3000));
  }
  ASSERT_EQ(room->slotList[0]->WorkingStudent.size(), 1u);
  ASSERT_EQ(room->GetWaitLine(0)->Count(), 2);
  s[1]->Destroy();
  EXPECT_EQ(room->GetWaitLine(0)->Count(), 1);
  EXPECT_EQ((*room->GetWaitLine(0))[0].Get(), s[2]);
  EXPECT_EQ(s[2]->waitNum, 0) << "the one behind moves up";
  s[0]->Destroy();
  EXPECT_TRUE(room->slotList[0]->WorkingStudent.empty() || room->slotList[0]->WorkingStudent[0].Get() == s[2]);
  for (const auto& ref : room->slotList[0]->WorkingStudent) EXPECT_NE(ref.Get(), s[0]);
}

}  // namespace
}  // namespace Kestrune
