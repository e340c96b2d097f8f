// The tutorial director, the map and the step procedures, on the shipped game with fixture templates served
// under the tutorials' names.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"
#include "game/GameBootSupport.h"
#include "tutorial/TutorialFixture.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "services/KrAnalyticsProp.h"
#include "tutorial/TutorialEntity.h"
#include "tutorial/TutorialMap.h"
#include "tutorial/TutorialObjectControl.h"
#include "tutorial/TutorialRegister.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

// A step that finishes when the test says so (Done), or inside its own start.
class TestStep : public TutorialEntity {
  ENGINE_TYPE(TestStep, TutorialEntity)
  ENGINE_FIELDS(TestStep)

 public:
  // Read from the template's fields. When true, Done is reported before StartEntity returns, so
  // whatever starts a step has to cope with one that is already complete by the time the call
  // comes back.
  bool finishAtStart = false;
  void StartEntity() override {
    TutorialEntity::StartEntity();
    // Done comes after the base start, so the step is begun before it is ended.
    if (finishAtStart) Done();
  }
};
// Registration lets a fixture template name this component by its type, and the field definition
// below lets the template set finishAtStart.
ENGINE_REGISTER_COMPONENT(TestStep);
ENGINE_DEFINE_FIELDS(TestStep) { fields.Add("finishAtStart", &TestStep::finishAtStart); }

// A tap step built from the shared procedures: click area, wait, tap passed on.
class TestTapStep : public TutorialEntity {
  ENGINE_TYPE(TestTapStep, TutorialEntity)
  ENGINE_FIELDS(TestTapStep)

 public:
  bool mask = false;
  engine::Ref<engine::RectTransform> maskTrans;
  // With None the step has no target: the click area becomes the whole screen and the tap is
  // passed on to nothing.
  TutorialIdent id = TutorialIdent::None;
  engine::Ref<engine::GameObject> clickobj;
  // Holds what SetupClickArea returned. While it is false Update ignores all input, so a step
  // whose area could not be built never reacts to a tap.
  bool ready = false;
  // Lets the tests compare the click rectangle, in screen pixels, with numbers worked out by hand.
  engine::Rect Area() const { return ClickAble; }

  void StartEntity() override {
    TutorialEntity::StartEntity();
    // The setup copies the template's references as plain pointers for this one call. A reference
    // left unset in the template is handed over as null.
    ClickSetup s;
    s.mask = mask;
    s.maskTrans = maskTrans.Get();
    s.id = id;
    s.clickobj = clickobj.Get();
    ready = SetupClickArea(s);
  }

 protected:
  uint8_t FrameCalls() const override { return kCallUpdate; }
  void Update() override {
    // The order of the tests matters: the release is looked at only while the step is ready and
    // not yet complete, so a second release after Done cannot pass the tap on twice.
    if (!ready || Complete || !TapReleasedInside()) return;
    if (maskTrans) maskTrans->gameObject()->SetActive(false);
    // Done goes first, so the step has already reported its end when the target's click handler
    // runs. The target is still read after that call, so the step object has to outlive Done even
    // when it was the last step of its map.
    Done();
    PassTapOn(target.Get());
  }
};
ENGINE_REGISTER_COMPONENT(TestTapStep);
ENGINE_DEFINE_FIELDS(TestTapStep) {
  fields.Add("mask", &TestTapStep::mask)
      .Add("maskTrans", &TestTapStep::maskTrans)
      .Add("id", &TestTapStep::id)
      .Add("clickobj", &TestTapStep::clickobj);
}

namespace {

using tutorialtest::Fixture;
using tutorialtest::SavedTutorials;
namespace fs = std::filesystem;

// Gives these tests their own suite name over the shared fixture. Serve puts a fixture template
// under the template name of a key: Serve("Steps", 1) is loaded as Tutorial_Start. FinishStep ends
// the current step of the map at the head of the queue.
class TutorialDirector : public tutorialtest::TutorialFixture {};

// Both keys are served the same three-step template, so the two maps differ only in their key.
// Three finished steps end the first map and three more end the second.
TEST_F(TutorialDirector, ASecondRequestQueuesAndTheCallbacksRunOnceAfterBoth) {
  Serve("Steps", 1);
  Serve("Steps", 2);
  int ended = 0;
  // The baseline for the leak checks: a loaded map adds one child below the UI root, so the count
  // must return to this number once both maps have ended.
  const size_t before = UiRootChildren();
  tutorial().OnActiveTutoEnd.push_back([&] { ++ended; });
  tutorial().StartTutorial(1, false);
  // The key changes with the request itself, while IsActive(-1) asks whether a map of whatever key
  // is loaded. Between the two the template is still loading.
  EXPECT_EQ(tutorial().ActiveTutorialKey, 1);
  EXPECT_FALSE(tutorial().IsActive(-1)) << "the map loads on a later frame";
  ASSERT_TRUE(Step([&] { return tutorial().IsActive(-1); }));
  EXPECT_TRUE(tutorial().isRunTutorial.Value());
  TutorialMap* first = Head();
  ASSERT_NE(first, nullptr);
  // The name comes from key 1's entry in the director's map data, not from the fixture file that
  // supplied the content.
  EXPECT_EQ(first->gameObject()->name(), "Tutorial_Start(Clone)");
  EXPECT_EQ(first->transform()->parent(), root->UISystem().UIRootT());
  auto* rect = static_cast<engine::RectTransform*>(first->transform());
  EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(3, 4)) << "local placement kept";
  EXPECT_EQ(first->tutorialKey, 1);
  EXPECT_EQ(first->scenarioSize, 3);
  EXPECT_FALSE(first->skipBtn->gameObject()->activeSelf()) << "skip hidden at creation";
  // A step is an object of its own below the map, and the steps still to come stay switched off
  // until their turn.
  EXPECT_TRUE(first->transform()->Find("Step1")->gameObject()->activeSelf());
  EXPECT_FALSE(first->transform()->Find("Step2")->gameObject()->activeSelf());

