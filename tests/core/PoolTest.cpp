#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/effects/ObjectPool.h"
#include "core/effects/SceneObjectPool.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/Time.h"
#include "UIBaseFixtures.h"

namespace Kestrune {

class PoolProbe : public engine::Component {
  ENGINE_TYPE(PoolProbe, engine::Component)
};
ENGINE_REGISTER_COMPONENT(PoolProbe);

namespace {

using engine::GameObject;

// A data folder of its own with two small templates; the previous folder comes back afterwards.
class PoolFixture : public ::testing::Test {
 protected:
  PoolFixture() {
    previous = engine::AssetStore::DataFolder();
    dir = std::filesystem::temp_directory_path() /
          ("kr_pool_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir / "Pool");
    Write("Pool/Model", R"({"type": "Template", "root": {"components": [{"type": "PoolProbe"}]}})");
    Write("Pool/Plain", R"({"type": "Template", "root": {}})");
    engine::AssetStore::SetDataFolder(dir.string());
    engine::Application::ResetForTesting();
  }
  ~PoolFixture() override {
    engine::AssetStore::SetDataFolder(previous);
    engine::Application::ResetForTesting();
    std::filesystem::remove_all(dir);
  }
  void Write(const std::string& key, const std::string& text) {
    std::ofstream(dir / (key + ".json")) << text;
  }
  // Borrows by key and steps until the borrow has finished.
  GameObject* BorrowNow(SceneObjectPool* pool, const std::string& key) {
    auto task = pool->Barrow(key);
    host.StepUntil([&] { return task.IsCompleted(); }, 20);
    return task.IsSucceeded() ? task.Result().Get() : nullptr;
  }

  engine::HeadlessHost host;
  std::filesystem::path dir;
  std::string previous;
};

TEST_F(PoolFixture, FromFindsTheNearestPoolOrAddsOneToTheRoot) {
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Child", root->transform());
  SceneObjectPool* pool = SceneObjectPool::From(child);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->gameObject(), root);
  EXPECT_EQ(SceneObjectPool::From(child), pool);
  EXPECT_EQ(root->GetComponents<SceneObjectPool>().size(), 1u);
}

TEST_F(PoolFixture, BorrowReturnAndReuseTheOldestIdleInstance) {
  GameObject* root = GameObject::Create("Root");
  SceneObjectPool* pool = SceneObjectPool::From(root);
  GameObject* a = BorrowNow(pool, "Pool/Model");
  GameObject* b = BorrowNow(pool, "Pool/Model");
  ASSERT_TRUE(a && b);
  ASSERT_NE(a, b);
  ASSERT_NE(a->GetComponent<SceneObjectPoolUser>(), nullptr);
  EXPECT_EQ(a->GetComponent<SceneObjectPoolUser>()->poolName, "Pool/Model");
  engine::Transform* holder = a->transform()->parent();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->gameObject()->name(), "Pool_Pool/Model");
  EXPECT_FALSE(holder->gameObject()->activeSelf());
  EXPECT_EQ(holder->parent(), root->transform());

