#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ParentChangeReceiver.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHost.h"

using namespace engine;

namespace {

class Marker : public Behaviour {
  ENGINE_TYPE(Marker, Behaviour)
 public:
  int calls = 0;
  void Ping() { ++calls; }
};
class SpecialMarker : public Marker {
  ENGINE_TYPE(SpecialMarker, Marker)
};
// A receiver of "Relay" that answers by sending "Ping" to another object, and by destroying a neighbour or
// adding a component to its own object: what an animation event's receiver may do while the message runs. Its
// type name is longer than a short string.
class RelayingMessageReceiver : public Behaviour {
  ENGINE_TYPE(RelayingMessageReceiver, Behaviour)
 public:
  GameObject* pingTarget = nullptr;
  Component* destroyNeighbour = nullptr;
  bool addReceiver = false;
  RelayingMessageReceiver* added = nullptr;
  int calls = 0;
  void Relay() {
    ++calls;
    if (pingTarget) pings += TypeRegistry::SendMessage(pingTarget, "Ping");
    if (destroyNeighbour) DestroyImmediate(destroyNeighbour);
    destroyNeighbour = nullptr;
    if (addReceiver) added = gameObject()->AddComponent<RelayingMessageReceiver>();
    addReceiver = false;
  }
  int pings = 0;
};
class RelayingMessageReceiverChild : public RelayingMessageReceiver {
  ENGINE_TYPE(RelayingMessageReceiverChild, RelayingMessageReceiver)
};
ENGINE_REGISTER_COMPONENT(Marker);
ENGINE_REGISTER_COMPONENT(SpecialMarker);
ENGINE_REGISTER_COMPONENT(RelayingMessageReceiver);
ENGINE_REGISTER_COMPONENT(RelayingMessageReceiverChild);
[[maybe_unused]] const bool kPing = [] {
  TypeRegistry::RegisterMethod<Marker>("Ping", &Marker::Ping);
  TypeRegistry::RegisterMethod<RelayingMessageReceiver>("Relay", &RelayingMessageReceiver::Relay);
  return true;
}();

// Counts the notices that its object (or one above it) got a new parent.
class ParentWatcher : public Component, public ParentChangeReceiver {
  ENGINE_TYPE(ParentWatcher, Component)
 public:
  int notices = 0;
  void OnTransformParentChanged() override { ++notices; }
};

class SceneTest : public ::testing::Test {
 protected:
  HeadlessHost host;
};

std::vector<std::string> Names(const std::vector<Marker*>& ms) {
  std::vector<std::string> out;
  for (auto* m : ms) out.push_back(m->gameObject()->name());
  return out;
}

TEST_F(SceneTest, LookupInChildrenIsDepthFirstParentFirst) {
  auto* root = GameObject::Create("root");
  auto* a = GameObject::Create("a", root->transform());
  auto* a1 = GameObject::Create("a1", a->transform());
  auto* b = GameObject::Create("b", root->transform());
  for (auto* go : {b, a1, a, root}) go->AddComponent<Marker>();
  EXPECT_EQ(Names(root->GetComponentsInChildren<Marker>()), (std::vector<std::string>{"root", "a", "a1", "b"}));

  a->SetActive(false);
  EXPECT_EQ(Names(root->GetComponentsInChildren<Marker>()), (std::vector<std::string>{"root", "b"}));
  EXPECT_EQ(Names(root->GetComponentsInChildren<Marker>(true)), (std::vector<std::string>{"root", "a", "a1", "b"}));

  b->transform()->SetAsFirstSibling();
  EXPECT_EQ(Names(root->GetComponentsInChildren<Marker>(true)), (std::vector<std::string>{"root", "b", "a", "a1"}));
  EXPECT_EQ(b->transform()->GetSiblingIndex(), 0);
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
}

TEST_F(SceneTest, LookupInParentsAndBySubclass) {
  auto* root = GameObject::Create("root");
  auto* mid = GameObject::Create("mid", root->transform());
  auto* leaf = GameObject::Create("leaf", mid->transform());
  root->AddComponent<Marker>();
  mid->AddComponent<SpecialMarker>();
  EXPECT_EQ(leaf->GetComponentInParent<Marker>()->gameObject(), mid);
  EXPECT_EQ(leaf->GetComponentInParent<SpecialMarker>()->gameObject(), mid);
  EXPECT_EQ(Names(leaf->GetComponentsInParent<Marker>()), (std::vector<std::string>{"mid", "root"}));
  EXPECT_EQ(root->GetComponent<SpecialMarker>(), nullptr);
  EXPECT_EQ(leaf->GetComponent<Transform>(), leaf->transform());
}

TEST_F(SceneTest, FindMatchesActiveObjectsByExactName) {
  auto* root = GameObject::Create("Root");
  auto* child = GameObject::Create("Target", root->transform());
  EXPECT_EQ(GameObject::Find("Target"), child);
  EXPECT_EQ(GameObject::Find("target"), nullptr);
  EXPECT_EQ(GameObject::Find("Targ"), nullptr);
  root->SetActive(false);
  EXPECT_EQ(GameObject::Find("Target"), nullptr);
  EXPECT_EQ(root->transform()->Find("Target"), child->transform()) << "Transform::Find sees inactive children";
}

TEST_F(SceneTest, SingleLoadDestroysSceneObjectsButKeepsPersistentOnes) {
  auto& scenes = host.engine().scenes();
  auto* keep = GameObject::Create("keep");
  auto* keepChild = GameObject::Create("keepChild", keep->transform());
  scenes.DontDestroyOnLoad(keep);
  Ref<GameObject> lost(GameObject::Create("lost"));
  std::vector<std::string> seen;
  scenes.sceneUnloaded.Connect([&](Scene* s) { seen.push_back("unloaded " + s->name()); });
  scenes.sceneLoaded.Connect([&](Scene* s, LoadSceneMode) { seen.push_back("loaded " + s->name()); });

  Scene* next = scenes.LoadScene("Next", LoadSceneMode::Single, [](Scene*) { GameObject::Create("fresh"); });
  EXPECT_FALSE(lost);
  EXPECT_TRUE(keep->IsAlive());
  EXPECT_EQ(keepChild->scene(), scenes.PersistentScene());
  EXPECT_EQ(scenes.GetActiveScene(), next);
  ASSERT_EQ(next->rootCount(), 1);
  EXPECT_EQ(next->GetRootGameObjects()[0]->name(), "fresh");
  EXPECT_EQ(seen, (std::vector<std::string>{"unloaded Startup", "loaded Next"}));
  EXPECT_EQ(GameObject::Find("keepChild"), keepChild);
}

TEST_F(SceneTest, AdditiveLoadKeepsOtherScenesAndUnloadDestroysOnlyItsOwn) {
  auto& scenes = host.engine().scenes();
  Scene* first = scenes.GetActiveScene();
  Ref<GameObject> a(GameObject::Create("a"));
  Scene* extra = scenes.LoadScene("Extra", LoadSceneMode::Additive, [](Scene*) { GameObject::Create("b"); });
  Ref<GameObject> b(GameObject::Find("b"));
  EXPECT_EQ(scenes.LoadedScenes().size(), 2u);
  EXPECT_TRUE(a);
  EXPECT_TRUE(scenes.UnloadScene(extra));
  EXPECT_FALSE(b);
  EXPECT_TRUE(a);
  EXPECT_EQ(scenes.GetActiveScene(), first);
  EXPECT_FALSE(scenes.UnloadScene(scenes.PersistentScene()));
}

TEST_F(SceneTest, RootsKeepTheirOrderAndReparentingMovesBetweenLists) {
  auto* scene = host.engine().scenes().GetActiveScene();
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  auto* c = GameObject::Create("c");
  c->transform()->SetAsFirstSibling();
  auto roots = scene->GetRootGameObjects();
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0], c);
  EXPECT_EQ(roots[1], a);
  b->transform()->SetParent(a->transform());
  EXPECT_EQ(scene->rootCount(), 2);
  EXPECT_EQ(a->transform()->GetChild(0), b->transform());
  b->transform()->SetParent(nullptr);
  EXPECT_EQ(scene->GetRootGameObjects().back(), b);
  // A parent inside the object's own subtree is refused.
  a->transform()->SetParent(b->transform());
  b->transform()->SetParent(a->transform());
  EXPECT_EQ(b->transform()->parent(), nullptr);
}

