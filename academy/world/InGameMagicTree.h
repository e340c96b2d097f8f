#pragma once

#include <memory>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

class InGameCooldownUI;
class MagicTreeData;

// The magic tree of the map: over it either the reward box (a reward waits) or the cool-down counter. A tap with a
// reward waiting opens the tree's popup; a legendary manager with the automatic harvest collects it by itself.
// Once both bubbles are in, the tree reports ready, which the stage's start-of-stage popups wait for.
class InGameMagicTree : public engine::Behaviour {
  ENGINE_TYPE(InGameMagicTree, engine::Behaviour)
  ENGINE_FIELDS(InGameMagicTree)

 public:
  engine::Ref<engine::Transform> timeTrans;
  engine::Ref<engine::Transform> boxTrans;
  // Shown while a reward waits.
  engine::Ref<engine::GameObject> rewardOnObj;
  std::shared_ptr<MagicTreeData> userData;
  bool onReward = false;
  engine::Ref<InGameCooldownUI> timeUI;
  engine::Ref<engine::GameObject> boxObj;
  engine::SubscriptionGroup legendManagerDispose;

  // (Re)binds the automatic harvest of the legendary manager.
  void CheckLegendManagerActive();
  // Shows the tree's state, `on` meaning that a reward waits; harvests at once when the ability allows.
  void CheckReward(bool on);
  void OnClickTree();

 protected:
  void Awake() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  // One bubble is in, or could not be loaded: the tree goes on once both are accounted for.
  void CountBubble();
  void LoadDone();
  int loadCount_ = 0;
  // The tree's watches of the tree system, for as long as the tree lives.
  engine::SubscriptionGroup treeDisposables_;
};

}  // namespace Kestrune
