#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "academy/world/InGameUnit.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

class InGameAcademyStage;
class InGameLegendManagerBubbleBtn;

// A legendary manager on the open map. Once hired it wanders: it walks to a random active spot, stands there in
// a random idle pose for one to five seconds and walks on. The gem manager carries a bubble over its head that
// shows the gems a tap collects whenever its ability is ready; a tap on it while the ability waits opens the
// manager's information.
class InGameLegendManager : public InGameUnit {
  ENGINE_TYPE(InGameLegendManager, InGameUnit)
  ENGINE_FIELDS(InGameLegendManager)

 public:
  static constexpr const char* AppearState = "Appear";
  static constexpr float AppearCheckSeconds = 0.1f;
  // Seconds of one idle pose, drawn in this range.
  static constexpr float IdleMinSeconds = 1;
  static constexpr float IdleMaxSeconds = 5;

  int index = 0;
  // The spots it wanders between.
  std::vector<engine::Ref<engine::Transform>> nodeList;
  // The visible figure.
  engine::Ref<engine::GameObject> charObj;
  float moveSpeed = 0.5f;
  // Anchor of the gem bubble.
  engine::Ref<engine::Transform> bubbleTrans;
  // The gem bubble, loaded on the first InitOpen of the gem manager.
  engine::Ref<InGameLegendManagerBubbleBtn> bubbleBtn;
  // The wait for the hire.
  engine::SubscriptionGroup openDispose;
  // The once-per-second bubble refresh.
  engine::SubscriptionGroup currencyDispose;
  engine::RoutineHandle coRun;
  bool showOpenAni = false;
  std::array<std::string, 4> idleMotionList{"Idle_Front_Right", "Idle_Front_Left", "Idle_Back_Right",
                                            "Idle_Back_Left"};
  std::function<void()> appearAniAction;

  // Binds the figure to the stage and shows it when the manager is hired; one hired later starts wandering at
  // once, without the appear animation.
  virtual void InitLegend(InGameAcademyStage* stage);
  // Sets up the gem bubble of the gem manager, shows the object and wanders unless it waits to appear.
  void InitOpen();
  // The gem bubble's tap: collects the gems when the ability is ready, else opens the manager's information.
  void OnClick();
  void PlayUnlockAni(std::function<void()> appearDone);

  void FindNextNode();
  void PlayNodeAction();

  // Whether this is the manager with the gem ability (its Legendary_Manager_Info row's stat is Gem).
  bool IsGemManager() const;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SetGemBubble();
  void RefreshGemBubble();
  engine::Routine IdleWait(float seconds);
  engine::Routine AppearWait();
  void StopCycle();
  // Spots active in the scene, gathered for each draw.
  std::vector<engine::Transform*> activeNodes_;
  bool bubbleLoading_ = false;
};

}  // namespace Kestrune
