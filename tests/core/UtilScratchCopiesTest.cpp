#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/util/ScratchCopies.h"

namespace Kestrune {
namespace {

TEST(ScratchCopiesTest, ACopyTakenInsideAnotherHasItsOwnStorageAndStorageIsReused) {
  ScratchCopies<std::shared_ptr<int>> copies;
  std::vector<std::shared_ptr<int>> outer{std::make_shared<int>(1), std::make_shared<int>(2)};
  std::vector<std::shared_ptr<int>> inner{std::make_shared<int>(3)};
  const std::shared_ptr<int>* outerStorage = nullptr;
  {
    const auto a = copies.Take(outer);
    outerStorage = a.list().data();
    // The walk changes the list it copied, and a walk inside it takes a copy of its own.
    outer.clear();
    {
      const auto b = copies.Take(inner);
      ASSERT_EQ(b.size(), 1u);
      EXPECT_EQ(*b.list()[0], 3);
      EXPECT_NE(b.list().data(), a.list().data());
    }
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(*a.list()[0], 1);
    EXPECT_EQ(*a.list()[1], 2);
    EXPECT_EQ(copies.buffers(), 2u);
  }
  // Released: nothing copied is held on to, and the next walk reuses the first buffer's storage.
  EXPECT_EQ(inner[0].use_count(), 1);
  outer = {std::make_shared<int>(4)};
  const auto again = copies.Take(outer);
  EXPECT_EQ(again.list().data(), outerStorage);
  EXPECT_EQ(copies.buffers(), 2u);
  int sum = 0;
  for (const auto& p : again) sum += *p;
  EXPECT_EQ(sum, 4);
}

}  // namespace
}  // namespace Kestrune
