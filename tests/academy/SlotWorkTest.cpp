// The work cycle of one slot with hand-stepped frames of a quarter second (exact in binary, so no cycle ends a
// frame early or late by rounding): the normal, focus and lane routines, the catnap rolls with scripted draws,
// naps against a sleep system of the test's own, the tutorial's stop flags, and hand-made widgets.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/SleepSystem.h"
#include "academy/world/InGameCatnapProgressUI.h"
#include "academy/world/InGamePath.h"
#include "academy/world/InGameRoomWorkTimeUI.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/BezierPath.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using engine::GameObject;
using engine::Vector3;

// The loop finishes a cycle only when its time has gone past the working time, so a cycle of 10 s
// that starts at 0 ends on the frame that reaches 10.25. That extra kFrame appears in nearly every
// expected end below.
constexpr double kFrame = 0.25;
constexpr int kFacility = 101;

std::shared_ptr<engine::AnimatorController> Controller(const std::vector<engine::AnimatorStateData>& states) {
  engine::AnimatorControllerData data;
  data.name = "Test";
  data.states = states;
  return engine::AnimatorController::Create(data);
}

// The fields are filled by position, so a change in the member order of AnimatorStateData has to
// be carried over here. The clip name stays empty unless a test needs the slot to find a clip by
// its name.
engine::AnimatorStateData Looping(const std::string& name, float length = 1, const std::string& clip = {}) {
  return {name, clip, length, true, 1, {}, {}, {}};
}

engine::Animator* AnimatorOn(GameObject* go, const std::shared_ptr<engine::AnimatorController>& controller) {
  auto* anim = go->AddComponent<engine::Animator>();
  anim->SetController(controller);
  return anim;
}

std::string StateOf(const engine::Animator* anim) { return anim->GetCurrentAnimatorStateInfo(0).name; }

// Gives a widget only the part the tests read back, an Image for the bar's fill. It is returned
// inactive, so a later Shown() that is true can only come from the slot having shown it.
template <class T>
T* Widget(const char* name) {
  GameObject* go = GameObject::Create(name);
  auto* widget = go->AddComponent<T>();
  GameObject* bar = GameObject::Create("Bar");
  bar->transform()->SetParent(go->transform());
  widget->progressImg = bar->AddComponent<engine::Image>();
  go->SetActive(false);
  return widget;
}

// Either sign alone counts as hidden: an inactive object, or an active one whose isHide is set.
bool Shown(const InGameFloatingUI* widget) { return widget->gameObject()->activeSelf() && !widget->isHide; }

