// The manager unlock and level-up presentations over small tables, with a world, a camera whose focus ends on
// demand and screens that load or fail by hand: after every branch the queue goes on once and the flags are down.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "academy/economy/ManagerSystem.h"
#include "core/tables/ClassTables.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "player/ManagerData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {
namespace {

using curvetest::AddRow;
using Step = std::function<void(std::function<void()>)>;

// What the presentations see of the game.
struct FakeWorld {
  // Steps are held here with their order value and run only through RunNext, so a test decides
  // what happens between queueing and showing. Each step receives the continuation that lets the
  // queue go on.
  std::vector<std::pair<Step, int>> queue;
  bool hudOpen = true;
  bool hudBlocked = false;
  // Counts the calls that lift the block, whether or not one was in place, so a needless call
  // shows up too.
  int unblocks = 0;
  std::set<int> rooms{101, 102};
  std::set<int> managers{101};  // rooms with a world manager and its figure
  std::map<int, bool> badge;
  std::map<int, bool> paused;
  bool cameraWorks = true;
  std::vector<float> focusSizes;
  // The end callbacks wait here until EndFocus runs them. Clearing the list destroys them without
  // a call, which stands for a camera that disappears during its focus.
  std::vector<std::function<void()>> focusEnds;
  int focusOuts = 0;
  struct Unlock {
    int idx, grade;
    std::string name;
    int classIdx;
  };
  std::vector<Unlock> unlocks;
  // Setting this or the toast callbacks to null destroys what they hold. That is how the tests
  // play a screen that fails to load: nobody calls back, and the release has to come from the
  // callback being destroyed.
  std::function<void()> popupClose;
  std::function<void()> toastLoad, toastClose;
  struct Toast {
    std::vector<ManagerStatInfo> list;
    std::string exam, className;
  };
  std::vector<Toast> toasts;

