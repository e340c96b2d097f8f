/*
 * Checks how the screen manager loads floating widgets, groups them under one root per class,
 * orders those roots by depth and shows, hides or unloads them, and how a widget places and hides
 * itself. Each widget class declares a template key, the flags that choose its parent and, for
 * some, a depth. A load goes from the key to the class root to a widget handed to the callback, on
 * a later frame for a template not loaded yet. The manager's map of roots by type is the state
 * that the tests share with it and read directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIBaseFixtures.h"
#include "academy/world/InGameFloatingUI.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"

// Widget classes of the templates under tests/core/fixtures/UI/InGame.
namespace floatfixtures {

using Kestrune::FloatingDepthAttribute;
using Kestrune::FloatUIPathAttribute;
using Kestrune::InGameFloatingUI;

class FloatWorldHigh : public InGameFloatingUI {
  ENGINE_TYPE(FloatWorldHigh, InGameFloatingUI)
 public:
  // The first flag puts the root of this class under the world canvas.
  static constexpr FloatUIPathAttribute FloatUIPath{"UI/InGame/FloatWorldHigh", true};
  // The three world depths are 20, 5 and 2. The depth test loads these classes out of order, so
  // the sorting has work to do.
  static constexpr FloatingDepthAttribute FloatingDepth{20};
};
class FloatWorldMid : public InGameFloatingUI {
  ENGINE_TYPE(FloatWorldMid, InGameFloatingUI)
 public:
  static constexpr FloatUIPathAttribute FloatUIPath{"UI/InGame/FloatWorldMid", true};
  static constexpr FloatingDepthAttribute FloatingDepth{5};
};
class FloatWorldLow : public InGameFloatingUI {
  ENGINE_TYPE(FloatWorldLow, InGameFloatingUI)
 public:
  static constexpr FloatUIPathAttribute FloatUIPath{"UI/InGame/FloatWorldLow", true};
  static constexpr FloatingDepthAttribute FloatingDepth{2};
};
// World layer, no depth: never moved by the depth order.
class FloatWorldFlat : public InGameFloatingUI {
  ENGINE_TYPE(FloatWorldFlat, InGameFloatingUI)
 public:
  static constexpr FloatUIPathAttribute FloatUIPath{"UI/InGame/FloatWorldFlat", true};
};
// Both flags: the world canvas wins.
class FloatWorldBoth : public InGameFloatingUI {
  ENGINE_TYPE(FloatWorldBoth, InGameFloatingUI)
 public:
  static constexpr FloatUIPathAttribute FloatUIPath{"UI/InGame/FloatWorldBoth", true, true};
};
class FloatProgress : public InGameFloatingUI {
  ENGINE_TYPE(FloatProgress, InGameFloatingUI)
 public:
  static constexpr FloatUIPathAttribute FloatUIPath{"UI/InGame/FloatProgress", false, true};
  static constexpr FloatingDepthAttribute FloatingDepth{3};
};
// Neither flag: the main UI root.
class FloatMain : public InGameFloatingUI {
  ENGINE_TYPE(FloatMain, InGameFloatingUI)
 public:
  static constexpr FloatUIPathAttribute FloatUIPath{"UI/InGame/FloatMain"};
};
class FloatAnimated : public InGameFloatingUI {
  ENGINE_TYPE(FloatAnimated, InGameFloatingUI)
 public:
  static constexpr FloatUIPathAttribute FloatUIPath{"UI/InGame/FloatAnimated", true};
};
// Broken declarations: no key; a key with no file; a template holding another class.
class FloatNoPath : public InGameFloatingUI {
  ENGINE_TYPE(FloatNoPath, InGameFloatingUI)
};
class FloatMissing : public InGameFloatingUI {
  ENGINE_TYPE(FloatMissing, InGameFloatingUI)
 public:
  static constexpr FloatUIPathAttribute FloatUIPath{"UI/InGame/FloatMissing", true};
};
class FloatMismatch : public InGameFloatingUI {
  ENGINE_TYPE(FloatMismatch, InGameFloatingUI)
 public:
  // The file exists, but the component it holds is of another class, so the failure shows only
  // after the template is instantiated.
  static constexpr FloatUIPathAttribute FloatUIPath{"UI/InGame/FloatHoldsAnother", true};
};

// Registration lets a template name the class as a component. The three broken classes are left
// out, since no template is expected to produce them.
ENGINE_REGISTER_COMPONENT(FloatWorldHigh);
ENGINE_REGISTER_COMPONENT(FloatWorldMid);
ENGINE_REGISTER_COMPONENT(FloatWorldLow);
ENGINE_REGISTER_COMPONENT(FloatWorldFlat);
ENGINE_REGISTER_COMPONENT(FloatWorldBoth);
ENGINE_REGISTER_COMPONENT(FloatProgress);
ENGINE_REGISTER_COMPONENT(FloatMain);
ENGINE_REGISTER_COMPONENT(FloatAnimated);

static_assert(Kestrune::FloatingWidget<FloatWorldHigh> && !Kestrune::FloatingWidget<uifixtures::PopupFixtureA>,
              "only widgets are loaded as floating widgets");

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// Adds a progress root to the shared screen harness, together with helpers to load a widget and to
// read the roots and their order.
class FloatingUITest : public ::testing::Test {
 protected:
  FloatingUITest() {
    progressRoot = GameObject::CreateWith<engine::RectTransform>("WorldProgress");
    s.ui.SetWorldProgressTrans(progressRoot->transform());
  }

  // Loads a widget of T and waits for it.
  template <class T>
  T* Load(float scale = 1.0f) {
    // Stays null when the callback has not run within the bounded wait, so callers have to test
    // the result.
    T* got = nullptr;
    s.ui.LoadFloatingUI<T>([&got](T* widget) { got = widget; }, false, scale);
    s.host.StepUntil([&] { return got != nullptr; }, 10);
    return got;
  }
  // Reads the manager's map directly, without making a root. It gives null both for a class that
  // has no entry and for an entry whose object is gone.
  template <class T>
  Transform* Root() {
    auto it = s.ui.cachedIngameUITrans.find(typeid(T));
    return it == s.ui.cachedIngameUITrans.end() || !it->second ? nullptr : it->second->transform();
  }
  // The names come in sibling order. Later siblings draw over earlier ones, so the last name is
  // the topmost.
  static std::vector<std::string> Names(Transform* parent) {
    std::vector<std::string> names;
    for (Transform* t : parent->children()) names.push_back(t->gameObject()->name());
    return names;
  }
  Transform* World() { return s.worldCanvas->transform(); }

  uifixtures::ScreenHarness s;
  GameObject* progressRoot = nullptr;
};

TEST_F(FloatingUITest, OneRootPerClassUnderItsLayerAndTwoLoadsOfOneFrameShareIt) {
  std::vector<FloatWorldHigh*> got;
  s.ui.LoadFloatingUI<FloatWorldHigh>([&](FloatWorldHigh* w) { got.push_back(w); }, false, 60.0f);
  // A different scale from the first load, 2 against 60, so the root's scale shows which of the
  // two loads made it.
  s.ui.LoadFloatingUI<FloatWorldHigh>([&](FloatWorldHigh* w) { got.push_back(w); }, false, 2.0f);
  EXPECT_TRUE(got.empty()) << "the template loads on a later frame";
  ASSERT_TRUE(s.host.StepUntil([&] { return got.size() == 2; }, 10));
  EXPECT_NE(got[0], got[1]);

  Transform* root = Root<FloatWorldHigh>();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->gameObject()->name(), "FloatWorldHigh");
  EXPECT_EQ(root->parent(), World());
  EXPECT_EQ(Names(World()), (std::vector<std::string>{"FloatWorldHigh"})) << "one root for both";
  EXPECT_EQ(root->position(), Vector3(0, 0, 0));
  EXPECT_EQ(root->localScale(), Vector3(60, 60, 60)) << "the load that made the root scales it";
  ASSERT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->GetChild(0), got[0]->transform()) << "in the order the loads completed";
  EXPECT_EQ(root->GetChild(1), got[1]->transform());
  EXPECT_EQ(got[1]->transform()->localScale(), Vector3(1, 1, 1)) << "widgets keep their own scale";

  // A later load of a loaded template completes at once and joins the root.
  FloatWorldHigh* third = nullptr;
  // Called without the scale, and the callback has run by the next line.
  s.ui.LoadFloatingUI<FloatWorldHigh>([&](FloatWorldHigh* w) { third = w; });
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(root->GetChild(2), third->transform());

  // GetFloatingUI takes the first child whether it is shown or not, and GetActiveFloatingUI the
  // first one that is shown. Hiding the widgets one by one below tells the two apart.
  EXPECT_EQ(s.ui.GetFloatingUI<FloatWorldHigh>(), got[0]->gameObject());
  got[0]->gameObject()->SetActive(false);
  EXPECT_EQ(s.ui.GetActiveFloatingUI<FloatWorldHigh>(), got[1]->gameObject());
  got[1]->gameObject()->SetActive(false);
  third->gameObject()->SetActive(false);
  EXPECT_EQ(s.ui.GetActiveFloatingUI<FloatWorldHigh>(), nullptr);
  EXPECT_EQ(s.ui.GetFloatingUI<FloatWorldHigh>(), got[0]->gameObject());

  // The other layers.
  FloatProgress* progress = Load<FloatProgress>();
  FloatMain* main = Load<FloatMain>();
  FloatWorldBoth* both = Load<FloatWorldBoth>();
  ASSERT_TRUE(progress && main && both);
  EXPECT_EQ(Root<FloatProgress>()->parent(), progressRoot->transform());
  EXPECT_EQ(Root<FloatMain>()->parent(), s.uiRoot->transform());
  EXPECT_EQ(Root<FloatWorldBoth>()->parent(), World()) << "world before progress";
  EXPECT_EQ(main->transform()->parent(), Root<FloatMain>());
}

TEST_F(FloatingUITest, BrokenClassesGetNothingAndOperationsWithoutARootDoNothing) {
  uifixtures::LogCapture errors;
  int calls = 0;
  s.ui.LoadFloatingUI<FloatNoPath>([&](FloatNoPath*) { ++calls; });
  s.ui.LoadFloatingUI<FloatMissing>([&](FloatMissing*) { ++calls; });
  s.ui.LoadFloatingUI<FloatMismatch>([&](FloatMismatch*) { ++calls; });
  // A fixed number of frames, as none of the three callbacks may run.
  s.host.Step(5);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Root<FloatNoPath>(), nullptr) << "no key: nothing at all";
  // A failed instantiation still leaves the root it made.
  ASSERT_NE(Root<FloatMissing>(), nullptr);
  EXPECT_EQ(Root<FloatMissing>()->childCount(), 0);
  ASSERT_NE(Root<FloatMismatch>(), nullptr);
  EXPECT_EQ(Root<FloatMismatch>()->childCount(), 0) << "a template without its class is not attached";
  EXPECT_EQ(errors.Count("holds no FloatMismatch"), 1);
  // One more frame lets the release of the rejected instance take effect before it is searched for
  // by name.
  s.host.Step();
  EXPECT_EQ(GameObject::Find("FloatHoldsAnother(Clone)"), nullptr) << "and it is released";

  // No root: every operation is a no-op.
  EXPECT_EQ(s.ui.GetFloatingUI<FloatMain>(), nullptr);
  EXPECT_EQ(s.ui.GetActiveFloatingUI<FloatMain>(), nullptr);
  s.ui.SetFloatingUIActive<FloatMain>(false);
  s.ui.SetFloatingUITargetActive<FloatMain>(false, -1);
  s.ui.SetFloatingUITargetAniHide<FloatMain>(-1);
  s.ui.FloatingUIFirstDepth<FloatMain>();
  s.ui.FloatingUILastDepth<FloatMain>();
  EXPECT_EQ(Root<FloatMain>(), nullptr);
}

TEST_F(FloatingUITest, DepthOrdersRootsOfOneParentAndCachingLiftsOneUntilTheNextRoot) {
  // Something of the world canvas that is no root, and a root without depth: neither is moved.
  GameObject::CreateWith<engine::RectTransform>("Other", World());
  // The highest depth is loaded first and the lowest later, so the order of creation is the
  // opposite of the expected order.
  ASSERT_TRUE(Load<FloatWorldHigh>());
  ASSERT_TRUE(Load<FloatProgress>());
  FloatWorldLow* low = Load<FloatWorldLow>();
  ASSERT_TRUE(low);
  EXPECT_EQ(Names(World()), (std::vector<std::string>{"Other", "FloatWorldLow", "FloatWorldHigh"}))
      << "a lower depth made later still draws under a higher one";
  ASSERT_TRUE(Load<FloatWorldFlat>());
  // The flat root is made last, yet the roots with a depth end up after it: they go to the end in
  // rising order, 2 and then 20, while Other and the flat root keep their places before them.
  EXPECT_EQ(Names(World()), (std::vector<std::string>{"Other", "FloatWorldFlat", "FloatWorldLow", "FloatWorldHigh"}));
  EXPECT_EQ(Names(progressRoot->transform()), (std::vector<std::string>{"FloatProgress"}))
      << "roots under another parent are ordered apart";

  // Caching hands back the first widget at once, makes none, and lifts the root over the others.
  FloatWorldLow* again = nullptr;
  // The last argument asks for caching. The callback receives the existing widget inside the call,
  // so no frame is stepped before the check.
  s.ui.LoadFloatingUI<FloatWorldLow>([&](FloatWorldLow* w) { again = w; }, true);
  EXPECT_EQ(again, low);
  EXPECT_EQ(Root<FloatWorldLow>()->childCount(), 1);
  EXPECT_EQ(Names(World()), (std::vector<std::string>{"Other", "FloatWorldFlat", "FloatWorldHigh", "FloatWorldLow"}));
  // The next root made re-applies the depth order.
  ASSERT_TRUE(Load<FloatWorldMid>());
  EXPECT_EQ(Names(World()), (std::vector<std::string>{"Other", "FloatWorldFlat", "FloatWorldLow", "FloatWorldMid",
                                                      "FloatWorldHigh"}));

  // The two moves leave High, Other, Low, Mid, Flat. The update then puts Low, Mid and High at the
  // end in that order, which gives the list expected below.
  s.ui.FloatingUIFirstDepth<FloatWorldHigh>();
  EXPECT_EQ(World()->GetChild(0)->gameObject()->name(), "FloatWorldHigh");
  s.ui.FloatingUILastDepth<FloatWorldFlat>();
  EXPECT_EQ(World()->GetChild(World()->childCount() - 1)->gameObject()->name(), "FloatWorldFlat");
  s.ui.UpdateFloatingUIDepth();
  EXPECT_EQ(Names(World()), (std::vector<std::string>{"Other", "FloatWorldFlat", "FloatWorldLow", "FloatWorldMid",
                                                      "FloatWorldHigh"}));

  // Caching with no widget yet makes one.
  FloatMain* made = nullptr;
  s.ui.LoadFloatingUI<FloatMain>([&](FloatMain* w) { made = w; }, true);
  s.host.StepUntil([&] { return made != nullptr; }, 10);
  EXPECT_NE(made, nullptr);
}

TEST_F(FloatingUITest, ShowHideAndAnimatedHideSpareTheExceptedChild) {
  std::vector<FloatAnimated*> w;
  for (int i = 0; i < 3; ++i) w.push_back(Load<FloatAnimated>());
  ASSERT_TRUE(w[0] && w[1] && w[2]);
  auto active = [&] {
    std::vector<bool> out;
    for (auto* x : w) out.push_back(x->gameObject()->activeSelf());
    return out;
  };
  // The value to set, the child index to spare, and the state of the three widgets afterwards.
  struct Case {
    bool value;
    int except;
    std::vector<bool> expected;
  };
  // Each row starts from the state the last one left. The spared child is not touched, so in the
  // final row child 0 stays hidden from the row before. The index -1 or 7 matches none of the
  // three children, so all of them are set.
  for (const Case& c : {Case{false, 1, {false, true, false}}, Case{true, -1, {true, true, true}},
                        Case{false, 7, {false, false, false}}, Case{true, 0, {false, true, true}}}) {
    s.ui.SetFloatingUITargetActive<FloatAnimated>(c.value, c.except);
    EXPECT_EQ(active(), c.expected) << c.value << " except " << c.except;
  }
  s.ui.SetFloatingUITargetActive<FloatAnimated>(true, -1);

  // The root hides all its widgets; ActiveAll shows every root again.
  s.ui.SetFloatingUIActive<FloatAnimated>(false);
  // Read in the hierarchy, because hiding the root does not change the widget's own flag.
  EXPECT_FALSE(w[0]->gameObject()->activeInHierarchy());
  ASSERT_TRUE(Load<FloatMain>());
  s.ui.SetFloatingUIActiveAll(false);
  EXPECT_FALSE(Root<FloatMain>()->gameObject()->activeSelf());
  s.ui.SetFloatingUIActiveAll(true);
  EXPECT_TRUE(Root<FloatAnimated>()->gameObject()->activeSelf());
  EXPECT_TRUE(Root<FloatMain>()->gameObject()->activeSelf());

  // The animated hide reaches every widget of the class but the excepted one; a stranger child is skipped.
  GameObject::Create("Stranger", Root<FloatAnimated>());
  // Sized before the listeners are added, since they keep a reference to this vector and write to
  // it by index.
  std::vector<int> hides(3, 0);
  for (int i = 0; i < 3; ++i)
    w[i]->Ani->AddStateEnterListener("Hide", [&hides, i](engine::Animator&, const engine::AnimatorStateInfo&) {
      ++hides[i];
    });
  s.ui.SetFloatingUITargetAniHide<FloatAnimated>(0);
  // The animators enter their new state during a frame, so the listeners are counted only after
  // one step.
  s.host.Step();
  EXPECT_EQ(hides, (std::vector<int>{0, 1, 1}));
  EXPECT_FALSE(w[0]->isHide);
  EXPECT_TRUE(w[1]->isHide && w[2]->isHide);
}

TEST_F(FloatingUITest, UnLoadUIAllRemovesRootsAndDropsWidgetsStillLoading) {
  FloatWorldHigh* widget = Load<FloatWorldHigh>();
  ASSERT_TRUE(widget);
  // References and not pointers, because both objects are gone when they are tested.
  engine::Ref<GameObject> rootRef(Root<FloatWorldHigh>()->gameObject()), widgetRef(widget->gameObject());
  bool late = false;
  s.ui.LoadFloatingUI<FloatMain>([&](FloatMain*) { late = true; });  // its template is not loaded yet
  s.ui.UnLoadUIAll();
  // Clear directly after the call, although the objects need a frame to go and one load is still
  // pending.
  EXPECT_TRUE(s.ui.IsClear());
  s.host.Step(5);
  EXPECT_FALSE(rootRef);
  EXPECT_FALSE(widgetRef);
  EXPECT_FALSE(late) << "a widget asked for before the unload is not attached after it";
  EXPECT_TRUE(s.ui.IsClear());
  EXPECT_EQ(GameObject::Find("FloatMain(Clone)"), nullptr);
  EXPECT_EQ(GameObject::Find("FloatMain"), nullptr);

  // Loads after it start over with a new root.
  ASSERT_TRUE(Load<FloatWorldHigh>());
  ASSERT_NE(Root<FloatWorldHigh>(), nullptr);
  EXPECT_EQ(Root<FloatWorldHigh>()->childCount(), 1);
}

// ---- the widget base

TEST_F(FloatingUITest, InitPlacesAtTheAnchorInWorldSpaceOrAtItsScreenPoint) {
  GameObject* anchor = GameObject::Create("Anchor");
  anchor->transform()->SetPosition({3, 4, 0});

  FloatAnimated* world = Load<FloatAnimated>();  // offset (0, 1, 0) in its template
  ASSERT_TRUE(world);
  // The anchor at (3, 4, 0) and the template's offset of (0, 1, 0) give the position (3, 5, 0).
  world->Init(anchor->transform());
  EXPECT_TRUE(world->isWorld);
  EXPECT_EQ(world->FollowTrans.Get(), anchor->transform());
  EXPECT_TRUE(engine::Approximately(world->transform()->position(), Vector3(3, 5, 0)));
  // It does not follow by itself; UpdatePos places it again.
  anchor->transform()->SetPosition({10, 0, 0});
  s.host.Step();
  EXPECT_TRUE(engine::Approximately(world->transform()->position(), Vector3(3, 5, 0)));
  // The anchor is now at (10, 0, 0), so the same offset gives (10, 1, 0).
  world->UpdatePos();
  EXPECT_TRUE(engine::Approximately(world->transform()->position(), Vector3(10, 1, 0)));
  world->Init(nullptr);
  EXPECT_TRUE(engine::Approximately(world->transform()->position(), Vector3(10, 1, 0))) << "no anchor: stays";

  // Under the screen-space UI root it goes to the anchor's screen point.
  GameObject* cameraObject = GameObject::Create("Main Camera");
  // Init receives no camera, so the test provides one under the main camera tag.
  cameraObject->SetTag("MainCamera");
  cameraObject->transform()->SetPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->SetOrthographic(true);
  FloatMain* screen = Load<FloatMain>();
  ASSERT_TRUE(screen);
  screen->TrackingOffset = {0, 20, 0};
  screen->Init(anchor->transform());
  EXPECT_FALSE(screen->isWorld);
  Vector3 expected = camera->WorldToScreenPoint(anchor->transform()->position()) + Vector3(0, 20, 0);
  EXPECT_TRUE(engine::Approximately(screen->transform()->position(), expected));
  // (10, 20, 0) is the anchor plus the offset without the camera. If the expected point were the
  // same, the check above would pass for either kind of placement.
  EXPECT_FALSE(engine::Approximately(expected, Vector3(10, 20, 0))) << "the test tells the two placements apart";
}

TEST_F(FloatingUITest, HideActsOnceUntilTheNextShow) {
  FloatAnimated* animated = Load<FloatAnimated>();
  FloatMain* plain = Load<FloatMain>();
  ASSERT_TRUE(animated && plain);
  int hides = 0, shows = 0;
  animated->Ani->AddStateEnterListener("Hide", [&](engine::Animator&, const engine::AnimatorStateInfo&) { ++hides; });
  animated->Ani->AddStateEnterListener("Show", [&](engine::Animator&, const engine::AnimatorStateInfo&) { ++shows; });

  animated->Hide();
  // Lets the hide state advance, so a restart by the second Hide would show in its time further
  // down.
  s.host.StepSeconds(0.1);
  animated->Hide();  // already hiding: nothing restarts
  s.host.Step();
  EXPECT_EQ(hides, 1);
  EXPECT_TRUE(animated->isHide);
  EXPECT_TRUE(animated->gameObject()->activeSelf()) << "the hide state plays out; its end is the animator's business";
  // A restarted state would be near zero here, one frame after the second call.
  EXPECT_GT(animated->Ani->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f);

  animated->Show();
  s.host.Step();
  EXPECT_FALSE(animated->isHide);
  EXPECT_EQ(shows, 1);
  animated->Hide();
  s.host.Step();
  EXPECT_EQ(hides, 2) << "a show arms the hide again";

  // Without an animator, or while not active in the hierarchy, a hide is immediate.
  plain->Hide();
  EXPECT_FALSE(plain->gameObject()->activeSelf());
  plain->Show();
  EXPECT_TRUE(plain->gameObject()->activeSelf());
  animated->Show();
  // Hides the root, so the widget keeps its own active flag but is no longer active in the
  // hierarchy.
  s.ui.SetFloatingUIActive<FloatAnimated>(false);
  animated->Hide();
  EXPECT_FALSE(animated->gameObject()->activeSelf());
  // Still 2: the widget was switched off directly, without entering the hide state.
  EXPECT_EQ(hides, 2);
}

}  // namespace
}  // namespace floatfixtures