  a->transform()->SetParent(root->transform());
  b->transform()->SetParent(root->transform());
  pool->Return(b);
  pool->Return(a);
  EXPECT_EQ(a->transform()->parent(), holder);
  // Oldest returned first, ready at once.
  auto again = pool->Barrow("Pool/Model");
  ASSERT_TRUE(again.IsCompleted());
  EXPECT_EQ(again.Result().Get(), b);
}

// The at-once take shares the idle queue with Barrow: oldest first, destroyed ones skipped, lent for real (it may
// come back once), and nothing for a key this pool never lent or with none idle.
TEST_F(PoolFixture, TakeIdleLendsTheOldestLiveIdleInstanceOrNothing) {
  SceneObjectPool* pool = SceneObjectPool::From(GameObject::Create("Root"));
  EXPECT_EQ(pool->TakeIdle("Pool/Model").Get(), nullptr) << "never borrowed";
  GameObject* a = BorrowNow(pool, "Pool/Model");
  GameObject* b = BorrowNow(pool, "Pool/Model");
  GameObject* c = BorrowNow(pool, "Pool/Model");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(pool->TakeIdle("Pool/Model").Get(), nullptr) << "all lent";
  pool->Return(a);
  pool->Return(b);
  pool->Return(c);
  engine::DestroyImmediate(a);
  EXPECT_EQ(pool->TakeIdle("Pool/Model").Get(), b);
  EXPECT_FALSE(b->GetComponent<SceneObjectPoolUser>()->idle);
  auto next = pool->Barrow("Pool/Model");
  ASSERT_TRUE(next.IsCompleted());
  EXPECT_EQ(next.Result().Get(), c);
  EXPECT_EQ(pool->TakeIdle("Pool/Model").Get(), nullptr);
  pool->Return(b);
  pool->Return(b);
  EXPECT_EQ(pool->Pools().at("Pool/Model").AvailableObjects.size(), 1u);
  EXPECT_EQ(pool->TakeIdle("Pool/Plain").Get(), nullptr);
}

TEST_F(PoolFixture, ReturnTwiceOrReturnAStrangerIsIgnored) {
  SceneObjectPool* pool = SceneObjectPool::From(GameObject::Create("Root"));
  GameObject* a = BorrowNow(pool, "Pool/Model");
  ASSERT_NE(a, nullptr);
  pool->Return(a);
  pool->Return(a);
  pool->Return(GameObject::Create("Stranger"));
  pool->Return(static_cast<GameObject*>(nullptr));
  EXPECT_EQ(pool->Pools().at("Pool/Model").AvailableObjects.size(), 1u);
  auto first = pool->Barrow("Pool/Model");
  auto second = pool->Barrow("Pool/Model");
  EXPECT_TRUE(first.IsCompleted());
  // A new instance, not the same one again.
  host.StepUntil([&] { return second.IsCompleted(); }, 20);
  EXPECT_NE(second.Result().Get(), first.Result().Get());
  // Lent again, it may come back again: once.
  pool->Return(first.Result().Get());
  pool->Return(first.Result().Get());
  EXPECT_EQ(pool->Pools().at("Pool/Model").AvailableObjects.size(), 1u);
}

TEST_F(PoolFixture, UnknownKeyDeliversNoneAndLogs) {
  SceneObjectPool* pool = SceneObjectPool::From(GameObject::Create("Root"));
  auto task = pool->Barrow("Pool/Missing");
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.Result().Get(), nullptr);
  bool delivered = false, completed = false;
  auto sub = pool->BarrowAsObservable("Pool/Missing")
                 .Subscribe([&](const SceneObjectPool::Instance& i) { delivered = i.Get() == nullptr; },
                            [&] { completed = true; });
  EXPECT_TRUE(delivered);
  EXPECT_TRUE(completed);
}

// What a borrower of an instance that cannot be made sees.
struct BorrowSeen {
  int values = 0;
  int completions = 0;
  std::vector<std::string> errors;
  engine::Subscription Watch(const engine::Observable<SceneObjectPool::Instance>& borrow) {
    return borrow.Subscribe([this](const SceneObjectPool::Instance&) { ++values; }, [this] { ++completions; },
                            [this](const std::string& e) { errors.push_back(e); });
  }
};

TEST_F(PoolFixture, AnInstanceThatCannotBeMadeReachesTheSubscribersAsAnError) {
  uifixtures::LogCapture log;
  Write("Pool/Data", R"({"type": "Material", "fields": {"shader": "UI/Grey"}})");
  SceneObjectPool* pool = SceneObjectPool::From(GameObject::Create("Root"));
  // A frame later: the asset is read on a later frame, and it is no template.
  BorrowSeen later;
  auto a = later.Watch(pool->BarrowAsObservable("Pool/Data"));
  EXPECT_TRUE(later.errors.empty());
  host.Step(3);
  ASSERT_EQ(later.errors.size(), 1u);
  EXPECT_NE(later.errors[0].find("not a Template"), std::string::npos) << later.errors[0];
  EXPECT_EQ(later.values, 0);
  EXPECT_EQ(later.completions, 0);

  // At once: the asset is loaded now, so the borrow fails inside the call.
  BorrowSeen now;
  auto b = now.Watch(pool->BarrowAsObservable("Pool/Data"));
  EXPECT_EQ(now.errors.size(), 1u);
  EXPECT_EQ(now.values + now.completions, 0);

  // A subscriber that does not handle errors: one error line naming the pool and the key, each way.
  const int before = log.Count("SceneObjectPool 'Pool/Data'");
  auto c = pool->BarrowAsObservable("Pool/Data").Subscribe([](const SceneObjectPool::Instance&) { FAIL(); });
  EXPECT_EQ(log.Count("SceneObjectPool 'Pool/Data'"), before + 1);
  EXPECT_EQ(pool->Pools().at("Pool/Data").UsedObjects.size(), 0u);
}