  // The hooks point back to this object, so it must stay in place while the manager system holds
  // them.
  ManagerSystem::PresentationHooks Hooks() {
    ManagerSystem::PresentationHooks h;
    h.waitNoPopup = [this](Step step, int order) { queue.emplace_back(std::move(step), order); };
    // The result says whether a block was really placed. With the HUD closed it is false, and the
    // presentation must then not lift a block later.
    h.setTouchBlock = [this](bool block) {
      if (!block) {
        ++unblocks;
        hudBlocked = false;
        return false;
      }
      if (!hudOpen) return false;
      hudBlocked = true;
      return true;
    };
    h.hasClassRoom = [this](int c) { return rooms.contains(c); };
    // No position is given when either the room or the world manager is missing; the presentations
    // take that as nothing to focus on.
    h.managerPosition = [this](int c, bool) -> std::optional<engine::Vector3> {
      if (!rooms.contains(c) || !managers.contains(c)) return std::nullopt;
      return engine::Vector3{static_cast<float>(c), 1, 0};
    };
    h.setActiveManagerInfo = [this](int c, bool show) { badge[c] = show; };
    h.setMovePause = [this](int c, bool pause) { paused[c] = pause; };
    // On failure the end callback is not stored. It is destroyed unused, and the presentation
    // still has to finish.
    h.focusPosition = [this](engine::Vector3, float size, std::function<void()> onEnd) {
      if (!cameraWorks) return false;
      focusSizes.push_back(size);
      focusEnds.push_back(std::move(onEnd));
      return true;
    };
    h.focusOutBackup = [this] { ++focusOuts; };
    h.openUnlockPopup = [this](int idx, int grade, const std::string& name, int c, std::function<void()> onClose) {
      unlocks.push_back({idx, grade, name, c});
      popupClose = std::move(onClose);
    };
    // Loading and closing are kept apart because the toast receives its contents only after
    // loading; until then level-ups may still be joined to the pending list.
    h.openLevelUpToast = [this](std::function<void()> onLoad, std::function<void()> onClose) {
      toastLoad = std::move(onLoad);
      toastClose = std::move(onClose);
    };
    h.showLevelUpToast = [this](const std::vector<ManagerStatInfo>& list, const std::string& exam,
                                const std::string& className) { toasts.push_back({list, exam, className}); };
    h.promoteName = [](int c) { return "promote_of_" + std::to_string(c); };
    return h;
  }
  void EndFocus() {
    // The list is moved out before the calls, so a callback that starts another focus does not
    // change the list being walked. The callbacks are destroyed on return, which leaves the next
    // screen's callbacks to keep the presentation going.
    std::vector<std::function<void()>> ends = std::move(focusEnds);
    focusEnds.clear();
    for (auto& e : ends) e();
  }
};

// Managers 101 (class 101, grade 2) and 102 (class 102, whose room has no world manager), levels 0 to 6: the
// success stat is twice the level, naps stop from level 4.
class ManagerPresentationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int idx : {101, 102}) {
      auto& info = AddRow(curvetest::TableOf<Manager_Info>(tables), idx);
      info.set_index(idx), info.set_name("str_manager_name_" + std::to_string(idx)), info.set_stage(1);
      info.set_class_index(idx), info.set_grade(2), info.set_max_level(6);
      for (int level = 0; level <= 6; ++level) {
        auto& up = AddRow(curvetest::TableOf<Manager_Upgrade>(tables), level, idx);
        // Level 2 gives a success stat of 4 and level 5 gives 10, while the third stat turns from
        // 0 to 1 at level 4. A toast from level 2 to level 5 thus shows both kinds of change.
        up.set_level(level), up.set_manager_index(idx), up.set_stat_1_value(2 * level);
        up.set_stat_3_value(level >= 4 ? 1 : 0), up.set_need_card(1);
      }
      auto& room = AddRow(curvetest::TableOf<Class_Info>(tables), idx);
      room.set_index(idx), room.set_class_name("str_class_name_" + std::to_string(idx)), room.set_manager_index(idx);
    }
    tables.Load();
    // The global instance points to a member of this fixture, so TearDown resets it before the
    // tables are destroyed.
    Tables::s_Instance = &tables;
    user.mainData->CurStageIdx = 1;
    // Init runs after the tables are loaded, the stage is set and the neighbours are in place. The
    // neighbours do nothing and the clock stands still, since these tests look only at the
    // presentations.
    managers.SetNeighbours({[](int, int) {}, [](int, int) {}, [](int) {}, [] { return engine::DateTime(); }});
    managers.Init();
    managers.SetPresentationHooks(world.Hooks());
  }

  void TearDown() override { Tables::s_Instance.Reset(); }

  // Runs the first queued step with a continuation that counts its calls.
  void RunNext() {
    ASSERT_FALSE(world.queue.empty());
    // The step leaves the queue before it runs, so anything queued meanwhile is the next entry. It
    // is destroyed when this helper returns, and a presentation still under way then lives on in
    // the callbacks held by the world.
    Step step = std::move(world.queue.front().first);
    world.queue.erase(world.queue.begin());
    step([this] { ++nexts; });
  }
  // Only the level changes here; the event is raised separately and after it, because
  // ShowLevelUpEvent takes the current level as the new one and the level below as the old one.
  void LevelTo(int idx, int level) { managers.GetManagerData(idx)->level.SetValue(level); }
  // Every presentation ends the same way: the queue goes on once, the flag is down, the HUD is free.
  void ExpectReleased(const char* where) {
    // Exactly one continuation is expected: none would leave the queue stuck, two would start
    // another step too early. A test that checks twice sets nexts back to 0 in between.
    EXPECT_EQ(nexts, 1) << where;
    EXPECT_FALSE(managers.isRunLevelup.Value()) << where;
    EXPECT_FALSE(world.hudBlocked) << where;
  }

  Tables tables;
  UserDataSystem user;
  ManagerSystem managers{tables, user};
  // Declared after the manager system and so destroyed before it: a step still queued drops its
  // pending list from that system when it is destroyed.
  FakeWorld world;
  int nexts = 0;
};

// The popup opens at the end of the camera focus and the release comes at the popup's close, so
// both are triggered by hand and the state is checked in between.
TEST_F(ManagerPresentationTest, AnUnlockBlocksTheHudFocusesTheManagerOpensThePopupAndEndsAtItsClose) {
  managers.ShowUnlockEvent(101);
  ASSERT_EQ(world.queue.size(), 1u);
  EXPECT_EQ(world.queue[0].second, 1);
  EXPECT_FALSE(managers.isRunLevelup.Value()) << "only once the step runs";

  RunNext();
  EXPECT_TRUE(managers.isRunLevelup.Value());
  EXPECT_TRUE(world.hudBlocked);
  EXPECT_FALSE(world.badge[101]);
  ASSERT_EQ(world.focusSizes, std::vector<float>{6});
  EXPECT_TRUE(world.unlocks.empty()) << "the popup waits for the camera";

  world.EndFocus();
  ASSERT_EQ(world.unlocks.size(), 1u);
  EXPECT_EQ(world.unlocks[0].idx, 101);
  EXPECT_EQ(world.unlocks[0].grade, 2);
  EXPECT_EQ(world.unlocks[0].name, "str_manager_name_101");
  EXPECT_EQ(world.unlocks[0].classIdx, 101);
  EXPECT_EQ(nexts, 0);
  EXPECT_TRUE(managers.isRunLevelup.Value());

  world.popupClose();
  ExpectReleased("closed");
  EXPECT_TRUE(world.badge[101]);
}