// The slot reads its surroundings through the static InGameSlot::services, which points at this
// fixture's sleep system and captures this. The members depend on their order: sleep is built from
// tables, and host comes first so that it outlives everything declared after it.
class SlotWork : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests count on these limits. A nap lasts 2 s, a draw below 20 starts one, and the class
    // limit of 1 means a nap that failed to give its count back would block the next one in the
    // same facility.
    sleep.student_sleep_percent = 20;
    sleep.student_sleep_time = 2;
    sleep.student_sleep_max_count = 3;
    sleep.student_sleep_class_max_count = 1;
    sleep.classSleepCount[kFacility] = 0;
    InGameSlot::services = {&sleep, [this] { return popupsDone; },
                            [this](int key) { return key == 9 || (key == 5 && sleepTutoCleared); },
                            [this](int key) { return key == 5 && sleepTutoRunning; },
                            [this](float min, float max) {
                              draws.push_back({min, max});
                              // An empty script answers with the lower bound. For the catnap roll
                              // that is 1, which is below the 20 % chance, so a roll nobody
                              // scripted shows up as an unexpected nap instead of passing
                              // unnoticed. Scripted values are not clamped to the range asked for.
                              if (rolls.empty()) return min;
                              const float r = rolls.front();
                              rolls.pop_front();
                              return r;
                            }};
    studentAnims = Controller({Looping("Admission_Back_Right"), Looping("Class_Success"), Looping("Class_Fail"),
                               Looping("Class_Back_Right_Success"), Looping("Sleep_Back_Right"),
                               Looping("Move_Front_Left"), Looping("Lane_Success"), Looping("Lane_Fail")});
    student = MakeStudent("student");
    slot = MakeSlot();
  }
  // Services and stop flags are static and would reach into the next test. The services must go
  // before the members do, since their callbacks hold this and the address of sleep.
  void TearDown() override {
    InGameSlot::services = {};
    TutorialSystem::tutorialStop = false;
    TutorialSystem::tutorialSleepStop = false;
  }

  InGameStudent* MakeStudent(const char* name) {
    GameObject* go = GameObject::Create(name);
    auto* s = go->AddComponent<InGameStudent>();
    s->charAnim = AnimatorOn(go, studentAnims);
    s->charLoadDone = true;
    return s;
  }
  // A seat facing back-right with the student in it and the three widgets of a class room's slot.
  InGameSlot* MakeSlot() {
    auto* s = GameObject::Create("slot")->AddComponent<InGameSlot>();
    s->SlotProgress.resize(1);
    s->SlotProgress[0].trans = GameObject::Create("seat")->transform();
    s->SlotProgress[0].direction = InGameUnit::Direction::Back_Right;
    // The slot has no timeUITrans, so Init loads no widgets of its own and the hand-made ones can
    // be put in afterwards.
    s->Init(
        kFacility, 3,
        [this](int idx) {
          done.push_back({idx, elapsed});
        },
        true);
    s->timeUI = timeUI = Widget<InGameRoomWorkTimeUI>("time");
    s->focusTimeUi = focusUI = Widget<InGameFocusProgressUI>("focus");
    s->sleepUI = sleepUI = Widget<InGameCatnapProgressUI>("catnap");
    s->sleepUIRt = marker = GameObject::Create("wake")->AddComponent<engine::RectTransform>();
    // A tap reaches the slot only through this callback: OnClickHide on the bar leads to OnWakeUp,
    // and that to the slot's WakeUp. With hand-made widgets the link has to be set here.
    sleepUI->OnWakeUp = [s] { s->WakeUp(); };
    s->SetRoomName("Admission", false);
    s->EnterSlot(student, 0);
    return s;
  }
  // Seconds should be a multiple of kFrame, as the count is rounded to whole frames: 1.25 gives 5
  // frames, but 0.3 gives just 1.
  void Run(double seconds) {
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) {
      elapsed += kFrame;  // the time at the end of the frame being stepped
      host.StepWithDelta(kFrame);
    }
  }
  static float Fill(const InGameRoomWorkTimeUI* ui) { return ui->progressImg->fillAmount(); }

  engine::HeadlessHost host{kFrame};
  Tables tables;
  SleepSystem sleep{tables};
  bool popupsDone = true, sleepTutoCleared = true, sleepTutoRunning = false;
  std::deque<float> rolls;
  std::vector<std::pair<float, float>> draws;
  std::shared_ptr<engine::AnimatorController> studentAnims;
  InGameStudent* student = nullptr;
  InGameSlot* slot = nullptr;
  InGameRoomWorkTimeUI* timeUI = nullptr;
  InGameFocusProgressUI* focusUI = nullptr;
  InGameCatnapProgressUI* sleepUI = nullptr;
  engine::RectTransform* marker = nullptr;
  std::vector<std::pair<int, double>> done;
  double elapsed = 0;
};