TEST_F(PoolFixture, ATemplateThatFailsOnTheSecondBorrowOnly) {
  uifixtures::LogCapture log;
  SceneObjectPool* pool = SceneObjectPool::From(GameObject::Create("Root"));
  BorrowSeen first;
  GameObject* got = nullptr;
  auto a = pool->BarrowAsObservable("Pool/Plain").Subscribe([&](const SceneObjectPool::Instance& i) { got = i.Get(); },
                                                            [&] { ++first.completions; },
                                                            [&](const std::string& e) { first.errors.push_back(e); });
  host.Step(3);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(first.completions, 1);
  EXPECT_TRUE(first.errors.empty());

  // The template goes out of memory and its file breaks before the next borrow reads it again.
  engine::AssetStore::ReleaseOrDestroy(got);
  engine::AssetStore::ReleaseUnusedAssets();
  ASSERT_EQ(engine::AssetStore::ReferenceCount("Pool/Plain"), 0);
  Write("Pool/Plain", "not json");
  BorrowSeen second;
  auto b = second.Watch(pool->BarrowAsObservable("Pool/Plain"));
  host.Step(3);
  EXPECT_EQ(second.errors.size(), 1u);
  EXPECT_EQ(second.values, 0);
  EXPECT_EQ(second.completions, 0);
}

TEST_F(PoolFixture, ObservableIsReadyAtOnceWithAnIdleInstanceAndGivesBackWhenNobodyListens) {
  SceneObjectPool* pool = SceneObjectPool::From(GameObject::Create("Root"));
  GameObject* a = BorrowNow(pool, "Pool/Model");
  pool->Return(a);
  GameObject* got = nullptr;
  auto sub = pool->BarrowAsObservable("Pool/Model").Subscribe([&](const SceneObjectPool::Instance& i) { got = i.Get(); });
  EXPECT_EQ(got, a);

  // A borrow that finishes after its subscriber has gone goes back into the pool (a template not loaded yet,
  // so the instance comes on a later frame).
  GameObject* late = nullptr;
  {
    auto gone = pool->BarrowAsObservable("Pool/Plain").Subscribe([&](const SceneObjectPool::Instance& i) { late = i.Get(); });
  }
  host.Step(3);
  EXPECT_EQ(late, nullptr);
  EXPECT_EQ(pool->Pools().at("Pool/Plain").AvailableObjects.size(), 1u);
}

TEST_F(PoolFixture, TrimKeepsOneLessThanAPowerOfTwo) {
  struct Case {
    int idle;
    size_t kept;
  };
  for (Case c : {Case{2, 2}, Case{3, 1}, Case{4, 3}, Case{5, 3}, Case{7, 3}, Case{8, 7}, Case{16, 15}}) {
    SceneObjectPool* pool = SceneObjectPool::From(GameObject::Create("Root" + std::to_string(c.idle)));
    std::vector<GameObject*> lent;
    for (int i = 0; i < c.idle; ++i) lent.push_back(BorrowNow(pool, "Pool/Plain"));
    for (GameObject* go : lent) pool->Return(go);
    pool->CleanupPools();
    const auto& element = pool->Pools().at("Pool/Plain");
    EXPECT_EQ(element.AvailableObjects.size(), c.kept) << c.idle;
    // The newest returned stay.
    EXPECT_EQ(element.AvailableObjects.back().Get(), lent.back()) << c.idle;
  }
  EXPECT_EQ(SceneObjectPool::GetLargestPowerOfTwo(0), 1);
  EXPECT_EQ(SceneObjectPool::GetLargestPowerOfTwo(1), 1);
  EXPECT_EQ(SceneObjectPool::GetLargestPowerOfTwo(6), 4);
}