TEST_F(SceneTest, ReparentKeepsOrDropsWorldPlacement) {
  auto* parent = GameObject::Create("parent");
  parent->transform()->SetLocalPosition({10, 0, 0});
  parent->transform()->SetLocalScale({2, 2, 2});
  parent->transform()->SetLocalEulerAngles({0, 0, 90});
  auto* keep = GameObject::Create("keep");
  keep->transform()->SetLocalPosition({10, 4, 0});
  keep->transform()->SetParent(parent->transform(), true);
  EXPECT_TRUE(Approximately(keep->transform()->position(), {10, 4, 0}));
  EXPECT_TRUE(Approximately(keep->transform()->localPosition(), {2, 0, 0}));
  EXPECT_TRUE(Approximately(keep->transform()->lossyScale(), {1, 1, 1}));

  auto* drop = GameObject::Create("drop");
  drop->transform()->SetLocalPosition({1, 0, 0});
  drop->transform()->SetParent(parent->transform(), false);
  EXPECT_TRUE(Approximately(drop->transform()->localPosition(), {1, 0, 0}));
  EXPECT_TRUE(Approximately(drop->transform()->position(), {10, 2, 0}));
  EXPECT_TRUE(Approximately(parent->transform()->InverseTransformPoint(drop->transform()->position()), {1, 0, 0}));
}

