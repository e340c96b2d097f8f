#pragma once

#include "engine/animation/Animator.h"

namespace Kestrune {

// Attached to the states of a screen template's animator; passes the states to the screen on the animator's
// object: entering "Idle" ends the show, entering "Hide" starts the hide, leaving "Init" reveals the content
// and leaving "Hide" ends the hide. Other states, and an animator whose object has no screen, do nothing.
class UIBaseStateMachine : public engine::StateMachineBehaviour {
  ENGINE_TYPE(UIBaseStateMachine, engine::StateMachineBehaviour)

 public:
  static constexpr const char* kInitState = "Init";
  static constexpr const char* kIdleState = "Idle";
  static constexpr const char* kHideState = "Hide";

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

}  // namespace Kestrune