TEST_F(PoolFixture, TrimRunsOnTheIntervalAndOnThrottledLowMemory) {
  SceneObjectPool* pool = SceneObjectPool::From(GameObject::Create("Root"));
  auto fill = [&](int n) {
    std::vector<GameObject*> lent;
    for (int i = 0; i < n; ++i) lent.push_back(BorrowNow(pool, "Pool/Plain"));
    for (GameObject* go : lent) pool->Return(go);
  };
  const auto& element = [&]() -> const SceneObjectPool::PoolElement& { return pool->Pools().at("Pool/Plain"); };
  fill(3);
  host.Step();
  engine::Application::NotifyLowMemory();
  EXPECT_EQ(element().AvailableObjects.size(), 1u);
  fill(3);  // borrows the idle one back, then makes two more
  engine::Application::NotifyLowMemory();  // inside the same second: ignored
  EXPECT_EQ(element().AvailableObjects.size(), 3u);
  host.StepSeconds(1.1);
  engine::Application::NotifyLowMemory();
  EXPECT_EQ(element().AvailableObjects.size(), 1u);

  fill(3);
  pool->lastCleanupTime = engine::Time::time();
  host.StepSeconds(60);
  EXPECT_EQ(element().AvailableObjects.size(), 3u);
  // The three were out in the intervals the floor remembers; once they age out, the usual trim.
  for (size_t i = 0; i < SceneObjectPool::kPeakIntervals; ++i) {
    host.StepSeconds(i == 0 ? 61 : 120);
    EXPECT_EQ(element().AvailableObjects.size(), 3u) << "interval " << i;
  }
  host.StepSeconds(120);
  EXPECT_EQ(element().AvailableObjects.size(), 1u);
}

TEST_F(PoolFixture, TheIntervalTrimKeepsWhatTheLoadLentWithinTheInterval) {
  SceneObjectPool* pool = SceneObjectPool::From(GameObject::Create("Root"));
  auto cycle = [&](int n) {
    std::vector<GameObject*> lent;
    for (int i = 0; i < n; ++i) lent.push_back(BorrowNow(pool, "Pool/Plain"));
    for (GameObject* go : lent) pool->Return(go);
  };
  const auto& idle = [&]() -> const PoolQueue<SceneObjectPool::Instance>& {
    return pool->Pools().at("Pool/Plain").AvailableObjects;
  };
  // Each step of 120 s holds one trim, a second before its end.
  auto intervals = [&](size_t n) {
    for (size_t i = 0; i < n; ++i) host.StepSeconds(120);
  };
  cycle(7);
  pool->lastCleanupTime = engine::Time::time();
  host.StepSeconds(1);
  intervals(SceneObjectPool::kPeakIntervals);
  EXPECT_EQ(idle().size(), 7u) << "seven out within the remembered intervals";
  intervals(1);
  EXPECT_EQ(idle().size(), 3u) << "nothing out for the remembered intervals: the usual trim";

  cycle(7);  // the three idle lent again, four made
  host.StepSeconds(100);
  cycle(5);  // the load still lends five of the seven
  host.StepSeconds(21);
  EXPECT_EQ(idle().size(), 7u) << "seven were out in this interval";
  intervals(SceneObjectPool::kPeakIntervals - 1);
  EXPECT_EQ(idle().size(), 7u);
  intervals(1);
  EXPECT_EQ(idle().size(), 3u);

  cycle(5);
  engine::Application::NotifyLowMemory();
  EXPECT_EQ(idle().size(), 3u) << "low memory trims whatever waits, however recent";
}

TEST_F(PoolFixture, DestroyingThePoolReleasesIdleAndLentInstances) {
  GameObject* root = GameObject::Create("Root");
  SceneObjectPool* pool = SceneObjectPool::From(root);
  GameObject* idle = BorrowNow(pool, "Pool/Model");
  GameObject* lent = BorrowNow(pool, "Pool/Model");
  GameObject* elsewhere = GameObject::Create("Elsewhere");
  lent->transform()->SetParent(elsewhere->transform());
  pool->Return(idle);
  engine::Ref<GameObject> idleRef(idle), lentRef(lent);
  engine::DestroyImmediate(pool);
  host.Step();
  EXPECT_FALSE(idleRef);
  EXPECT_FALSE(lentRef);
  EXPECT_EQ(engine::AssetStore::ReferenceCount("Pool/Model"), 0);
}