TEST_F(SlotWork, ARestoredCycleWorksOnlyTheTimeLeftWithItsBarAndAnimations) {
  GameObject* desk = slot->gameObject();
  auto* deskAnim = AnimatorOn(desk, Controller({Looping("Obj_Idle"), Looping("Obj_Action", 2, "Desk_Action")}));
  slot->slotAnim = deskAnim;
  GameObject* lamp = GameObject::Create("lamp");
  auto* lampAnim = AnimatorOn(lamp, Controller({Looping("Obj_Idle"), Looping("Success"), Looping("Fail")}));
  slot->slotAnimList = {lampAnim};
  slot->IsFastAni = true;
  // Init is repeated because the slot made in SetUp had no animator yet; the clip length is looked
  // up from the one assigned above. Obj_Action lasts 2 s, so fitting it to 10 s gives the speed 2
  // / 10 = 0.2.
  slot->Init(
      kFacility, 3,
      [this](int idx) {
        done.push_back({idx, elapsed});
      },
      false);
  EXPECT_FLOAT_EQ(slot->nextClipDuration, 2) << "the first clip whose name holds Action";
  slot->SetWorkingTime(10);
  EXPECT_FLOAT_EQ(slot->animFastSpeed, 0.2f) << "the action clip fitted to the working time";

  // Four of ten seconds are already worked, so the bar opens at 0.4 and 6 s remain. The cycle ends
  // 6.25 s from here, on the first frame past 10.
  slot->saveProgress = 4;
  slot->WorkingStart(false);
  EXPECT_TRUE(slot->IsSlotRunning);
  EXPECT_TRUE(Shown(timeUI));
  EXPECT_FALSE(Shown(focusUI));
  EXPECT_FLOAT_EQ(Fill(timeUI), 0.4f);
  EXPECT_EQ(StateOf(student->charAnim.Get()), "Admission_Back_Right");
  EXPECT_FLOAT_EQ(student->charAnim->speed(), 0.2f);
  EXPECT_EQ(StateOf(deskAnim), "Obj_Action");
  EXPECT_NEAR(deskAnim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-4) << "starts at 40 %";
  EXPECT_FLOAT_EQ(deskAnim->speed(), 0.2f);
  EXPECT_EQ(StateOf(lampAnim), "Success");

  Run(3);
  // A second start only replays the animations: the time goes on.
  slot->WorkingStart(false);
  EXPECT_FLOAT_EQ(student->progressTime, 7);
  EXPECT_FLOAT_EQ(Fill(timeUI), 0.7f);
  Run(3);
  EXPECT_TRUE(done.empty()) << "t = 10 is not past the working time yet";
  Run(kFrame);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].first, 3);
  EXPECT_DOUBLE_EQ(done[0].second, 6 + kFrame);
  EXPECT_FALSE(slot->IsSlotRunning);
  EXPECT_FLOAT_EQ(slot->saveProgress, 0);
  EXPECT_FALSE(Shown(timeUI));
  EXPECT_EQ(StateOf(deskAnim), "Obj_Idle");
  EXPECT_FLOAT_EQ(deskAnim->speed(), 1);
  EXPECT_EQ(StateOf(lampAnim), "Obj_Idle");
  EXPECT_EQ(StateOf(student->charAnim.Get()), "Move_Front_Left") << "walking pose in its facing";

  // A completion may start the slot again at once: the next cycle runs the whole time from 0.
  slot->WorkingDone = [this](int idx) {
    done.push_back({idx, elapsed});
    // The size check restarts the slot only once. The first cycle left one entry and this one
    // makes two, so the restarted cycle adds the third and then stops; without the check each
    // completion would start another cycle.
    if (done.size() == 2) slot->WorkingStart(false);
  };
  slot->WorkingStart(false);
  Run(10 + kFrame);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_TRUE(slot->IsSlotRunning) << "restarted by its own completion";
  EXPECT_TRUE(Shown(timeUI));
  Run(10 + kFrame);
  EXPECT_EQ(done.size(), 3u);

  // A completion that hands the slot a new handler: the next cycle ends in the new one, the old one is gone.
  int replaced = 0;
  slot->WorkingDone = [this, &replaced](int idx) {
    done.push_back({idx, elapsed});
    // This assigns to the very std::function being called, which destroys the running closure
    // unless the slot keeps it alive for the length of the call. The next cycle then raises
    // replaced and leaves done at 4.
    slot->WorkingDone = [&replaced](int) { ++replaced; };
  };
  slot->WorkingStart(false);
  Run(10 + kFrame);
  EXPECT_EQ(done.size(), 4u);
  EXPECT_EQ(replaced, 0);
  slot->WorkingStart(false);
  Run(10 + kFrame);
  EXPECT_EQ(done.size(), 4u);
  EXPECT_EQ(replaced, 1);
}