  tutorial().StartTutorial(2, false);
  // The active key follows the latest request, not the map whose steps are running. Key 1 is still
  // at the head of the queue here although IsActive(1) is already false, so code that asks about a
  // queued key needs IsActiveOrLoad.
  EXPECT_EQ(tutorial().ActiveTutorialKey, 2);
  EXPECT_FALSE(tutorial().IsActive(1));
  EXPECT_TRUE(tutorial().IsActive(2));
  ASSERT_TRUE(Step([&] { return tutorial().Active_ScenarioMap.size() == 2; }));
  EXPECT_TRUE(tutorial().IsActiveOrLoad(1));
  EXPECT_TRUE(tutorial().IsActiveOrLoad(2));
  EXPECT_FALSE(tutorial().IsActiveOrLoad(3));
  // Asked again while loaded: nothing more loads.
  tutorial().StartTutorial(2, false);
  // A few frames give a wrongly started third load the time to arrive before the maps are counted.
  game->host.Step(3);
  EXPECT_EQ(tutorial().Active_ScenarioMap.size(), 2u);
  EXPECT_EQ(UiRootChildren(), before + 2);

  // The first step's kept object stays on, the other goes off.
  engine::GameObject* kept = first->transform()->Find("Kept")->gameObject();
  engine::GameObject* shown = first->transform()->Find("Shown")->gameObject();
  // Finishing the first step applies its choice of objects: the one it keeps survives the change
  // of step, the other is switched off.
  FinishStep();
  EXPECT_TRUE(kept->activeSelf());
  EXPECT_FALSE(shown->activeSelf());
  FinishStep();
  FinishStep();
  // The third finished step ended map 1. The key is cleared and written to disk at that moment,
  // without waiting for the queued map.
  EXPECT_TRUE(user().Tutorial.Contains(1));
  EXPECT_EQ(SavedTutorials(settings.player / "Master.dat"), std::vector<int>{1}) << "saved at once";
  // The end callbacks wait until the queue is empty, and the running flag stays up across the
  // change of map, so its observers see one long run and not two.
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(tutorial().isRunTutorial.Value());
  ASSERT_EQ(tutorial().Active_ScenarioMap.size(), 1u);
  EXPECT_EQ(Head()->tutorialKey, 2);
  EXPECT_EQ(Head()->curEntity->gameObject()->name(), "Step1") << "the queued map started";