TEST_F(PoolFixture, ObjectPoolNamesInstancesAndServesQueuedRequestsAfterInit) {
  GameObject* parent = GameObject::Create("Parent");
  ObjectPool<PoolProbe> pool;
  std::vector<std::string> order;
  pool.Init(engine::AssetReference("Pool/Model"), parent->transform(), 3, [&] { order.push_back("init"); });
  PoolProbe* first = nullptr;
  pool.Get([&](PoolProbe* p) {
    order.push_back("get");
    first = p;
  });
  host.StepUntil([&] { return pool.PendingCreations() == 0; }, 20);
  ASSERT_EQ(order, (std::vector<std::string>{"init", "get"}));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_EQ(first->transform()->parent(), parent->transform());
  std::vector<std::string> names;
  for (engine::Transform* t : parent->transform()->children()) names.push_back(t->gameObject()->name());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_EQ(pool.IdleCount(), 3u);
  EXPECT_EQ(pool.GetActiveList(), std::vector<PoolProbe*>{first});
}

TEST_F(PoolFixture, ObjectPoolEveryGetDeliversExactlyOneInstance) {
  ObjectPool<PoolProbe> pool;
  pool.Init(engine::AssetReference("Pool/Model"), nullptr, 1, {});
  host.StepUntil([&] { return pool.PendingCreations() == 0; }, 20);
  // One idle, then requests while creations are pending: none may find an empty queue or share an instance.
  std::vector<PoolProbe*> got;
  for (int i = 0; i < 4; ++i) pool.Get([&](PoolProbe* p) { got.push_back(p); });
  host.StepUntil([&] { return got.size() == 4; }, 20);
  ASSERT_EQ(got.size(), 4u);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(std::unique(got.begin(), got.end()), got.end());

  PoolProbe* back = got[0];
  pool.Return(back);
  pool.Return(back);  // ignored
  EXPECT_EQ(pool.IdleCount(), 1u);
  EXPECT_FALSE(back->gameObject()->activeSelf());
  EXPECT_EQ(pool.GetActiveList().size(), 3u);
  engine::Ref<PoolProbe> backRef(back);
  pool.Clear();
  EXPECT_EQ(pool.IdleCount(), 0u);
  host.Step();
  EXPECT_FALSE(backRef);
}

TEST_F(PoolFixture, ObjectPoolReturnsInAnyOrderKeepTheRestInLendingOrderPastADestroyedOne) {
  ObjectPool<PoolProbe> pool;
  pool.Init(engine::AssetReference("Pool/Model"), nullptr, 5, {});
  host.StepUntil([&] { return pool.PendingCreations() == 0; }, 20);
  std::vector<PoolProbe*> got;
  for (int i = 0; i < 5; ++i) pool.Get([&](PoolProbe* p) { got.push_back(p); });
  ASSERT_EQ(got.size(), 5u);
  // One destroyed while lent: it drops out of the list, and the rest return one by one.
  engine::DestroyImmediate(got[1]->gameObject());
  pool.Return(got[3]);
  EXPECT_EQ(pool.GetActiveList(), (std::vector<PoolProbe*>{got[0], got[2], got[4]}));
  pool.Return(got[3]);  // twice: ignored
  pool.Return(got[0]);
  EXPECT_EQ(pool.GetActiveList(), (std::vector<PoolProbe*>{got[2], got[4]}));
  pool.Return(got[4]);
  pool.Return(got[2]);
  EXPECT_TRUE(pool.GetActiveList().empty());
  EXPECT_EQ(pool.IdleCount(), 4u);
  // Lent again, they are returned again as usual.
  std::vector<PoolProbe*> again;
  for (int i = 0; i < 4; ++i) pool.Get([&](PoolProbe* p) { again.push_back(p); });
  ASSERT_EQ(again.size(), 4u);
  EXPECT_EQ(pool.GetActiveList(), again);
  pool.Return(again[2]);
  pool.Return(again[0]);
  EXPECT_EQ(pool.GetActiveList(), (std::vector<PoolProbe*>{again[1], again[3]}));
  pool.Return(again[1]);
  pool.Return(again[3]);
  EXPECT_EQ(pool.IdleCount(), 4u);
  EXPECT_TRUE(pool.GetActiveList().empty());
}

