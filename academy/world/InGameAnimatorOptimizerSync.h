#pragma once

#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/world/Collider2D.h"

namespace Kestrune {

class InGameAnimatorOptimizer;

// A trigger area (a room students walk into) whose own optimizer also drives the optimizers of the figures
// inside it: their own timing stops while they are in, and the area steps them with its batches, all at the
// visible rate, so they animate in step with the room. A figure hands its optimizer back when it leaves or is
// moved to another parent.
class InGameAnimatorOptimizerSync : public engine::Behaviour, public engine::TriggerReceiver2D {
  ENGINE_TYPE(InGameAnimatorOptimizerSync, engine::Behaviour)
  ENGINE_FIELDS(InGameAnimatorOptimizerSync)

 public:
  // The area's own optimizer.
  engine::Ref<InGameAnimatorOptimizer> optimizer;
  // The optimizers inside the area.
  std::vector<engine::Ref<InGameAnimatorOptimizer>> syncAnimators;
  // The area optimizer's two periods as they were at start.
  float visibleAnimatorUpdateInterval = 0.022f;
  float unvisibleAnimatorUpdateInterval = 1;

  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;

 protected:
  void Start() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  friend class InGameAnimatorOptimizer;
  // Gives the optimizer its own timing back and forgets it.
  void Release(InGameAnimatorOptimizer* synced);
  void UpdateInterval();

  // Where `synced` is in syncAnimators, or -1: the addresses first, so a full area's search does not visit
  // the life of every handle in it.
  std::ptrdiff_t IndexOf(const InGameAnimatorOptimizer* synced) const;

  // The optimizers under a collider coming in or going out, kept so that a contact allocates nothing.
  std::vector<InGameAnimatorOptimizer*> found_;
  // The addresses of syncAnimators, in step with it.
  std::vector<const InGameAnimatorOptimizer*> syncedAt_;
  engine::SubscriptionGroup streams_;
};

}  // namespace Kestrune
