#include "academy/world/InGameAnimatorOptimizerSync.h"

#include <cmath>

#include "academy/world/InGameAnimatorOptimizer.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameAnimatorOptimizerSync);
ENGINE_DEFINE_FIELDS(InGameAnimatorOptimizerSync) { fields.Add("optimizer", &InGameAnimatorOptimizerSync::optimizer); }

void InGameAnimatorOptimizerSync::Start() {
  InGameAnimatorOptimizer* own = optimizer.Get();
  if (!own) return;
  visibleAnimatorUpdateInterval = own->visibleAnimatorUpdateInterval;
  unvisibleAnimatorUpdateInterval = own->unvisibleAnimatorUpdateInterval;
  // A stage's areas all start in one frame, so they would step every figure in their rooms in the same frames
  // and leave the frames between them empty. Each starts at its own point of its batches' intervals (from its
  // place, so the same map spreads the same way every time): about half step their figures on the odd frames,
  // and the once-a-second batches are spread over the second.
  const engine::Vector3 at = transform()->position();
  const double spread = std::fabs(at.x) * 0.7548776662 + std::fabs(at.y) * 0.5698402910;
  const float phase = static_cast<float>(spread - std::floor(spread));
  own->visibleElapsedTime = phase < 0.5f ? 0 : own->visibleAnimatorUpdateInterval / 2;
  own->unvisibleElapsedTime = phase * own->unvisibleAnimatorUpdateInterval;
  // By index and through references: a batch may end an optimizer (a figure destroyed meanwhile).
  streams_ += own->UpdateVisibleAnimatorStream.Subscribe([this](float elapsed) {
    for (size_t i = 0; i < syncAnimators.size(); ++i)
      if (InGameAnimatorOptimizer* o = syncAnimators[i].Get()) o->UpdateVisibleAnimator(elapsed);
  });
  streams_ += own->UpdateUnvisibleAnimatorStream.Subscribe([this](float elapsed) {
    for (size_t i = 0; i < syncAnimators.size(); ++i)
      if (InGameAnimatorOptimizer* o = syncAnimators[i].Get()) o->UpdateUnvisibleAnimator(elapsed);
  });
  streams_ += own->LateUpdateAnimatorStream.Subscribe([this](engine::Unit) {
    for (size_t i = 0; i < syncAnimators.size(); ++i)
      if (InGameAnimatorOptimizer* o = syncAnimators[i].Get()) o->LateUpdateAnimators();
  });
}

void InGameAnimatorOptimizerSync::OnDestroy() {
  streams_.Clear();
  // Nothing drives them any more.
  while (!syncAnimators.empty()) {
    InGameAnimatorOptimizer* o = syncAnimators.back().Get();
    syncAnimators.pop_back();
    syncedAt_.pop_back();
    if (o) {
      o->ForgetSyncArea(this);
      o->SetEnabled(true);
    }
  }
}

void InGameAnimatorOptimizerSync::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other) return;
  other->gameObject()->GetComponentsInChildren(found_);
  for (InGameAnimatorOptimizer* o : found_) {
    if (o == optimizer.Get()) continue;
    o->SetEnabled(false);
    if (IndexOf(o) >= 0) continue;
    syncAnimators.emplace_back(o);
    syncedAt_.push_back(o);
    // It tells this area when it is moved to another parent.
    o->AddSyncArea(this);
  }
  UpdateInterval();
}

void InGameAnimatorOptimizerSync::OnTriggerExit2D(engine::Collider2D* other) {
  if (!other) return;
  other->gameObject()->GetComponentsInChildren(found_, true);
  for (InGameAnimatorOptimizer* o : found_) Release(o);
}

std::ptrdiff_t InGameAnimatorOptimizerSync::IndexOf(const InGameAnimatorOptimizer* synced) const {
  if (!synced) return -1;
  // A destroyed one's address may have been taken by a new one: only a live handle counts.
  for (size_t i = 0; i < syncedAt_.size(); ++i)
    if (syncedAt_[i] == synced && syncAnimators[i].Get() == synced) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

void InGameAnimatorOptimizerSync::Release(InGameAnimatorOptimizer* synced) {
  if (const std::ptrdiff_t i = IndexOf(synced); i >= 0) {
    syncAnimators.erase(syncAnimators.begin() + i);
    syncedAt_.erase(syncedAt_.begin() + i);
    synced->ForgetSyncArea(this);
    synced->SetEnabled(true);
  }
  UpdateInterval();
}

void InGameAnimatorOptimizerSync::UpdateInterval() {
  InGameAnimatorOptimizer* own = optimizer.Get();
  if (!own) return;
  own->unvisibleAnimatorUpdateInterval = syncAnimators.empty() ? unvisibleAnimatorUpdateInterval
                                                               : visibleAnimatorUpdateInterval;
}

}  // namespace Kestrune