TEST_F(SlotWork, BadTimesAndProgressesStillEndTheirCycle) {
  // Zero, negative, NaN and infinite times all become 0.5 s. A NaN or infinite time kept as it is
  // could never be passed, and the cycle would not end.
  for (float bad : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    slot->SetWorkingTime(bad);
    EXPECT_FLOAT_EQ(slot->GetWorkingTime(), 0.5f) << bad;
  }
  struct Case {
    float progress;
    double endsAfter;  // seconds to the frame that finishes
  };
  const Case cases[] = {
      {std::numeric_limits<float>::quiet_NaN(), 2.25},
      {-5, 2.25},
      {std::numeric_limits<float>::infinity(), 2.25},
      {7, 0},  // past the working time: done in its first frame
  };
  for (const Case& c : cases) {
    done.clear();
    slot->SetWorkingTime(2);
    slot->saveProgress = c.progress;
    slot->WorkingStart(false);
    // With a progress of 7 against a working time of 2 no frame is stepped at all: the completion
    // has to come from inside WorkingStart. The other three progresses fall back to 0 and need 2 s
    // plus one frame.
    if (c.endsAfter > 0) {
      Run(c.endsAfter - kFrame);
      EXPECT_TRUE(done.empty()) << c.progress;
      Run(kFrame);
    }
    EXPECT_EQ(done.size(), 1u) << c.progress;
    EXPECT_FALSE(slot->IsSlotRunning) << c.progress;
  }
  // Nothing to do without students.
  slot->ClearSlot();
  slot->WorkingStart(false);
  slot->WorkingStartFocus();
  EXPECT_FALSE(slot->IsRunning());
}

TEST_F(SlotWork, TheCatnapRollFollowsItsConditionsAndTheSleepTutorial) {
  struct Case {
    const char* what;
    bool enable, popups, cleared, running;
    float roll, percent;
    bool naps;
  };
  // The roll is drawn from 1 to 100 and must be strictly below the chance. That is why 20.0 misses
  // at 20 %, and why a chance of 1 can never be met: the lowest draw is 1 itself.
  const Case cases[] = {
      {"below the chance", true, true, true, false, 19.9f, 20, true},
      {"strictly below", true, true, true, false, 20.0f, 20, false},
      {"not a class", false, true, true, false, 1, 20, false},
      {"popups not done", true, false, true, false, 1, 20, false},
      {"before tutorial 5: always", true, true, false, false, 99, 20, true},
      {"while tutorial 5 runs: never", true, true, false, true, 1, 20, false},
      {"a chance of 1 naps never", true, true, true, false, 1, 1, false},
  };
  for (const Case& c : cases) {
    popupsDone = c.popups;
    sleepTutoCleared = c.cleared;
    sleepTutoRunning = c.running;
    sleep.student_sleep_percent = c.percent;
    // The first value answers the roll and the second the nap's starting time. Both are drawn even
    // when the tutorial forces the nap, as the case with a roll of 99 shows, so the script keeps
    // its order.
    rolls = {c.roll, 5.0f};
    draws.clear();
    slot->SetWorkingTime(10);
    slot->WorkingStart(c.enable);
    EXPECT_EQ(slot->isSleepStudent, c.naps) << c.what;
    EXPECT_EQ(sleep.totalSleepCount, c.naps ? 1 : 0) << c.what;
    if (c.naps) {
      ASSERT_EQ(draws.size(), 2u) << c.what;
      EXPECT_EQ(draws[0], (std::pair<float, float>{1, 100})) << c.what;
      EXPECT_EQ(draws[1], (std::pair<float, float>{1, 9.7f})) << "the nap starts in [1, time - 0.3]";
      EXPECT_FLOAT_EQ(slot->sleepStartTime, 5.0f);
    }
    // Destroying the slot is also what readies the next case. The class limit is 1, so a planned
    // nap still counted here would refuse every later one; the new slot then takes the same
    // student.
    engine::DestroyImmediate(slot->gameObject());
    EXPECT_EQ(sleep.totalSleepCount, 0) << c.what << ": a destroyed slot gives its planned nap back";
    EXPECT_EQ(sleep.classSleepCount[kFacility], 0) << c.what;
    EXPECT_TRUE(done.empty()) << c.what << ": no callback from a destroyed slot";
    slot = MakeSlot();
  }
  // The academy's limit refuses the roll.
  sleep.totalSleepCount = 3;
  rolls = {1};
  slot->WorkingStart(true);
  EXPECT_FALSE(slot->isSleepStudent);
}

