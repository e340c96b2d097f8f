/*
 * Exercises the UI system through whole screen lifetimes: loading a template, showing it under the
 * right root and layer, stacking popups, hiding, and releasing. A harness owns the system, its
 * roots and the host that runs frames. Most tests open a screen, wait for pending loads to settle,
 * then let seconds pass for show and hide animations. The open popup stack is the shared state
 * behind sorting orders, lowered music, the back key and the HUD reactions, so many checks look at
 * one of these right after a call and again after time has passed.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "UIBaseFixtures.h"
#include "core/ui/ILocalizeRefresh.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/platform/Device.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace uifixtures {
namespace {

using engine::GameObject;
using Kestrune::UISystem;
using HUDType = UIBase::HUDType;

// Comparing addresses, not text, proves that the subclass reaches the very same static member.
// These checks run at compile time, so a broken trait stops the build.
static_assert(Kestrune::UIPathOf<PopupFixturePlainChild>() == &PopupFixturePlain::UIPath,
              "a subclass sees its base's key");
static_assert(Kestrune::UIPathOf<PopupFixtureNoPath>() == nullptr);
static_assert(Kestrune::HasUIEventPath<PopupFixtureEvent> && !Kestrune::HasUIEventPath<PopupFixtureA>);
static_assert(Kestrune::FloatingDepthOf<PopupFixtureA>() == 0);

class UISystemTest : public ::testing::Test {
 protected:
  // Opens a screen and runs frames until loading has settled. The callback writes to a local by
  // reference, so the wait has to happen before returning. The result stays null if the callback
  // never ran, as with a failed load. For a screen that is already loaded the callback runs inside
  // the open call itself.
  template <class T>
  T* OpenNow(std::function<void()> onClose = {}, bool caching = false) {
    T* got = nullptr;
    s.ui.OpenUI<T>([&got](T* screen) { got = screen; }, std::move(onClose), caching);
    EXPECT_TRUE(s.Settle());
    return got;
  }
  // Needs a screen that has a canvas; the result of the lookup is used without a check, so do not
  // pass the popup made without one.
  int Order(UIBase* screen) { return screen->GetComponent<engine::Canvas>()->sortingOrder(); }
  // Oldest popup first, as raw pointers, so that a whole stack can be compared in one expectation.
  std::vector<UIBase*> Stack() {
    std::vector<UIBase*> out;
    for (auto& p : s.ui.openPopupList()) out.push_back(p.Get());
    return out;
  }
  // Live objects with this name anywhere.
  static int CountObjects(const std::string& name) {
    int n = 0;
    for (GameObject* go : engine::Engine::Current()->AllGameObjects()) n += go->IsAlive() && go->name() == name;
    return n;
  }

  // GoogleTest builds a new fixture object for each test, so screens, locks and stacks do not
  // carry over from one test to the next.
  ScreenHarness s;
};

TEST_F(UISystemTest, OpensEachKindUnderItsRootOnItsLayer) {
  EXPECT_EQ(UISystem::GetUIPath<PopupFixtureA>(), "UI/Popup/PopupFixtureA");
  EXPECT_EQ(UISystem::GetUIPath<PopupFixtureNoPath>(), "");

  PageFixtureHud* hud = nullptr;
  s.ui.OpenUI<PageFixtureHud>([&](PageFixtureHud* screen) { hud = screen; });
  // The request is counted as soon as it is made, before any frame has run.
  EXPECT_EQ(s.ui.loadCount(), 1);
  EXPECT_EQ(hud, nullptr) << "the template loads on a later frame";
  ASSERT_TRUE(s.Settle());
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->transform()->parent(), s.hudRoot->transform());
  EXPECT_TRUE(hud->gameObject()->activeSelf());
  auto* hudCanvas = hud->GetComponent<engine::Canvas>();
  EXPECT_EQ(hudCanvas->sortingLayerName(), "Page");
  EXPECT_EQ(hudCanvas->sortingOrder(), 100);
  EXPECT_EQ(hud->customSortingCalls, 1);

  auto* top = OpenNow<TopFixture>();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->transform()->parent(), s.uiRoot->transform());
  EXPECT_EQ(top->GetComponent<engine::Canvas>()->sortingLayerName(), "Top");
  EXPECT_EQ(Order(top), 20000);

  auto* ingame = OpenNow<IngameFixture>();
  ASSERT_NE(ingame, nullptr) << "a template saved inactive shows too";
  EXPECT_EQ(ingame->transform()->parent(), s.worldCanvas->transform());
  EXPECT_TRUE(ingame->gameObject()->activeSelf());
  EXPECT_EQ(ingame->GetComponent<engine::Canvas>()->sortingLayerName(), "Default") << "no layer handling";
  EXPECT_EQ(Order(ingame), 7);

  auto* popup = OpenNow<PopupFixturePlain>();
  ASSERT_NE(popup, nullptr);
  auto* popupCanvas = popup->GetComponent<engine::Canvas>();
  EXPECT_TRUE(popupCanvas->overrideSorting());
  EXPECT_EQ(popupCanvas->sortingLayerName(), "Popup");
  EXPECT_EQ(Order(popup), 10000);

  // One instance per class: a later open shows the kept one, at once.
  PageFixtureHud* again = nullptr;
  // There is no settling here on purpose: the callback has to run before the open call returns,
  // and no load may be counted.
  s.ui.OpenUI<PageFixtureHud>([&](PageFixtureHud* screen) { again = screen; });
  EXPECT_EQ(again, hud);
  EXPECT_EQ(s.ui.loadCount(), 0);
  EXPECT_EQ(CountObjects("PageFixtureHud(Clone)"), 1);
  EXPECT_EQ(s.ui.GetUI<PageFixtureHud>(), hud);
  // The expected list follows the order in which the screens were opened, across all roots.
  EXPECT_EQ(s.ui.GetOpendedUI(), (std::vector<GameObject*>{hud->gameObject(), top->gameObject(),
                                                            ingame->gameObject(), popup->gameObject()}));
}

TEST_F(UISystemTest, EventStageAboveTenThousandPicksTheEventKey) {
  PopupFixtureEvent* screen = nullptr;
  // The last argument is the event stage. With 20001 the event key is used, and with 10000,
  // further down, the ordinary one, so the limit itself does not count as an event.
  s.ui.OpenUI<PopupFixtureEvent>([&](PopupFixtureEvent* p) { screen = p; }, {}, false, 20001);
  ASSERT_TRUE(s.Settle());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->gameObject()->name(), "PopupFixtureEvent20001(Clone)");
  EXPECT_EQ(screen->transform()->parent(), s.uiRoot->transform()) << "event screens go under the main root";

  // Only one instance per class is kept, so without this unload the second open would show the
  // event version again instead of choosing a key.
  s.ui.UnLoadUI<PopupFixtureEvent>();
  s.ui.OpenUI<PopupFixtureEvent>([&](PopupFixtureEvent* p) { screen = p; }, {}, false, 10000);
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(screen->gameObject()->name(), "PopupFixtureEvent(Clone)");
  EXPECT_EQ(screen->transform()->parent(), s.hudRoot->transform()) << "its ordinary key says hud";
}

TEST_F(UISystemTest, PopupsStackInStepsOfAHundredAndLowerTheMusic) {
  auto* a = OpenNow<PopupFixtureA>();
  auto* bare = OpenNow<PopupFixtureNoCanvas>();
  auto* b = OpenNow<PopupFixtureB>();
  ASSERT_TRUE(a && bare && b);
  // The canvas-less popup holds the second place. Orders are 10000 plus 100 per place, so the
  // third popup gets 10000 + 2 * 100 = 10200.
  EXPECT_EQ(Stack(), (std::vector<UIBase*>{a, bare, b}));
  EXPECT_EQ(Order(a), 10000);
  EXPECT_EQ(Order(b), 10200) << "a popup without a canvas still takes its step";
  EXPECT_EQ(s.ui.GetOpenPopupCount(), 3);
  EXPECT_EQ(s.ui.GetOpenPopupLastUI(), b);
  EXPECT_TRUE(s.ui.isOpenUI<PopupFixtureB>());
  EXPECT_TRUE(s.MusicLowered());

  s.ui.CloseUI<PopupFixtureB>();
  EXPECT_EQ(Order(b), 0) << "a closing popup leaves the numbering at once";
  EXPECT_FALSE(s.ui.isOpenUI<PopupFixtureB>());
  // The extra 0.05 seconds carry the clock past the end of the hide animation, so the check does
  // not depend on the exact frame at which it ends.
  s.Seconds(kHideSeconds + 0.05);
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_EQ(Order(a), 10000);
  EXPECT_TRUE(s.MusicLowered()) << "popups are still open";

  // Both hides run side by side; one wait covers them.
  s.ui.CloseUI<PopupFixtureNoCanvas>();
  s.ui.CloseUI<PopupFixtureA>();
  s.Seconds(kHideSeconds + 0.05);
  EXPECT_EQ(s.ui.GetOpenPopupCount(), 0);
  EXPECT_FALSE(s.MusicLowered()) << "the configured volume returns with the last popup";
  EXPECT_EQ(s.ui.GetOpenPopupLastUI(), nullptr);
}

TEST_F(UISystemTest, ReopeningAnOpenPopupKeepsItsPlace) {
  auto* first = OpenNow<PopupFixturePlain>();
  auto* second = OpenNow<PopupFixturePlain2>();
  int closes = 0;
  // The first open passed an empty close callback. This one replaces it, although the popup is
  // already shown and does not move in the stack.
  auto* again = OpenNow<PopupFixturePlain>([&] { ++closes; });
  EXPECT_EQ(again, first);
  EXPECT_EQ(Stack(), (std::vector<UIBase*>{first, second}));
  EXPECT_EQ(Order(first), 10000);
  EXPECT_EQ(Order(second), 10100);
  s.ui.CloseUI<PopupFixturePlain>();
  EXPECT_EQ(closes, 1) << "the latest open's close callback runs";
}

TEST_F(UISystemTest, OpenRequestsMadeWhileLoadingAllRunWhenTheLoadCompletes) {
  std::vector<std::string> log;
  s.ui.OpenUI<PopupFixtureA>([&](PopupFixtureA*) { log.push_back("first"); });
  s.ui.OpenUI<PopupFixtureA>([&](PopupFixtureA*) { log.push_back("second"); });
  // The count is per request and not per template: two opens of one class make 2, yet a single
  // instance results and serves both callbacks in request order.
  EXPECT_EQ(s.ui.loadCount(), 2);
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(CountObjects("PopupFixtureA(Clone)"), 1);
  EXPECT_EQ(s.ui.GetOpenPopupCount(), 1);
}

TEST_F(UISystemTest, BrokenDeclarationsAreLoggedAndLeaveNothingBehind) {
  LogCapture errors;
  s.ui.OpenUI<PopupFixtureNoPath>();
  // A class without a path fails at once, inside the call, so no load is ever counted.
  EXPECT_EQ(errors.Count("UIBase::OpenUI don't find UIPathAttribute. plz attach them"), 1);
  EXPECT_EQ(s.ui.loadCount(), 0);

  bool loaded = false;
  s.ui.OpenUI<PopupFixtureMismatch>([&](PopupFixtureMismatch*) { loaded = true; });
  // Two requests wait for the same load, but its failure is logged once and neither callback runs.
  s.ui.OpenUI<PopupFixtureMismatch>([&](PopupFixtureMismatch*) { loaded = true; });
  ASSERT_TRUE(s.Settle());
  // One more frame passes before looking for leftovers, so that the release of the stray instance
  // can take effect.
  s.host.Step();
  EXPECT_FALSE(loaded);
  EXPECT_EQ(errors.Count("UIBase::OpenUI don't load uiBase type: PopupFixtureMismatch"), 1);
  EXPECT_EQ(s.ui.GetUI<PopupFixtureMismatch>(), nullptr);
  EXPECT_EQ(CountObjects("PopupFixturePlain2(Clone)"), 0) << "the stray instance is released";
  EXPECT_TRUE(s.ui.IsClear());
}

TEST_F(UISystemTest, AFailedLoadIsTriedAgainByTheNextOpen) {
  // The process id in the folder name keeps test processes running at the same time out of each
  // other's files.
  auto dir = std::filesystem::temp_directory_path() / ("kr_uisystem_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "UI/Popup");
  engine::AssetStore::SetDataFolder(dir.string());
  LogCapture errors;

  bool loaded = false;
  s.ui.OpenUI<PopupFixtureMissing>([&](PopupFixtureMissing*) { loaded = true; });
  // Settling only means that no load is pending any more; it succeeds after a failed load too,
  // hence the separate check of the flag.
  ASSERT_TRUE(s.Settle());
  EXPECT_FALSE(loaded);
  EXPECT_EQ(errors.Count("UIBase::OpenUI don't load uiBase type: PopupFixtureMissing"), 1);

  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before the next open reads it. The path under the data folder has to match the screen's
  // key plus the extension.
  std::ofstream(dir / "UI/Popup/PopupFixtureMissing.json")
      << R"({"type": "Template", "root": {"rect": {}, "components": [{"type": "PopupFixtureMissing"}]}})";
  s.ui.OpenUI<PopupFixtureMissing>([&](PopupFixtureMissing*) { loaded = true; });
  ASSERT_TRUE(s.Settle());
  EXPECT_TRUE(loaded);
  std::filesystem::remove_all(dir);
}

TEST_F(UISystemTest, WaitCallbacksGetOnlyTheClassTheyWaitFor) {
  std::vector<std::string> got;
  // Asking for a screen that is not loaded returns null and keeps the callback until that class is
  // opened.
  EXPECT_EQ(s.ui.GetUI<PopupFixtureA>([&](UIBase* screen) { got.push_back("A:" + std::string(screen->TypeName())); }),
            nullptr);
  EXPECT_EQ(s.ui.GetUI<PopupFixtureB>([&](UIBase* screen) { got.push_back("B:" + std::string(screen->TypeName())); }),
            nullptr);
  OpenNow<PopupFixtureB>();
  EXPECT_EQ(got, (std::vector<std::string>{"B:PopupFixtureB"})) << "the newer wait does not take the older one";
  // Opening the same screen again must not run the callback a second time, because the wait was
  // used up by the first open.
  OpenNow<PopupFixtureB>();
  EXPECT_EQ(got.size(), 1u) << "a wait fires once";
  OpenNow<PopupFixtureA>();
  EXPECT_EQ(got, (std::vector<std::string>{"B:PopupFixtureB", "A:PopupFixtureA"}));

  // A loaded screen is returned and the callback dropped.
  int late = 0;
  EXPECT_NE(s.ui.GetUI<PopupFixtureA>([&](UIBase*) { ++late; }), nullptr);
  OpenNow<PopupFixtureA>();
  EXPECT_EQ(late, 0);
}

TEST_F(UISystemTest, BackKeyFollowsTheNewestPopup) {
  auto* a = OpenNow<PopupFixtureA>();
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(s.ui.backButtonEnable()) << "disabled while the popup shows";
  // While the back key is disabled the call is ignored, so a popup cannot be closed halfway
  // through its show.
  s.ui.ClosePopupBackBtn();
  EXPECT_TRUE(a->gameObject()->activeSelf());
  s.Seconds(kShowSeconds + 0.05);
  EXPECT_TRUE(s.ui.backButtonEnable());

  // A newer popup closed before its show ended hands the back key to the one below.
  OpenNow<PopupFixtureB>();
  EXPECT_FALSE(s.ui.backButtonEnable());
  s.ui.CloseUI<PopupFixtureB>();
  EXPECT_TRUE(s.ui.backButtonEnable());

  // Re-opening a shown popup does not take the back key away.
  OpenNow<PopupFixtureA>();
  EXPECT_TRUE(s.ui.backButtonEnable());

  // This flag stops the back key from closing the popup while the key itself stays enabled.
  // Clearing it is enough for the next press to work.
  a->DontCloseInteraction = true;
  s.ui.ClosePopupBackBtn();
  EXPECT_TRUE(s.ui.isOpenUI<PopupFixtureA>());
  a->DontCloseInteraction = false;
  s.ui.ClosePopupBackBtn();
  EXPECT_FALSE(s.ui.isOpenUI<PopupFixtureA>());
  s.Seconds(kHideSeconds + 0.05);

  // A popup without an animator ends its show during its activation: the back key works at once.
  auto* plain = OpenNow<PopupFixturePlain>();
  EXPECT_TRUE(s.ui.backButtonEnable());
  s.ui.ClosePopupBackBtn();
  EXPECT_FALSE(plain->gameObject()->activeSelf());
  s.ui.ClosePopupBackBtn();  // empty stack: nothing happens
}

TEST_F(UISystemTest, InputLockHoldsUntilTheContentIsRevealed) {
  // An animated popup reveals its content as its show starts, so the lock is down again at once.
  OpenNow<PopupFixtureA>();
  EXPECT_FALSE(s.lockScreen->activeSelf());

  auto* manual = OpenNow<PopupFixtureManual>();
  ASSERT_NE(manual, nullptr);
  EXPECT_TRUE(s.lockScreen->activeSelf()) << "up until the screen leaves \"Init\"";
  // A full second changes nothing: the lock has no time limit within that span and waits for the
  // animator to leave its first state.
  s.Seconds(1);
  EXPECT_TRUE(s.lockScreen->activeSelf());
  // Playing the state by hand stands for the reveal. The lock comes down during this call, before
  // another frame runs.
  manual->activeAnimator->Play("Show", 0, 0);
  EXPECT_FALSE(s.lockScreen->activeSelf());

  // Re-opening a screen that is shown takes no lock.
  OpenNow<PopupFixtureManual>();
  EXPECT_FALSE(s.lockScreen->activeSelf());

  // Under an inactive root nothing shows yet, so nothing holds the lock meanwhile.
  s.ui.UnLoadUI<PopupFixtureManual>();
  s.uiRoot->SetActive(false);
  ASSERT_NE(OpenNow<PopupFixtureManual>(), nullptr);
  EXPECT_FALSE(s.lockScreen->activeSelf());
}

TEST_F(UISystemTest, InputLockIsReleasedWhenAShowEndsEarly) {
  // Each way to end a show early is a lambda without captures, so it converts to a plain function
  // pointer. The harness is passed as a parameter for the cases that go through the system.
  struct Case {
    const char* name;
    void (*end)(ScreenHarness&, UIBase*);
  };
  const Case cases[] = {
      {"hide", [](ScreenHarness&, UIBase* screen) { screen->Hide(); }},
      {"deactivate", [](ScreenHarness&, UIBase* screen) { screen->gameObject()->SetActive(false); }},
      {"unload", [](ScreenHarness& h, UIBase*) { h.ui.UnLoadUI<PopupFixtureManual>(); }},
      {"unload all", [](ScreenHarness& h, UIBase*) { h.ui.UnLoadUIAll(); }},
      {"destroy", [](ScreenHarness&, UIBase* screen) { engine::DestroyImmediate(screen->gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case leaves its popup hidden, inactive or gone. Unloading everything and
    // running a frame gives each case a new instance whose open takes the lock.
    s.ui.UnLoadUIAll();
    s.host.Step();
    auto* manual = OpenNow<PopupFixtureManual>();
    ASSERT_NE(manual, nullptr);
    ASSERT_TRUE(s.lockScreen->activeSelf());
    // The check follows with no frame in between: the lock must be released by the ending itself,
    // not by a later update.
    c.end(s, manual);
    EXPECT_FALSE(s.lockScreen->activeSelf());
  }
}

TEST_F(UISystemTest, InputLockWaitsForEveryScreenAndForTheOwnersLock) {
  auto* manual = OpenNow<PopupFixtureManual>();
  // Now there are two holders, the unrevealed screen and the owner. The reveal removes only the
  // first, so the lock stays up until the owner lets go as well.
  s.ui.SetLock(true);
  manual->activeAnimator->Play("Show", 0, 0);
  EXPECT_TRUE(s.lockScreen->activeSelf()) << "the owner's lock stays up";
  s.ui.SetLock(false);
  EXPECT_FALSE(s.lockScreen->activeSelf());

  s.ui.CloseUI<PopupFixtureManual>();
  s.Seconds(kHideSeconds + 0.05);
  ASSERT_FALSE(manual->gameObject()->activeSelf());
  // After a completed hide the screen starts from its first state again and takes the lock anew,
  // unlike a re-open while it is shown.
  OpenNow<PopupFixtureManual>();
  ASSERT_TRUE(s.lockScreen->activeSelf());
  s.ui.SetLock(false);
  EXPECT_FALSE(s.lockScreen->activeSelf()) << "turning it off lets every holder go";
  // The reveal arrives after its hold was already cleared. It must neither raise the lock again
  // nor upset its state.
  manual->activeAnimator->Play("Show", 0, 0);
  EXPECT_FALSE(s.lockScreen->activeSelf());
}

TEST_F(UISystemTest, MemoryRuleReleasesUncachedPopupsWhenTheyClose) {
  // The limit is exclusive: 2000 MB gives no caching, 2001 MB does.
  EXPECT_FALSE(UISystem::CacheModeFor(2000));
  EXPECT_TRUE(UISystem::CacheModeFor(2001));
  engine::DeviceFacts facts = engine::Device::Facts();
  facts.systemMemoryMB = 2000;
  // The device facts are shared by the whole process. They are put back right after the system has
  // read them; the chosen mode is stored in the system and outlives the reset.
  engine::Device::SetFacts(facts);
  s.ui.SetCacheTypeForDevice();
  engine::Device::ResetFacts();
  ASSERT_FALSE(s.ui.cacheMode());

  auto* plain = OpenNow<PopupFixturePlain>();
  auto* kept = OpenNow<PopupFixturePlain2>({}, true);
  ASSERT_TRUE(plain && kept);
  // A Ref turns false once its object is destroyed, which a raw pointer cannot tell. That is how
  // the release is observed below.
  engine::Ref<UIBase> plainRef(plain);
  s.ui.CloseUI<PopupFixturePlain>();
  s.ui.CloseUI<PopupFixturePlain2>();
  // The class is already unknown to the system while the object still lives until the next step,
  // so an open in that gap cannot pick up the dying instance.
  EXPECT_EQ(s.ui.GetUI<PopupFixturePlain>(), nullptr) << "forgotten as its hide starts";
  EXPECT_EQ(s.ui.GetUI<PopupFixturePlain2>(), kept) << "opened with caching";
  s.host.Step();
  EXPECT_FALSE(plainRef) << "released once hidden";
  // Releasing the popup gives back its template reference too, leaving none.
  EXPECT_EQ(engine::AssetStore::ReferenceCount("UI/Popup/PopupFixturePlain"), 0);

  auto* fresh = OpenNow<PopupFixturePlain>();
  ASSERT_NE(fresh, nullptr) << "opening again loads it again";
  EXPECT_TRUE(fresh->gameObject()->activeSelf());

  // Re-opened with caching while shown, it is kept in the map but still released by the first open's rule;
  // the next open loads it again instead of waiting for a screen that is gone.
  OpenNow<PopupFixturePlain>({}, true);
  s.ui.CloseUI<PopupFixturePlain>();
  s.host.Step();
  auto* third = OpenNow<PopupFixturePlain>();
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(third->gameObject()->activeSelf());

  // An animated popup is released when its hide animation ends.
  engine::Ref<UIBase> animated(OpenNow<PopupFixtureA>());
  s.Seconds(kShowSeconds + 0.05);
  s.ui.CloseUI<PopupFixtureA>();
  s.Seconds(kHideSeconds / 2);
  EXPECT_TRUE(animated);
  s.Seconds(kHideSeconds / 2 + 0.05);
  EXPECT_FALSE(animated);
  // The popup left over is the third plain one, which was never closed.
  EXPECT_EQ(s.ui.GetOpenPopupCount(), 1);
}

TEST_F(UISystemTest, ReopeningDuringTheHideLetsTheHideFinish) {
  auto* a = OpenNow<PopupFixtureA>();
  s.Seconds(kShowSeconds + 0.05);
  s.ui.CloseUI<PopupFixtureA>();
  s.Seconds(kHideSeconds / 2);
  // The popup goes back into the open list, but the running hide is not interrupted and still
  // deactivates it at the end. The caller therefore sees it as open for the rest of the animation
  // only.
  OpenNow<PopupFixtureA>();
  EXPECT_TRUE(s.ui.isOpenUI<PopupFixtureA>());
  EXPECT_EQ(a->activeAnimator->GetCurrentAnimatorStateInfo().name, "Hide") << "the show does not restart";
  s.Seconds(kHideSeconds / 2 + 0.05);
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_EQ(s.ui.GetOpenPopupCount(), 0) << "dropped at the sort that ends the hide";
  EXPECT_FALSE(s.MusicLowered());
  EXPECT_TRUE(s.ui.backButtonEnable());
}

TEST_F(UISystemTest, PopupDeactivatedWithoutHidingLeavesAtTheNextSort) {
  auto* first = OpenNow<PopupFixturePlain>();
  int closes = 0;
  auto* second = OpenNow<PopupFixturePlain2>([&] { ++closes; });
  // Deactivating the object directly bypasses the hide, so nothing re-sorts the stack: the count
  // and the music stay as they were. The next open sorts and drops the inactive entry without
  // running its close callback.
  second->gameObject()->SetActive(false);
  EXPECT_EQ(s.ui.GetOpenPopupCount(), 2);
  EXPECT_TRUE(s.MusicLowered()) << "still lowered";
  auto* third = OpenNow<PopupFixtureNoCanvas>();
  EXPECT_EQ(Stack(), (std::vector<UIBase*>{first, third}));
  EXPECT_EQ(closes, 0) << "its close callback never ran";
}

TEST_F(UISystemTest, SecondCloseFiresNothing) {
  int closes = 0;
  auto* a = OpenNow<PopupFixtureA>([&] { ++closes; });
  s.Seconds(kShowSeconds + 0.05);
  int hideAfter = 0;
  a->OnUIHideAfter.Add([&] { ++hideAfter; });
  s.ui.CloseUI<PopupFixtureA>();
  s.Seconds(kHideSeconds + 0.05);
  // The popup is fully hidden by now, so this close finds nothing to do. Both counters must stay
  // at 1 even after another hide's worth of time.
  s.ui.CloseUI<PopupFixtureA>();
  s.Seconds(kHideSeconds + 0.05);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(hideAfter, 1);
  EXPECT_EQ(OpenNow<PopupFixtureA>(), a);
  s.Seconds(kShowSeconds + 0.05);
  EXPECT_TRUE(a->gameObject()->activeSelf()) << "it opens normally again";
}

TEST_F(UISystemTest, ClosePopupAllHidesOldestFirstAndEmptiesTheStackAtOnce) {
  std::vector<std::string> closed;
  auto* a = OpenNow<PopupFixtureA>([&] { closed.push_back("A"); });
  OpenNow<PopupFixturePlain>([&] { closed.push_back("Plain"); });
  OpenNow<PopupFixtureB>([&] { closed.push_back("B"); });
  s.ui.ClosePopupAll();
  // No time has passed, so close callbacks run as each hide starts. A is still animating and Plain
  // is already hidden, yet the order is the stack's, not that of completion.
  EXPECT_EQ(closed, (std::vector<std::string>{"A", "Plain", "B"}));
  EXPECT_EQ(s.ui.GetOpenPopupCount(), 0);
  EXPECT_FALSE(s.MusicLowered());
  EXPECT_TRUE(a->gameObject()->activeSelf()) << "each hide completes on its own";
  s.Seconds(kHideSeconds + 0.05);
  EXPECT_FALSE(a->gameObject()->activeSelf());
}

TEST_F(UISystemTest, HudsReactToPopups) {
  auto* hud = OpenNow<PageFixtureHud>();
  auto* side = OpenNow<PageFixtureSide>();
  OpenNow<PageFixturePlain>();
  ASSERT_TRUE(hud && side);
  EXPECT_EQ(s.ui.screenActionList().size(), 2u) << "only pages that are screen actions, once each";
  OpenNow<PageFixtureHud>();
  EXPECT_EQ(s.ui.screenActionList().size(), 2u);
  EXPECT_FALSE(s.ui.IsClear());

  // Opening the pages recorded calls of its own. Clearing them leaves just the reaction to the
  // popup.
  hud->calls.clear();
  side->calls.clear();
  OpenNow<PopupFixturePlain>();
  EXPECT_EQ(hud->calls, (std::vector<std::string>{"action:0"}));
  EXPECT_EQ(side->calls, (std::vector<std::string>{"action:0"}));
  EXPECT_FALSE(s.ui.IsScreenAction(HUDType::All));

  hud->calls.clear();
  side->calls.clear();
  s.ui.CloseUI<PopupFixturePlain>();
  // The hud gets two rounds: the sort after the close reaches the listed pages, then a call for
  // All follows, which also turns the top part off. The side page answers only to the first.
  EXPECT_EQ(hud->calls, (std::vector<std::string>{"action:1", "action:1", "top:0"})) << "the sort, then All";
  EXPECT_EQ(side->calls, (std::vector<std::string>{"action:1"})) << "not part of All";

  side->calls.clear();
  s.ui.ScreenTopOn(true, HUDType::OnlyTop);
  EXPECT_EQ(side->calls, (std::vector<std::string>{"top:1"}));
  EXPECT_TRUE(s.ui.IsScreenTopOn(HUDType::OnlyTop));
  EXPECT_FALSE(s.ui.IsScreenTopOn(HUDType::All));
  EXPECT_FALSE(s.ui.IsScreenAction(HUDType::OnlyQuest)) << "no one answers for it";
  // This type reaches the hud and not the side page, so their flags now differ.
  s.ui.ScreenAction(false, HUDType::OnlyBottom);
  EXPECT_FALSE(hud->screenAction);
  EXPECT_TRUE(side->screenAction);

  int closes = 0;
  // The page is already shown, so this open only supplies the close callback. Closing the page
  // then runs it and takes the page off the action list.
  OpenNow<PageFixtureSide>([&] { ++closes; });
  s.ui.CloseUI<PageFixtureSide>();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(s.ui.screenActionList(), (std::vector<Kestrune::IScreenAction*>{hud}));
}

TEST_F(UISystemTest, UnloadWhileLoadingDropsTheRequest) {
  bool loaded = false;
  s.ui.OpenUI<PopupFixtureA>([&](PopupFixtureA*) { loaded = true; });
  s.ui.UnLoadUI<PopupFixtureA>();
  EXPECT_EQ(s.ui.loadCount(), 0);
  // A few frames give the abandoned load time to finish, so a late callback or a stray instance
  // would be noticed.
  s.host.Step(3);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(CountObjects("PopupFixtureA(Clone)"), 0);
  EXPECT_NE(OpenNow<PopupFixtureA>(), nullptr) << "a later open loads it";

  s.ui.OpenUI<PopupFixtureB>([&](PopupFixtureB*) { loaded = true; });
  loaded = false;
  s.ui.UnLoadUIAll();
  EXPECT_EQ(s.ui.loadCount(), 0);
  s.host.Step(3);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(CountObjects("PopupFixtureB(Clone)"), 0);
}

TEST_F(UISystemTest, UnloadReleasesScreensAndClearsTheStacks) {
  auto* hud = OpenNow<PageFixtureHud>();
  auto* a = OpenNow<PopupFixtureA>();
  auto* plain = OpenNow<PopupFixturePlain>();
  ASSERT_TRUE(hud && a && plain);
  // Refs are taken while the screens are alive; after the unload the raw pointers must not be
  // followed any more.
  engine::Ref<UIBase> aRef(a), plainRef(plain), hudRef(hud);

  s.ui.UnLoadUI<PopupFixturePlain>();
  EXPECT_EQ(Stack(), (std::vector<UIBase*>{a}));
  EXPECT_EQ(s.ui.GetUI<PopupFixturePlain>(), nullptr);
  s.host.Step();
  EXPECT_FALSE(plainRef);

  GameObject* root = GameObject::Create("FloatingRoot");
  GameObject::Create("Widget", root->transform());
  engine::Ref<GameObject> rootRef(root);
  // The type is only a map key here; any type would do. The entry shows that unloading everything
  // also destroys floating roots, not just screens.
  s.ui.cachedIngameUITrans.emplace(typeid(int), root);
  s.ui.UnLoadUIAll();
  EXPECT_EQ(s.ui.GetOpenPopupCount(), 0);
  EXPECT_TRUE(s.ui.screenActionList().empty());
  EXPECT_FALSE(s.MusicLowered());
  EXPECT_TRUE(s.ui.IsClear());
  // Destruction shows by the next frame, whereas the stacks and lists above are already empty when
  // the unload returns.
  s.host.Step();
  EXPECT_FALSE(aRef);
  EXPECT_FALSE(hudRef);
  EXPECT_FALSE(rootRef);
  EXPECT_EQ(s.ui.GetUI<PopupFixtureA>(), nullptr);
}

TEST_F(UISystemTest, IsClearCountsFloatingRoots) {
  EXPECT_TRUE(s.ui.IsClear());
  // No screen is loaded at all, so the floating root alone is what makes the system report that it
  // is not clear.
  s.ui.cachedIngameUITrans.emplace(typeid(int), GameObject::Create("FloatingRoot"));
  EXPECT_FALSE(s.ui.IsClear());
}

TEST_F(UISystemTest, PreloadLoadsWithoutShowing) {
  bool preloaded = false;
  // A preload is not included in the load count, so the test waits for its own callback instead of
  // for the count to fall.
  s.ui.PreLoadUI<PopupFixtureA>([&] { preloaded = true; });
  EXPECT_EQ(s.ui.loadCount(), 0);
  // An open made while the preload runs is shown when it completes.
  bool opened = false;
  // The open joins the preload that is already running. It is served when that completes and turns
  // the preloaded screen into a shown one.
  s.ui.OpenUI<PopupFixtureA>([&](PopupFixtureA*) { opened = true; });
  ASSERT_TRUE(s.host.StepUntil([&] { return preloaded; }, 5));
  EXPECT_TRUE(opened);
  EXPECT_EQ(s.ui.loadCount(), 0);

  bool plainLoaded = false;
  s.ui.PreLoadUI<PopupFixturePlain>([&] { plainLoaded = true; });
  ASSERT_TRUE(s.host.StepUntil([&] { return plainLoaded; }, 5));
  auto* plain = s.ui.GetUI<PopupFixturePlain>();
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->gameObject()->activeSelf()) << "not shown";
  EXPECT_EQ(plain->transform()->parent(), s.uiRoot->transform());
  // The single open popup is A from the first half; the preloaded one is not on the stack until it
  // is really opened.
  EXPECT_EQ(s.ui.GetOpenPopupCount(), 1);
  EXPECT_EQ(OpenNow<PopupFixturePlain>(), plain);
}

TEST_F(UISystemTest, FrontAndRecoveryOrder) {
  auto* below = OpenNow<PopupFixturePlain>();
  auto* top = OpenNow<TopFixture>();
  s.ui.FrontUIbyUI<TopFixture, PopupFixturePlain>();
  auto* canvas = top->GetComponent<engine::Canvas>();
  EXPECT_EQ(canvas->sortingLayerName(), "Popup");
  // The popup below has 10000, so the screen gets 10099, one less than the 10100 that the next
  // popup in the stack would take.
  EXPECT_EQ(canvas->sortingOrder(), Order(below) + 99);
  // Recovery restores the layer as well as the order, since bringing the screen to the front had
  // changed both.
  s.ui.RecoveryUIOrder<TopFixture>();
  EXPECT_EQ(canvas->sortingLayerName(), "Top");
  EXPECT_EQ(canvas->sortingOrder(), 20000);
  s.ui.FrontUIbyUI<TopFixture, PopupFixtureA>();  // not loaded: nothing happens
  EXPECT_EQ(canvas->sortingOrder(), 20000);
}

TEST_F(UISystemTest, DebugHideAndShowAll) {
  auto* page = OpenNow<PageFixturePlain>();
  auto* loading = OpenNow<LoadingFixture>();
  auto* ingame = OpenNow<IngameFixture>();
  auto* popup = OpenNow<PopupFixturePlain>();
  // Hiding covers all four kinds of screen, but showing again is selective: only the page and the
  // ingame screen return.
  s.ui.AllUIHide();
  EXPECT_TRUE(s.ui.CheatHide());
  EXPECT_TRUE(s.ui.GetOpendedUI().empty());
  s.ui.AllUIShow();
  EXPECT_FALSE(s.ui.CheatHide());
  EXPECT_TRUE(page->gameObject()->activeSelf());
  EXPECT_TRUE(ingame->gameObject()->activeSelf());
  EXPECT_FALSE(loading->gameObject()->activeSelf()) << "loading screens stay hidden";
  EXPECT_FALSE(popup->gameObject()->activeSelf()) << "popups stay hidden";
}

// Two kinds of listener are needed: this one is an engine component whose destruction the list can
// notice, the other is a plain object with no link to the engine.
class TextProbe : public engine::Behaviour, public Kestrune::ILocalizeRefresh {
  ENGINE_TYPE(TextProbe, engine::Behaviour)
 public:
  void RefreshText() override {}
};
struct PlainProbe : Kestrune::ILocalizeRefresh {
  void RefreshText() override {}
};

TEST_F(UISystemTest, LocalizeRefreshListKeepsLiveComponentsOnce) {
  auto* text = GameObject::Create("Text")->AddComponent<TextProbe>();
  PlainProbe plain;
  s.ui.AddLocalizeRefresh(text);
  s.ui.AddLocalizeRefresh(text);
  s.ui.AddLocalizeRefresh(&plain);
  EXPECT_EQ(s.ui.RefreshComponentList(), (std::vector<Kestrune::ILocalizeRefresh*>{text, &plain}));
  // Nobody removes the destroyed component from the list by hand; it is left out the next time the
  // list is read.
  engine::DestroyImmediate(text->gameObject());
  EXPECT_EQ(s.ui.RefreshComponentList(), (std::vector<Kestrune::ILocalizeRefresh*>{&plain}));
  // A plain object has to be removed explicitly. The harness outlives this local, so the entry
  // must be gone before the test body ends.
  s.ui.RemoveLocalizeRefresh(&plain);
  EXPECT_TRUE(s.ui.RefreshComponentList().empty());
}

}  // namespace
}  // namespace uifixtures
