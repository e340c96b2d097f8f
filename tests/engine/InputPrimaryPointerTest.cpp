// The primary pointer: mouse button 0 or the first touch, pressed, held and released per frame.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/testing/HeadlessHost.h"

namespace {

using engine::Input;
using engine::TouchPhase;

// What one frame shows of the primary pointer. A press and release within the same frame sets down
// and up together while held stays false.
struct Seen {
  bool down, held, up;
  float x;
};

Seen Now() { return {Input::GetPrimaryDown(), Input::GetPrimary(), Input::GetPrimaryUp(), Input::primaryPosition().x}; }

TEST(InputPrimaryPointer, MouseAndFirstTouchAlike) {
  engine::HeadlessHost host;
  struct Case {
    std::string what;
    std::vector<std::function<void()>> frames;  // one injection per frame
    // Runs parallel to frames: entry i is what must be seen after injection i and one step, so
    // both lists need the same length.
    std::vector<Seen> expected;
  };
  // The cases share one host and run in order. The touch case ends with x back at 40, where the
  // click case before it left the mouse, so moving or removing the click changes what the touch
  // case must expect.
  const std::vector<Case> cases = {
      {"mouse press, hold, release",
       {[] { Input::InjectPointerDown({10, 5}); }, [] {}, [] { Input::InjectPointerUp({30, 5}); }, [] {}},
       {{true, true, false, 10}, {false, true, false, 10}, {false, false, true, 30}, {false, false, false, 30}}},
      {"mouse click in one frame",
       {[] { Input::InjectClick({40, 5}); }, [] {}},
       {{true, false, true, 40}, {false, false, false, 40}}},
      {"first touch, moved, ended",
       {[] { Input::InjectTouch(3, TouchPhase::Began, {50, 5}); }, [] { Input::InjectTouch(3, TouchPhase::Moved, {60, 5}); },
        [] { Input::InjectTouch(3, TouchPhase::Ended, {70, 5}); }, [] {}},
       {{true, true, false, 50}, {false, true, false, 60}, {false, false, true, 70}, {false, false, false, 40}}},
      {"a touch begun and ended in one frame",
       {[] {
          // Both phases are queued before the step, so a single frame has to report the press and
          // the release.
          Input::InjectTouch(4, TouchPhase::Began, {80, 5});
          Input::InjectTouch(4, TouchPhase::Ended, {80, 5});
        }},
       {{true, false, true, 80}}},
      {"a second finger is not the primary pointer",
       {[] { Input::InjectTouch(5, TouchPhase::Began, {90, 5}); }, [] { Input::InjectTouch(6, TouchPhase::Began, {200, 5}); },
        [] { Input::InjectTouch(6, TouchPhase::Ended, {200, 5}); }, [] { Input::InjectTouch(5, TouchPhase::Ended, {95, 5}); }},
       {{true, true, false, 90}, {false, true, false, 90}, {false, true, false, 90}, {false, false, true, 95}}},
  };
  for (const Case& c : cases) {
    // Empty frames between cases let the last release pass, so that no up flag or ended touch
    // reaches the first frame of the next case.
    host.Step(2);
    for (size_t i = 0; i < c.frames.size(); ++i) {
      c.frames[i]();
      // Injected input shows after a step, so the state is read behind it.
      host.Step();
      const Seen got = Now();
      const Seen& want = c.expected[i];
      EXPECT_EQ(got.down, want.down) << c.what << ", frame " << i;
      EXPECT_EQ(got.held, want.held) << c.what << ", frame " << i;
      EXPECT_EQ(got.up, want.up) << c.what << ", frame " << i;
      EXPECT_FLOAT_EQ(got.x, want.x) << c.what << ", frame " << i;
    }
  }
}

}  // namespace
