#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

// A small pool of copies of one effect object of the scene (a room's upgrade sparkle): copies are made hidden
// under a parent, handed out shown, and taken back hidden. Copies out on loan belong to the caller until they
// come back; idle ones are the pool's and go with Clear.
class FxPool {
 public:
  using Action = std::function<void()>;
  using OnLoad = std::function<void(engine::GameObject*)>;

  FxPool() = default;
  FxPool(const FxPool&) = delete;
  FxPool& operator=(const FxPool&) = delete;

  // Makes `size` copies of `ref` under `parent`; `loadComp` runs once when the last of them is made.
  void Init(engine::GameObject* ref, engine::Transform* parent, int size, Action loadComp);
  // Makes `size` more hidden copies, named on from the copies before them. Nothing without a template.
  void Create(int size);
  // Hands a copy, shown, to `onLoad`: an idle one, else one made for the call. Nothing without a template.
  void Get(OnLoad onLoad);
  // Takes a copy back, hidden, to the back of the queue.
  void Return(engine::GameObject* obj);
  // Destroys the idle copies; copies out on loan stay the caller's.
  void Clear();

  engine::Ref<engine::GameObject> objectRef;
  std::deque<engine::Ref<engine::GameObject>> poolQueue;
  int loadWaitCnt = 0;
  // Run in the order added, once, when loadWaitCnt reaches 0.
  std::vector<Action> LoadComplete;
  engine::Ref<engine::Transform> parent;
  // The next copy's name.
  std::uint64_t idx = 0;

 private:
  void HandOut(const OnLoad& onLoad);
};

}  // namespace Kestrune
