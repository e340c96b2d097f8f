// The platform facts start-up sets: network reachability, the display's sleep, multi-touch, the frame rate and
// the full-screen resolution; the process's memory figures.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/ProcessMemory.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/FrameTimings.h"

using engine::Device;
using engine::NetworkReachability;

TEST(PlatformFacts, ReachabilityIsAskedOfTheSystemUnlessFixed) {
  // An empty optional removes a fixed answer, so the next call asks the system.
  Device::SetInternetReachability(std::nullopt);
  const NetworkReachability system = Device::InternetReachability();
  EXPECT_NE(system, NetworkReachability::ReachableViaCarrierDataNetwork) << "a desktop has no carrier network";
  Device::SetInternetReachability(NetworkReachability::NotReachable);
  EXPECT_EQ(Device::InternetReachability(), NetworkReachability::NotReachable);
  Device::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(Device::InternetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
  Device::SetInternetReachability(std::nullopt);
  // Compares with the first system answer, which takes the machine's network to stay as it was
  // during the test.
  EXPECT_EQ(Device::InternetReachability(), system);
}

TEST(PlatformFacts, WithMultiTouchOffASecondFingerIsNotSeen) {
  engine::HeadlessHost host;
  EXPECT_TRUE(engine::Input::multiTouchEnabled());
  // Set before the injections, so that the second finger below is dropped while the first is still
  // down.
  engine::Input::SetMultiTouchEnabled(false);
  engine::Input::InjectTouch(1, engine::TouchPhase::Began, {10, 10});
  engine::Input::InjectTouch(2, engine::TouchPhase::Began, {50, 50});
  host.Step();
  // Asserted, since GetTouch(0) below needs a touch to be there.
  ASSERT_EQ(engine::Input::touchCount(), 1);
  EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 1);
  engine::Input::InjectTouch(2, engine::TouchPhase::Ended, {50, 50});  // a finger never seen ends quietly
  engine::Input::InjectTouch(1, engine::TouchPhase::Ended, {10, 10});
  host.Step();
  // The first frame takes in the end of the touch and the second is past it, so the count is read
  // when nothing is left over.
  host.Step();
  EXPECT_EQ(engine::Input::touchCount(), 0);

  engine::Input::SetMultiTouchEnabled(true);
  engine::Input::InjectTouch(1, engine::TouchPhase::Began, {10, 10});
  engine::Input::InjectTouch(2, engine::TouchPhase::Began, {50, 50});
  host.Step();
  EXPECT_EQ(engine::Input::touchCount(), 2);
}

TEST(PlatformFacts, SleepResolutionAndFrameRateAreKeptForThePlatform) {
  {
    // The inner scope ends this engine before the next one is made, which shows that the screen
    // settings do not pass from one to the other.
    engine::HeadlessHost host;
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::SystemSetting);
    EXPECT_FALSE(engine::Screen::fullScreen());
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
    engine::Screen::SetResolution(540, 960, true);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
    EXPECT_TRUE(engine::Screen::fullScreen());
    EXPECT_EQ(engine::Screen::width(), 540);
    EXPECT_EQ(engine::Screen::height(), 960);
  }
  engine::HeadlessHost next;
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::SystemSetting) << "each engine starts afresh";
  EXPECT_FALSE(engine::Screen::fullScreen());

  // The frame rate belongs to the application and not to the host, so a new host is no substitute
  // for this reset. It reads -1 until one is set.
  engine::Application::ResetForTesting();
  EXPECT_EQ(engine::Application::TargetFrameRate(), -1);
  engine::Application::SetTargetFrameRate(60);
  EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
  engine::Application::ResetForTesting();
}

TEST(PlatformFacts, MemoryFiguresFollowWhatTheProcessHolds) {
  // Taken before the block exists, so the later checks compare growth and do not depend on what
  // the test process already held.
  const engine::ProcessMemory before = engine::ProcessMemory::Read();
  EXPECT_GT(before.residentSet, 0);
  EXPECT_GE(before.heapAllocated, 0);
  EXPECT_GE(before.heapReserved, before.heapAllocated) << "in use is part of what was obtained";
  // 64 MB touched page by page is resident while it is held.
  constexpr size_t kBlock = 64u << 20;
  auto block = std::make_unique<char[]>(kBlock);
  // Writing to the whole block makes its pages resident; memory that is merely reserved would not
  // count in the resident set.
  std::memset(block.get(), 1, kBlock);
  const engine::ProcessMemory held = engine::ProcessMemory::Read();
  // Half of the 67108864 bytes is enough here, because the system may take other pages of the
  // process away between the two readings. The sizes are compared as signed numbers, as the
  // difference can be negative.
  EXPECT_GE(held.residentSet - before.residentSet, static_cast<int64_t>(kBlock / 2));
  EXPECT_GE(held.heapReserved, held.heapAllocated);
#if !defined(__SANITIZE_ADDRESS__)
  // glibc's allocator maps a block this large on its own, obtained and in use whole (the sanitizer's allocator
  // is not glibc's, so its heap reads nothing of it).
  EXPECT_GE(held.heapAllocated - before.heapAllocated, static_cast<int64_t>(kBlock));
  // Heap figures count what the allocator obtained, whether resident or not, so the full block is
  // expected.
  EXPECT_GE(held.heapReserved - before.heapReserved, static_cast<int64_t>(kBlock));
#endif
}

TEST(PlatformFacts, FrameTimesComeFromTheSteadyClockWhateverTheFrameClock) {
  // Frames this long tell the two clocks apart: a time taken from the frame clock would be ten
  // seconds and break the upper bound of five below.
  engine::HeadlessHost host(10.0);  // ten-second frames by the frame clock
  EXPECT_EQ(engine::FrameTimings::totalSeconds(), 0) << "a new engine has measured nothing";
  host.Step();
  // The sleep lies between two steps, so it belongs to the measured frame time, which must be at
  // least 0.03 seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  host.Step();
  EXPECT_GE(engine::FrameTimings::totalSeconds(), 0.03);
  EXPECT_LT(engine::FrameTimings::totalSeconds(), 5.0);
  EXPECT_GT(engine::FrameTimings::mainThreadSeconds(), 0);
  // The sleep is spent outside the frame's own work, so the main thread's share has to be smaller
  // than the whole.
  EXPECT_LT(engine::FrameTimings::mainThreadSeconds(), engine::FrameTimings::totalSeconds());
}

TEST(PlatformFacts, TheProcessorAndTheKindOfDevice) {
  EXPECT_FALSE(Device::ProcessorType().empty());
  EXPECT_GT(Device::ProcessorCount(), 0);
  // The tests run on a desktop build, so the kind of device is a fixed text here, unlike the
  // processor facts above.
  EXPECT_EQ(Device::DeviceType(), "Desktop");
}
