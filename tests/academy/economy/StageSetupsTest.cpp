// The start-of-stage set-ups over the shipped design tables, on a root without its start-up: what each puts
// back and refunds, when it answers true, and how its watch starts the tutorial later through a recording
// queue. Also the facility events.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "academy/economy/StageSupportManager.h"
#include "core/tables/CatalogueTables.h"
#include "engine/base/Log.h"
#include "engine/reactive/Subscription.h"
#include "engine/platform/Paths.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "player/ClassData.h"
#include "player/ManagerData.h"
#include "player/StageData.h"
#include "player/StudentLevelData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

namespace fs = std::filesystem;
using engine::BigInteger;

// The order of the three levels is fixed: index 0 is the step, 1 the seat and 2 the time. Fields
// not set here keep the defaults of ClassData, which some tests rely on, such as a successProp of
// -1.
std::shared_ptr<ClassData> MakeClass(int idx, bool open, int step, int seat, int time) {
  auto record = std::make_shared<ClassData>();
  record->idx = idx;
  record->isOpen = open;
  for (int level : {step, seat, time}) record->levelProp.push_back(std::make_shared<engine::ObservableValue<int>>(level));
  return record;
}

// Copies the observable levels into plain ints, so a test can compare all three at once with a
// {step, seat, time} list.
std::vector<int> Levels(const ClassData& record) {
  std::vector<int> levels;
  for (const auto& p : record.levelProp) levels.push_back(p->Value());
  return levels;
}

class StageSetups : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory carries the test's name, so tests do not read each other's files. It is
    // removed before use as well as after, since an aborted run may have left one behind.
    dir_ = fs::temp_directory_path() / ("kr_setups_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::Paths::SetPersistentDataPath(dir_);
    GameRoot::ResetBootForTesting();
    root = engine::GameObject::Create("GameRoot")->AddComponent<GameRoot>();
    // The root is disabled before it becomes the shared instance; the tests need its user data and
    // tutorial system, not its running start-up.
    root->SetEnabled(false);
    GameRoot::instance = root;
    GameRoot::InitTry = true;
    stage = user().mainData->StageData;
    stage->StageIdx = 1;
    user().mainData->CurStageIdx = 1;
    for (int key : {1, 2, 3}) user().Tutorial.Add(key);  // the set-ups tested below see them as cleared
    // Actions are recorded instead of run. A test can thus change money or clear a tutorial
    // between queueing and running, which is the gap the actions have to cope with.
    economy.SetNoPopupQueue([this](StageSupportManager::NoPopupAction action, int order) {
      queued.push_back({std::move(action), order});
    });
    // Every bonus source answers 0, so the prices and refunds expected below follow from the
    // design rows alone.
    economy.SetBonusSources({[](LegendManagerStat) { return 0; }, [](TrophySystem::TrophyType) { return 0; },
                             [](AbilityType) { return 0; }, [](int) { return 0; }});
    // Comes after the stage indices are set and before any test asks for a price: without a built
    // stage the price getters have no curves to answer from.
    economy.InitStageTableData(1);
    // Subscribed only after the first build, so `warnings` holds what the calls of the test itself
    // log. Only the Warning level is kept.
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
    events_ = KrAnalyticsProp::Listeners().Connect([this](const KrAnalyticsEvent& e) { events.push_back(e); });
  }
  void TearDown() override {
    // Both listeners capture the fixture, so they are disconnected before it is destroyed and
    // before the boot state is reset.
    KrAnalyticsProp::Listeners().Disconnect(events_);
    engine::Log::Unsubscribe(logId);
    GameRoot::ResetBootForTesting();
    // With an error_code, a directory that cannot be removed does not throw out of the tear-down.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  UserDataSystem& user() { return root->UserData(); }
  TutorialSystem& tutorial() { return root->TutorialSystem(); }
  // Both stage indices change before the build, because the manager reads the current stage
  // through one and the stage data carries the other.
  void EnterStage(int idx) {
    stage->StageIdx = idx;
    user().mainData->CurStageIdx = idx;
    economy.InitStageTableData(idx);
  }
  void Uncleared(int key) { user().Tutorial.Remove(key); }
  // Class 102's fame, which the add-class tutorial's tap asks for besides its price.
  static int AddClassFame() {
    return curvetest::ShippedTables().GetTable<Class_Info>()->GetData(102)->class_unlock_point();
  }
  // Runs the oldest queued action; its continuation counts into `continued`.
  void RunQueued() {
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with
    // `continued` unchanged.
    ASSERT_FALSE(queued.empty());
    // The action is moved out and erased before it runs. It may arm a watch that queues a new
    // action, and a push into the vector could invalidate a reference to the one being run.
    auto action = std::move(queued.front().first);
    queued.erase(queued.begin());
    action([this] { ++continued; });
  }

  // Declared first, so the host exists before the other members and is destroyed after them.
  engine::HeadlessHost host;
  fs::path dir_;
  GameRoot* root = nullptr;
  std::shared_ptr<StageData> stage;
  // Constructed while `root` is still null. This works because the callbacks look up the user data
  // only when called, which must not happen before SetUp has created the root.
  StageSupportManager economy{curvetest::ShippedTables(), [this] { return user().mainData->StageData; },
                              [this] { return user().mainData->CurStageIdx; }};
  std::vector<std::pair<StageSupportManager::NoPopupAction, int>> queued;
  int continued = 0;
  std::vector<std::string> warnings;
  int logId = 0;
  std::vector<KrAnalyticsEvent> events;
  int events_ = 0;
};

