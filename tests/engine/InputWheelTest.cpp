// The mouse wheel as an input value: injected notches show for one frame, added up.

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/testing/HeadlessHost.h"

TEST(InputWheel, NotchesShowInTheNextFrameOnlyAndAddUp) {
  engine::HeadlessHost host;
  host.Step();
  EXPECT_FLOAT_EQ(engine::Input::mouseScrollDelta().y, 0);
  engine::Input::InjectScroll({0, 1});
  engine::Input::InjectScroll({0.5f, 2});
  EXPECT_FLOAT_EQ(engine::Input::mouseScrollDelta().y, 0) << "queued until the next frame";
  host.Step();
  EXPECT_FLOAT_EQ(engine::Input::mouseScrollDelta().y, 3);
  EXPECT_FLOAT_EQ(engine::Input::mouseScrollDelta().x, 0.5f);
  host.Step();
  EXPECT_FLOAT_EQ(engine::Input::mouseScrollDelta().y, 0);
}
