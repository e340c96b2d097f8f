/*
 * Steps a headless engine three frames and checks its frame count.
 */
#include <gtest/gtest.h>

#include "engine/testing/HeadlessHost.h"

TEST(Smoke, EngineSteps) {
  engine::HeadlessHost host;
  host.Step(3);
  EXPECT_EQ(host.framesStepped(), 3);
}