// World placement is cached: every change above a transform must reach it, however it was read before.
TEST_F(SceneTest, WorldPlacementFollowsEveryChangeAbove) {
  auto* root = GameObject::Create("root");
  auto* mid = GameObject::Create("mid", root->transform());
  auto* leaf = GameObject::Create("leaf", mid->transform());
  leaf->transform()->SetLocalPosition({1, 0, 0});
  EXPECT_TRUE(Approximately(leaf->transform()->position(), {1, 0, 0}));
  root->transform()->SetLocalPosition({0, 5, 0});
  EXPECT_TRUE(Approximately(leaf->transform()->position(), {1, 5, 0}));
  mid->transform()->SetLocalEulerAngles({0, 0, 90});
  EXPECT_TRUE(Approximately(leaf->transform()->position(), {0, 6, 0}));
  EXPECT_LT(Quaternion::Angle(leaf->transform()->rotation(), Quaternion::Euler(0, 0, 90)), 0.01f);
  root->transform()->SetLocalScale({2, 2, 2});
  EXPECT_TRUE(Approximately(leaf->transform()->lossyScale(), {2, 2, 2}));
  EXPECT_TRUE(Approximately(leaf->transform()->position(), {0, 7, 0}));

  auto* other = GameObject::Create("other");
  other->transform()->SetLocalPosition({100, 0, 0});
  mid->transform()->SetParent(other->transform(), false);
  EXPECT_TRUE(Approximately(leaf->transform()->position(), {100, 1, 0}));
  EXPECT_TRUE(Approximately(leaf->transform()->lossyScale(), {1, 1, 1}));
  mid->transform()->SetParent(nullptr, false);
  EXPECT_TRUE(Approximately(leaf->transform()->position(), {0, 1, 0}));
}

TEST_F(SceneTest, EulerAnglesRoundTrip) {
  for (Vector3 e : {Vector3{0, 0, 0}, Vector3{30, 0, 0}, Vector3{0, 45, 0}, Vector3{0, 0, 270},
                    Vector3{10, 20, 30}, Vector3{80, 170, 350}}) {
    Vector3 back = Quaternion::Euler(e).EulerAngles();
    EXPECT_LT(Quaternion::Angle(Quaternion::Euler(back), Quaternion::Euler(e)), 0.01f)
        << e.x << "," << e.y << "," << e.z;
  }
  // z first, then x, then y
  Vector3 v = Quaternion::Euler(90, 90, 0) * Vector3{0, 0, 1};
  EXPECT_TRUE(Approximately(v, {0, -1, 0}, 1e-4f));
}

TEST_F(SceneTest, RegistryMakesComponentsAndCallsMethodsByName) {
  auto* go = GameObject::Create("go");
  auto* c = TypeRegistry::AddComponent(go, "SpecialMarker");
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->TypeName(), "SpecialMarker");
  EXPECT_TRUE(TypeRegistry::Invoke(c, "Ping")) << "inherited from Marker";
  EXPECT_FALSE(TypeRegistry::Invoke(c, "Pong"));
  go->AddComponent<Marker>();
  EXPECT_EQ(TypeRegistry::SendMessage(go, "Ping"), 2);
  EXPECT_EQ(static_cast<Marker*>(c)->calls, 2);
  EXPECT_EQ(TypeRegistry::AddComponent(go, "NoSuchType"), nullptr);
  EXPECT_TRUE(TypeRegistry::IsA("SpecialMarker", "Behaviour"));
}

}  // namespace