  for (int i = 0; i < 3; ++i) FinishStep();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(tutorial().isRunTutorial.Value());
  EXPECT_EQ(tutorial().ActiveTutorialKey, -1);
  EXPECT_EQ(SavedTutorials(settings.player / "Master.dat"), (std::vector<int>{1, 2}));
  // Released maps leave the UI root only with the next frame, so the count is taken after a step.
  game->host.Step();
  EXPECT_EQ(UiRootChildren(), before) << "both maps released";
  // Nothing in this test changes the fame, so one reading serves for all six events. The middle
  // number of an event is the step, counted from 1 and starting again with the next map: 1, 2, 3,
  // 1, 2, 3.
  const int64_t fame = user().mainData->StageData->FamePoint.Value();
  EXPECT_EQ(StepEvents(), (std::vector<std::vector<int64_t>>{
                              {7, 1, fame}, {7, 2, fame}, {7, 3, fame}, {7, 1, fame}, {7, 2, fame}, {7, 3, fame}}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(TutorialDirector, RefusedRequestsRunThePendingCallbacksOnceAndLoadNothing) {
  const size_t before = UiRootChildren();
  int ended = 0;
  auto count = [&] { ++ended; };
  // Marks key 3 as cleared, which is the reason for the first refusal below.
  user().Tutorial.Add(3);
  struct Case {
    const char* what;
    int key;
  };
  const std::vector<Case> cases = {{"cleared", 3}, {"stage 2's tutorial on stage 1", 9},
                                   {"content 33's tutorial off its stage", 17}};
  root->CurGameType = GameType::Seasonal;  // the main stage decides, in either mode
  for (const Case& c : cases) {
    ended = 0;
    tutorial().OnActiveTutoEnd.push_back(count);
    tutorial().StartTutorial(c.key, false);
    // No frame runs between the request and this check, so a refusal by rule has to run the
    // callbacks inside StartTutorial. The second request then shows that the list was emptied and
    // not merely walked.
    EXPECT_EQ(ended, 1) << c.what;
    tutorial().StartTutorial(c.key, false);
    EXPECT_EQ(ended, 1) << c.what << ": nothing left to run";
    EXPECT_EQ(tutorial().ActiveTutorialKey, -1) << c.what;
  }
  root->CurGameType = GameType::Main;
  // Confirms what the third case relies on: key 17 belongs to a stage other than the current stage
  // 1. If the data changed that, the case would no longer test a refusal.
  EXPECT_NE(tutorial().GetTargetStage(17), 1);
  game->host.Step(3);
  EXPECT_EQ(UiRootChildren(), before);
  EXPECT_TRUE(warnings.empty()) << "refusals by rule are routine";
  // The keys have gaps at 8 and at 12 to 15. The damaged-template test below uses key 8 as one
  // that has no template name.
  EXPECT_EQ(tutorial().GetTutorialIndexList(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 16, 17, 18, 19}));
}

// One damaged template per check: each refused with one warning naming key and template, its requester's chain
// going on to the next request, nothing left loaded.
TEST_F(TutorialDirector, DamagedTemplatesAreRefusedAndTheChainGoesOn) {
  struct Case {
    int key;
    const char* fixture;  // empty: no file
    const char* cause;
  };
  const std::vector<Case> cases = {
      {1, "", "no template file"},          {2, "NoMap", "no TutorialMap"},  {3, "NoStep", "no step"},
      {4, "Nested", "holds another step"}, {6, "Unreadable", "failed to load"},
  };
  for (const Case& c : cases)
    if (*c.fixture) Serve(c.fixture, c.key);
  const size_t before = UiRootChildren();
  std::vector<int> reached;
  // Each end requests the next key, as the start-of-stage chain does.
  std::function<void(size_t)> request = [&](size_t i) {
    if (i == cases.size()) return;
    // The index is captured by value because the callback may run long after this call has
    // returned. The function itself is captured by reference, which holds because it lives until
    // the end of the test.
    tutorial().OnActiveTutoEnd.push_back([&, i] {
      reached.push_back(cases[i].key);
      // This pushes a new callback while the director is still running the old ones, so the chain
      // also covers a callback list that changes under the code that walks it.
      request(i + 1);
    });
    // The request comes after its callback is registered, because a refusal may run the callbacks
    // before StartTutorial returns. In the other order the chain could stop there.
    tutorial().StartTutorial(cases[i].key, false);
  };
  request(0);
  ASSERT_TRUE(Step([&] { return reached.size() == cases.size(); }));
  EXPECT_EQ(reached, (std::vector<int>{1, 2, 3, 4, 6}));
  ASSERT_EQ(warnings.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string& w = warnings[i];
    // The blank after the number is part of the search text: it keeps a warning about tutorial 10
    // from passing for one about tutorial 1.
    EXPECT_NE(w.find("tutorial " + std::to_string(cases[i].key) + " "), std::string::npos) << w;
    EXPECT_NE(w.find(tutorial().LoadMapData.at(cases[i].key)), std::string::npos) << w;
    EXPECT_NE(w.find(cases[i].cause), std::string::npos) << w;
  }
  // A key without a template name is refused the same way.
  int ended = 0;
  tutorial().OnActiveTutoEnd.push_back([&] { ++ended; });
  tutorial().StartTutorial(8, false);
  EXPECT_EQ(ended, 1);
  game->host.Step(2);
  EXPECT_EQ(tutorial().ActiveTutorialKey, -1);
  EXPECT_FALSE(tutorial().IsActive(-1));
  EXPECT_FALSE(tutorial().isRunTutorial.Value());
  EXPECT_EQ(UiRootChildren(), before);
  // A refused key must not count as cleared, since a cleared key is turned down for good and the
  // player would never see that tutorial.
  for (int key : {1, 2, 3, 4, 6}) EXPECT_FALSE(user().Tutorial.Contains(key));
}

// The stops raised for a map that then fails to load: the start tutorial's hold on the academy, handed to the
// class tutorial, and the sleep system's hold on the naps before it asks for the sleep tutorial. The refusal lowers
// them, so the students walk on and a nap runs its course.
TEST_F(TutorialDirector, ARefusedLoadLowersTheStopsRaisedForIt) {
  InGameAcademyStage* stage = root->InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  ASSERT_NE(stage, nullptr);
  // The template's single step raises the working stop and nothing in it lowers it again, so the
  // stop is still up when key 1 ends.
  ServeText(SingleStep("TutorialEntityWorkingStop", R"("stop": true)"), 1);
  Serve("Unreadable", 2);
  // Requests key 2 from the end of key 1. That makes the stop one that is handed on to a map, and
  // that map then cannot be read.
  tutorial().OnActiveTutoEnd.push_back([this] { tutorial().StartTutorial(2, false); });
  tutorial().StartTutorial(1, false);
  // Waits for the state the test is about: key 1 is cleared and the stop is still raised. Without
  // this check a stop that was never raised would pass the test as well.
  ASSERT_TRUE(Step([&] { return user().Tutorial.Contains(1) && TutorialSystem::tutorialStop; }));
  ASSERT_TRUE(Step([&] { return !warnings.empty(); }));
  EXPECT_NE(warnings.back().find("tutorial 2 "), std::string::npos) << warnings.back();
  EXPECT_FALSE(TutorialSystem::tutorialStop) << "the academy stays held for a tutorial that never runs";
  EXPECT_EQ(tutorial().ActiveTutorialKey, -1);
  // The academy moves: some student walks.
  ASSERT_TRUE(Step([&] { return !stage->studentPool.GetActiveList().empty(); }, 1800)) << "no student came";
  std::vector<std::pair<InGameStudent*, engine::Vector3>> before;
  for (InGameStudent* s : stage->studentPool.GetActiveList()) before.emplace_back(s, s->transform()->position());
  game->host.Step(120);
  bool walked = false;
  // One moving student is enough, as others may be standing at a desk or in a queue. Students no
  // longer active are passed over, because a position changed by taking them off the scene is not
  // a walk.
  for (const auto& [s, at] : before)
    if (s->gameObject()->activeInHierarchy() && engine::Vector3::Distance(s->transform()->position(), at) > 0.01f) walked = true;
  EXPECT_TRUE(walked) << "no student moved";

  // A nap on stage 2 before the sleep tutorial, whose template cannot be read.
  warnings.clear();
  // Stage 2 with key 9 already cleared is the state in which the start of a nap asks for the sleep
  // tutorial, key 5.
  user().mainData->CurStageIdx = 2;
  user().Tutorial.Add(9);
  Serve("Unreadable", 5);
  InGameRoomBase* office = stage->GetRoomByOrder(1, false, 0, {});
  ASSERT_TRUE(office && !office->slotList.empty() && office->slotList.front());
  InGameSlot* slot = office->slotList.front().Get();
  // A short nap, so that its timer passes the 0.5 awaited below within the frames that Step
  // allows.
  slot->sleepDuration = 1;
  slot->SleepStart();
  // Checked before a frame has run: the hold is raised inside SleepStart, ahead of the load that
  // will fail.
  EXPECT_TRUE(TutorialSystem::tutorialSleepStop) << "the sleep system holds the naps while it asks";
  ASSERT_TRUE(Step([&] { return !warnings.empty(); }));
  EXPECT_NE(warnings.back().find("tutorial 5 "), std::string::npos) << warnings.back();
  EXPECT_FALSE(TutorialSystem::tutorialSleepStop) << "the naps stay held for a tutorial that never runs";
  EXPECT_TRUE(Step([&] { return slot->sleepTimer > 0.5f; })) << "the nap does not run on";
  user().mainData->CurStageIdx = 1;
}

TEST_F(TutorialDirector, AMapFinishingInsideItsStartEndsLikeAnyOther) {
  Serve("Instant", 4);
  // Raised by hand because no step of this template does it. What lowers it has to be the end of
  // key 4 itself.
  TutorialSystem::tutorialSpawnStop = true;
  int ended = 0;
  tutorial().OnActiveTutoEnd.push_back([&] { ++ended; });
  const size_t before = UiRootChildren();
  tutorial().StartTutorial(4, false);
  ASSERT_TRUE(Step([&] { return ended == 1; }));
  EXPECT_TRUE(user().Tutorial.Contains(4));
  EXPECT_FALSE(TutorialSystem::tutorialSpawnStop) << "the end of key 4 lets students arrive";
  EXPECT_FALSE(tutorial().IsActive(-1));
  EXPECT_FALSE(tutorial().isRunTutorial.Value());
  game->host.Step();
  EXPECT_EQ(UiRootChildren(), before);
  const int64_t fame = user().mainData->StageData->FamePoint.Value();
  // Both steps finish inside their own start and still send one event each, in order, so a step
  // that takes no time is not lost from the count.
  EXPECT_EQ(StepEvents(), (std::vector<std::vector<int64_t>>{{9, 1, fame}, {9, 2, fame}}));
}

TEST_F(TutorialDirector, SkipEndsAtTheCurrentStepAndPutsBackWhatTheStepsChanged) {
  Serve("Steps", 10);
  // The stop flags are static and could carry a value over from an earlier test, so the state
  // before the map is set by hand.
  TutorialSystem::tutorialSleepStop = false;
  TutorialSystem::tutorialSpawnStop = false;
  tutorial().StartTutorial(10, false);
  ASSERT_TRUE(Step([&] { return Head() != nullptr; }));
  // Moves the map on to its second step, so that the skip below happens in the middle: step 1 has
  // sent its event, step 3 never starts.
  FinishStep();
  // What the steps of this map set meanwhile.
  TutorialSystem::tutorialStop = TutorialSystem::tutorialNoPopup = true;
  TutorialSystem::tutorialSleepStop = TutorialSystem::tutorialSpawnStop = true;
  // With the time scale at 0 no game time passes, so the skip has to end the map and restore the
  // clock without waiting for a timed delay.
  engine::Time::SetTimeScale(0);
  InGameAcademyStage* stage = root->InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  std::vector<float> speeds;
  for (const auto& s : stage->tutorialStudent)
    if (s) s->speed = 0;
  TutorialMap* map = Head();
  map->skipBtn->gameObject()->SetActive(true);
  map->skipBtn->onClick().Invoke();
  EXPECT_EQ(StepEvents().size(), 1u) << "the event comes with the next frame";
  game->host.Step();
  const auto events = StepEvents();
  ASSERT_EQ(events.size(), 2u);
  // The skip reports step 2, the one it broke off. Step 3 gets no event, so the events show how
  // far the player came.
  EXPECT_EQ(events[1][1], 2) << "one more event, for the step skipped";
  EXPECT_TRUE(user().Tutorial.Contains(10));
  EXPECT_FALSE(tutorial().IsActive(-1));
  EXPECT_FALSE(TutorialSystem::tutorialStop);
  EXPECT_FALSE(TutorialSystem::tutorialNoPopup);
  EXPECT_FALSE(TutorialSystem::tutorialSleepStop);
  EXPECT_FALSE(TutorialSystem::tutorialSpawnStop);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  for (const auto& s : stage->tutorialStudent) {
    if (s) {
      EXPECT_GT(s->speed, 0);
    }
  }
}

TEST_F(TutorialDirector, AKeyClearedWhileItsMapRunsEndsWithoutEffectOrSave) {
  Serve("Steps", 4);
  tutorial().StartTutorial(4, false);
  ASSERT_TRUE(Step([&] { return Head() != nullptr; }));
  int ended = 0;
  tutorial().OnActiveTutoEnd.push_back([&] { ++ended; });
  tutorial().TutoClear(4);  // the cheat window
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(tutorial().IsActive(-1)) << "the loaded map is not touched";
  // The normal end of key 4 lowers this flag, so it serves as a probe: if it is still up after the
  // last step, the end had no effect.
  TutorialSystem::tutorialSpawnStop = true;
  // Taken after TutoClear, so that a save made by the clearing itself does not count. The
  // existence check is needed because last_write_time throws for a missing file; the default time
  // stands for no file, and a first save would then show as a difference too.
  const auto savedAt = fs::exists(settings.player / "Master.dat") ? fs::last_write_time(settings.player / "Master.dat")
                                                                    : fs::file_time_type{};
  for (int i = 0; i < 3; ++i) FinishStep();
  EXPECT_TRUE(TutorialSystem::tutorialSpawnStop) << "no effect of key 4";
  EXPECT_EQ(fs::exists(settings.player / "Master.dat") ? fs::last_write_time(settings.player / "Master.dat")
                                                         : fs::file_time_type{},
            savedAt);
  // The key was already in the list when the map ended, and the end must not add it a second time.
  EXPECT_EQ(std::count(user().Tutorial.Items().begin(), user().Tutorial.Items().end(), 4), 1);
  EXPECT_FALSE(tutorial().IsActive(-1));
  // The flag is static and would otherwise hold back arriving students in later tests.
  TutorialSystem::tutorialSpawnStop = false;
}

TEST_F(TutorialDirector, TheRegistryKeepsTheFirstAndOnlyItsOwnerTakesItAway) {
  engine::GameObject* a = engine::GameObject::Create("A");
  engine::GameObject* b = engine::GameObject::Create("B");
  auto* first = a->AddComponent<TutorialRegister>();
  first->AddData(TutorialIdent::StudentInfoExp);
  auto* second = b->AddComponent<TutorialRegister>();
  second->AddData(TutorialIdent::StudentInfoExp);
  EXPECT_EQ(tutorial().GetRegister(TutorialIdent::StudentInfoExp), first);
  EXPECT_EQ(first->Target.Get(), a);
  engine::Destroy(b);
  // Destroy takes effect at the end of the frame, so the registry is looked at only after a step.
  game->host.Step();
  EXPECT_EQ(tutorial().GetRegister(TutorialIdent::StudentInfoExp), first) << "a late duplicate takes nothing away";
  engine::GameObject* none = engine::GameObject::Create("None");
  // The object is switched off while the component is added, so the component wakes with its index
  // still at None. Such a register must leave no entry, or a step without a target would find one.
  none->SetActive(false);
  none->AddComponent<TutorialRegister>();
  none->SetActive(true);
  EXPECT_EQ(tutorial().registerDic.count(TutorialIdent::None), 0u);
  engine::Destroy(a);
  game->host.Step();
  EXPECT_EQ(tutorial().GetRegister(TutorialIdent::StudentInfoExp), nullptr);

  // A screen rebuilt in place registers its new target while the old one waits for its end-of-frame
  // destruction: the waiting one takes the index over when the old one goes.
  engine::GameObject* oldScreen = engine::GameObject::Create("OldScreen");
  oldScreen->AddComponent<TutorialRegister>()->AddData(TutorialIdent::StudentInfoExp);
  engine::Destroy(oldScreen);
  engine::GameObject* newScreen = engine::GameObject::Create("NewScreen");
  auto* rebuilt = newScreen->AddComponent<TutorialRegister>();
  rebuilt->AddData(TutorialIdent::StudentInfoExp);
  EXPECT_NE(tutorial().GetRegister(TutorialIdent::StudentInfoExp), rebuilt) << "the old one holds it this frame";
  game->host.Step();
  EXPECT_EQ(tutorial().GetRegister(TutorialIdent::StudentInfoExp), rebuilt);
  engine::Destroy(newScreen);
  game->host.Step();
  EXPECT_EQ(tutorial().GetRegister(TutorialIdent::StudentInfoExp), nullptr);

  // Dynamic targets come from the world; one of another kind is none.
  InGameAcademyStage* stage = root->InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameRoomBase* office = stage->GetRoomByOrder(1, false, 0, {});
  ASSERT_NE(office, nullptr);
  EXPECT_EQ(tutorial().GetTarget(TutorialIdent::InGameAdmissionFocus, -1, -1), office->GetFocusTrans()->gameObject());
  if (stage->tutorialTransList.size() > 2) {
    // The third point of the stage, index 2. The two numbers passed along are arbitrary here and
    // must not change the answer.
    EXPECT_EQ(tutorial().GetTarget(TutorialIdent::OutTrans, 5, 5), stage->tutorialTransList[2]->gameObject());
  }
  // The class of order 4 waits closed behind its bubble: the target is the bubble's open button.
  auto* fourth = dynamic_cast<InGameRoomClass*>(stage->GetRoomByOrder(4, false, 0, {}));
  ASSERT_NE(fourth, nullptr);
  // The bubble is loaded over several frames, and its open button does not exist before that.
  ASSERT_TRUE(game->host.StepUntil([&] { return fourth->IsUnlockUILoaded(); }, 120));
  EXPECT_EQ(tutorial().GetTarget(TutorialIdent::TouchOpenClass_2, -1, -1), fourth->GetOpenBtnObj());
  // Needed beside the comparison above, which two null pointers would also satisfy.
  EXPECT_NE(fourth->GetOpenBtnObj(), nullptr);
  EXPECT_EQ(tutorial().GetTarget(TutorialIdent::MissionHudBtn, -1, -1), nullptr) << "not a dynamic target";
  EXPECT_TRUE(TutorialSystem::IsDynamicTarget(TutorialIdent::TouchSymbol));
  EXPECT_FALSE(TutorialSystem::IsDynamicTarget(TutorialIdent::MissionHudBtn));
}

TEST_F(TutorialDirector, AnObjectControlHidesForItsKeysAndLooksOnlyWhenTheFlagChanges) {
  Serve("Steps", 1);
  Serve("Steps", 2);
  engine::GameObject* go = engine::GameObject::Create("Controlled");
  // Switched off until the key list is set, so the control reads the finished list when it first
  // wakes.
  go->SetActive(false);
  auto* control = go->AddComponent<TutorialObjectControl>();
  control->tutoNumList = {TutorialObjectControl::TutorialNum::Tuto_ClassUpgrade};
  go->SetActive(true);
  EXPECT_TRUE(go->activeSelf()) << "shown while no tutorial runs";
  tutorial().StartTutorial(1, false);
  ASSERT_TRUE(Step([&] { return tutorial().IsActive(-1); }));
  EXPECT_TRUE(go->activeSelf()) << "key 1 is not listed";
  tutorial().StartTutorial(2, false);
  ASSERT_TRUE(Step([&] { return tutorial().Active_ScenarioMap.size() == 2; }));
  for (int i = 0; i < 3; ++i) FinishStep();
  // The control looks again only when the running flag changes. Key 2 is listed, but it took over
  // from key 1 with the flag up all along, so the object stays visible for that whole run.
  EXPECT_TRUE(go->activeSelf()) << "key 2 followed key 1: the running flag did not change";
  for (int i = 0; i < 3; ++i) FinishStep();
  EXPECT_TRUE(go->activeSelf());

  // A cleared key would be refused, so it is taken out of the list to let tutorial 2 run again,
  // this time from an idle director.
  user().Tutorial.Remove(2);
  tutorial().StartTutorial(2, false);
  ASSERT_TRUE(Step([&] { return tutorial().IsActive(2); }));
  EXPECT_FALSE(go->activeSelf());
  for (int i = 0; i < 3; ++i) FinishStep();
  EXPECT_TRUE(go->activeSelf()) << "back as it was";
}

// Procedure 2 over the kinds of target.
TEST_F(TutorialDirector, ThePaddedRectangleFollowsTheTargetsKind) {
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  engine::GameObject* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("Overlay");
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  // Expected corners in pixels. At scale 1 the centre is (250, 325) and the half size 50 x 25
  // grows by 1.5 to 75 x 37.5, giving 175 to 325 and 287.5 to 362.5. At scale 2 the target covers
  // 200 x 100, the centre is (300, 350) and the half size 150 x 75.
  struct Overlay {
    float scale;
    engine::Vector2 min, max;
  };
  // 100 x 50 at (200, 300), pivot at its lower left, padding 1.5.
  for (const Overlay& c : {Overlay{1, {175, 287.5f}, {325, 362.5f}}, Overlay{2, {150, 275}, {450, 425}}}) {
    engine::GameObject* holder = engine::GameObject::CreateWith<engine::RectTransform>("Holder", canvasObject->transform());
    // The scale sits on the parent, so a rectangle computed from the target's own size and scale
    // alone would fail the second case.
    holder->transform()->SetLocalScale({c.scale, c.scale, 1});
    engine::GameObject* t = engine::GameObject::CreateWith<engine::RectTransform>("Target", holder->transform());
    auto* rt = static_cast<engine::RectTransform*>(t->transform());
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({100 / 1.0f, 50});
    rt->SetPosition({200, 300, 0});
    t->SetActive(false);
    const auto r = TutorialEntity::PaddedViewportRect(t, 1.5f);
    ASSERT_TRUE(r) << "scale " << c.scale;
    EXPECT_TRUE(t->activeSelf()) << "switched on first";
    // The corners are fractions of the screen, hence the division by its width and height. The
    // screen member checked below is in pixels: 150 wide at scale 1, 300 at scale 2.
    EXPECT_NEAR(r->min.x, c.min.x / w, 1e-5) << "scale " << c.scale;
    EXPECT_NEAR(r->min.y, c.min.y / h, 1e-5) << "scale " << c.scale;
    EXPECT_NEAR(r->max.x, c.max.x / w, 1e-5) << "scale " << c.scale;
    EXPECT_NEAR(r->max.y, c.max.y / h, 1e-5) << "scale " << c.scale;
    EXPECT_NEAR(r->screen.width, c.max.x - c.min.x, 1e-3);
    engine::Destroy(holder);
  }

  // A camera-mode canvas gives the empty rectangle; so does a UI target under no canvas.
  canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
  engine::GameObject* inCamera = engine::GameObject::CreateWith<engine::RectTransform>("InCamera", canvasObject->transform());
  const auto empty = TutorialEntity::PaddedViewportRect(inCamera, 1.5f);
  // A result of kind Empty is still a result. It differs from the missing one that a world target
  // without a box collider gives at the end of this test.
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->kind, TutorialEntity::PaddedRect::Kind::Empty);
  EXPECT_EQ(empty->max, engine::Vector2(0, 0));

  // World-space canvas and world targets through the mode's camera: padding grows the rectangle about its
  // centre, and a mirrored collider is not turned inside out.
  engine::Camera* camera = TutorialEntity::MainCamera();
  ASSERT_NE(camera, nullptr);
  const engine::Vector3 centre = camera->transform()->position();
  engine::Canvas* world = root->UISystem().WorldCanvas();
  engine::GameObject* label = engine::GameObject::CreateWith<engine::RectTransform>("Label", world->transform());
  static_cast<engine::RectTransform*>(label->transform())->SetSizeDelta({100, 100});
  // Placed at the camera's centre, so the target is in view wherever the camera stands.
  label->transform()->SetPosition({centre.x, centre.y, 0});
  engine::GameObject* box = engine::GameObject::Create("Box");
  auto* collider = box->AddComponent<engine::BoxCollider2D>();
  collider->SetSize({2, 1});
  collider->SetOffset({1, 0.5f});
  box->transform()->SetPosition({centre.x, centre.y, 0});
  box->transform()->SetLocalScale({-1, 1, 1});
  struct WorldCase {
    const char* what;
    engine::GameObject* target;
    TutorialEntity::PaddedRect::Kind kind;
    engine::Vector3 middle;  // world point at the rectangle's centre
  };
  for (const WorldCase& c : {WorldCase{"world-space canvas", label, TutorialEntity::PaddedRect::Kind::WorldCanvas,
                                       label->transform()->TransformPoint({0, 0, 0})},
                             WorldCase{"mirrored collider with offset", box, TutorialEntity::PaddedRect::Kind::World,
                                       {centre.x + 1, centre.y + 0.5f, 0}}}) {
    // Two paddings are compared with each other, so the test needs no knowledge of the camera's
    // size: padding 2 must give twice the width of padding 1 about the same centre.
    const auto one = TutorialEntity::PaddedViewportRect(c.target, 1);
    const auto two = TutorialEntity::PaddedViewportRect(c.target, 2);
    ASSERT_TRUE(one && two) << c.what;
    EXPECT_EQ(one->kind, c.kind) << c.what;
    // The corners have to stay in order even for a negative scale, since a rectangle with its
    // minimum above its maximum would contain no point to tap.
    EXPECT_LT(one->min.x, one->max.x) << c.what;
    EXPECT_LT(one->min.y, one->max.y) << c.what;
    EXPECT_NEAR(two->max.x - two->min.x, 2 * (one->max.x - one->min.x), 1e-4) << c.what;
    const engine::Vector3 mid = camera->WorldToViewportPoint(c.middle);
    EXPECT_NEAR((two->min.x + two->max.x) / 2, mid.x, 1e-4) << c.what;
    EXPECT_NEAR((two->min.y + two->max.y) / 2, mid.y, 1e-4) << c.what;
  }
  // A world target without a box collider: nothing.
  EXPECT_FALSE(TutorialEntity::PaddedViewportRect(engine::GameObject::Create("Bare"), 1.5f));
}

// The click area of a tap step, its arming latch, and the tap passed on once.
TEST_F(TutorialDirector, ATapStepWaitsForAPressThenAReleaseInsideAndPassesTheTapOn) {
  engine::GameObject* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("Screen");
  canvasObject->AddComponent<engine::Canvas>()->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  engine::GameObject* buttonObject = engine::GameObject::CreateWith<engine::RectTransform>("Button", canvasObject->transform());
  auto* rt = static_cast<engine::RectTransform*>(buttonObject->transform());
  rt->SetSizeDelta({100, 100});
  rt->SetPosition({300, 400, 0});
  auto* button = buttonObject->AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick().AddListener([&] { ++clicks; });
  buttonObject->AddComponent<TutorialRegister>()->AddData(TutorialIdent::MissionBtnReward_3);

  const std::string tap = [] {
    std::ifstream in(Fixture("Tap"));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  auto withId = [&](int id) {
    std::string text = tap;
    // Swaps the eight characters of the fixture's target entry for another number. The fixture
    // must keep exactly this spelling, blank included; otherwise find returns npos and replace
    // throws.
    text.replace(text.find("\"id\": 23"), 8, "\"id\": " + std::to_string(id));
    return text;
  };
  Serve("Tap", 1);
  tutorial().StartTutorial(1, false);
  ASSERT_TRUE(Step([&] { return Head() != nullptr; }));
  auto* step = Head()->curEntity.Get() ? dynamic_cast<TestTapStep*>(Head()->curEntity.Get()) : nullptr;
  ASSERT_NE(step, nullptr);
  ASSERT_TRUE(step->ready);
  // 100 x 100 around (300, 400) padded by 1.5: 225 to 375, 325 to 475.
  EXPECT_NEAR(step->Area().x, 225, 1e-3);
  EXPECT_NEAR(step->Area().y, 325, 1e-3);
  EXPECT_NEAR(step->Area().width, 150, 1e-3);
  EXPECT_TRUE(Head()->transform()->Find("Mask")->gameObject()->activeSelf()) << "fitted to the rectangle";

  // A finger that was already down when the step began may lift inside the area. That release must
  // not count, so the step first wants to see a press.
  engine::Input::InjectPointerUp({300, 400});
  game->host.Step(2);
  EXPECT_FALSE(step->Complete) << "a release inside before any press";
  // A press anywhere arms the step, even outside its area. The release at the same place is
  // outside and does not complete it, but the step stays armed, so the later release inside needs
  // no new press.
  engine::Input::InjectPointerDown({10, 10});
  game->host.Step();
  engine::Input::InjectPointerUp({10, 10});
  game->host.Step(2);
  EXPECT_FALSE(step->Complete) << "a release outside";
  // Just inside the padded corner at (375, 475) but outside the button, which ends at (350, 450).
  // The click counted below can therefore only come from the step passing the tap on, not from the
  // button being hit.
  engine::Input::InjectPointerUp({374, 474});
  ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(user().Tutorial.Contains(1));

  // No target: the whole screen; an unregistered one or one without a click area completes at once.
  ServeText(withId(0), 2);
  tutorial().StartTutorial(2, false);
  ASSERT_TRUE(Step([&] { return Head() != nullptr; }));
  step = dynamic_cast<TestTapStep*>(Head()->curEntity.Get());
  ASSERT_TRUE(step && step->ready);
  EXPECT_EQ(step->Area().width, static_cast<float>(engine::Screen::width()));
  // A point in the corner of the screen, far from the button, which the step must accept because
  // its area is the whole screen.
  engine::Input::InjectClick({1, 1});
  ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));
  // The count has not moved: a step without a target has nothing to pass the tap on to.
  EXPECT_EQ(clicks, 1);

  warnings.clear();
  ServeText(withId(24), 3);  // not registered
  tutorial().StartTutorial(3, false);
  // No input is injected here. The step has to complete by itself, since a player could never tap
  // a target that is not there and the tutorial would hang.
  ASSERT_TRUE(Step([&] { return user().Tutorial.Contains(3); }));
  ASSERT_EQ(warnings.size(), 1u);
  // The warning has to lead to the data at fault, so it names the template of key 3, the step
  // object and the cause.
  EXPECT_NE(warnings[0].find("Tutorial_Mission"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("\"Tap\""), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("not registered"), std::string::npos) << warnings[0];
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace Kestrune