// ---- The start tutorials 2 and 3

TEST_F(StageSetups, RestartingTheClassUpgradeTutorialClosesClass101AtLevels1AndRefundsWhatItsLevelsCost) {
  // SetUp marks tutorials 1 to 3 as cleared, and a cleared tutorial is not restarted, so the key
  // under test has to be taken out again.
  Uncleared(2);
  auto first = MakeClass(101, true, 4, 3, 2);
  stage->ClassDataList.push_back(first);
  stage->Money = BigInteger(1000);
  BigInteger paid(30 + 80);  // seats 1 and 2 of Class_Seat
  // A level is paid for with the price of the level before it: step 4 took the prices of levels 1,
  // 2 and 3, and time level 2 took the price of level 1.
  for (int l = 1; l <= 3; ++l) paid = paid + economy.GetClassUpPrice(101, l);
  paid = paid + economy.GetClassTimePrice(101, 1);
  // 110 is the seat share, 30 + 80. A sum that is not above it would mean the curves gave no real
  // prices, for instance the -1 of a missing curve.
  ASSERT_GT(paid, 110);

  economy.CheckRestartTutorial(2);
  EXPECT_FALSE(first->isOpen.Value());
  EXPECT_EQ(Levels(*first), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(stage->Money.Value(), BigInteger(1000) + paid);

  // The next stage entry finds nothing to put back.
  economy.CheckRestartTutorial(2);
  EXPECT_EQ(stage->Money.Value(), BigInteger(1000) + paid);

  // Once cleared, or on another stage, or for another key, nothing changes.
  first->isOpen = true;
  first->levelProp[0]->SetValue(3);
  economy.CheckRestartTutorial(1);
  user().Tutorial.Add(2);
  economy.CheckRestartTutorial(2);
  EXPECT_TRUE(first->isOpen.Value());
  EXPECT_EQ(Levels(*first), (std::vector<int>{3, 1, 1}));
}

TEST_F(StageSetups, RestartingTheMissionTutorialTakesTheCollectedRewardsBackAtMostToZeroAndRenewsTheSlots) {
  Uncleared(3);
  // Class 101 stands at step 1, where the same set-up has nothing to put back, so only the mission
  // slots matter here.
  stage->ClassDataList.push_back(MakeClass(101, true, 1, 1, 1));
  // Slot 1 (rows 11) collected orders 1 and 2, slot 3 (rows 13) order 1: 30 gems in all.
  for (int order : {3, -1, 2}) {
    auto slot = std::make_shared<MissionData>();
    slot->activeOrder = order;
    slot->activeType = 8;
    stage->MissionDataList.push_back(slot);
  }
  user().Cash = 100;
  economy.CheckRestartTutorial(3);
  EXPECT_EQ(user().Cash.Value(), 70);
  ASSERT_EQ(stage->MissionDataList.size(), 3u);
  for (const auto& slot : stage->MissionDataList) {
    EXPECT_EQ(slot->activeOrder.Value(), -1);
    EXPECT_EQ(slot->activeType.Value(), -1);
    EXPECT_EQ(slot->activeValue.Value(), BigInteger(0));
  }

  // Gems already spent: the take-back stops at 0.
  for (auto& slot : stage->MissionDataList) slot->activeOrder = 3;
  // With every slot at order 3, the rewards of slots 1 and 3 alone reach at least the earlier 30
  // gems, which is more than the 25 held.
  user().Cash = 25;
  economy.CheckRestartTutorial(3);
  EXPECT_EQ(user().Cash.Value(), 0);
}

TEST_F(StageSetups, RestartingTheMissionTutorialPutsClass101BackToStep2OnlyFromStep3) {
  Uncleared(3);
  // The refund is the sum of the class prices from refundFrom to refundTo. The pair 0, -1 makes
  // the loop empty, so no refund is expected; step 5 going back to 2 returns the prices of levels
  // 2, 3 and 4.
  struct Case {
    int step, stepAfter;
    int refundFrom, refundTo;
  };
  for (const Case c : {Case{2, 2, 0, -1}, Case{1, 1, 0, -1}, Case{3, 2, 2, 2}, Case{5, 2, 2, 4}}) {
    stage->ClassDataList.assign({MakeClass(101, true, c.step, 2, 2)});
    stage->Money = BigInteger(0);
    BigInteger paid(0);
    for (int l = c.refundFrom; l <= c.refundTo; ++l) paid = paid + economy.GetClassUpPrice(101, l);
    economy.CheckRestartTutorial(3);
    // Seat and time keep their level 2 and the class stays open, unlike the restart of tutorial 2,
    // which closes it and resets all three.
    EXPECT_EQ(Levels(*stage->ClassDataList[0]), (std::vector<int>{c.stepAfter, 2, 2})) << c.step;
    EXPECT_EQ(stage->Money.Value(), paid) << c.step;
    EXPECT_TRUE(stage->ClassDataList[0]->isOpen.Value());
  }
}

// ---- Tutorial 4

TEST_F(StageSetups, AddClassClosesClass102AndResetsTheRecruitLevelWithRefundsAndStartsAtTheUnlockPrice) {
  Uncleared(4);
  auto second = MakeClass(102, true, 2, 2, 1);
  second->successProp = 80;
  stage->ClassDataList.push_back(second);
  stage->RecruitLevel = 3;
  // Recruit level 3 was reached by paying the rows of levels 1 and 2, hence the strict `< 3`.
  BigInteger recruit(0);
  for (const auto& row : curvetest::ShippedTables().GetTable<Student_Recruit>()->DataList())
    if (row->stage() == 1 && row->level() < 3) recruit = recruit + row->upgrade_need_gold();
  // Step 2 cost the price of level 1 and seat 2 cost 90. The time level is still 1, so nothing was
  // paid for it.
  const BigInteger classPaid = economy.GetClassUpPrice(102, 1) + BigInteger(90);
  // 500 of its unlock price, less than a recruit-and-class refund would leave short: the refund reaches it.
  stage->Money = BigInteger(0);
  // The fame is exactly what the class asks for, so in this test the money alone decides the
  // answer.
  stage->FamePoint = AddClassFame();
  EXPECT_TRUE(economy.StartAddClassTutorial());
  EXPECT_FALSE(second->isOpen.Value());
  EXPECT_EQ(second->successProp.Value(), -1);
  EXPECT_EQ(Levels(*second), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(stage->RecruitLevel.Value(), 1);
  // Closing an open class returns its unlock price of 500 too, on top of its levels and the
  // recruit levels. The tutorial can therefore start although the player held nothing.
  EXPECT_EQ(stage->Money.Value(), BigInteger(500) + classPaid + recruit);
  EXPECT_EQ(economy.addClassDispose.Count(), 0u);

  // Exactly the unlock price is enough; a coin less arms the watch instead.
  stage->Money = BigInteger(500);
  // The class is already closed and the recruit level is 1, so this call refunds nothing and the
  // money stays at exactly 500.
  EXPECT_TRUE(economy.StartAddClassTutorial());
  stage->Money = BigInteger(499);
  EXPECT_FALSE(economy.StartAddClassTutorial());
  EXPECT_EQ(economy.addClassDispose.Count(), 2u);  // money and fame
}

TEST_F(StageSetups, TheAddClassWatchWaitsForAMoneyChangeWithNoTutorialRunningAndArmsOnlyOnce) {
  Uncleared(4);
  stage->ClassDataList.push_back(MakeClass(102, false, 1, 1, 1));
  stage->Money = BigInteger(100);
  stage->FamePoint = AddClassFame();
  EXPECT_FALSE(economy.StartAddClassTutorial());
  EXPECT_FALSE(economy.StartAddClassTutorial());  // the next stage entry replaces the watch
  EXPECT_EQ(economy.addClassDispose.Count(), 2u);

  tutorial().isRunTutorial = true;
  // 600 covers the price, but the watch ignores a change that comes while a tutorial runs. It
  // stays armed, and the next change, to 601, is the one that queues.
  stage->Money = BigInteger(600);
  EXPECT_TRUE(queued.empty()) << "another tutorial runs";
  tutorial().isRunTutorial = false;
  EXPECT_TRUE(queued.empty()) << "the end of a tutorial is no money change";
  stage->Money = BigInteger(601);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].second, 1);
  // The watch lets go of both subscriptions when it queues its action; otherwise each later coin
  // would queue the tutorial again.
  EXPECT_EQ(economy.addClassDispose.Count(), 0u);
  stage->Money = BigInteger(700);
  EXPECT_EQ(queued.size(), 1u) << "the watch was dropped";

  RunQueued();
  EXPECT_EQ(tutorial().startedTutorials, (std::vector<int>{4}));
  EXPECT_EQ(continued, 1) << "the tutorial's end continues the queue";
}

