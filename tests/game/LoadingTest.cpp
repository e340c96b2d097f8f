// A loading screen on its own: show, the hold and the linear fade, and the hide callbacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/CanvasGroup.h"
#include "game/Loading.h"

namespace Kestrune {
namespace {

// Drives one loading screen with hand-stepped frames of 0.1 s and no game root around it. The
// fixture wires the screen to its group, cover and spinner and leaves it inactive, so each test
// begins from a hidden screen. Show brings it up, and Hide either ends it at once or starts a
// timed fade that moves on as frames are stepped. The callbacks append a tag to one shared list,
// so a test can read how many ran and in which order.
class LoadingTest : public ::testing::Test {
 protected:
  LoadingTest() {
    engine::GameObject* object = engine::GameObject::Create("Loading");
    group = object->AddComponent<engine::CanvasGroup>();
    full = engine::GameObject::Create("FullScreen");
    full->transform()->SetParent(object->transform(), false);
    spinner = engine::GameObject::Create("Spinner");
    spinner->transform()->SetParent(object->transform(), false);
    screen = object->AddComponent<LoadingBasic>();
    screen->group = group;
    screen->FullScreen = full;
    screen->Spinner = spinner;
    // Deactivated only after the wiring. The inactive-hide test relies on this start state, since
    // it calls Hide without a Show before it.
    object->SetActive(false);
  }
  float Alpha() const { return group->alpha(); }
  bool Active() const { return screen->gameObject()->activeInHierarchy(); }

  // Members are initialized before the constructor's body runs, so the host already exists when
  // the body creates the first object.
  engine::HeadlessHost host{0.1};
  engine::CanvasGroup* group;
  engine::GameObject* full;
  engine::GameObject* spinner;
  LoadingBasic* screen;
  std::vector<std::string> calls;
};

TEST_F(LoadingTest, ShowPicksTheCoverOrTheSpinner) {
  screen->Show(true);
  EXPECT_TRUE(Active());
  EXPECT_TRUE(full->activeSelf());
  EXPECT_FALSE(spinner->activeSelf());
  EXPECT_EQ(Alpha(), 1.0f);
  screen->Show(false);
  EXPECT_FALSE(full->activeSelf());
  EXPECT_TRUE(spinner->activeSelf());
  screen->LockScreen();
  EXPECT_TRUE(full->activeSelf());
  EXPECT_FALSE(spinner->activeSelf());
  // The lock brings the cover back at an alpha of 0.001, where Show gives 1.
  EXPECT_FLOAT_EQ(Alpha(), 0.001f);
}

TEST_F(LoadingTest, AFadeHoldsThenFadesLinearlyAndCallsBackOnce) {
  screen->hideHoldTime = 0.5f;
  screen->hideTime = 1.0f;
  screen->Show(true);
  screen->Hide(false, [this] { calls.push_back("cb"); });
  // Frames of 0.1 s: the clock reads 0, 0.1, ... as each frame's fade step begins.
  host.Step(6);  // up to 0.5: held
  EXPECT_EQ(Alpha(), 1.0f);
  host.Step();  // 0.6
  // The fade's time counts from the Hide call, not from the end of the hold: 1 - 0.6 / 1.0 = 0.4.
  // The alpha therefore drops from 1.0 to 0.4 in the first frame after the hold.
  EXPECT_NEAR(Alpha(), 0.4f, 1e-4);
  host.Step(3);  // 0.9
  EXPECT_NEAR(Alpha(), 0.1f, 1e-4);
  EXPECT_TRUE(Active());
  EXPECT_TRUE(calls.empty());
  host.Step();  // 1.0: gone
  EXPECT_FALSE(Active());
  EXPECT_EQ(calls, std::vector<std::string>{"cb"});
  host.Step(5);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(LoadingTest, DefaultTimesVanishAtOnceAfterTheHold) {
  screen->Show(true);
  screen->Hide(false, [this] { calls.push_back("cb"); });
  host.Step(41);  // held for 4 s (the hold is longer than the fade's 3 s)
  EXPECT_TRUE(Active());
  EXPECT_EQ(Alpha(), 1.0f);
  // The 41st frame read 4.0 and was still held. This one reads 4.1, already past the fade's 3 s,
  // so the screen goes with no partly faded frame between.
  host.Step();
  EXPECT_FALSE(Active());
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(LoadingTest, InactiveOrImmediateHidesCallBackAtOnce) {
  screen->Hide(false, [this] { calls.push_back("inactive"); });
  EXPECT_EQ(calls, std::vector<std::string>{"inactive"});
  EXPECT_FALSE(screen->hideAni) << "no fade on a hidden screen";

  screen->Show(true);
  screen->Hide(true, [this] { calls.push_back("now"); });
  EXPECT_EQ(calls, (std::vector<std::string>{"inactive", "now"}));
  EXPECT_FALSE(Active());
}

TEST_F(LoadingTest, ASecondHideKeepsTheFirstCallback) {
  screen->hideHoldTime = 0.2f;
  screen->hideTime = 0.5f;
  screen->Show(true);
  screen->Hide(false, [this] { calls.push_back("first"); });
  host.Step(2);
  // Two frames read 0 and 0.1, inside the 0.2 s hold, so the first callback is still pending here.
  // The second Hide must add to it, not replace it.
  screen->Hide(false, [this] { calls.push_back("second"); });
  host.Step(20);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

  screen->Show(true);
  screen->Hide(false, [this] { calls.push_back("fading"); });
  // No frame is stepped between the two calls: the immediate hide has to run the pending callback
  // first and then its own.
  screen->Hide(true, [this] { calls.push_back("immediate"); });
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "fading", "immediate"}));
}

TEST_F(LoadingTest, AShowDuringAFadeStopsItAndDropsItsCallback) {
  // The Basic screen's times: a 0.2 s hold, a fade that ends at 0.5 s.
  screen->hideHoldTime = 0.2f;
  screen->hideTime = 0.5f;
  screen->Show(true);
  screen->Hide(false, [this] { calls.push_back("interrupted"); });
  host.Step(3);  // the third frame: still held
  screen->Show(true);
  EXPECT_FALSE(screen->hideAni);
  host.Step(20);
  EXPECT_TRUE(Active());
  EXPECT_EQ(Alpha(), 1.0f);
  EXPECT_TRUE(calls.empty());

  // Inside the fade, the cover comes back fully opaque.
  screen->Hide(false, [this] { calls.push_back("interrupted"); });
  // Four frames read 0 to 0.3, one past the hold and short of the end at 0.5.
  host.Step(4);
  EXPECT_LT(Alpha(), 1.0f);
  screen->Show(true);
  EXPECT_EQ(Alpha(), 1.0f);
  host.Step(20);
  EXPECT_TRUE(Active());
  EXPECT_TRUE(calls.empty());

  screen->Hide(false, [this] { calls.push_back("later"); });
  host.Step(20);
  EXPECT_FALSE(Active());
  // Only the last callback shows up, so the two dropped ones did not come back with a later fade.
  EXPECT_EQ(calls, std::vector<std::string>{"later"});
}

TEST_F(LoadingTest, AProgressBarIsOptional) {
  screen->Show(true);
  screen->ShowProgress(true);
  screen->SetProgressMax(100);
  screen->SetProgressValue(50);  // nothing to fill without the bar
  // The fixture sets no bar, so the maximum of 100 is not even stored.
  EXPECT_EQ(screen->progressMax, 0);
}

}  // namespace
}  // namespace Kestrune
