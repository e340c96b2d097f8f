#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/reactive/CoreBlocks.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/WideCoreBlocks.h"

using engine::ObservableValue;
using engine::Subscription;

// Value cores come from per-thread lists of blocks that are never given back. A core must stay whole while any
// view holds it, wherever the value was made, and a block handed out again must not still be in use.
TEST(ReactiveCoreBlocks, CoresOutliveTheirValueAndTheirThread) {
  std::vector<engine::ReadOnlyObservableValue<std::string>> views;
  std::thread maker([&views] {
    for (int i = 0; i < 600; ++i) {  // more than one chunk's worth
      ObservableValue<std::string> value(std::string(30, static_cast<char>('a' + i % 26)));
      views.push_back(value.AsReadOnly());
      value.SetValue(std::to_string(i) + std::string(30, 'z'));
    }
  });
  maker.join();
  for (size_t i = 0; i < views.size(); ++i) ASSERT_EQ(views[i].Value(), std::to_string(i) + std::string(30, 'z'));

  // Drop every other one here, on another thread than the one that made them, then make new values over the freed
  // blocks: the ones still held keep their text.
  std::vector<engine::ReadOnlyObservableValue<std::string>> kept;
  for (size_t i = 0; i < views.size(); i += 2) kept.push_back(views[i]);
  views.clear();
  std::vector<ObservableValue<std::string>> fresh;
  for (int i = 0; i < 300; ++i) fresh.emplace_back(std::string(25, 'n'));
  for (size_t i = 0; i < kept.size(); ++i)
    ASSERT_EQ(kept[i].Value(), std::to_string(i * 2) + std::string(30, 'z'));
  std::string seen;
  Subscription s = kept[7].Subscribe([&seen](const std::string& v) { seen = v; });
  EXPECT_EQ(seen, "14" + std::string(30, 'z'));
  for (const auto& value : fresh) EXPECT_EQ(value.Value(), std::string(25, 'n'));
}

namespace {
struct alignas(64) Wide {
  explicit Wide(int v) : value(v) {}
  int value;
};
struct Large {
  char bytes[2000] = {};
  int value = 0;
};
}  // namespace

// Pooled holders of any size and alignment: what does not fit a block comes from the heap, aligned as asked.
TEST(ReactiveCoreBlocks, PooledHoldersOfEverySizeAndAlignment) {
  std::vector<std::shared_ptr<Wide>> wide;
  std::vector<std::shared_ptr<Large>> large;
  std::vector<std::shared_ptr<int>> small;
  for (int i = 0; i < 100; ++i) {
    wide.push_back(engine::MakePooledShared<Wide>(i));
    large.push_back(engine::MakePooledShared<Large>());
    large.back()->value = i;
    small.push_back(engine::MakePooledShared<int>(i));
  }
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide[static_cast<size_t>(i)].get()) % 64, 0u);
    EXPECT_EQ(wide[static_cast<size_t>(i)]->value, i);
    EXPECT_EQ(large[static_cast<size_t>(i)]->value, i);
    EXPECT_EQ(*small[static_cast<size_t>(i)], i);
  }
  std::weak_ptr<int> weak = small[3];
  small.clear();
  EXPECT_TRUE(weak.expired());
}

namespace {
struct Broad {
  char bytes[600] = {};
  int value = 0;
};
}  // namespace

// Holders wider than a core block (a load's stage record) have lists of their own: a freed one is the next one
// handed out on that thread, made afresh, and what is held stays whole across more than a chunk of them. Narrower
// and wider holders asked for the same way still get a core block or the heap.
TEST(ReactiveCoreBlocks, WideHoldersAreReusedFromTheirOwnLists) {
  std::vector<std::shared_ptr<Broad>> made;
  for (int i = 0; i < 200; ++i) {
    made.push_back(engine::MakeWidePooledShared<Broad>());
    made.back()->value = i;
    made.back()->bytes[599] = static_cast<char>(i);
  }
  for (int i = 0; i < 200; ++i) {
    const Broad& held = *made[static_cast<size_t>(i)];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&held) % 16, 0u);
    EXPECT_EQ(held.value, i);
    EXPECT_EQ(held.bytes[599], static_cast<char>(i));
  }
  const Broad* freed = made[57].get();
  made[57].reset();
  auto again = engine::MakeWidePooledShared<Broad>();
  if constexpr (engine::detail::kPoolCoreBlocks) {
    EXPECT_EQ(again.get(), freed);
  }
  EXPECT_EQ(again->value, 0);
  EXPECT_EQ(made[56]->value, 56);
  EXPECT_EQ(made[58]->value, 58);

  std::thread other([&made] { made.clear(); });  // freed on another thread: joins that thread's lists
  other.join();
  auto small = engine::MakeWidePooledShared<int>(7);
  auto large = engine::MakeWidePooledShared<Large>();
  large->value = 9;
  EXPECT_EQ(*small, 7);
  EXPECT_EQ(large->value, 9);
}