TEST_F(SlotWork, ANapStopsTheBarWaitsForTheTutorialAndWorksTheWholeCycleAgain) {
  slot->SetWorkingTime(4);
  rolls = {1, 2.0f};
  slot->WorkingStart(true);
  ASSERT_TRUE(slot->isSleepStudent);
  EXPECT_EQ(sleep.classSleepCount[kFacility], 1);
  Run(2);
  EXPECT_FLOAT_EQ(student->progressTime, 2) << "asleep at its time";
  EXPECT_FALSE(Shown(timeUI));
  EXPECT_TRUE(Shown(sleepUI));
  EXPECT_EQ(StateOf(student->charAnim.Get()), "Sleep_Back_Right");
  EXPECT_EQ(sleep.GetLastSleepRt(), marker);
  Run(1);
  EXPECT_FLOAT_EQ(student->progressTime, 2) << "no work while asleep";
  EXPECT_FLOAT_EQ(sleepUI->progressImg->fillAmount(), 0.5f) << "1 s of a 2 s nap";
  TutorialSystem::tutorialSleepStop = true;
  Run(3);
  EXPECT_TRUE(slot->isSleepStudent) << "a nap waits while the sleep tutorial holds it";
  TutorialSystem::tutorialSleepStop = false;
  // One of the nap's 2 s had passed before the hold, so it needs 1 s and one more frame. The bar
  // at exactly 0 below shows that waking falls on the last of these five frames; one frame earlier
  // it would read 0.25 / 4.
  Run(1.25);
  EXPECT_FALSE(slot->isSleepStudent);
  EXPECT_EQ(sleep.totalSleepCount, 0);
  EXPECT_EQ(sleep.classSleepCount[kFacility], 0);
  EXPECT_EQ(sleep.GetLastSleepRt(), nullptr);
  EXPECT_FALSE(Shown(sleepUI));
  EXPECT_TRUE(Shown(timeUI)) << "back at work";
  EXPECT_EQ(StateOf(student->charAnim.Get()), "Admission_Back_Right");
  EXPECT_FLOAT_EQ(Fill(timeUI), 0) << "the bar starts again from the slot's starting progress";
  EXPECT_TRUE(done.empty());
  Run(4);
  EXPECT_TRUE(done.empty());
  // The script is empty by now, so another roll would draw 1 and plan a second nap. An end at 4.25
  // s after waking shows that the nap is not rolled again when work resumes.
  Run(kFrame);
  EXPECT_EQ(done.size(), 1u) << "the whole time once more after the nap, and no second nap";
}

TEST_F(SlotWork, ANapWithoutEndLastsUntilTappedAndNoNapKeepsItsCountWhenItCannotStart) {
  // A negative duration on the slot turns off the timed end, so only a tap can wake the student.
  // The 60 s below are far beyond the usual 2 s.
  slot->sleepDuration = -1;
  slot->SetWorkingTime(3);
  rolls = {1, 1.0f};
  slot->WorkingStart(true);
  Run(60);
  EXPECT_TRUE(slot->isSleepStudent);
  EXPECT_FLOAT_EQ(sleepUI->progressImg->fillAmount(), 1) << "an endless nap shows a full bar";
  sleepUI->OnClickHide();  // no animator: the bar hands over at once
  // The tap alone does not finish the nap; one frame lets the slot's routine act on it and return
  // the count. The full 3 s of work then start over.
  Run(kFrame);
  EXPECT_FALSE(slot->isSleepStudent);
  EXPECT_EQ(sleep.totalSleepCount, 0);
  Run(3 + kFrame);
  EXPECT_EQ(done.size(), 1u);

  // Below 1.3 s the nap's start can lie past the end: it never starts and its count goes back.
  slot->SetWorkingTime(1.0f);
  rolls = {1, 1.2f};
  slot->WorkingStart(true);
  EXPECT_EQ(sleep.totalSleepCount, 1);
  Run(1 + kFrame);
  EXPECT_EQ(done.size(), 2u);
  EXPECT_EQ(sleep.totalSleepCount, 0);
  EXPECT_FALSE(slot->isSleepStudent);

  // A slot destroyed while its student sleeps gives back the count and the marker, with no callback.
  slot->SetWorkingTime(4);
  rolls = {1, 1.0f};
  slot->WorkingStart(true);
  Run(1.5);
  ASSERT_EQ(sleep.GetLastSleepRt(), marker);
  // The student fell asleep at 1.0 s, so the marker is registered and the nap's count taken. The
  // 10 s stepped afterwards would bring out a routine that outlived its slot.
  engine::DestroyImmediate(slot->gameObject());
  EXPECT_EQ(sleep.totalSleepCount, 0);
  EXPECT_EQ(sleep.GetLastSleepRt(), nullptr);
  Run(10);
  EXPECT_EQ(done.size(), 2u);
}

