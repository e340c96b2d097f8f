#pragma once

#include <string_view>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

class InGameSeasonalProgressUI;

// The theme's main object, which the served guests strike: it carries the milestone bar, plays a feed for each
// served value and a step-up when the milestone track reaches a new step, and shows the reached step with its
// step objects. The step shown always comes from the stage record, so a stage entered after several steps
// shows them at once.
class InGameSeasonalMainObj : public engine::Behaviour {
  ENGINE_TYPE(InGameSeasonalMainObj, engine::Behaviour)
  ENGINE_FIELDS(InGameSeasonalMainObj)

 public:
  static constexpr const char* EnterState = "Obj_Enter";
  static constexpr const char* ActionState = "Obj_Action";
  static constexpr const char* StageState = "Obj_Stage";

  // Where the camera and the tutorial look (the object itself when unset); the bar's anchor; where the strikes
  // land (the object itself when unset).
  engine::Ref<engine::Transform> focusTrans;
  engine::Ref<engine::Transform> uiTrans;
  engine::Ref<engine::Transform> damageTrans;
  // The milestone bar, once loaded.
  engine::Ref<InGameSeasonalProgressUI> progress;

  // Loads the bar; the kinds show their current step.
  virtual void Init();
  // A served value that did not complete a step.
  virtual void ApplyMileStone() {}
  // A new step was reached.
  virtual void StepUpMileStone() {}
  // The bar holds its value through the step ceremony.
  void SetBeforeStepUp();
  // The bar follows the money again.
  void RefreshProgress();
  engine::Transform* FocusTrans();
  engine::Transform* DamageTrans();

  // The reached step of the stage record (1 without one), and its index into a list of `count` step objects.
  static int CurrentStep();
  static int StepIndex(int count);

 protected:
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

  // Plays `state` from its start on layer 0; the state's length, 0 without the animator or the state.
  static float PlayFromStart(engine::Animator* anim, std::string_view state);
  // Shows only the entry `index` of the list.
  static void ShowOnly(const std::vector<engine::Ref<engine::GameObject>>& objects, int index);
  // Runs `SetStep`-like work once the step-up state has played.
  engine::Routine AfterStepUp(float seconds);
  virtual void OnStepUpEnd() {}
};

// A dragon on its pile of minerals: every reached step adds its step object.
class InGameSeasonalDragon : public InGameSeasonalMainObj {
  ENGINE_TYPE(InGameSeasonalDragon, InGameSeasonalMainObj)
  ENGINE_FIELDS(InGameSeasonalDragon)

 public:
  engine::Ref<engine::Animator> dragonAnim;
  engine::Ref<engine::Animator> mineralAnim;
  std::vector<engine::Ref<engine::GameObject>> stepObjs;

  void Init() override;
  void SetStep();
  void ApplyMileStone() override;
  // Plays the step-up, then shows the new step and releases the bar when it has played.
  void StepUpMileStone() override;

 protected:
  void OnStepUpEnd() override { SetStep(); }
};

// A magic tree: one look and one effect per step.
class InGameSeasonalMagicTree : public InGameSeasonalMainObj {
  ENGINE_TYPE(InGameSeasonalMagicTree, InGameSeasonalMainObj)
  ENGINE_FIELDS(InGameSeasonalMagicTree)

 public:
  std::vector<engine::Ref<engine::Animator>> treeAnim;
  std::vector<engine::Ref<engine::GameObject>> stepObjs;
  std::vector<engine::Ref<engine::GameObject>> fxList;

  void Init() override;
  void SetStep();
  void ApplyMileStone() override;
  // Plays the step-up with the new step's effect, then shows the new step and releases the bar.
  void StepUpMileStone() override;

 protected:
  void OnStepUpEnd() override { SetStep(); }
};

// A vault: one look per step, changed at once on a step-up.
class InGameSeasonalVault : public InGameSeasonalMainObj {
  ENGINE_TYPE(InGameSeasonalVault, InGameSeasonalMainObj)
  ENGINE_FIELDS(InGameSeasonalVault)

 public:
  std::vector<engine::Ref<engine::Animator>> moneyAnim;
  std::vector<engine::Ref<engine::GameObject>> stepObjs;

  void Init() override;
  void ApplyMileStone() override;
  void StepUpMileStone() override;
};

}  // namespace Kestrune