TEST_F(StageSetups, AnAddClassActionFindingTheMoneySpentWatchesAgainAndOneFindingTheTutorialClearedGoesOn) {
  Uncleared(4);
  stage->ClassDataList.push_back(MakeClass(102, false, 1, 1, 1));
  stage->Money = BigInteger(100);
  stage->FamePoint = AddClassFame();
  economy.StartAddClassTutorial();
  // This change fires the watch and queues the action. The next line takes the money away again,
  // so the action has to check the price anew when it runs.
  stage->Money = BigInteger(800);
  stage->Money = BigInteger(10);  // spent before the queue came round
  RunQueued();
  EXPECT_TRUE(tutorial().startedTutorials.empty());
  // The continuation runs even though no tutorial started. An action that skipped it would hold up
  // whatever waits behind it in the queue.
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(economy.addClassDispose.Count(), 2u);

  stage->Money = BigInteger(900);
  user().Tutorial.Add(4);
  RunQueued();
  EXPECT_TRUE(tutorial().startedTutorials.empty());
  EXPECT_EQ(continued, 2);
}

// The tutorial opens the class by a tap, which asks for its fame too: a player with the price but short of the
// fame (a start tutorial skipped before the seat's fame came in) is asked once the fame is there, not before.
TEST_F(StageSetups, TheAddClassTutorialWaitsForTheClassFameAsWellAsItsPrice) {
  Uncleared(4);
  stage->ClassDataList.push_back(MakeClass(102, false, 1, 1, 1));
  // If the class asked for no fame, being one point short below would prove nothing.
  ASSERT_GT(AddClassFame(), 0);
  stage->Money = BigInteger(10000);
  stage->FamePoint = AddClassFame() - 1;
  EXPECT_FALSE(economy.StartAddClassTutorial());
  // The money change makes the watch look again, but the fame is still one short, so it stays
  // armed. The fame change that follows fires it, which is why the watch needs both subscriptions.
  stage->Money = BigInteger(20000);
  EXPECT_TRUE(queued.empty()) << "the money was there all along; the fame is not";
  stage->FamePoint = AddClassFame();
  ASSERT_EQ(queued.size(), 1u);
  RunQueued();
  EXPECT_EQ(tutorial().startedTutorials, (std::vector<int>{4}));
}