TEST_F(SlotWork, FocusWorkIsShorterAlwaysSucceedsAndNeverNaps) {
  struct Case {
    float focus;
    double lasts;
  };
  student->IsStudySuccess = false;
  slot->SetRoomName("Class", true);
  // The focus value is the percentage cut from the working time: 30 leaves 10 * 0.7 = 7 s. At 99
  // the remaining 0.1 s is raised to the 0.5 s minimum, and a value of 0 or below cuts nothing.
  for (const Case& c : {Case{30, 7}, Case{99, 0.5}, Case{0, 10}, Case{-50, 10}}) {
    done.clear();
    slot->focusValue = c.focus;
    slot->SetWorkingTime(10);
    // Two low draws that would win a catnap roll, were focus work to make one. The student is also
    // set to fail, so Class_Success below can only come from the focus routine.
    rolls = {1, 1};
    slot->WorkingStartFocus();
    EXPECT_FALSE(slot->isSleepStudent);
    EXPECT_TRUE(Shown(focusUI)) << c.focus;
    EXPECT_FALSE(Shown(timeUI)) << c.focus;
    EXPECT_EQ(StateOf(student->charAnim.Get()), "Class_Success") << c.focus;
    Run(c.lasts);
    EXPECT_TRUE(done.empty()) << c.focus;
    Run(kFrame);
    EXPECT_EQ(done.size(), 1u) << c.focus;
    EXPECT_FALSE(Shown(focusUI)) << c.focus;
  }
  EXPECT_EQ(sleep.totalSleepCount, 0);
}

TEST_F(SlotWork, TheStopFlagFreezesEverySlotAndResumesWithoutAJump) {
  InGameStudent* other = MakeStudent("other");
  // This slot gets no widgets and no seat, so its cycle also shows that the work runs without
  // them.
  auto* second = GameObject::Create("slot2")->AddComponent<InGameSlot>();
  second->Init(
      kFacility, 4,
      [this](int idx) {
        done.push_back({idx, elapsed});
      },
      false);
  second->EnterSlot(other, 0);
  slot->SetWorkingTime(2);
  second->SetWorkingTime(3);
  slot->WorkingStart(false);
  second->WorkingStart(false);
  Run(1);
  TutorialSystem::tutorialStop = true;
  Run(5);
  EXPECT_FLOAT_EQ(student->progressTime, 1);
  EXPECT_FLOAT_EQ(other->progressTime, 1);
  EXPECT_FLOAT_EQ(Fill(timeUI), 0.5f);
  TutorialSystem::tutorialStop = false;
  Run(1);
  EXPECT_FLOAT_EQ(student->progressTime, 2) << "the frame the stop came in still counts; the stop itself not";
  // The first slot stands at exactly 2 s and needs one more frame, while the second needs until
  // 3.25 s of its own time, in the next second. Had the 5 s stop counted, both would have finished
  // long before.
  Run(0.5);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].first, 3);
  Run(1);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[1].first, 4);
}

TEST_F(SlotWork, TheAnimationNameCarriesTheDirectionOrTheResult) {
  // A failable room puts the result where the facing would be, so the seat's Back_Right has no
  // effect on it. The student's controller also holds Class_Back_Right_Success, which must not be
  // the name chosen.
  struct Case {
    const char* room;
    bool failable, success;
    const char* name;
  };
  const Case cases[] = {
      {"Admission", false, true, "Admission_Back_Right"},
      {"Admission", false, false, "Admission_Back_Right"},
      {"Class", true, true, "Class_Success"},
      {"Class", true, false, "Class_Fail"},
  };
  for (const Case& c : cases) {
    slot->SetRoomName(c.room, c.failable);
    student->IsStudySuccess = c.success;
    EXPECT_EQ(slot->WorkingAniName(slot->SlotProgress[0]), c.name);
  }
}