TEST_F(ManagerPresentationTest, EveryWayAnUnlockCanFailStillReleasesTheQueueOnceAndTheFlags) {
  // Nothing to show: no step at all.
  managers.ShowUnlockEvent(999);
  // Manager 102 has a row and a class room but no figure in the world. An unlock finds this out
  // before queueing, whereas a level-up of the same manager queues a step and gives up when it
  // runs.
  managers.ShowUnlockEvent(102);
  EXPECT_TRUE(world.queue.empty()) << "no row, no world manager";

  struct Case {
    const char* name;
    std::function<void(FakeWorld&)> before;  // before the step runs
    std::function<void(FakeWorld&)> during;  // after the step has run
  };
  const Case cases[] = {
      {"the manager gone before the step", [](FakeWorld& w) { w.managers.clear(); }, {}},
      {"no camera to focus", [](FakeWorld& w) { w.cameraWorks = false; }, {}},
      {"the camera gone with its focus", {}, [](FakeWorld& w) { w.focusEnds.clear(); }},
      {"the popup cannot load", {},
       [](FakeWorld& w) {
         // Ending the focus opens the popup and stores its close callback, which is then destroyed
         // without being called.
         w.EndFocus();
         w.popupClose = nullptr;
       }},
  };
  for (const Case& c : cases) {
    // The manager system is not rebuilt between the cases, so a flag left up by one of them would
    // carry over into the next.
    world = FakeWorld{};
    managers.SetPresentationHooks(world.Hooks());
    nexts = 0;
    managers.ShowUnlockEvent(101);
    ASSERT_EQ(world.queue.size(), 1u) << c.name;
    if (c.before) c.before(world);
    RunNext();
    if (c.during) c.during(world);
    ExpectReleased(c.name);
    // The badge may never have been touched, when the step gave up early, or it must have been
    // switched on again.
    EXPECT_TRUE(!world.badge.contains(101) || world.badge[101]) << c.name << ": the badge is back";
  }
}

TEST_F(ManagerPresentationTest, LevelUpsPiledUpBeforeTheStepShowOneToastFromTheFirstBeforeToTheLastAfter) {
  // The first event saves the stats of level 2 as the before entry and those of level 3 as the
  // after entry. The next two replace only the after entry, so the pile ends as level 2 to level 5
  // with a single step queued.
  for (int level : {3, 4, 5}) {
    LevelTo(101, level);
    managers.ShowLevelUpEvent(101, 101);
  }
  ASSERT_EQ(world.queue.size(), 1u) << "one step for the pile";
  ASSERT_TRUE(managers.managerStatSave.contains(101));

  RunNext();
  EXPECT_TRUE(managers.isRunLevelup.Value());
  EXPECT_TRUE(world.hudBlocked);
  EXPECT_TRUE(world.paused[101]);
  ASSERT_EQ(world.focusSizes, std::vector<float>{3.5f});
  world.EndFocus();
  ASSERT_TRUE(world.toastLoad);
  // The list is read and dropped at this point, not when the step starts, so the toast shows the
  // latest stats.
  world.toastLoad();
  ASSERT_EQ(world.toasts.size(), 1u);
  const std::vector<ManagerStatInfo> expected{managers.GetManagerStatInfo(101, 2), managers.GetManagerStatInfo(101, 5)};
  EXPECT_EQ(world.toasts[0].list, expected);
  EXPECT_EQ(world.toasts[0].list[0], (ManagerStatInfo{4, 0, 0}));
  EXPECT_EQ(world.toasts[0].list[1].Sleep, 1);
  EXPECT_EQ(world.toasts[0].exam, "promote_of_101");
  EXPECT_EQ(world.toasts[0].className, "str_class_name_101");
  EXPECT_FALSE(managers.managerStatSave.contains(101)) << "dropped once shown";

  // A level-up while the toast shows waits for a step of its own.
  LevelTo(101, 6);
  // The shown list is already dropped, so this event saves a new one and queues its own step
  // instead of changing the visible toast.
  managers.ShowLevelUpEvent(101, 101);
  EXPECT_EQ(world.queue.size(), 1u);
  EXPECT_EQ(nexts, 0);
  world.toastClose();
  ExpectReleased("toast closed");
  EXPECT_FALSE(world.paused[101]);
  EXPECT_EQ(world.focusOuts, 1);
  // Closing the first toast must not remove the list under the same manager's index, because it
  // now belongs to the step still in the queue.
  EXPECT_TRUE(managers.managerStatSave.contains(101)) << "the new level-up keeps its list";
}

