// The effect pool over a scene object: hidden copies named in creation order, handed out shown, taken back
// hidden, the idle ones destroyed by Clear while those out on loan stay the caller's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "academy/world/FxPool.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"

namespace Kestrune {
namespace {

using engine::GameObject;

class FxPoolTest : public ::testing::Test {
 protected:
  FxPoolTest() {
    effect = GameObject::Create("Sparkle");
    GameObject::Create("Child", effect->transform());
    parent = GameObject::Create("Room");
  }
  // Names in sibling order, which for the pool's copies is the order they were made in.
  std::vector<std::string> Children() const {
    std::vector<std::string> names;
    for (engine::Transform* t : parent->transform()->children()) names.push_back(t->gameObject()->name());
    return names;
  }

  // Declared first so that the engine is running before the constructor body creates objects, and
  // is taken down last, after the pool.
  engine::HeadlessHost host;
  GameObject* effect = nullptr;
  GameObject* parent = nullptr;
  FxPool pool;
};

TEST_F(FxPoolTest, InitMakesHiddenNamedCopiesAndRunsItsCompletionOnce) {
  int done = 0;
  // The completion runs inside Init, with no frame stepped before the count is checked.
  pool.Init(effect, parent->transform(), 1, [&] { ++done; });
  EXPECT_EQ(done, 1);
  ASSERT_EQ(Children(), (std::vector<std::string>{"0"}));
  GameObject* copy = parent->transform()->GetChild(0)->gameObject();
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_NE(copy->transform()->Find("Child"), nullptr) << "a copy of the whole object";
  EXPECT_TRUE(effect->activeSelf()) << "the template itself stays as it was";
  // Adds to the copies already there, and the numbering goes on from Init's: one copy named 0,
  // then 1 and 2, all three waiting in the queue.
  pool.Create(2);
  EXPECT_EQ(Children(), (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(done, 1) << "the completion ran once";
  EXPECT_EQ(pool.poolQueue.size(), 3u);
}

TEST_F(FxPoolTest, AnEmptyQueueMakesOneMoreCopyAndHandsItOutInTheSameCall) {
  pool.Init(effect, parent->transform(), 1, {});
  std::vector<GameObject*> got;
  auto take = [&](GameObject* obj) { got.push_back(obj); };
  pool.Get(take);
  // The pool was made with a single copy and the first Get took it, so this one finds the queue
  // empty.
  pool.Get(take);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0]->name(), "0");
  EXPECT_EQ(got[1]->name(), "1") << "made and handed out at once";
  EXPECT_TRUE(got[0]->activeSelf() && got[1]->activeSelf());
  EXPECT_TRUE(pool.poolQueue.empty());
  EXPECT_EQ(pool.loadWaitCnt, 0);

  // Given back in the reverse of creation order on purpose: a queue hands out copy 1 next, while a
  // stack or a search by name would give copy 0.
  pool.Return(got[1]);
  pool.Return(got[0]);
  EXPECT_EQ(pool.poolQueue.size(), 2u);
  EXPECT_FALSE(got[0]->activeSelf());
  GameObject* next = nullptr;
  pool.Get([&](GameObject* obj) { next = obj; });
  EXPECT_EQ(next, got[1]) << "the oldest returned goes out first";
  pool.Get({});  // nobody to hand it to: it is still taken out and shown
  EXPECT_TRUE(pool.poolQueue.empty());
  EXPECT_TRUE(got[0]->activeSelf());
}

TEST_F(FxPoolTest, ClearDestroysOnlyTheIdleCopiesAndTheNamesCountOn) {
  pool.Init(effect, parent->transform(), 2, {});
  GameObject* lent = nullptr;
  pool.Get([&](GameObject* obj) { lent = obj; });
  ASSERT_TRUE(lent);
  // Get took copy 0, so the child at position 1 is the one still idle.
  engine::Ref<GameObject> idle(parent->transform()->GetChild(1)->gameObject());
  pool.Clear();
  // The destroy takes effect as the frame runs, so the reference and the child list are read only
  // after it.
  host.Step();
  EXPECT_FALSE(idle);
  EXPECT_TRUE(pool.poolQueue.empty());
  EXPECT_EQ(Children(), (std::vector<std::string>{"0"})) << "the copy on loan is untouched";

  GameObject* fresh = nullptr;
  pool.Get([&](GameObject* obj) { fresh = obj; });
  ASSERT_TRUE(fresh);
  // Clear does not reset the numbering. Starting again at 0 would give the new copy the name of
  // the one still on loan.
  EXPECT_EQ(fresh->name(), "2");
  pool.Return(lent);
  EXPECT_EQ(pool.poolQueue.size(), 1u) << "a copy lent before the clear comes back into the queue";

  // An idle copy destroyed with its scene is passed over.
  engine::Destroy(lent);
  // The destroyed copy was waiting in the queue. Get has to drop it and make a new one, named 3
  // because 0, 1 and 2 have been used.
  host.Step();
  GameObject* after = nullptr;
  pool.Get([&](GameObject* obj) { after = obj; });
  ASSERT_TRUE(after);
  EXPECT_EQ(after->name(), "3");
}

TEST_F(FxPoolTest, WithoutATemplateNothingIsMadeOrHandedOut) {
  int done = 0;
  // With a null template the completion is not run either, and the Get below drops its callback
  // instead of calling it with null.
  pool.Init(nullptr, parent->transform(), 2, [&] { ++done; });
  bool handed = false;
  pool.Get([&](GameObject*) { handed = true; });
  EXPECT_FALSE(handed);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(Children().empty());

  // A template destroyed after Init stops the pool making more.
  FxPool other;
  other.Init(effect, parent->transform(), 1, {});
  engine::Destroy(effect);
  host.Step();
  // Uses up the one copy Init made while the template existed. The next Get finds the queue empty
  // and has nothing to copy from, so its callback is not called.
  other.Get({});
  other.Get([&](GameObject*) { handed = true; });
  EXPECT_FALSE(handed);
}

}  // namespace
}  // namespace Kestrune