// A pool that will never fill says so at once: its owner would otherwise wait for ever. A request it cannot
// serve is dropped with an error line instead of waiting.
TEST_F(PoolFixture, ObjectPoolWithoutTemplateOrSizeCompletesAtOnceAndDropsWhatItCannotServe) {
  uifixtures::LogCapture errors;
  ObjectPool<PoolProbe> empty;
  int completions = 0;
  empty.Init(engine::AssetReference(), nullptr, 2, [&] { ++completions; });
  EXPECT_EQ(completions, 1);
  bool ran = false;
  empty.Get([&](PoolProbe*) { ran = true; });
  host.Step(3);
  EXPECT_FALSE(ran);
  EXPECT_EQ(empty.PendingCreations(), 0);
  EXPECT_EQ(errors.Count("has no template"), 1);

  ObjectPool<PoolProbe> none;
  none.Init(engine::AssetReference("Pool/Model"), nullptr, 0, [&] { ++completions; });
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(none.PendingCreations(), 0);
}

TEST_F(PoolFixture, ObjectPoolDropsRequestsQueuedBehindACreationWithoutTheComponent) {
  uifixtures::LogCapture errors;
  ObjectPool<PoolProbe> pool;
  pool.Init(engine::AssetReference("Pool/Plain"), nullptr, 1, {});
  int delivered = 0;
  pool.Get([&](PoolProbe*) { ++delivered; });
  pool.Get([&](PoolProbe*) { ++delivered; });
  host.Step(5);
  EXPECT_EQ(delivered, 0);
  EXPECT_EQ(pool.PendingCreations(), 0);
  EXPECT_EQ(errors.Count("a request for 'Pool/Plain' was dropped"), 2);
  EXPECT_EQ(pool.IdleCount(), 0u);
  // The template is loaded now: the next failure comes at once, and is dropped just the same.
  pool.Get([&](PoolProbe*) { ++delivered; });
  EXPECT_EQ(errors.Count("a request for 'Pool/Plain' was dropped"), 3);
  EXPECT_EQ(pool.PendingCreations(), 0);
}

// With the template loaded every instance is made at once; the completion still waits for the whole batch.
TEST_F(PoolFixture, ObjectPoolCompletesInitAfterTheWholeBatchWhenTheTemplateIsLoaded) {
  ObjectPool<PoolProbe> warm;
  warm.Init(engine::AssetReference("Pool/Model"), nullptr, 1, {});
  ASSERT_TRUE(host.StepUntil([&] { return warm.PendingCreations() == 0; }, 20));

  ObjectPool<PoolProbe> pool;
  size_t idleAtCompletion = 0;
  pool.Init(engine::AssetReference("Pool/Model"), nullptr, 3, [&] { idleAtCompletion = pool.IdleCount(); });
  EXPECT_EQ(idleAtCompletion, 3u);
  std::vector<PoolProbe*> got;
  for (int i = 0; i < 5; ++i) pool.Get([&](PoolProbe* p) { got.push_back(p); });
  EXPECT_EQ(got.size(), 5u);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(std::unique(got.begin(), got.end()), got.end());
}

}  // namespace
}  // namespace Kestrune

namespace Kestrune {
namespace {

// The pools' idle queue against a deque over random runs of returns and lends, with bursts that make it close
// up its front and grow: same order, same size and same last element throughout.
TEST(PoolQueueTest, KeepsFirstInFirstOutOrderInKeptStorage) {
  std::mt19937 random(11);
  PoolQueue<int> queue;
  std::deque<int> expected;
  int next = 0;
  for (int step = 0; step < 20000; ++step) {
    const bool burst = (step / 500) % 2 == 0;
    if (expected.empty() || random() % 100 < (burst ? 70u : 45u)) {
      queue.emplace_back(next);
      expected.push_back(next++);
    } else {
      ASSERT_EQ(queue.front(), expected.front()) << step;
      queue.pop_front();
      expected.pop_front();
    }
    ASSERT_EQ(queue.size(), expected.size()) << step;
    ASSERT_EQ(queue.empty(), expected.empty()) << step;
    if (!expected.empty()) {
      ASSERT_EQ(queue.back(), expected.back()) << step;
    }
  }
  ASSERT_TRUE(std::equal(queue.begin(), queue.end(), expected.begin(), expected.end()));
  queue.clear();
  EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace Kestrune