TEST_F(SceneTest, AMessageSentFromInsideAMessageLeavesTheOuterOneWhole) {
  // The outer message's list of receivers must survive the inner one, sent from its first receiver to another
  // object; a receiver destroyed by an earlier one is skipped, one added while the message runs waits for the
  // next; the method is found on a base of the receiver's type.
  auto* go = GameObject::Create("go");
  auto* other = GameObject::Create("other");
  auto* first = go->AddComponent<RelayingMessageReceiverChild>();
  auto* doomed = go->AddComponent<RelayingMessageReceiver>();
  auto* last = go->AddComponent<RelayingMessageReceiver>();
  auto* pinged = other->AddComponent<Marker>();
  other->AddComponent<SpecialMarker>();
  first->pingTarget = other;
  first->destroyNeighbour = doomed;
  first->addReceiver = true;
  EXPECT_EQ(TypeRegistry::SendMessage(go, "Relay"), 2);
  EXPECT_EQ(first->calls, 1);
  EXPECT_EQ(first->pings, 2) << "the inner message reached both markers";
  EXPECT_EQ(pinged->calls, 1);
  EXPECT_EQ(last->calls, 1) << "the outer message went on after the inner one";
  ASSERT_NE(first->added, nullptr);
  EXPECT_EQ(first->added->calls, 0) << "added while the message ran";

  // Again, over the same kept lists: the added receiver answers now, and nothing is left of the last call.
  first->pingTarget = nullptr;
  EXPECT_EQ(TypeRegistry::SendMessage(go, "Relay"), 3);
  EXPECT_EQ(first->calls, 2);
  EXPECT_EQ(last->calls, 2);
  EXPECT_EQ(first->added->calls, 1);
  EXPECT_EQ(TypeRegistry::SendMessage(go, "NoSuchMethod"), 0);
}

TEST_F(SceneTest, AParentChangeIsNoticedByTheObjectAndEverythingBelowIt) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  GameObject* mover = GameObject::Create("Mover", a->transform());
  GameObject* child = GameObject::Create("Child", mover->transform());
  child->SetActive(false);
  auto* onMover = mover->AddComponent<ParentWatcher>();
  auto* onChild = child->AddComponent<ParentWatcher>();
  auto* onA = a->AddComponent<ParentWatcher>();
  EXPECT_EQ(onMover->notices, 0) << "being made under a parent is no change";

  mover->transform()->SetParent(b->transform());
  EXPECT_EQ(onMover->notices, 1);
  EXPECT_EQ(onChild->notices, 1) << "inactive ones below hear it too";
  EXPECT_EQ(onA->notices, 0) << "the old parent is not told";
  mover->transform()->SetParent(b->transform());
  EXPECT_EQ(onMover->notices, 1) << "the same parent is no change";
  mover->transform()->SetParent(mover->transform()->parent()->parent());  // to the scene root
  EXPECT_EQ(onMover->notices, 2);
  EXPECT_EQ(onChild->notices, 2);
  child->transform()->SetParent(b->transform());
  EXPECT_EQ(onMover->notices, 2);
  EXPECT_EQ(onChild->notices, 3);
}

