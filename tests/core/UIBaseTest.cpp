/*
 * Takes screens loaded from the fixture templates through show and hide in a headless engine and
 * checks the order of callbacks and hooks, the active state of objects, the touch lock of the
 * close buttons and the sorting orders. A test gets an inactive instance from Load, hangs
 * callbacks on it and opens it with Show followed by activation. Screens without an animator
 * finish each pass inside the call, while animated ones move on only as the host steps time. The
 * expected times follow from kShowSeconds (0.3) and kHideSeconds (0.2), with a small margin added
 * so that a state has ended for certain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIBaseFixtures.h"
#include "core/ui/UIBaseStateMachine.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace uifixtures {
namespace {

using engine::GameObject;

class UIBaseTest : public ::testing::Test {
 protected:
  // Load looks its keys up under this folder, so it is set before the test body runs.
  void SetUp() override { engine::AssetStore::SetDataFolder(FixtureFolder()); }

  // An instance of the template, inactive, as the screen manager keeps it between shows.
  template <class T>
  T* Load(const std::string& key) {
    // The load finishes only while the host steps. Running out of steps is a non-fatal failure, so
    // the result is still read and may be null.
    auto op = engine::AssetStore::InstantiateAsync(key);
    EXPECT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 5));
    GameObject* go = op.Result();
    if (!go) return nullptr;
    // Show changes nothing on an active screen, so the instance has to be switched off before a
    // test can open it.
    go->SetActive(false);
    return go->GetComponent<T>();
  }
  // Records the four callbacks of one show and hide, in firing order.
  static void Record(UIBase* screen, std::vector<std::string>& log) {
    // The lambdas keep a reference to `log`, so the vector must outlive each firing.
    screen->OnUIShowBefore.Add([&log] { log.push_back("OnUIShowBefore"); });
    screen->OnUIShowAfter.Add([&log] { log.push_back("OnUIShowAfter"); });
    screen->OnUIHide.Add([&log] { log.push_back("OnUIHide"); });
    screen->OnUIHideAfter.Add([&log] { log.push_back("OnUIHideAfter"); });
  }
  // The path is relative to the screen, so "Panel/Plain" is two levels down. Callers use the
  // result unchecked, which makes a renamed template object a null access.
  static GameObject* Child(UIBase* screen, const std::string& path) {
    engine::Transform* t = screen->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  // Show comes first because it prepares the hidden screen: it locks the buttons and holds the
  // children back. Activated first, the screen would count as shown and Show would leave it alone.
  void Open(UIBase* screen) {
    screen->Show();
    screen->gameObject()->SetActive(true);
  }

  engine::HeadlessHost host;
};

TEST_F(UIBaseTest, WithoutAnimatorShowAndHideRunTheirCallbacksBeforeReturning) {
  auto* screen = Load<PopupFixturePlain>("UI/Popup/PopupFixturePlain");
  ASSERT_NE(screen, nullptr);
  std::vector<std::string> log;
  Record(screen, log);

  screen->Show();
  EXPECT_FALSE(screen->closeBtn->interactable()) << "locked while hidden";
  EXPECT_FALSE(Child(screen, "Close")->activeSelf()) << "children wait for the reveal";
  // The activation does the reveal: the children come on and, with no animator, the button unlocks
  // before this call returns.
  screen->gameObject()->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"OnUIShowBefore", "OnUIShowAfter"}));
  EXPECT_TRUE(Child(screen, "Close")->activeSelf());
  EXPECT_TRUE(screen->closeBtn->interactable()) << "no animation, no touch lock";
  EXPECT_TRUE(screen->IsShowDone());

  screen->Hide();
  EXPECT_EQ(log, (std::vector<std::string>{"OnUIShowBefore", "OnUIShowAfter", "OnUIHide", "OnUIHideAfter"}));
  // The hooks were not cleared after the load, so only the last two are compared. The size check
  // keeps `end() - 2` inside the vector.
  ASSERT_GE(screen->hooks.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(screen->hooks.end() - 2, screen->hooks.end()),
            (std::vector<std::string>{"hideBefore", "hideAfter"}))
      << "the screen's own hide step runs too";
  screen->hooks.clear();
  screen->Hide();  // hidden already: only the end of a hide is left
  EXPECT_EQ(screen->hooks, (std::vector<std::string>{"hideAfter"}));
  EXPECT_FALSE(screen->gameObject()->activeSelf());
  EXPECT_FALSE(screen->closeBtn->interactable());
  EXPECT_FALSE(screen->IsShowDone());
  EXPECT_TRUE(screen->OnUIHide.empty() && screen->OnUIHideAfter.empty() && screen->OnUIShowBefore.empty() &&
              screen->OnUIShowAfter.empty())
      << "each callback lives for one pass";
}

TEST_F(UIBaseTest, AnimatorStatesDriveTheCallbacksAndTheHooks) {
  auto* screen = Load<PopupFixtureA>("UI/Popup/PopupFixtureA");
  ASSERT_NE(screen, nullptr);
  // Drops anything recorded while the instance was loaded and switched off, so the full list
  // compared at the end covers one show and one hide.
  screen->hooks.clear();
  std::vector<std::string> log;
  Record(screen, log);

  Open(screen);
  // Playing the show state leaves "Init" at once: the content is revealed as the show starts.
  EXPECT_EQ(log, (std::vector<std::string>{"OnUIShowBefore"}));
  EXPECT_EQ(screen->activeAnimator->GetCurrentAnimatorStateInfo().name, "Show");
  EXPECT_FALSE(screen->IsShowDone());

  // 0.32 s is just past the 0.3 s show, so the animator has moved on to the looping "Idle".
  host.StepSeconds(kShowSeconds + 0.02);
  EXPECT_EQ(log, (std::vector<std::string>{"OnUIShowBefore", "OnUIShowAfter"}));
  EXPECT_EQ(screen->activeAnimator->GetCurrentAnimatorStateInfo().name, "Idle");
  EXPECT_TRUE(screen->IsShowDone());

  screen->Hide();
  EXPECT_EQ(log.back(), "OnUIHide");
  EXPECT_TRUE(screen->gameObject()->activeSelf()) << "the hide is playing";
  // 0.1 s into a 0.2 s hide the end callback must still be waiting; the next step of 0.12 s brings
  // the total to 0.22 s and passes the end.
  host.StepSeconds(kHideSeconds / 2);
  EXPECT_EQ(log.back(), "OnUIHide");
  host.StepSeconds(kHideSeconds / 2 + 0.02);
  EXPECT_EQ(log, (std::vector<std::string>{"OnUIShowBefore", "OnUIShowAfter", "OnUIHide", "OnUIHideAfter"}));
  EXPECT_FALSE(screen->gameObject()->activeSelf());
  EXPECT_EQ(screen->hooks, (std::vector<std::string>{"showBefore", "showAfter", "hideBefore", "hideAfter"}));
}

TEST_F(UIBaseTest, ShowRevealsDirectChildrenOnlyAndLeavesAnActiveScreenAlone) {
  auto* screen = Load<PopupFixtureA>("UI/Popup/PopupFixtureA");
  ASSERT_NE(screen, nullptr);
  GameObject* plain = Child(screen, "Panel/Plain");
  // Switched off beforehand so that a reveal reaching below the direct children would be noticed.
  plain->SetActive(false);
  Open(screen);
  EXPECT_TRUE(Child(screen, "Dim")->activeSelf());
  EXPECT_TRUE(Child(screen, "Panel")->activeSelf());
  EXPECT_FALSE(plain->activeSelf()) << "grandchildren keep their own state";
  EXPECT_FALSE(Child(screen, "Panel/Deep")->activeSelf());

  // One second outlasts both the show and the touch lock. The buttons must be on before the second
  // Show, or a lock it set by mistake could not be seen.
  host.StepSeconds(1);
  ASSERT_TRUE(screen->closeBtn->interactable());
  screen->Show();
  EXPECT_TRUE(Child(screen, "Panel")->activeSelf()) << "Show on an active screen changes nothing";
  EXPECT_TRUE(screen->closeBtn->interactable());
  EXPECT_TRUE(screen->closeDimBtn->interactable());
}

TEST_F(UIBaseTest, CloseButtonsIgnoreTapsDuringTheTouchLockOfEveryActivation) {
  auto* screen = Load<PopupFixtureA>("UI/Popup/PopupFixtureA");
  ASSERT_NE(screen, nullptr);
  int hides = 0;
  auto countHide = [&] { screen->OnUIHide.Set([&] { ++hides; }); };

  countHide();
  Open(screen);
  // The two steps bracket the lock's end: still locked at 0.45 s, free at 0.52 s. The lock
  // therefore outlasts the 0.3 s show animation.
  host.StepSeconds(0.45);
  EXPECT_FALSE(screen->closeBtn->interactable());
  EXPECT_FALSE(screen->closeDimBtn->interactable());
  screen->closeBtn->Press();
  screen->closeDimBtn->Press();
  EXPECT_EQ(hides, 0) << "taps within the touch lock are ignored";
  host.StepSeconds(0.07);
  EXPECT_TRUE(screen->closeBtn->interactable());
  EXPECT_TRUE(screen->closeDimBtn->interactable());

  // Deactivated half way through the next lock: that lock's routines stop, the next activation starts anew.
  screen->gameObject()->SetActive(false);
  Open(screen);
  // The first activation gets 0.3 s and the second another 0.3 s. A routine surviving from the
  // first would have counted 0.6 s and freed the buttons by then; the fresh lock ends only with
  // the further 0.25 s, at 0.55 s.
  host.StepSeconds(0.3);
  screen->gameObject()->SetActive(false);
  Open(screen);
  host.StepSeconds(0.3);
  EXPECT_FALSE(screen->closeBtn->interactable()) << "0.3 s into a fresh lock";
  host.StepSeconds(0.25);
  ASSERT_TRUE(screen->closeBtn->interactable());

  screen->closeDimBtn->Press();
  EXPECT_EQ(hides, 1) << "the dimmed background closes the screen too";
  EXPECT_FALSE(screen->closeBtn->interactable()) << "locked from the start of the hide";
  EXPECT_FALSE(screen->closeDimBtn->interactable());
}

TEST_F(UIBaseTest, TouchLockCountsScaledTime) {
  auto* screen = Load<PopupFixtureA>("UI/Popup/PopupFixtureA");
  ASSERT_NE(screen, nullptr);
  // Set before the screen opens, since the lock starts with the activation.
  screen->touchLockTime = 0.2f;
  engine::Time::SetTimeScale(0);
  Open(screen);
  // At time scale 0 a full second adds nothing to the 0.2 s lock. Back at scale 1, 0.25 s is
  // enough to end it.
  host.StepSeconds(1);
  EXPECT_FALSE(screen->closeBtn->interactable()) << "a paused game holds the lock";
  engine::Time::SetTimeScale(1);
  host.StepSeconds(0.25);
  EXPECT_TRUE(screen->closeBtn->interactable());
}

TEST_F(UIBaseTest, ManualAnimatorPlaysNothingAndLeavesTheButtonsToTheScreen) {
  auto* screen = Load<PopupFixtureManual>("UI/Popup/PopupFixtureManual");
  ASSERT_NE(screen, nullptr);
  screen->hooks.clear();
  std::vector<std::string> log;
  Record(screen, log);
  Open(screen);
  host.StepSeconds(1);
  EXPECT_TRUE(log.empty());
  // "Init" waits until something plays another state, so still being there after a second shows
  // that the activation played nothing.
  EXPECT_EQ(screen->activeAnimator->GetCurrentAnimatorStateInfo().name, "Init");
  EXPECT_FALSE(screen->closeBtn->interactable());

  // The screen drives its animator; the state behaviour still calls the hooks as the states pass.
  screen->activeAnimator->Play("Show", 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"OnUIShowBefore"}));
  // Ends "Show" without stepping time, so the callback can be checked right after the call.
  screen->activeAnimator->FinishCurrentState();
  EXPECT_EQ(log, (std::vector<std::string>{"OnUIShowBefore", "OnUIShowAfter"}));
  EXPECT_FALSE(screen->closeBtn->interactable());
  screen->UnlockButtons();
  EXPECT_TRUE(screen->closeBtn->interactable());
}

TEST_F(UIBaseTest, ShowCallbacksAreClearedAfterFiringHideCallbacksBefore) {
  auto* screen = Load<PopupFixturePlain>("UI/Popup/PopupFixturePlain");
  ASSERT_NE(screen, nullptr);
  int lateShow = 0, nextHide = 0;
  // Show callbacks are cleared after they fire, which drops the one added meanwhile. Hide
  // callbacks are cleared before they fire, so the nested one stays in the list after the first
  // Hide and raises nextHide to 1 on the second.
  screen->OnUIShowAfter.Add([&] { screen->OnUIShowAfter.Add([&] { ++lateShow; }); });
  screen->OnUIHide.Add([&] { screen->OnUIHide.Add([&] { ++nextHide; }); });
  Open(screen);
  screen->Hide();
  EXPECT_TRUE(screen->OnUIShowAfter.empty()) << "a show callback added by a show callback is lost";
  EXPECT_EQ(screen->OnUIHide.size(), 1u) << "a hide callback may set the next one";
  Open(screen);
  screen->Hide();
  EXPECT_EQ(lateShow, 0);
  EXPECT_EQ(nextHide, 1);
}

TEST_F(UIBaseTest, ShowCallbackAddedDuringIdleWaitsForTheNextShow) {
  auto* screen = Load<PopupFixtureA>("UI/Popup/PopupFixtureA");
  ASSERT_NE(screen, nullptr);
  Open(screen);
  host.StepSeconds(kShowSeconds + 0.05);
  int fired = 0;
  screen->OnUIShowAfter.Add([&] { ++fired; });
  // "Idle" loops during this second, and none of its rounds may count as the end of a show.
  host.StepSeconds(1);
  EXPECT_EQ(fired, 0);
  // The hide leaves the waiting show callback in place, and the end of the next show fires it.
  screen->Hide();
  host.StepSeconds(kHideSeconds + 0.05);
  Open(screen);
  host.StepSeconds(kShowSeconds + 0.05);
  EXPECT_EQ(fired, 1);
}

// Hide on a screen that is not shown, or a second Hide while one plays, must not disturb the animator: the
// engine leaves a state when a play interrupts it, which would end a hide early or hide the next show at once.
TEST_F(UIBaseTest, RepeatedHideKeepsTheAnimatorInStep) {
  auto* screen = Load<PopupFixtureA>("UI/Popup/PopupFixtureA");
  ASSERT_NE(screen, nullptr);
  Open(screen);
  host.StepSeconds(kShowSeconds + 0.05);
  int hideAfter = 0;
  screen->OnUIHideAfter.Set([&] { ++hideAfter; });
  screen->Hide();
  host.StepSeconds(kHideSeconds / 2);
  // Comes 0.1 s into the hide. A restart would need until 0.3 s, but the step below stops at 0.25
  // s, where the screen must already be inactive.
  screen->Hide();
  EXPECT_TRUE(screen->gameObject()->activeSelf()) << "the running hide goes on";
  EXPECT_EQ(hideAfter, 0);
  host.StepSeconds(kHideSeconds / 2 + 0.05);
  EXPECT_EQ(hideAfter, 1);
  ASSERT_FALSE(screen->gameObject()->activeSelf());

  screen->hooks.clear();
  // The callback was used up by the first hide, so the count stays at 1. The screen's own hook
  // still runs, which is why "hideAfter" leads the list compared at the end.
  screen->Hide();  // closed already: nothing is left to fire
  EXPECT_EQ(hideAfter, 1);
  Open(screen);
  EXPECT_TRUE(screen->gameObject()->activeSelf()) << "the next show is not cut short";
  host.StepSeconds(kShowSeconds + 0.05);
  EXPECT_TRUE(screen->gameObject()->activeSelf());
  EXPECT_TRUE(screen->IsShowDone());
  EXPECT_EQ(screen->hooks, (std::vector<std::string>{"hideAfter", "showBefore", "showAfter"}));
}

TEST_F(UIBaseTest, ShowImediatelyReplaysTheShow) {
  auto* screen = Load<PopupFixtureA>("UI/Popup/PopupFixtureA");
  ASSERT_NE(screen, nullptr);
  Open(screen);
  host.StepSeconds(kShowSeconds + 0.05);
  int shown = 0;
  screen->OnUIShowAfter.Set([&] { ++shown; });
  // The screen is active and idle here, where a plain Show would change nothing.
  screen->ShowImediately();
  EXPECT_EQ(screen->activeAnimator->GetCurrentAnimatorStateInfo().name, "Show");
  host.StepSeconds(kShowSeconds + 0.05);
  EXPECT_EQ(shown, 1);

  auto* plain = Load<PopupFixturePlain>("UI/Popup/PopupFixturePlain");
  ASSERT_NE(plain, nullptr);
  plain->ShowImediately();  // no animator: nothing to play
  EXPECT_FALSE(plain->gameObject()->activeSelf());
}

TEST_F(UIBaseTest, SortingIsSavedRestoredAndFollowedByChildren) {
  auto* screen = Load<PopupFixtureA>("UI/Popup/PopupFixtureA");
  ASSERT_NE(screen, nullptr);
  auto* canvas = screen->GetComponent<engine::Canvas>();
  canvas->SetSortingLayerName("Popup");
  canvas->SetSortingOrder(300);
  screen->SaveOringSortingData();
  // Overwrites both saved values, so the recovery has to bring back the layer as well as the
  // order.
  canvas->SetSortingLayerName("Top");
  canvas->SetSortingOrder(5);
  screen->RecoverySortingData();
  EXPECT_EQ(canvas->sortingLayerName(), "Popup");
  EXPECT_EQ(canvas->sortingOrder(), 300);

  ASSERT_EQ(screen->sortingObjects.size(), 3u) << "read from the template";
  // Works from the recovered order of 300: the effect lands 5 above it and the nested canvas 2
  // above. The third entry is a plain object with no order to check.
  screen->ReOrderParticleInUIBase();
  EXPECT_EQ(Child(screen, "Panel/Effect")->GetComponent<engine::ParticleSystemRenderer>()->sortingOrder(), 305);
  EXPECT_EQ(Child(screen, "Panel/SubCanvas")->GetComponent<engine::Canvas>()->sortingOrder(), 302);

  auto* batch = Load<PopupFixtureB>("UI/Popup/PopupFixtureB");
  ASSERT_NE(batch, nullptr);
  // This popup orders its particles as one batch, which passes over inactive ones, so the screen
  // is activated first.
  batch->gameObject()->SetActive(true);
  batch->GetComponent<engine::Canvas>()->SetSortingOrder(10100);
  batch->ReOrderParticleInUIBase();
  EXPECT_EQ(Child(batch, "Sparkles")->GetComponent<engine::ParticleSystemRenderer>()->sortingOrder(), 10188)
      << "88 above the canvas, below a popup stacked over it";
  EXPECT_EQ(Child(batch, "Sparkles/Inner")->GetComponent<engine::ParticleSystemRenderer>()->sortingOrder(), 10188);
  EXPECT_EQ(Child(batch, "Holder/Off")->GetComponent<engine::ParticleSystemRenderer>()->sortingOrder(), 0)
      << "inactive particles are left alone";

  auto* bare = Load<PopupFixtureNoCanvas>("UI/Popup/PopupFixtureNoCanvas");
  ASSERT_NE(bare, nullptr);
  bare->SaveOringSortingData();  // nothing to save or order without a canvas
  bare->RecoverySortingData();
  bare->ReOrderParticleInUIBase();
}

TEST_F(UIBaseTest, StateBehaviourIgnoresOtherStatesAndAnimatorsWithoutAScreen) {
  auto load = engine::AssetStore::LoadAsync<engine::AnimatorController>(kControllerKey);
  ASSERT_TRUE(host.StepUntil([&] { return load.IsDone(); }, 5));
  ASSERT_NE(load.Result(), nullptr);
  // Carries the controller but no screen, so the state behaviour finds nobody to call as "Show"
  // and "Hide" pass.
  GameObject* go = GameObject::Create("Bare");
  auto* animator = go->AddComponent<engine::Animator>();
  animator->SetController(engine::AssetStore::Share(load.Result()));
  animator->Play("Show", 0, 0);
  animator->FinishCurrentState();
  animator->Play("Hide", 0, 0);
  animator->FinishCurrentState();
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Init");
  // Confirms that the behaviour was really attached; without it the states above would pass with
  // nothing tested.
  EXPECT_NE(animator->GetBehaviour<Kestrune::UIBaseStateMachine>(), nullptr);
}

}  // namespace
}  // namespace uifixtures
