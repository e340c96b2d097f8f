#pragma once

#include <cstdint>
#include <memory>

#include "engine/Engine.h"

namespace engine {

// State that belongs to the running engine and dies with it: made on first use, kept alive by that engine
// (Engine::KeepAlive), so it is destroyed (after every scene object) when the engine shuts down, and a later
// engine starts with fresh state. T is constructed with the engine and may add its own phase hooks (they
// capture T by pointer; T outlives them). T's destructor runs after Engine::Current() is cleared and must not
// call into it. Get is read many times a frame: it is a compare of the engine's serial and a pointer.
template <class T>
class PerEngine {
 public:
  // The state of the current engine, made when missing; null when no engine is running.
  static T* Get() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    if (slot_.serial == engine->serial()) return slot_.state;
    auto state = std::make_shared<T>(*engine);
    T* raw = state.get();
    engine->KeepAlive(std::move(state));
    slot_.state = raw;
    slot_.serial = engine->serial();
    return raw;
  }
  // The state when it already exists for the current engine; never makes one.
  static T* Peek() {
    Engine* engine = Engine::Current();
    if (!engine || slot_.serial != engine->serial()) return nullptr;
    return slot_.state;
  }

 private:
  // The state lives exactly as long as the engine whose serial is stored, and that engine is the current one
  // whenever the serials match.
  struct Slot {
    T* state = nullptr;
    uint64_t serial = 0;
  };
  static inline Slot slot_;
};

}  // namespace engine