namespace {

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool SameBits(Vector3 a, Vector3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }
bool SameBits(Quaternion a, Quaternion b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

struct Local {
  Vector3 position, euler, scale;
};

// A chain of new objects with these local values, read for the first time: nothing cached yet.
Transform* FreshChain(const std::vector<Local>& chain) {
  Transform* parent = nullptr;
  for (const Local& l : chain) {
    Transform* t = GameObject::Create("fresh", parent)->transform();
    t->SetLocalPosition(l.position);
    t->SetLocalEulerAngles(l.euler);
    t->SetLocalScale(l.scale);
    parent = t;
  }
  return parent;
}

// Every cached read of the leaf against the same reads of a fresh chain, bit for bit.
void ExpectSameAsFresh(const Transform* leaf, const std::vector<Local>& chain, Vector3 probe) {
  const Transform* fresh = FreshChain(chain);
  EXPECT_TRUE(SameBits(leaf->position(), fresh->position()));
  EXPECT_TRUE(SameBits(leaf->rotation(), fresh->rotation()));
  EXPECT_TRUE(SameBits(leaf->lossyScale(), fresh->lossyScale()));
  EXPECT_TRUE(SameBits(leaf->TransformPoint(probe), fresh->TransformPoint(probe)));
  EXPECT_TRUE(SameBits(leaf->TransformVector(probe), fresh->TransformVector(probe)));
  EXPECT_TRUE(SameBits(leaf->InverseTransformPoint(probe), fresh->InverseTransformPoint(probe)));
  Vector3 axes[3], origin, freshAxes[3], freshOrigin;
  ASSERT_TRUE(leaf->WorldToLocalMap(axes, origin));
  ASSERT_TRUE(fresh->WorldToLocalMap(freshAxes, freshOrigin));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(SameBits(axes[i], freshAxes[i]));
  EXPECT_TRUE(SameBits(origin, freshOrigin));
  // The one-product inverse undoes the world map up to rounding.
  const Vector3 d = probe - origin;
  const Vector3 local = axes[0] * d.x + axes[1] * d.y + axes[2] * d.z;
  EXPECT_TRUE(Approximately(local, leaf->InverseTransformPoint(probe), 1e-3f));
}

}  // namespace

// A level that neither turns nor scales takes the world point back by the subtraction alone; the result is the
// full step's (rotation by the inverse, division by the scale) bit for bit, signed zeros and infinities included.
TEST_F(SceneTest, AnUnturnedUnscaledLevelUndoesPointsAsTheFullStepDoes) {
  Transform* level = GameObject::Create("level")->transform();
  level->SetLocalPosition({2.5f, -1, 0});
  auto fullStep = [](Vector3 p, Vector3 position, Quaternion rotation, Vector3 scale) {
    const Vector3 q = Quaternion::Inverse(rotation) * (p - position);
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return Vector3{div(q.x, scale.x), div(q.y, scale.y), div(q.z, scale.z)};
  };
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<Vector3> probes = {{3, 4, 5},       {2.5f, -1, 0},   {-0.0f, 0.0f, -0.0f}, {2.5f, 7, -0.0f},
                                       {1e-40f, 3, 1},  {inf, 1, 1},     {-inf, 2, 3},          {1e30f, -1e30f, 7}};
  for (const Vector3& p : probes) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y << ", " << p.z);
    EXPECT_TRUE(SameBits(level->InverseTransformPoint(p), fullStep(p, {2.5f, -1, 0}, {}, {1, 1, 1})));
  }
  // A turned or scaled level is the full step too.
  level->SetLocalScale({2, 1, 1});
  EXPECT_TRUE(SameBits(level->InverseTransformPoint({3, 4, 5}), fullStep({3, 4, 5}, {2.5f, -1, 0}, {}, {2, 1, 1})));
}

