#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "core/util/InplaceAction.h"

namespace Kestrune {
namespace {

// The captures a walk's arrival holds (a room's and a student's handles), and one far past the buffer.
struct Small {
  std::shared_ptr<int> count;
  void operator()() { ++*count; }
};
struct Large {
  std::shared_ptr<int> count;
  std::array<char, InplaceAction::kCapacity + 1> pad{};
  void operator()() { ++*count; }
};

template <class F>
void ExpectHeldCalledMovedAndReleased(const char* what) {
  auto count = std::make_shared<int>(0);
  InplaceAction a(F{count});
  ASSERT_TRUE(static_cast<bool>(a)) << what;
  EXPECT_EQ(count.use_count(), 2) << what;
  a();
  EXPECT_EQ(*count, 1) << what;

  // A move leaves one owner: the source is empty and releases nothing twice.
  InplaceAction b(std::move(a));
  EXPECT_FALSE(static_cast<bool>(a)) << what;
  EXPECT_EQ(count.use_count(), 2) << what;
  b();
  EXPECT_EQ(*count, 2) << what;
  InplaceAction c;
  c = std::move(b);
  EXPECT_EQ(count.use_count(), 2) << what;
  c = nullptr;
  EXPECT_FALSE(static_cast<bool>(c)) << what;
  EXPECT_EQ(count.use_count(), 1) << what;

  {
    InplaceAction scoped(F{count});
    EXPECT_EQ(count.use_count(), 2) << what;
  }
  EXPECT_EQ(count.use_count(), 1) << what << ": released with its action";
}

TEST(InplaceActionTest, HoldsCallsMovesAndReleasesItsCallableInPlaceOrFromTheHeap) {
  ExpectHeldCalledMovedAndReleased<Small>("in place");
  ExpectHeldCalledMovedAndReleased<Large>("from the heap");
}

TEST(InplaceActionTest, EmptyFunctionsAndNullMakeAnEmptyAction) {
  EXPECT_FALSE(static_cast<bool>(InplaceAction()));
  EXPECT_FALSE(static_cast<bool>(InplaceAction(nullptr)));
  EXPECT_FALSE(static_cast<bool>(InplaceAction(std::function<void()>())));
  void (*none)() = nullptr;
  EXPECT_FALSE(static_cast<bool>(InplaceAction(none)));

  int calls = 0;
  std::function<void()> held = [&calls] { ++calls; };
  InplaceAction fromFunction(held);
  ASSERT_TRUE(static_cast<bool>(fromFunction));
  fromFunction();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(static_cast<bool>(held)) << "a copy was taken";
}

TEST(InplaceActionTest, AnActionReplacingItsOwnHolderWhileCalledFromALocalStaysValid) {
  // The units' pattern: the held action moves to a local, runs, and may set the holder anew.
  int first = 0, second = 0;
  InplaceAction holder;
  holder = [&] {
    ++first;
    holder = [&second] { ++second; };
  };
  InplaceAction running = std::move(holder);
  running();
  EXPECT_EQ(first, 1);
  ASSERT_TRUE(static_cast<bool>(holder));
  holder();
  EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace Kestrune