TEST_F(StageSetups, SetUpsWithoutTheirRecordOrDesignRowAnswerFalseAndChangeNothing) {
  for (int key : {4, 10, 11}) Uncleared(key);
  stage->Money = BigInteger(10000);
  stage->RecruitLevel = 3;
  EXPECT_FALSE(economy.StartAddClassTutorial());  // no class 102
  EXPECT_FALSE(economy.StartMoveStageTutorial());  // no class 108
  EXPECT_FALSE(economy.StartPromoteTuto());       // no promotion room 1
  // The recruit level is still 3: without a record for class 102, the set-up gives up before it
  // resets anything.
  EXPECT_EQ(stage->RecruitLevel.Value(), 3);
  EXPECT_EQ(stage->Money.Value(), BigInteger(10000));
  EXPECT_EQ(economy.moveStageDispose.Count(), 0u);
  EXPECT_TRUE(warnings.empty());

  // Design rows missing: no Class_Info 102, no Class_Seat row for class 101's bought seats.
  Tables empty;
  // `empty` is declared before `bare` and so outlives it. This manager gets neither a
  // current-stage callback nor a queue.
  StageSupportManager bare(empty, [this] { return user().mainData->StageData; });
  bare.InitStageTableData(1);
  // Drops whatever the build over empty tables logged, so that the counts below belong to the one
  // call under test.
  warnings.clear();
  auto second = MakeClass(102, true, 2, 1, 1);
  stage->ClassDataList.push_back(second);
  EXPECT_FALSE(bare.StartAddClassTutorial());
  EXPECT_TRUE(second->isOpen.Value());
  EXPECT_EQ(stage->RecruitLevel.Value(), 3);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Class_Info"), std::string::npos) << warnings[0];

  Uncleared(2);
  auto first = MakeClass(101, true, 2, 3, 1);
  stage->ClassDataList.push_back(first);
  warnings.clear();
  // Seat 3 needs design rows for its refund. When one is missing, the restart is given up as a
  // whole: the class stays open, its levels stay and no money is paid, instead of a reset with
  // only part of the refund.
  bare.CheckRestartTutorial(2);
  EXPECT_TRUE(first->isOpen.Value());
  EXPECT_EQ(Levels(*first), (std::vector<int>{2, 3, 1}));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Class_Seat"), std::string::npos) << warnings[0];
  EXPECT_EQ(stage->Money.Value(), BigInteger(10000));
}