// Cached world placement and its inverse are the arithmetic made afresh, bit for bit, however the chain changed
// since the last read: a parent moved while its child's cached placement is read in the same frame included.
TEST_F(SceneTest, CachedPlacementEqualsAFreshChainBitForBit) {
  std::vector<Local> chain = {{{3, -2, 0.5f}, {0, 0, 30}, {2, 2, 1}},
                              {{1.25f, 0.5f, 0}, {10, 20, 47}, {0.5f, 1.5f, 2}},
                              {{-0.75f, 4, 1}, {0, 0, -115}, {1, 1, 1}}};
  Transform* leaf = FreshChain(chain);
  Transform* mid = leaf->parent();
  Transform* root = mid->parent();
  const Vector3 probe{0.3f, -7.1f, 2.2f};
  ExpectSameAsFresh(leaf, chain, probe);

  // Changes above, each followed by reads of the leaf (its cache must follow), then a read of the leaf between
  // two moves of the root in one frame.
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"root moved", [&] { root->SetLocalPosition(chain[0].position = {-8, 1, 0}); }},
      {"mid turned", [&] { mid->SetLocalEulerAngles(chain[1].euler = {0, 0, 200}); }},
      {"root stretched", [&] { root->SetLocalScale(chain[0].scale = {1, 3, 1}); }},
      {"leaf moved", [&] { leaf->SetLocalPosition(chain[2].position = {5, 5, 5}); }},
      // A move keeps the turns and scales below it; the turn after it, before any read, must still reach them.
      {"mid moved, then turned", [&] {
         mid->SetLocalPosition(chain[1].position = {2, -3, 0});
         mid->SetLocalEulerAngles(chain[1].euler = {0, 0, 90});
       }},
      // Turns read alone leave the positions stale; the move that follows must not be lost behind them.
      {"root turned, the leaf's turn read, root moved", [&] {
         root->SetLocalEulerAngles(chain[0].euler = {0, 0, 75});
         (void)leaf->rotation();
         (void)leaf->lossyScale();
         root->SetLocalPosition(chain[0].position = {4, 4, 0});
       }},
      {"mid placed in the world", [&] {
         mid->SetPosition({-1.5f, 2.5f, 0.25f});
         chain[1].position = mid->localPosition();
       }},
      {"a child made and destroyed under mid", [&] {
         GameObject* extra = GameObject::Create("extra", mid);
         (void)leaf->position();
         engine::DestroyImmediate(extra);
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    (void)leaf->TransformPoint(probe);  // cached before the change
    c.apply();
    ExpectSameAsFresh(leaf, chain, probe);
  }
  const uint64_t before = leaf->worldStamp();
  EXPECT_EQ(leaf->worldStamp(), before) << "unchanged, the cache stays";
  root->SetLocalPosition(chain[0].position = {0, 0, 0});
  EXPECT_NE(leaf->worldStamp(), before);
  ExpectSameAsFresh(leaf, chain, probe);
  root->SetLocalPosition(chain[0].position = {1, 1, 1});
  ExpectSameAsFresh(leaf, chain, probe);

  // A zero scale has no inverse map; the chain's own inverse still answers.
  Vector3 axes[3], origin;
  mid->SetLocalScale({0, 0, 0});
  EXPECT_FALSE(leaf->WorldToLocalMap(axes, origin));
}

// A change above reaches every object below whose placement was read since the last change, however the reads
// fall between siblings and levels: the walk that stales the placements skips only branches that read nothing.
TEST_F(SceneTest, AChangeAboveReachesEveryBranchThatReadItsPlacement) {
  // root ─┬─ a ── a1
  //       └─ b ── b1 ── b2
  Transform* root = GameObject::Create("root")->transform();
  Transform* a = GameObject::Create("a", root)->transform();
  Transform* a1 = GameObject::Create("a1", a)->transform();
  Transform* b = GameObject::Create("b", root)->transform();
  Transform* b1 = GameObject::Create("b1", b)->transform();
  Transform* b2 = GameObject::Create("b2", b1)->transform();
  a->SetLocalPosition({1, 0, 0});
  a1->SetLocalPosition({0, 1, 0});
  b->SetLocalPosition({0, 0, 1});
  b1->SetLocalPosition({2, 0, 0});
  b2->SetLocalPosition({0, 2, 0});
  Transform* other = GameObject::Create("other")->transform();
  other->SetLocalPosition({100, 0, 0});

  struct Step {
    const char* what;
    std::function<void()> read;    // the reads before the change
    std::function<void()> change;  // its expected positions are checked from scratch after it
  };
  int x = 0;
  const std::vector<Step> steps = {
      {"only the deepest of one branch read, root moved", [&] { (void)b2->position(); },
       [&] { root->SetLocalPosition({static_cast<float>(++x), 0, 0}); }},
      {"one branch read, the other not, root moved twice", [&] { (void)a1->position(); },
       [&] {
         root->SetLocalPosition({static_cast<float>(++x), 0, 0});
         root->SetLocalPosition({static_cast<float>(++x), 0, 0});
       }},
      {"the middle of a branch read, its parent moved", [&] { (void)b1->position(); },
       [&] { b->SetLocalPosition({0, 0, static_cast<float>(++x)}); }},
      {"a leaf moved, then root turned", [&] { (void)a1->rotation(); (void)b2->position(); },
       [&] {
         a1->SetLocalPosition({0, 3, 0});
         root->SetLocalEulerAngles({0, 0, 90});
       }},
      {"turns read, root turned back", [&] { (void)b2->rotation(); },
       [&] { root->SetLocalEulerAngles({0, 0, 0}); }},
      // A branch whose turns were read but not its positions, beside one whose position was: a move reaches the
      // second, and a position read between two moves is staled by the second.
      {"one branch's turn read, the other's position, root moved, read, moved again",
       [&] { (void)a1->rotation(); (void)b2->position(); },
       [&] {
         root->SetLocalPosition({static_cast<float>(++x), 1, 0});
         (void)a1->position();
         root->SetLocalPosition({static_cast<float>(++x), 2, 0});
       }},
      {"a leaf read, then moved itself, then its parent moved", [&] { (void)b2->position(); },
       [&] {
         b2->SetLocalPosition({0, 2, static_cast<float>(++x)});
         b1->SetLocalPosition({static_cast<float>(++x), 0, 0});
       }},
      {"a read branch moved under another parent, that parent moved", [&] { (void)b2->position(); },
       [&] {
         b1->SetParent(other, false);
         (void)b2->position();
         other->SetLocalPosition({200, 0, 0});
       }},
      {"moved back, read, then root moved", [&] {
         b1->SetParent(b, false);
         (void)b2->position();
       },
       [&] { root->SetLocalPosition({static_cast<float>(++x), 5, 0}); }},
  };
  // Each object's position made afresh, level by level, from the local values alone.
  auto fresh = [](const Transform* t) {
    std::vector<const Transform*> up;
    for (; t; t = t->parent()) up.push_back(t);
    Vector3 p{};
    Quaternion r{};
    for (auto it = up.rbegin(); it != up.rend(); ++it) {
      p = p + r * (*it)->localPosition();
      r = r * (*it)->localRotation();
    }
    return p;
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Everything stale first (the checks below read every object), so that only the step's reads are cached.
    root->SetLocalScale({1, 1, 1});
    s.read();
    s.change();
    for (const Transform* t : {root, a, a1, b, b1, b2})
      EXPECT_TRUE(Approximately(t->position(), fresh(t), 1e-4f)) << t->gameObject()->name();
  }
}