// A lane of 6 units that runs right, then turns back left at its end: its ratio 1 is its last anchor.
class LaneWork : public SlotWork {
 protected:
  // The base set-up has to run first, as it makes the slot and the student used here. The scale of
  // 2 tells a restored scale from a plain reset to 1, and the mirrored one is negative.
  void SetUp() override {
    SlotWork::SetUp();
    GameObject* go = GameObject::Create("Lane");
    curve = go->AddComponent<engine::BezierPath>();
    curve->SetCurve(engine::BezierCurve::FromAnchors({{0, 0, 0}, {6, 0, 0}, {4, 1, 0}}), 0.5f);
    lane = go->AddComponent<InGamePath>();
    lane->SetPath(curve);
    slot->SetRoomName("Lane", true);
    slot->SetWorkingTime(6);
    student->transform()->SetLocalScale({2, 2, 1});
    student->progressTrans = GameObject::Create("head")->transform();
  }
  engine::BezierPath* curve = nullptr;
  InGamePath* lane = nullptr;
};

TEST_F(LaneWork, APassingStudentWalksTheLaneAndTurnsWithIt) {
  slot->WorkingStartPromoteField(lane);
  EXPECT_FALSE(slot->IsSlotRunning) << "the lane leaves the running flag alone";
  EXPECT_EQ(timeUI->FollowTrans.Get(), student->GetProgressTrans());
  EXPECT_TRUE(timeUI->TrackingPos);
  EXPECT_EQ(StateOf(student->charAnim.Get()), "Lane_Success");
  Run(1.5);
  EXPECT_TRUE(engine::Approximately(student->transform()->position(),
                                    lane->GetPathByRatio(1.5f / 6, engine::EndOfPathInstruction::Stop)));
  EXPECT_FLOAT_EQ(student->transform()->localScale().x, 2) << "facing right along the lane";
  bool mirrored = false;
  // The 18 frames lead from 1.5 s to 6 s. Each one is sampled because the mirroring lasts only
  // while the lane runs left, from x = 6 to 4, and is gone once the completion restores the scale.
  for (int i = 0; i < 18 && done.empty(); ++i) {
    Run(kFrame);
    mirrored = mirrored || student->transform()->localScale().x < 0;
  }
  EXPECT_TRUE(mirrored) << "mirrored where the lane turns back";
  Run(1);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_TRUE(engine::Approximately(student->transform()->position(), {4, 1, 0}));
  EXPECT_FLOAT_EQ(student->transform()->localScale().x, 2) << "its scale back";
  EXPECT_EQ(timeUI->FollowTrans.Get(), nullptr) << "the bar back at the slot's anchor (none here)";
  EXPECT_FALSE(timeUI->TrackingPos);
  EXPECT_FALSE(Shown(timeUI));
  EXPECT_TRUE(draws.empty()) << "no cut for a passing student";
}

TEST_F(LaneWork, AFailingStudentStopsAtItsCutHoldsItsPoseAndEndsAtTheLanesEnd) {
  student->IsStudySuccess = false;
  rolls = {2.0f};
  slot->WorkingStartPromoteField(lane);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0], (std::pair<float, float>{1.5f, 4.5f})) << "the cut in [1.5, time - 1.5]";
  EXPECT_EQ(StateOf(student->charAnim.Get()), "Lane_Success") << "all walk as passing at first";
  Run(2);
  const Vector3 cut = student->transform()->position();
  EXPECT_TRUE(engine::Approximately(cut, lane->GetPathByRatio(2.0f / 6, engine::EndOfPathInstruction::Stop)));
  EXPECT_EQ(StateOf(student->charAnim.Get()), "Lane_Fail");
  EXPECT_FALSE(Shown(timeUI));
  // IsSlotRunning stays false on a lane, so IsRunning is the one to ask whether work is still
  // going on.
  EXPECT_TRUE(slot->IsRunning()) << "the fail pose is held by the slot's routine";
  // The pose starts at the 2 s cut and is held for 1.5 s. At 3.25 s nothing has ended yet; the
  // next frame, at 3.5, completes the cycle and moves the student from the cut to the lane's end.
  Run(1.25);
  EXPECT_TRUE(done.empty());
  EXPECT_TRUE(engine::Approximately(student->transform()->position(), cut)) << "stands still in its fail pose";
  Run(kFrame);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_DOUBLE_EQ(done[0].second, 3.5);
  EXPECT_TRUE(engine::Approximately(student->transform()->position(), {4, 1, 0}));
  EXPECT_FLOAT_EQ(student->transform()->localScale().x, 2);
  EXPECT_FALSE(slot->IsRunning());
  EXPECT_EQ(StateOf(student->charAnim.Get()), "Move_Front_Left");
}