// ---- Tutorials 10, 6 and 11

TEST_F(StageSetups, PromoteTutoResetsTheFirstRoomsTimeAndClosesDormitory1001WithRefundsButNeverStarts) {
  Uncleared(10);
  auto promote = std::make_shared<PromoteData>();
  promote->idx = 1;
  // Index 0 is the time level and index 1 the person level. Only the time level is put back, so
  // the refund covers the time prices of levels 1 and 2.
  for (int level : {3, 2}) promote->levelProp.push_back(std::make_shared<engine::ObservableValue<int>>(level));
  stage->PromoteDataList.push_back(promote);
  auto house = std::make_shared<HouseData>();
  house->idx = 1001;
  house->isOpen = true;
  stage->HouseDataList.push_back(house);
  const BigInteger time = economy.GetPromoteLevelPrice(0, 1, 1) + economy.GetPromoteLevelPrice(0, 1, 2);
  stage->Money = BigInteger(0);
  // The answer is false although the reset and the refund took place: here it only says that no
  // tutorial starts now. The expected 200 is what closing the dormitory gives back.
  EXPECT_FALSE(economy.StartPromoteTuto());
  EXPECT_EQ(promote->levelProp[0]->Value(), 1);
  EXPECT_EQ(promote->levelProp[1]->Value(), 2) << "the person level stays";
  EXPECT_FALSE(house->isOpen.Value());
  EXPECT_EQ(stage->Money.Value(), time + BigInteger(200));
  EXPECT_FALSE(economy.StartPromoteTuto());
  EXPECT_EQ(stage->Money.Value(), time + BigInteger(200)) << "nothing more at the next entry";
}

