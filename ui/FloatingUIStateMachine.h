#pragma once

#include "engine/animation/Animator.h"

namespace Kestrune {

// Put on a floating world widget's "Hide" state: when the animator leaves it while the widget is still hiding,
// the widget's object goes away.
class FloatingUIStateMachine : public engine::StateMachineBehaviour {
  ENGINE_TYPE(FloatingUIStateMachine, engine::StateMachineBehaviour)

 public:
  static constexpr const char* kHide = "Hide";
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

}  // namespace Kestrune
