// The throughput a slot panel shows: 60 / t summed over its slots in single precision, halves to the even
// neighbour, and slots without a working time left out rather than dividing by zero.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "academy/screens/ItemFacilityUpgrade.h"

namespace Kestrune {
namespace {

TEST(SlotPanelRate, StudentsPerMinuteSumsTheSlotsRoundsHalvesToEvenAndSkipsSlotsWithoutATime) {
  struct Case {
    std::vector<float> times;
    int perMinute;
  };
  const Case cases[] = {
      {{12, 15}, 9},        // 5 + 4
      {{24}, 2},            // 2.5 goes down to the even 2
      {{20, 120}, 4},       // 3 + 0.5 = 3.5 goes up to the even 4
      {{4}, 15},
      {{0, 12}, 5},         // a slot of 0 s would make the rate infinite
      {{-1, 12}, 5},        // a missing time
      {{}, 0},
      {{1e-39f}, std::numeric_limits<int>::max()},  // runs past what a float holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.times));
    EXPECT_EQ(ItemFacilityUpgrade::StudentsPerMinute(c.times), c.perMinute);
  }
}

}  // namespace
}  // namespace Kestrune
