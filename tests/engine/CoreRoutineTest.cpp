/*
 * Checks how coroutines run on behaviours: when each kind of wait ends, how nested routines and
 * exceptions pass between child and parent, and what stops a routine. Runner offers small routines
 * that log their progress as "what@frame", and the tests start them, step a host of 0.1 s frames
 * and compare the frame numbers. A routine runs up to its first real wait inside StartCoroutine,
 * so entries can carry the frame number from before the next Step. The last tests look at the
 * lifetime of conditions and of the routines' memory.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

class Runner : public Behaviour {
  ENGINE_TYPE(Runner, Behaviour)
 public:
  std::vector<std::string> log;
  int64_t Frame() const { return Time::frameCount(); }
  // The frame number in the entry is what lets a test tell "resumed" from "resumed in the right
  // frame".
  void Mark(const std::string& what) { log.push_back(what + "@" + std::to_string(Frame())); }

  Routine Seconds(double s) {
    Mark("begin");
    co_await WaitForSeconds(s);
    Mark("end");
  }
  Routine Realtime(double s) {
    co_await WaitForSecondsRealtime(s);
    Mark("real");
  }
  Routine Child(bool wait) {
    Mark("child-begin");
    if (wait) co_await WaitNextFrame();
    Mark("child-end");
  }
  Routine Parent(bool childWaits) {
    Mark("parent-begin");
    co_await Child(childWaits);
    Mark("parent-end");
  }
  // Has no end of its own, so it runs until it is stopped or its object is deactivated or
  // destroyed.
  Routine Forever() {
    for (;;) {
      Mark("tick");
      co_await WaitNextFrame();
    }
  }
  Routine EndOfFrame() {
    co_await WaitForEndOfFrame();
    Mark("eof");
  }
  // Takes a pointer so the test can change the flag during the wait; the flag must outlive the
  // routine.
  Routine Until(const bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    Mark("until");
  }
  Routine OneFrame() {
    co_await WaitNextFrame();
    Mark("one");
  }
  // Takes a pointer because the victim is started after this routine; the handle is read one frame
  // later, when it has been filled in.
  Routine StartsAndStops(RoutineHandle* victim) {
    co_await WaitNextFrame();
    StartCoroutine(Forever());
    StopCoroutine(*victim);
  }
  Routine Throws() {
    // The wait comes first so that the exception arises when the routine is resumed in a frame,
    // not inside StartCoroutine.
    co_await WaitNextFrame();
    throw std::runtime_error("boom");
  }
  // A condition holding a shared token and a Ref (not trivially copyable), with `Pad` bytes more to choose where
  // the closure is kept (inside the condition or in a block of its own).
  template <size_t Pad>
  Routine Held(std::shared_ptr<bool> flag, bool negated) {
    // Zero-filled, so the test of pad[0] in the conditions holds and the outcome depends on the
    // flag and the Ref.
    std::array<char, Pad> pad{};
    Ref<Runner> self(this);
    if (negated) {
      // The same condition negated: waiting while it is not met ends at the same moment as
      // WaitUntil, so both awaiters can share one set of expectations.
      auto wait = WaitWhile([flag, self, pad] { return !(*flag && self && pad[0] == 0); });
      co_await wait;
    } else {
      auto wait = WaitUntil([flag, self, pad] { return *flag && self && pad[0] == 0; });
      co_await wait;
    }
    Mark("held");
  }
  // The awaiter belongs to the caller and must outlive the routines waiting on it.
  Routine Shared(detail::WaitAwaiter* wait) {
    co_await *wait;
    Mark("shared");
  }
  Routine CatchesChild() {
    try {
      co_await Throws();
    } catch (const std::exception& e) {
      Mark(std::string("caught ") + e.what());
    }
  }

 protected:
  void Update() override { Mark("update"); }
};

class RoutineTest : public ::testing::Test {
 protected:
  HeadlessHost host{0.1};
  Runner* r = nullptr;
  void SetUp() override { r = GameObject::Create("runner")->AddComponent<Runner>(); }
  // Keeps the entries starting with the prefix, in order. Update logs on each frame while the
  // behaviour is enabled, so the full list is seldom what a test wants.
  std::vector<std::string> Only(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& e : r->log)
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }
};

TEST_F(RoutineTest, StartRunsToFirstWaitAtOnce) {
  r->StartCoroutine(r->Seconds(0.3));
  EXPECT_EQ(r->log, (std::vector<std::string>{"begin@0"}));
}

TEST_F(RoutineTest, ScaledSecondsFollowTheTimeScale) {
  struct Case {
    float scale;
    int frames;  // frames of 0.1 s until a 0.3 s wait is over
  };
  // At scale 2 a frame adds 0.2 s: 0.2 is short of 0.3 and 0.4 is past it, hence two frames. At
  // scale 1 it takes three.
  for (Case c : {Case{1, 3}, Case{2, 2}}) {
    r->log.clear();
    Time::SetTimeScale(c.scale);
    int64_t start = Time::frameCount();
    r->StartCoroutine(r->Seconds(0.3));
    host.Step(6);
    auto ends = Only("end");
    ASSERT_EQ(ends.size(), 1u) << "scale " << c.scale;
    EXPECT_EQ(ends[0], "end@" + std::to_string(start + c.frames)) << "scale " << c.scale;
  }
}

TEST_F(RoutineTest, TimeScaleZeroPausesScaledButNotRealtimeWaits) {
  Time::SetTimeScale(0);
  r->StartCoroutine(r->Seconds(0.2));
  r->StartCoroutine(r->Realtime(0.2));
  host.Step(10);
  EXPECT_TRUE(Only("end").empty());
  EXPECT_EQ(Only("real"), (std::vector<std::string>{"real@2"}));
  Time::SetTimeScale(1);
  host.Step(2);
  // Ten frames at scale 0 added nothing to the wait, so it needs its full 0.2 s from frame 10 on,
  // which is two frames.
  EXPECT_EQ(Only("end"), (std::vector<std::string>{"end@12"}));
}

TEST_F(RoutineTest, SixtyFramesPerSecondEndsATenthOnTheSixthFrame) {
  host.SetFixedDelta(1.0 / 60.0);
  r->StartCoroutine(r->Seconds(0.1));
  // Six steps of 1/60 s make 0.1 s only up to rounding. The seventh frame is there so that a late
  // end would show up as end@7.
  host.Step(7);
  EXPECT_EQ(Only("end"), (std::vector<std::string>{"end@6"}));
}

TEST_F(RoutineTest, ZeroSecondsResumesOnALaterFrame) {
  // Even a wait of no length gives up control once, so a loop around it cannot hang a frame.
  r->StartCoroutine(r->Seconds(0));
  EXPECT_TRUE(Only("end").empty());
  host.Step();
  EXPECT_EQ(Only("end"), (std::vector<std::string>{"end@1"}));
}

TEST_F(RoutineTest, NestedRoutineThatDoesNotWaitContinuesTheSameFrame) {
  r->StartCoroutine(r->Parent(false));
  EXPECT_EQ(r->log, (std::vector<std::string>{"parent-begin@0", "child-begin@0", "child-end@0", "parent-end@0"}));
}

TEST_F(RoutineTest, NestedRoutineThatWaitsResumesParentInItsFrame) {
  r->StartCoroutine(r->Parent(true));
  // The child's wait ends in frame 1 and the parent goes on in that same frame; finishing a nested
  // routine costs no extra one.
  host.Step();
  EXPECT_EQ(Only("p"), (std::vector<std::string>{"parent-begin@0", "parent-end@1"}));
  EXPECT_EQ(Only("child"), (std::vector<std::string>{"child-begin@0", "child-end@1"}));
}

TEST_F(RoutineTest, RoutinesRunAfterUpdateAndEndOfFrameAfterThat) {
  host.Step();  // start the behaviour
  r->log.clear();
  r->StartCoroutine(r->Forever());
  r->StartCoroutine(r->EndOfFrame());
  host.Step();
  EXPECT_EQ(r->log, (std::vector<std::string>{"tick@1", "update@2", "tick@2", "eof@2"}));
}

// Routines ending, starting and stopping others in the middle of a pass: the rest of the pass still resumes
// every routine due in it, once, and none that was stopped.
TEST_F(RoutineTest, APassResumesEveryDueRoutineOnceWhateverEndsOrStartsInIt) {
  r->StartCoroutine(r->OneFrame());
  r->StartCoroutine(r->EndOfFrame());
  r->StartCoroutine(r->OneFrame());
  r->StartCoroutine(r->EndOfFrame());
  r->StartCoroutine(r->Forever());
  host.Step();
  EXPECT_EQ(Only("one"), (std::vector<std::string>{"one@1", "one@1"}));
  EXPECT_EQ(Only("eof"), (std::vector<std::string>{"eof@1", "eof@1"}));
  EXPECT_EQ(Only("tick"), (std::vector<std::string>{"tick@0", "tick@1"}));

  r->log.clear();
  RoutineHandle victim;
  r->StartCoroutine(r->StartsAndStops(&victim));
  // Started after its stopper, so it comes later in the pass and is stopped before its turn. Its
  // tick@1 comes from the start itself.
  victim = r->StartCoroutine(r->Forever());
  host.Step();
  // Frame 2: the old ticker, the new one started in the pass (at once, not again in the same pass); the victim,
  // stopped before its turn, never again.
  EXPECT_EQ(Only("tick"), (std::vector<std::string>{"tick@1", "tick@2", "tick@2"}));
  EXPECT_FALSE(victim.IsRunning());
  // The first ticker and the one started in the pass remain; the stopper has ended and the victim
  // was stopped.
  EXPECT_EQ(host.engine().routines().Count(), 2u);
}

TEST_F(RoutineTest, ConditionAlreadyTrueDoesNotWaitAFrame) {
  bool flag = true;
  r->StartCoroutine(r->Until(&flag));
  EXPECT_EQ(Only("until"), (std::vector<std::string>{"until@0"}));
  flag = false;
  r->StartCoroutine(r->Until(&flag));
  host.Step(3);
  flag = true;
  host.Step();
  // The first routine found its flag true and went on in frame 0. The second saw it false for
  // three frames and resumed in the fourth.
  EXPECT_EQ(Only("until"), (std::vector<std::string>{"until@0", "until@4"}));
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDisablingDoesNot) {
  auto h = r->StartCoroutine(r->Forever());
  r->SetEnabled(false);
  host.Step();
  EXPECT_TRUE(h.IsRunning());
  EXPECT_EQ(Only("tick").size(), 2u);
  r->gameObject()->SetActive(false);
  EXPECT_FALSE(h.IsRunning());
  host.Step(3);
  r->gameObject()->SetActive(true);
  host.Step(3);
  // Still tick@0 and tick@1: activating the object again does not revive routines that its
  // deactivation stopped.
  EXPECT_EQ(Only("tick").size(), 2u);
  EXPECT_TRUE(r->StartCoroutine(r->Forever()).IsRunning()) << "a reactivated object starts routines again";
}

TEST_F(RoutineTest, StopAndDestroyEndRoutinesWithTheirNestedOnes) {
  auto h = r->StartCoroutine(r->Parent(true));
  // The child is the one waiting at this point. Stopping the outer handle must take it along, or
  // child-end would appear in the next frame.
  r->StopCoroutine(h);
  EXPECT_FALSE(h.IsRunning());
  host.Step(2);
  EXPECT_TRUE(Only("parent-end").empty());
  EXPECT_TRUE(Only("child-end").empty());

  auto h2 = r->StartCoroutine(r->Forever());
  Destroy(r->gameObject());
  host.Step();
  EXPECT_FALSE(h2.IsRunning());
  EXPECT_EQ(host.engine().routines().Count(), 0u);
}

TEST_F(RoutineTest, InactiveObjectStartsNoRoutine) {
  r->gameObject()->SetActive(false);
  auto h = r->StartCoroutine(r->Forever());
  EXPECT_FALSE(h.IsRunning());
  // The routine is refused before its first statement, so not even the tick ahead of its first
  // wait is logged.
  EXPECT_TRUE(r->log.empty());
}

TEST_F(RoutineTest, ExceptionsTravelFromChildToParent) {
  r->StartCoroutine(r->CatchesChild());
  host.Step();
  EXPECT_EQ(Only("caught"), (std::vector<std::string>{"caught boom@1"}));
  // An exception nobody catches ends the routine and is logged, the frame goes on.
  auto h = r->StartCoroutine(r->Throws());
  host.Step();
  EXPECT_FALSE(h.IsRunning());
}

// The conditions keep their closures, small and large, until the wait is over or the routine stops, and let go
// of them then; an awaiter kept for reuse serves every routine that awaits it.
TEST_F(RoutineTest, ConditionsHoldTheirClosuresUntilTheWaitEnds) {
  // Runs the same scenario with WaitUntil and with WaitWhile, each with a small and a large
  // closure and one that is stopped while waiting.
  for (bool negated : {false, true}) {
    auto small = std::make_shared<bool>(false);
    auto large = std::make_shared<bool>(false);
    auto stopped = std::make_shared<bool>(false);
    r->log.clear();
    r->StartCoroutine(r->Held<8>(small, negated));
    r->StartCoroutine(r->Held<200>(large, negated));
    RoutineHandle h = r->StartCoroutine(r->Held<200>(stopped, negated));
    host.Step(2);
    EXPECT_TRUE(Only("held").empty()) << negated;
    EXPECT_GT(small.use_count(), 1);
    *small = *large = true;
    host.Step();
    EXPECT_EQ(Only("held").size(), 2u) << negated;
    // A count of 1 leaves only the test's own pointer: the routine's parameter and the closure's
    // copy have both been released.
    EXPECT_EQ(small.use_count(), 1) << negated;
    EXPECT_EQ(large.use_count(), 1) << negated;
    EXPECT_GT(stopped.use_count(), 1);
    r->StopCoroutine(h);
    // Released by the stop itself, with no frame in between.
    EXPECT_EQ(stopped.use_count(), 1) << negated;
  }

  bool open = false;
  detail::WaitAwaiter shared = WaitUntil([&open] { return open; });
  r->log.clear();
  r->StartCoroutine(r->Shared(&shared));
  r->StartCoroutine(r->Shared(&shared));
  host.Step();
  open = true;
  host.Step();
  EXPECT_EQ(Only("shared").size(), 2u);
  // The condition is already true, so this routine passes it inside StartCoroutine and the third
  // entry appears without a Step.
  r->StartCoroutine(r->Shared(&shared));
  EXPECT_EQ(Only("shared").size(), 3u) << "the kept awaiter still holds its condition";
}

// A finished routine's frame and task are kept and handed to the next routine of the same size.
TEST_F(RoutineTest, FinishedRoutinesLeaveTheirMemoryToTheNext) {
  r->StartCoroutine(r->OneFrame());
  host.Step();
  // The first run fills the store, so there are blocks to reuse: at least a frame and a task. Each
  // round below takes two at the start and gives two back at the end, leaving the number
  // unchanged.
  const size_t kept = detail::RoutineBlocksKept();
  ASSERT_GE(kept, 2u);
  for (int i = 0; i < 3; ++i) {
    r->StartCoroutine(r->OneFrame());
    EXPECT_EQ(detail::RoutineBlocksKept(), kept - 2) << "frame and task taken from what was kept";
    host.Step();
    EXPECT_EQ(detail::RoutineBlocksKept(), kept);
  }
  EXPECT_EQ(Only("one").size(), 4u);
}

}  // namespace