// On the shipped data: the widgets come from their templates once per slot, at the slot's anchor and hidden;
// the catnap and focus bars only for a slot that lets its students nap.
TEST(SlotWidgets, InitLoadsEachWidgetOnceAtTheAnchorAndHidden) {
  boottest::TempFolder folder{"kr_slot_widgets"};
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  boottest::GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot* root = game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return root->InGameSystem().InitPopupDone; }, 900));
  // Counts the children of the scene object named after the widget kind, with 0 while no such
  // group exists. The booted game may have widgets of its own, so the checks below compare against
  // counts taken beforehand.
  auto widgetsOf = [&](const char* kind) {
    GameObject* group = GameObject::Find(kind);
    return group ? group->transform()->childCount() : 0;
  };
  const int works = widgetsOf("InGameRoomWorkTimeUI"), naps = widgetsOf("InGameCatnapProgressUI"),
            focuses = widgetsOf("InGameFocusProgressUI");

  GameObject* anchor = GameObject::Create("Anchor");
  anchor->transform()->SetPosition({3, -2, 0});
  auto* desk = GameObject::Create("Desk")->AddComponent<InGameSlot>();
  desk->timeUITrans = anchor->transform();
  desk->Init(0, 0, {}, false);
  // The repeat comes before any frame is stepped, so the guard against a second widget must
  // already hold while the first load may still be under way.
  desk->Init(0, 0, {}, false);
  auto* bed = GameObject::Create("Bed")->AddComponent<InGameSlot>();
  bed->timeUITrans = anchor->transform();
  bed->Init(7, 1, {}, true);
  auto* bare = GameObject::Create("Bare")->AddComponent<InGameSlot>();
  bare->Init(7, 2, {}, true);
  ASSERT_TRUE(game.host.StepUntil([&] { return desk->timeUI && bed->timeUI && bed->sleepUI && bed->focusTimeUi; }, 60));
  // A few frames beyond the first arrival give a duplicate time to appear before the children are
  // counted.
  game.host.Step(5);
  EXPECT_EQ(widgetsOf("InGameRoomWorkTimeUI"), works + 2) << "one per slot with an anchor, however many Inits";
  EXPECT_EQ(widgetsOf("InGameCatnapProgressUI"), naps + 1);
  EXPECT_EQ(widgetsOf("InGameFocusProgressUI"), focuses + 1);
  EXPECT_FALSE(desk->sleepUI || desk->focusTimeUi);
  EXPECT_FALSE(bare->timeUI || bare->sleepUI) << "no anchor, no widgets";
  for (InGameFloatingUI* ui : std::initializer_list<InGameFloatingUI*>{desk->timeUI.Get(), bed->timeUI.Get(),
                                                                       bed->sleepUI.Get(), bed->focusTimeUi.Get()}) {
    EXPECT_FALSE(Shown(ui)) << ui->gameObject()->name();
    EXPECT_EQ(ui->FollowTrans.Get(), anchor->transform());
  }
  EXPECT_EQ(bed->sleepUIRt.Get(), bed->sleepUI->GetButtonRt());
  ASSERT_TRUE(bed->sleepUIRt);
  EXPECT_FLOAT_EQ(bed->focusValue, 30) << "the shipped focus cut";

  // A slot destroyed takes its widgets with it.
  engine::DestroyImmediate(bed->gameObject());
  // Only the widgets of the destroyed slot go: its catnap bar leaves the count where it began,
  // while the other slot's time bar remains as the one extra.
  game.host.Step(2);
  EXPECT_EQ(widgetsOf("InGameCatnapProgressUI"), naps);
  EXPECT_EQ(widgetsOf("InGameRoomWorkTimeUI"), works + 1);
}

}  // namespace
}  // namespace Kestrune