TEST_F(SceneTest, ChildrenThatLeaveAfterTheirPlacementWasReadAreNoLongerReached) {
  // A parent walks only the children that read their placement since its last change; children that leave it
  // (to another parent, or destroyed) in any order must drop out of that walk.
  Transform* root = GameObject::Create("root")->transform();
  Transform* other = GameObject::Create("other")->transform();
  other->SetLocalPosition({50, 0, 0});
  std::vector<Transform*> kids;
  for (int i = 0; i < 6; ++i) {
    kids.push_back(GameObject::Create("kid" + std::to_string(i), root)->transform());
    kids.back()->SetLocalPosition({0, static_cast<float>(i), 0});
    GameObject::Create("grandkid", kids.back())->transform()->SetLocalPosition({1, 0, 0});
  }
  auto fresh = [](const Transform* t) {
    Vector3 p{};
    for (; t; t = t->parent()) p = p + t->localPosition();
    return p;
  };
  auto readAll = [&] {
    for (Transform* k : kids) (void)k->GetChild(0)->position();
  };
  auto checkAll = [&](const char* what) {
    SCOPED_TRACE(what);
    for (const Transform* k : kids) {
      EXPECT_TRUE(Approximately(k->position(), fresh(k), 1e-4f)) << k->gameObject()->name();
      EXPECT_TRUE(Approximately(k->GetChild(0)->position(), fresh(k->GetChild(0)), 1e-4f));
    }
  };
  struct Leave {
    const char* what;
    std::function<void()> leave;
  };
  const std::vector<Leave> leaves = {
      // The list is newest first: the first child made is at its end, the last at its front.
      {"the last made leaves for another parent", [&] { kids[5]->SetParent(other, false); }},
      {"the first made leaves for another parent", [&] { kids[0]->SetParent(other, false); }},
      {"one from the middle moves under a sibling", [&] { kids[2]->SetParent(kids[3], false); }},
      {"one from the middle is destroyed", [&] {
         engine::DestroyImmediate(kids[1]->gameObject());
         kids.erase(kids.begin() + 1);
         // The end of the frame frees it: nothing may reach it after that.
         host.Step();
       }},
      {"one comes back and the root turns", [&] { kids[0]->SetParent(root, false); }},
  };
  float x = 0;
  for (const Leave& l : leaves) {
    readAll();
    l.leave();
    // Moved, then turned: both walks.
    root->SetLocalPosition({++x, 0, 0});
    checkAll(l.what);
    readAll();
    root->SetLocalEulerAngles({0, 0, 0});
    other->SetLocalPosition({50, ++x, 0});
    checkAll(l.what);
  }
}
