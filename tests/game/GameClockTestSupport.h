#pragma once

// Shared by the game-clock tests: a device clock in a fixed zone, an engine on a manual frame clock, and a
// behaviour to run routines on.

#include <functional>
#include <memory>

#include "engine/base/DateTime.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/TimeSpan.h"
#include "engine/platform/WebRequest.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "game/TimeSystem.h"

namespace clocktest {

class RoutineRunner : public engine::Behaviour {
  ENGINE_TYPE(RoutineRunner, engine::Behaviour)
};

// A device whose local time is `local` in a +09:00 zone, an engine whose frame clock is at 0, and the game
// clock's static state put back afterwards.
class ClockFixture {
 public:
  explicit ClockFixture(engine::DateTime local = engine::DateTime(2026, 12, 18, 12, 0, 0))
      : device(std::make_shared<engine::ManualDeviceClock>()) {
    device->SetFixedOffset(engine::TimeSpan(9, 0, 0));
    device->SetLocalNow(local);
    engine::DeviceClock::Set(device);
    Reset();
  }
  ~ClockFixture() {
    engine::WebRequests::SetTransport(nullptr);
    Reset();
    engine::DeviceClock::Set(nullptr);
  }
  ClockFixture(const ClockFixture&) = delete;
  ClockFixture& operator=(const ClockFixture&) = delete;

  static void Reset() {
    Kestrune::TimeSystem::standardTime = engine::DateTime();
    Kestrune::TimeSystem::SetNetworkTimeSettings({});
    Kestrune::TimeSystem::SetEditorTimeSource({});
  }
  engine::DateTime DeviceNow() const { return engine::DateTime::Now(); }

  std::shared_ptr<engine::ManualDeviceClock> device;
  engine::HeadlessHost host;
  RoutineRunner* runner = engine::GameObject::Create("runner")->AddComponent<RoutineRunner>();
};

}  // namespace clocktest
