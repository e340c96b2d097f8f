#pragma once

#include <memory>

#include "engine/Engine.h"

namespace engine {

// State that belongs to the running engine and dies with it: made on first use, kept alive by a phase hook of
// that engine, so it is destroyed (after every scene object) when the engine shuts down, and a later engine
// starts with fresh state. T is constructed with the engine and may add its own phase hooks (they capture T by
// pointer; T outlives them). T's destructor runs after Engine::Current() is cleared and must not call into it.
template <class T>
class PerEngine {
 public:
  // The state of the current engine, made when missing; null when no engine is running.
  static T* Get() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    Slot& slot = TheSlot();
    if (auto state = slot.state.lock(); state && slot.engine == engine) return state.get();
    auto state = std::make_shared<T>(*engine);
    slot.state = state;
    slot.engine = engine;
    engine->AddPhaseHook(Phase::Destroy, [keep = std::move(state)] {});
    return slot.state.lock().get();
  }
  // The state when it already exists for the current engine; never makes one.
  static T* Peek() {
    Engine* engine = Engine::Current();
    Slot& slot = TheSlot();
    if (!engine || slot.engine != engine) return nullptr;
    return slot.state.lock().get();
  }

 private:
  struct Slot {
    std::weak_ptr<T> state;
    Engine* engine = nullptr;
  };
  static Slot& TheSlot() {
    static Slot slot;
    return slot;
  }
};

}  // namespace engine
