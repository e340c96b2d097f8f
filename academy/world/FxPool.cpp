/*
 * Keeps hidden copies of one effect object in a queue and lends them out shown. Init must come
 * first, since it sets the template and the parent; Get takes from the front and Return appends at
 * the back, so copies are reused in turn. When no copy is idle, Get queues its hand-out as a
 * LoadComplete action and has Create make the copy that triggers it.
 */
#include "academy/world/FxPool.h"

#include <string>

#include "core/util/KrUtility.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Kestrune {

void FxPool::Init(engine::GameObject* ref, engine::Transform* parentTrans, int size, Action loadComp) {
  parent = parentTrans;
  objectRef = ref;
  loadWaitCnt = size;
  LoadComplete.clear();
  if (loadComp) LoadComplete.push_back(std::move(loadComp));
  Create(size);
}

void FxPool::Create(int size) {
  for (int i = 0; i < size; ++i) {
    engine::GameObject* original = objectRef.Get();
    if (!original) return;
    engine::GameObject* copy = engine::Instantiate(original, parent.Get());
    KrUtility::SetActiveCheck(copy, false);
    poolQueue.emplace_back(copy);
    copy->SetName(std::to_string(idx++));
    // An Init with size 3 counts 2, 1, 0 and runs the actions on the third copy.
    if (--loadWaitCnt <= 0 && !LoadComplete.empty()) {
      // Taken first: an action may ask for more copies.
      std::vector<Action> done = std::move(LoadComplete);
      // A moved-from vector has no guaranteed content, so it is emptied before the actions can add
      // to it.
      LoadComplete.clear();
      for (Action& action : done)
        if (action) action();
    }
  }
}

void FxPool::HandOut(const OnLoad& onLoad) {
  // Copies destroyed with their scene while idle are passed over.
  while (!poolQueue.empty() && !poolQueue.front()) poolQueue.pop_front();
  if (poolQueue.empty()) return;
  engine::GameObject* obj = poolQueue.front().Get();
  poolQueue.pop_front();
  KrUtility::SetActiveCheck(obj, true);
  if (onLoad) onLoad(obj);
}

void FxPool::Get(OnLoad onLoad) {
  while (!poolQueue.empty() && !poolQueue.front()) poolQueue.pop_front();
  if (!poolQueue.empty()) {
    loadWaitCnt = 0;
    HandOut(onLoad);
    return;
  }
  if (!objectRef) return;
  // From 0 the counter goes to 1, and Create(1) brings it back to 0, which runs the hand-out
  // before Get returns.
  ++loadWaitCnt;
  LoadComplete.push_back([this, onLoad = std::move(onLoad)] { HandOut(onLoad); });
  Create(1);
}

void FxPool::Return(engine::GameObject* obj) {
  if (!obj) return;
  KrUtility::SetActiveCheck(obj, false);
  poolQueue.emplace_back(obj);
}

void FxPool::Clear() {
  for (auto& ref : poolQueue)
    if (engine::GameObject* obj = ref.Get()) engine::Destroy(obj);
  poolQueue.clear();
}

}  // namespace Kestrune