TEST_F(StageSetups, StudentTutoWaitsForACategory4StudentWithExp) {
  Uncleared(6);
  EXPECT_FALSE(economy.StartStudentTuto());
  auto student = std::make_shared<StudentLevelData>();
  student->idx = 4;
  stage->StudentDataDict.Add(4, student);
  EXPECT_FALSE(economy.StartStudentTuto());
  // The student's record alone is not enough; the answer turns true with the first point of exp
  // and false again once the tutorial is cleared.
  student->exp = 1;
  EXPECT_TRUE(economy.StartStudentTuto());
  user().Tutorial.Add(6);
  EXPECT_FALSE(economy.StartStudentTuto());
}

TEST_F(StageSetups, MoveStageStartsAtOnceWhenClass108OpensOrQueuesBehindARunningTutorial) {
  Uncleared(11);
  auto last = MakeClass(108, false, 1, 1, 1);
  stage->ClassDataList.push_back(last);
  EXPECT_FALSE(economy.StartMoveStageTutorial());
  // Setting isOpen notifies the watch within the assignment, so the tutorial has already started
  // by the next line. It starts directly, without the queue, because no other tutorial is running.
  last->isOpen = true;
  EXPECT_EQ(tutorial().startedTutorials, (std::vector<int>{11}));
  EXPECT_EQ(economy.moveStageDispose.Count(), 0u);
  EXPECT_TRUE(economy.StartMoveStageTutorial()) << "open: the chain starts it";

  last->isOpen = false;
  EXPECT_FALSE(economy.StartMoveStageTutorial());
  tutorial().isRunTutorial = true;
  last->isOpen = true;
  // Exactly one entry also shows that the earlier direct start left nothing in the queue.
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].second, 1);
  EXPECT_EQ(tutorial().startedTutorials.size(), 1u);
  user().Tutorial.Add(11);  // cleared before the queue came round: it only goes on
  RunQueued();
  EXPECT_EQ(tutorial().startedTutorials.size(), 1u);
  EXPECT_EQ(continued, 1);
}

// ---- Tutorial 9

TEST_F(StageSetups, SuccessPercentResetsOnlyTheChosenClassesManagerAndGivesBackWhatItsLevelsTook) {
  Uncleared(9);
  EnterStage(2);
  auto closed = MakeClass(201, false, 1, 1, 1);
  auto full = MakeClass(202, true, 1, 1, 1);
  full->successProp = 100;
  auto unknown = MakeClass(203, true, 1, 1, 1);  // -1: not computed yet, below 100
  // The order matters: the closed class and the one already at 100 are passed over, and 203 is the
  // first open class below 100. Its manager is the one to be reset.
  stage->ClassDataList.assign({closed, full, unknown});
  const int managerIdx = curvetest::ShippedTables().GetTable<Class_Info>()->GetData(203)->manager_index();
  auto chosen = std::make_shared<ManagerData>(managerIdx);
  chosen->level = 3;
  chosen->count = 2;
  auto other = std::make_shared<ManagerData>(101);
  other->level = 4;
  other->count = 1;
  user().mainData->ManagerList.assign({other, chosen});
  // Starts from the 2 cards the manager still holds. Level 3 was reached from 0, so the rows of
  // levels 0, 1 and 2 give the cards and potions to return.
  int cards = 2;
  int potions = 0;
  for (int l = 0; l < 3; ++l) {
    const auto* row = curvetest::ShippedTables().GetTable<Manager_Upgrade>()->GetData({l, managerIdx});
    ASSERT_NE(row, nullptr) << l;
    cards += row->need_card();
    potions += row->need_potion();
  }
  user().Potion = 5;

  // The answer is false, yet the manager has been reset and refunded by then, as the checks below
  // show. Only the start depends on the room.
  EXPECT_FALSE(economy.StartSuccessPercentTuto()) << "its room is not loaded";
  EXPECT_EQ(chosen->level.Value(), 0);
  EXPECT_EQ(chosen->count.Value(), cards);
  EXPECT_EQ(user().Potion.Value(), 5 + potions);
  EXPECT_EQ(other->level.Value(), 4);
  EXPECT_EQ(other->count.Value(), 1);

  // Every open class at 100, or stage 1: nothing.
  unknown->successProp = 100;
  chosen->level = 2;
  EXPECT_FALSE(economy.StartSuccessPercentTuto());
  // Makes class 203 eligible again, so that in the next call the stage alone is the reason for
  // doing nothing.
  unknown->successProp = 50;
  EnterStage(1);
  EXPECT_FALSE(economy.StartSuccessPercentTuto());
  EXPECT_EQ(chosen->level.Value(), 2);
}

