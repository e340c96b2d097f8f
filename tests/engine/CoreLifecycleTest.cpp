/*
 * Pins down when the engine calls a behaviour's hooks as objects are activated, reparented,
 * disabled and destroyed, and in which order. Probe and Meddler append "tag.Hook" entries to one
 * shared list, events, which the tests clear, drive with HeadlessHost frames and compare with the
 * expected sequence. Activation hooks run inside the call that causes them, while Start and the
 * updates wait for a Step. The later tests change the hierarchy or the call lists while the engine
 * is walking them or between frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"

using namespace engine;

namespace {

// The hooks have no other way to report to a test. It lives at namespace scope and so carries over
// from one test to the next, which is why the fixture empties it in SetUp.
std::vector<std::string> events;

// Records each hook under its tag, which has to be set before the hook runs or the entry appears
// under the default "p".
class Probe : public Behaviour {
  ENGINE_TYPE(Probe, Behaviour)
 public:
  std::string tag = "p";
  // Lets a test act from inside Update. It runs after the Update entry is written, so whatever it
  // triggers is listed behind that entry.
  std::function<void(Probe*)> onUpdate;

 protected:
  void Awake() override { events.push_back(tag + ".Awake"); }
  void OnEnable() override { events.push_back(tag + ".OnEnable"); }
  void Start() override { events.push_back(tag + ".Start"); }
  void Update() override {
    events.push_back(tag + ".Update");
    if (onUpdate) onUpdate(this);
  }
  void LateUpdate() override { events.push_back(tag + ".LateUpdate"); }
  void OnDisable() override { events.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { events.push_back(tag + ".OnDestroy"); }
};

// Sets the tag after AddComponent has returned, so callers pass an inactive object; on an active
// one Awake and OnEnable would be logged as "p".
Probe* AddProbe(GameObject* go, const std::string& tag) {
  auto* p = go->AddComponent<Probe>();
  p->tag = tag;
  return p;
}

// AddComponent runs Awake before the tag is set, so probes are added to inactive objects and then activated.
Probe* AddProbeInactive(GameObject* go, const std::string& tag) {
  // The earlier state is put back at the end: an active object gets Awake and OnEnable inside this
  // call, an inactive one stays inactive and its hooks wait. Probes already on an active object
  // would log an OnDisable and an OnEnable from the round trip.
  bool was = go->activeSelf();
  go->SetActive(false);
  auto* p = go->AddComponent<Probe>();
  p->tag = tag;
  go->SetActive(was);
  return p;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own host and no
// objects left from the one before.
class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { events.clear(); }
  HeadlessHost host;
};

TEST_F(LifecycleTest, ActiveObjectRunsHooksInEngineOrder) {
  auto* go = GameObject::Create("a");
  AddProbeInactive(go, "a");
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  events.clear();
  host.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
  events.clear();
  host.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
  events.clear();
  Destroy(go);
  EXPECT_TRUE(events.empty()) << "destroy is deferred to the end of the frame";
  // The doomed object still gets its full last frame, Update and LateUpdate, before OnDisable and
  // OnDestroy close it.
  host.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivationToAwake) {
  auto* go = GameObject::Create("a");
  go->SetActive(false);
  AddProbe(go, "a");
  host.Step(2);
  EXPECT_TRUE(events.empty());
  go->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  events.clear();
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"a.OnDisable", "a.OnEnable"})) << "Awake runs once";
}

// Teardown mirrors setup: an object that never had its Awake gets no OnDisable or OnDestroy
// either.
TEST_F(LifecycleTest, DestroyingANeverActiveObjectRunsNoHooks) {
  auto* go = GameObject::Create("a");
  go->SetActive(false);
  AddProbe(go, "a");
  DestroyImmediate(go);
  EXPECT_TRUE(events.empty());
}

TEST_F(LifecycleTest, ActivationRunsParentBeforeChildren) {
  auto* root = GameObject::Create("root");
  root->SetActive(false);
  auto* child = GameObject::Create("child", root->transform());
  auto* grandchild = GameObject::Create("grandchild", child->transform());
  auto* sibling = GameObject::Create("sibling", root->transform());
  AddProbe(root, "")->tag = "root";
  AddProbe(child, "")->tag = "child";
  AddProbe(grandchild, "")->tag = "grand";
  AddProbe(sibling, "")->tag = "sib";
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  root->SetActive(true);
  // The walk goes depth first: a child's whole subtree is finished before its next sibling, so
  // grand comes before sib. Within one object Awake and OnEnable run back to back, before any
  // descendant's Awake.
  EXPECT_EQ(events, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable",
                                              "grand.Awake", "grand.OnEnable", "sib.Awake", "sib.OnEnable"}));
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisablesAndBackEnables) {
  auto* inactive = GameObject::Create("inactive");
  inactive->SetActive(false);
  auto* go = GameObject::Create("go");
  AddProbeInactive(go, "go");
  // This frame gets Start out of the way, so the lists below hold nothing but the effect of the
  // reparenting.
  host.Step();
  events.clear();

  // SetParent itself raises OnDisable, with no frame in between. The object's own flag stays true,
  // which is what lets it come back by itself when it leaves the inactive parent.
  go->transform()->SetParent(inactive->transform());
  EXPECT_FALSE(go->activeInHierarchy());
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(events, (std::vector<std::string>{"go.OnDisable"}));
  events.clear();
  host.Step();
  EXPECT_TRUE(events.empty()) << "no updates while inactive in the hierarchy";

  go->transform()->SetParent(nullptr);
  EXPECT_TRUE(go->activeInHierarchy());
  EXPECT_EQ(events, (std::vector<std::string>{"go.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectCreatedUnderInactiveParentAwakesWithIt) {
  auto* parent = GameObject::Create("parent");
  parent->SetActive(false);
  auto* child = GameObject::Create("child", parent->transform());
  AddProbe(child, "c");
  EXPECT_TRUE(events.empty());
  // The child was never deactivated itself; it only waited for its parent, so activating the
  // parent is enough to wake it.
  parent->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButDoesNotStartOrUpdate) {
  auto* go = GameObject::Create("a");
  go->SetActive(false);
  auto* p = AddProbe(go, "a");
  p->SetEnabled(false);
  // Awake depends on the object being active, not on the behaviour being enabled. OnEnable, Start
  // and the updates do need the behaviour enabled and arrive after SetEnabled(true).
  go->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake"}));
  host.Step();
  EXPECT_EQ(events.size(), 1u);
  p->SetEnabled(true);
  host.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, BehaviourAddedDuringUpdateStartsNextFrame) {
  auto* go = GameObject::Create("a");
  auto* p = AddProbeInactive(go, "a");
  events.clear();
  GameObject* spawned = nullptr;
  // The new object is created in the middle of the Update pass. Its Awake and OnEnable run at
  // once, between a.Update and a.LateUpdate, but Start has to wait for the next frame.
  p->onUpdate = [&](Probe* self) {
    if (!spawned) {
      spawned = GameObject::Create("b");
      AddProbeInactive(spawned, "b");
    }
    self->onUpdate = nullptr;
  };
  host.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"}))
      << "b has not started, so it gets no LateUpdate either";
  events.clear();
  host.Step();
  // Pending Starts run ahead of the Update pass, so b.Start precedes even a.Update, although a is
  // older.
  EXPECT_EQ(events, (std::vector<std::string>{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyingParentDestroysChildrenAndRefsGoNull) {
  auto* root = GameObject::Create("root");
  auto* child = GameObject::Create("child", root->transform());
  auto* p = AddProbeInactive(child, "child");
  Ref<GameObject> rootRef(root), childRef(child);
  Ref<Probe> probeRef(p);
  Destroy(root);
  EXPECT_TRUE(childRef) << "still alive until the end of the frame";
  host.Step();
  EXPECT_FALSE(rootRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(probeRef);
  EXPECT_EQ(probeRef.Get(), nullptr);
  EXPECT_TRUE(probeRef == nullptr);
  // The child has gone with its parent and was not left behind as a new root.
  EXPECT_EQ(host.engine().scenes().GetActiveScene()->rootCount(), 0);
}

TEST_F(LifecycleTest, DestroyImmediateFromInsideOwnUpdateIsSafe) {
  auto* go = GameObject::Create("a");
  auto* p = AddProbeInactive(go, "a");
  Ref<GameObject> ref(go);
  events.clear();
  p->onUpdate = [](Probe* self) { DestroyImmediate(self->gameObject()); };
  host.Step();
  EXPECT_FALSE(ref);
  // The destruction happens inside Update, so the teardown hooks follow it directly and the
  // LateUpdate of the same frame is dropped.
  EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "a.Update", "a.OnDisable", "a.OnDestroy"}));
  // Nothing is asserted here; the frame just has to get through lists the destroyed probe used to
  // be in.
  host.Step();
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
  auto* go = GameObject::Create("a");
  auto* p = AddProbeInactive(go, "a");
  Ref<Probe> ref(p);
  DestroyImmediate(p);
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  EXPECT_TRUE(go->IsAlive());
  DestroyImmediate(go->transform());  // refused: a transform lives and dies with its object
  EXPECT_NE(go->transform(), nullptr);
  EXPECT_TRUE(go->transform()->IsAlive());
}

TEST_F(LifecycleTest, InstanceIdsAreUnique) {
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
  // Objects and components share one range of ids, so an object and its own transform differ too.
  EXPECT_NE(a->GetInstanceID(), a->transform()->GetInstanceID());
  int id = b->GetInstanceID();
  EXPECT_EQ(host.engine().FindObjectByInstanceId(id), b);
  DestroyImmediate(b);
  EXPECT_EQ(host.engine().FindObjectByInstanceId(id), nullptr);
}

}  // namespace

// Disabled behaviours leave holes in the engine's call lists, which it closes once they outnumber the rest: the
// behaviours left keep their order and still leave and rejoin the lists correctly afterwards.
TEST_F(LifecycleTest, ClosingTheCallListsHolesKeepsTheUpdateOrder) {
  std::vector<Probe*> probes;
  // Each probe sits on its own object and is tagged with its index, so the tag shows its place in
  // the order.
  for (int i = 0; i < 200; ++i) probes.push_back(AddProbeInactive(GameObject::Create("p"), std::to_string(i)));
  host.Step();
  // Three of every four go quiet: 150 holes against 50 left, so the lists are closed up at the frame's end.
  for (int i = 0; i < 200; ++i)
    if (i % 4 != 0) probes[static_cast<size_t>(i)]->SetEnabled(false);
  host.Step();
  events.clear();
  host.Step();
  std::vector<std::string> expected;
  // The probes left are 0, 4, 8 up to 196, 50 in all, still in the order they were enabled. The
  // whole Update pass comes before the LateUpdate pass.
  for (int i = 0; i < 200; i += 4) expected.push_back(std::to_string(i) + ".Update");
  for (int i = 0; i < 200; i += 4) expected.push_back(std::to_string(i) + ".LateUpdate");
  EXPECT_EQ(events, expected);

  // After the closing: one leaves from the middle and one comes back, which runs last.
  probes[100]->SetEnabled(false);
  // Probe 1 fell silent before the lists were closed up, so its old place behind probe 0 is gone
  // and it joins at the end, after 196.
  probes[1]->SetEnabled(true);
  events.clear();
  host.Step();
  expected.clear();
  for (int i = 0; i < 200; i += 4)
    if (i != 100) expected.push_back(std::to_string(i) + ".Update");
  expected.push_back("1.Update");
  for (int i = 0; i < 200; i += 4)
    if (i != 100) expected.push_back(std::to_string(i) + ".LateUpdate");
  expected.push_back("1.LateUpdate");
  // Keeps the update entries alone. Both endings are tested because ".LateUpdate" does not end in
  // ".Update": the dot stands before Late.
  std::vector<std::string> updates;
  for (const std::string& e : events)
    if (e.ends_with(".Update") || e.ends_with(".LateUpdate")) updates.push_back(e);
  EXPECT_EQ(updates, expected);
}

namespace {

// A probe whose OnEnable or OnDisable changes the hierarchy being walked.
class Meddler : public Behaviour {
  ENGINE_TYPE(Meddler, Behaviour)
 public:
  std::string tag = "m";
  // One-shot actions, run inside the hook and so in the middle of the engine's walk.
  std::function<void()> onEnable, onDisable;

 protected:
  void OnEnable() override {
    events.push_back(tag + ".OnEnable");
    // The action is moved into a local before it runs. It may toggle or destroy this very
    // component: a nested call of the hook then finds the member empty and does not repeat it, and
    // the running closure does not live in the component.
    if (auto f = std::exchange(onEnable, nullptr)) f();
  }
  void OnDisable() override {
    events.push_back(tag + ".OnDisable");
    if (auto f = std::exchange(onDisable, nullptr)) f();
  }
};

// Leaves the object active whatever it was before. Adding a second meddler to the same object
// therefore disables and enables the first, which is why events is cleared once the hierarchy is
// built.
Meddler* AddMeddler(GameObject* go, const std::string& tag) {
  go->SetActive(false);
  auto* m = go->AddComponent<Meddler>();
  m->tag = tag;
  go->SetActive(true);
  return m;
}

// How often each tag saw the hook.
int Count(const std::string& what) { return static_cast<int>(std::count(events.begin(), events.end(), what)); }

}  // namespace

// Activation walks each object's components and children in place while their hooks add, remove, reorder or
// deactivate: every one still present is reached exactly once, parent before children, and none is skipped.
TEST_F(LifecycleTest, ActivationWalksSurviveHooksChangingTheHierarchy) {
  // One way of disturbing a walk and the entries expected from it. Hooks in neither list, such as
  // those in the middle of a nested change, are not checked.
  struct Case {
    const char* name;
    // Given the root, its three components a, b, c and its three children k1, k2, k3 (each with one meddler).
    std::function<void(GameObject*, std::vector<Meddler*>&, std::vector<GameObject*>&)> meddle;
    bool activate;  // the walk tested: activation (from inactive) or deactivation
    std::vector<std::string> once;  // reached exactly once
    std::vector<std::string> never;
  };
  const std::vector<Case> cases = {
      {"a component destroyed by the one before it",
       [](GameObject*, std::vector<Meddler*>& m, std::vector<GameObject*>&) { m[0]->onDisable = [b = m[1]] { DestroyImmediate(b); }; }, false,
       {"a.OnDisable", "b.OnDisable", "c.OnDisable", "k1.OnDisable", "k2.OnDisable", "k3.OnDisable"}, {}},
      {"a child destroyed by its elder sibling",
       [](GameObject*, std::vector<Meddler*>&, std::vector<GameObject*>& k) {
         // k2 gets its OnDisable from being destroyed, while the walk is still at k1. The walk
         // must not report it again and must still reach k3.
         k[0]->GetComponent<Meddler>()->onDisable = [k2 = k[1]] { DestroyImmediate(k2); };
       },
       false, {"k1.OnDisable", "k2.OnDisable", "k3.OnDisable", "c.OnDisable"}, {}},
      {"the hierarchy deactivated from inside its own OnDisable",
       [](GameObject* root, std::vector<Meddler*>& m, std::vector<GameObject*>&) { m[1]->onDisable = [root] { root->SetActive(false); }; }, false,
       {"a.OnDisable", "b.OnDisable", "c.OnDisable", "k1.OnDisable", "k3.OnDisable"}, {}},
      {"the hierarchy destroyed from inside its own OnDisable",
       [](GameObject* root, std::vector<Meddler*>& m, std::vector<GameObject*>&) { m[1]->onDisable = [root] { DestroyImmediate(root); }; }, false,
       {"a.OnDisable", "b.OnDisable", "c.OnDisable", "k1.OnDisable", "k2.OnDisable", "k3.OnDisable"}, {}},
      {"the last child moved first by the first",
       [](GameObject*, std::vector<Meddler*>&, std::vector<GameObject*>& k) {
         // The order turns from k1, k2, k3 into k3, k1, k2 while the walk is at position 0. Simply
         // going on to position 1 would meet k1 a second time and miss k3.
         k[0]->GetComponent<Meddler>()->onEnable = [k3 = k[2]] { k3->transform()->SetAsFirstSibling(); };
       },
       true, {"k1.OnEnable", "k2.OnEnable", "k3.OnEnable", "a.OnEnable"}, {}},
      {"a component added by the first",
       [](GameObject* root, std::vector<Meddler*>& m, std::vector<GameObject*>&) {
         // AddComponent runs OnEnable before it returns, so the new component is logged under its
         // default tag as m.OnEnable and "late" comes too late for that entry.
         m[0]->onEnable = [root] { root->AddComponent<Meddler>()->tag = "late"; };
       },
       true, {"a.OnEnable", "b.OnEnable", "c.OnEnable", "k2.OnEnable"}, {}},
      {"deactivated again by a child's OnEnable",
       [](GameObject* root, std::vector<Meddler*>&, std::vector<GameObject*>& k) {
         // The walk has enabled the root's own components and k1 when the root goes inactive
         // again. What was enabled is disabled once, and the walk must stop before k2 and k3.
         k[0]->GetComponent<Meddler>()->onEnable = [root] { root->SetActive(false); };
       },
       true, {"k1.OnEnable", "k1.OnDisable", "a.OnDisable"}, {"k2.OnEnable", "k3.OnEnable"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* root = GameObject::Create("root");
    std::vector<Meddler*> own;
    for (const char* t : {"a", "b", "c"}) own.push_back(AddMeddler(root, t));
    std::vector<GameObject*> kids;
    for (const char* t : {"k1", "k2", "k3"}) {
      kids.push_back(GameObject::Create(t, root->transform()));
      AddMeddler(kids.back(), t);
    }
    // A walk needs a change of state to run, so the hierarchy is first put into the opposite one.
    // AddMeddler leaves it active, which already suits the deactivation cases.
    if (c.activate) root->SetActive(false);
    events.clear();
    // Installed only now because the actions are one-shot: the toggling during setup would have
    // used them up before the walk under test.
    c.meddle(root, own, kids);
    root->SetActive(c.activate);
    for (const std::string& e : c.once) EXPECT_EQ(Count(e), 1) << e;
    for (const std::string& e : c.never) EXPECT_EQ(Count(e), 0) << e;
    // Selected by the case's name, so the two strings have to be changed together; if they differ,
    // this check silently drops out.
    if (c.activate && std::string(c.name) == "a component added by the first") {
      EXPECT_EQ(Count("m.OnEnable"), 1) << "the added one is enabled by its own addition, once";
    }
    DestroyImmediate(root);
    // Nothing destroyed is left in the frame's call lists (the sanitizer build would see it called).
    host.Step();
    host.Step();
  }
}

// A behaviour enabled before it has started keeps its place in the update order: one started earlier and
// enabled again after it runs after it.
TEST_F(LifecycleTest, UpdateOrderIsTheEnableOrderForStartedAndNewBehaviours) {
  auto* old = AddProbeInactive(GameObject::Create("old"), "old");
  host.Step();
  // Leaves the update order after having started, while the next probe takes its place before its
  // own Start has run. Re-enabling puts this one behind it, so having started earlier gives no
  // precedence.
  old->SetEnabled(false);
  AddProbeInactive(GameObject::Create("new"), "new");
  old->SetEnabled(true);
  events.clear();
  host.Step();
  std::vector<std::string> updates;
  for (const std::string& e : events)
    if (e.ends_with("Update")) updates.push_back(e);
  EXPECT_EQ(updates, (std::vector<std::string>{"new.Update", "old.Update", "new.LateUpdate", "old.LateUpdate"}));
}