TEST_F(ManagerPresentationTest, WithoutTheHudOpenTheLevelUpRunsWithoutBlockingIt) {
  world.hudOpen = false;
  LevelTo(101, 2);
  managers.ShowLevelUpEvent(101, 101);
  RunNext();
  EXPECT_FALSE(world.hudBlocked);
  world.EndFocus();
  world.toastLoad();
  world.toastClose();
  ExpectReleased("no HUD");
  // The presentation remembers that its block was refused and makes no call to lift one.
  EXPECT_EQ(world.unblocks, 0) << "nothing to lift";
}

TEST_F(ManagerPresentationTest, ALevelUpThatCannotShowReleasesAtOnceAndTheNextLevelUpQueuesAgain) {
  // The room has no world manager: nothing shows, the back key works again at once.
  LevelTo(102, 2);
  managers.ShowLevelUpEvent(102, 102);
  ASSERT_EQ(world.queue.size(), 1u);
  // The missing manager is discovered while the step runs, so the step itself must continue the
  // queue and drop the saved list. A list left behind would make the next level-up join it without
  // queueing a step.
  RunNext();
  ExpectReleased("no world manager");
  EXPECT_TRUE(world.focusSizes.empty());
  EXPECT_FALSE(managers.managerStatSave.contains(102));
  LevelTo(102, 3);
  managers.ShowLevelUpEvent(102, 102);
  EXPECT_EQ(world.queue.size(), 1u) << "a new toast is queued";

  // No class room or row: nothing at all.
  world.queue.clear();
  managers.managerStatSave.clear();
  // Manager 103 has no row although class room 101 exists. The next call is the reverse: the
  // manager has a row but its room is gone. Neither may leave a saved list.
  managers.ShowLevelUpEvent(103, 101);
  world.rooms.erase(101);
  managers.ShowLevelUpEvent(101, 101);
  EXPECT_TRUE(world.queue.empty());
  EXPECT_TRUE(managers.managerStatSave.empty());
}

TEST_F(ManagerPresentationTest, AStepDroppedWithTheQueueTakesItsPendingListSoTheNextLevelUpShowsAgain) {
  LevelTo(101, 2);
  managers.ShowLevelUpEvent(101, 101);
  ASSERT_TRUE(managers.managerStatSave.contains(101));
  // Destroying the step, without ever running it, removes the list. Otherwise the list would look
  // like a toast still waiting and later level-ups would queue nothing.
  world.queue.clear();  // a stage change clears the queue
  EXPECT_FALSE(managers.managerStatSave.contains(101));
  LevelTo(101, 3);
  managers.ShowLevelUpEvent(101, 101);
  EXPECT_EQ(world.queue.size(), 1u);
}

TEST_F(ManagerPresentationTest, AToastThatCannotLoadOrAFocusThatCannotRunStillEndsTheLevelUp) {
  LevelTo(101, 2);
  managers.ShowLevelUpEvent(101, 101);
  RunNext();
  world.EndFocus();
  // Loading and closing belong to the same presentation, so the release is checked only after both
  // callbacks are gone.
  world.toastLoad = nullptr;
  world.toastClose = nullptr;  // the screen manager drops both
  ExpectReleased("toast failed");
  EXPECT_FALSE(world.paused[101]);
  EXPECT_FALSE(managers.managerStatSave.contains(101));

  // The second failure is counted from 0, and the same manager is used again to show that the
  // first one left nothing that stops a new step.
  nexts = 0;
  world.cameraWorks = false;
  LevelTo(101, 3);
  managers.ShowLevelUpEvent(101, 101);
  RunNext();
  ExpectReleased("no camera");
  EXPECT_FALSE(world.paused[101]);
}

// Both kinds of presentation share the flag isRunLevelup. It has to drop after the unlock and rise
// again for the level-up, and each passes the queue on once, which makes two continuations in
// total.
TEST_F(ManagerPresentationTest, AnUnlockAndALevelUpQueuedTogetherRunOneAfterTheOther) {
  managers.ShowUnlockEvent(101);
  LevelTo(101, 2);
  managers.ShowLevelUpEvent(101, 101);
  ASSERT_EQ(world.queue.size(), 2u);
  RunNext();
  world.EndFocus();
  world.popupClose();
  EXPECT_EQ(nexts, 1);
  EXPECT_FALSE(managers.isRunLevelup.Value());
  RunNext();
  EXPECT_TRUE(managers.isRunLevelup.Value());
  world.EndFocus();
  world.toastLoad();
  world.toastClose();
  EXPECT_EQ(nexts, 2);
  EXPECT_FALSE(managers.isRunLevelup.Value());
  EXPECT_EQ(world.toasts.size(), 1u);
}

}  // namespace
}  // namespace Kestrune
