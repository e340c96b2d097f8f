/*
 * Checks what Instantiate carries over when it clones live objects instead of templates. The first
 * test builds a small tree by hand, clones it and compares names, transforms, component state and
 * references; the second clones an Animator and drives the copy. Linker supplies both declared and
 * undeclared members, which shows where copying stops. Each test keeps a HeadlessHost alive for
 * its whole length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"

namespace {

using namespace engine;

// Puts the reference inside a struct inside a vector, so the clone has to find and redirect
// references below the top level of a component's fields.
struct Link {
  ENGINE_FIELDS(Link)
 public:
  std::string label;
  Ref<GameObject> target;
};
ENGINE_DEFINE_FIELDS(Link) { fields.Add("label", &Link::label).Add("target", &Link::target); }

class Linker : public Behaviour {
  ENGINE_TYPE(Linker, Behaviour)
  ENGINE_FIELDS(Linker)
 public:
  std::vector<Link> links;
  int runtimeOnly = 0;  // not a declared field
  int enables = 0;

 protected:
  void OnEnable() override { ++enables; }
};
ENGINE_REGISTER_COMPONENT(Linker);
// Only links is declared; runtimeOnly and enables are left out on purpose of the copy, so they
// start from their initialisers in a clone.
ENGINE_DEFINE_FIELDS(Linker) { fields.Add("links", &Linker::links); }

TEST(AssetsInstantiate, CopiesPlainObjectsWithTheirValuesAndMovesInnerReferences) {
  HeadlessHost host;
  GameObject* outside = GameObject::Create("Outside");
  GameObject* root = GameObject::Create("Root");
  root->SetTag("Player");
  root->SetLayer(3);
  root->transform()->SetLocalPosition({1, 2, 3});
  root->transform()->SetLocalEulerAngles({0, 0, 90});
  root->transform()->SetLocalScale({2, 2, 1});
  GameObject* child = GameObject::Create("Child", root->transform());
  auto* linker = root->AddComponent<Linker>();
  // One target inside the cloned tree and one outside it, as the two must be treated differently.
  linker->links = {{"in", child}, {"out", outside}};
  linker->runtimeOnly = 5;
  linker->SetEnabled(false);

  GameObject* parent = GameObject::Create("Parent");
  // The offset tells local from world position: the copy must keep local x = 1, which puts it at
  // world x = 11.
  parent->transform()->SetLocalPosition({10, 0, 0});
  GameObject* copy = Instantiate(root, parent->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Root(Clone)");
  EXPECT_EQ(copy->tag(), "Player");
  EXPECT_EQ(copy->layer(), 3);
  EXPECT_EQ(copy->transform()->parent(), parent->transform());
  EXPECT_TRUE(Approximately(copy->transform()->localPosition(), {1, 2, 3}));
  EXPECT_TRUE(Approximately(copy->transform()->localEulerAngles(), {0, 0, 90}));
  EXPECT_TRUE(Approximately(copy->transform()->localScale(), {2, 2, 1}));
  ASSERT_EQ(copy->transform()->childCount(), 1);
  GameObject* copiedChild = copy->transform()->GetChild(0)->gameObject();
  EXPECT_EQ(copiedChild->name(), "Child");

  auto* copied = copy->GetComponent<Linker>();
  ASSERT_NE(copied, nullptr);
  EXPECT_FALSE(copied->enabled());
  // The original was disabled before cloning, so the copy must never have been enabled, not even
  // briefly while it was built.
  EXPECT_EQ(copied->enables, 0);
  // The original holds 5.
  EXPECT_EQ(copied->runtimeOnly, 0);
  ASSERT_EQ(copied->links.size(), 2u);
  EXPECT_EQ(copied->links[0].label, "in");
  EXPECT_EQ(copied->links[0].target.Get(), copiedChild);  // inside the copy: its own child
  EXPECT_EQ(copied->links[1].target.Get(), outside);      // outside: kept
  // Redirecting the copy's references must leave the original's untouched.
  EXPECT_EQ(linker->links[0].target.Get(), child);

  // An inactive original gives an inactive copy; with no parent it sits at the root of the active scene.
  root->SetActive(false);
  GameObject* second = Instantiate(root);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->transform()->parent(), nullptr);
  EXPECT_FALSE(second->activeSelf());

  // Destroyed at once, not at the end of the frame, so the next call already sees a dead original;
  // it gives null, as a null original does.
  DestroyImmediate(root);
  EXPECT_EQ(Instantiate(root), nullptr);
  EXPECT_EQ(Instantiate(nullptr), nullptr);
}

// A row cloned from a live one (a list grown at run time) plays the same states as the row it came from.
TEST(AssetsInstantiate, ACopiedAnimatorKeepsItsController) {
  HeadlessHost host;
  AnimatorControllerData data;
  data.states.resize(2);
  data.states[0].name = "Locked";
  data.states[1].name = "Show";
  data.parameters.resize(1);
  data.parameters[0].name = "here";
  GameObject* row = GameObject::Create("Row");
  auto* animator = row->AddComponent<Animator>();
  animator->SetController(AnimatorController::Create(data));

  GameObject* copy = Instantiate(row);
  ASSERT_NE(copy, nullptr);
  Animator* copied = copy->GetComponent<Animator>();
  ASSERT_NE(copied, nullptr);
  // The same controller object is shared, not duplicated.
  EXPECT_EQ(copied->runtimeAnimatorController(), animator->runtimeAnimatorController());
  copied->Play("Show", 0, 0.0f);
  copied->SetBool("here", true);
  // Gives the animator an update between Play and the reading of its current state.
  host.Step();
  EXPECT_TRUE(copied->GetCurrentAnimatorStateInfo(0).IsName("Show"));
  EXPECT_TRUE(copied->GetBool("here"));
}

}  // namespace