// ---- Tutorial 19 and the review popup

TEST_F(StageSetups, SymbolTutorialResetsSymbolLevelsWithTheirGemsOrWaitsForTheContent) {
  Uncleared(19);
  EnterStage(3);
  auto symbolClass = MakeClass(301, true, 30, 1, 1);
  symbolClass->symbolLevel = 2;
  stage->ClassDataList.assign({symbolClass});
  ContentsOpenSystem::OpenFlag flag = root->ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Symbol);
  // With the content closed, the call only arms a watch; the symbol level is left alone until a
  // stage entry finds the content open.
  EXPECT_FALSE(economy.StartSymbolTutorial());
  EXPECT_EQ(symbolClass->symbolLevel.Value(), 2);
  EXPECT_TRUE(queued.empty());

  flag->SetValue(true);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].second, 1);
  RunQueued();
  EXPECT_EQ(tutorial().startedTutorials, (std::vector<int>{19}));
  EXPECT_EQ(continued, 1);

  // The next stage-3 entry with the content open: levels 0, the 50 + 100 gems of levels 0 and 1 back.
  user().Cash = 10;
  // The level is still 2 here, so running the queued action did not reset it. The gems come to 10
  // + 50 + 100 = 160, and the second call finds level 0 and adds nothing.
  EXPECT_TRUE(economy.StartSymbolTutorial());
  EXPECT_EQ(symbolClass->symbolLevel.Value(), 0);
  EXPECT_EQ(user().Cash.Value(), 160);
  EXPECT_TRUE(economy.StartSymbolTutorial());
  EXPECT_EQ(user().Cash.Value(), 160);
}

TEST_F(StageSetups, TheReviewPopupIsQueuedOnceWhenItsContentOpensAndNeverAfterTheRecordIsSet) {
  ContentsOpenSystem::OpenFlag flag = root->ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::ReviewPopup);
  ASSERT_EQ(user().GetRecordValue(Config::RecordKeys::OpenReviewPopup), -1);
  EXPECT_FALSE(economy.StartReviewPopup());
  // A second stage entry replaces the watch instead of adding another, so the count stays 1 and
  // the popup cannot be queued twice.
  EXPECT_FALSE(economy.StartReviewPopup());
  EXPECT_EQ(economy.reviewDispose.Count(), 1u);
  flag->SetValue(true);
  ASSERT_EQ(queued.size(), 1u);
  // The popup is queued with order 99, while the tutorial starts above use 1.
  EXPECT_EQ(queued[0].second, 99);
  // The record is set when the popup is queued, not when its action runs; the action is never run
  // here.
  EXPECT_EQ(user().GetRecordValue(Config::RecordKeys::OpenReviewPopup), 1);

  // Open at a stage entry: only the record.
  EXPECT_FALSE(economy.StartReviewPopup());
  flag->SetValue(false);
  EXPECT_FALSE(economy.StartReviewPopup());
  EXPECT_EQ(economy.reviewDispose.Count(), 0u) << "asked already";
  flag->SetValue(true);
  EXPECT_EQ(queued.size(), 1u);
}

// ---- Facility events

TEST_F(StageSetups, TheFacilityEventsReachTheirSubscribersUntilTheNextStageSetUp) {
  int opened = 0, bubbles = 0;
  // Both subscriptions are still held when the stage is built again, so the silence afterwards
  // comes from the manager dropping its subscribers. Anyone listening to these events has to
  // subscribe anew after each stage set-up.
  engine::Subscription a = economy.OpenFacilityEvent.Subscribe([&](const engine::Unit&) { ++opened; });
  engine::Subscription b = economy.OpenBubbleLoadedEvent.Subscribe([&](const engine::Unit&) { ++bubbles; });
  economy.OpenNewFacility();  // no academy loaded: only the event
  economy.NotifyOpenBubbleLoaded();
  economy.NotifyOpenBubbleLoaded();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(bubbles, 2);
  economy.InitStageTableData(1);
  economy.OpenNewFacility();
  economy.NotifyOpenBubbleLoaded();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(bubbles, 2);
}

}  // namespace
}  // namespace Kestrune
