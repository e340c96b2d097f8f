#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/sprite/Sprite.h"

namespace engine {

// The plain description of an animator controller, as template data gives it. Times inside a state are
// normalised: 0 at its start, 1 at its end.

// A call, at a point of a state, of the parameterless method registered under `functionName` on every
// component of the animator's object that has one.
struct AnimationEventData {
  float normalizedTime = 0;
  std::string functionName;
};

// A flip-book frame: from this time on the object's sprite renderer shows the sprite.
struct SpriteKeyframe {
  float normalizedTime = 0;
  std::shared_ptr<Sprite> sprite;
};

struct AnimatorStateData {
  std::string name;
  std::string clip;  // the clip's name; the state's name when empty
  float length = 1;  // seconds at speed 1; 0 ends at once
  bool loop = false;
  float speed = 1;
  std::vector<AnimationEventData> events;
  std::vector<SpriteKeyframe> sprites;
  // Type names of state behaviours (registered with ENGINE_REGISTER_STATE_BEHAVIOUR); each animator gets its own.
  std::vector<std::string> behaviours;
};

enum class AnimatorParameterType { Bool, Trigger };

struct AnimatorParameterData {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  bool defaultBool = false;
};

// If: the trigger is set, or the bool is true. IfNot: the bool is false.
enum class AnimatorConditionMode { If, IfNot };

struct AnimatorConditionData {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
};

// A move to `to` when every condition holds and, with an exit time, once the state has reached that time. An
// empty `from` means from any state (never to the state already playing). A transition needs a condition or
// an exit time. Transitions are instant and are checked in order, any-state ones first.
struct AnimatorTransitionData {
  std::string from;
  std::string to;
  std::vector<AnimatorConditionData> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
};

struct AnimatorControllerData {
  std::string name;
  std::string defaultState;  // the first state when empty
  std::vector<AnimatorStateData> states;
  std::vector<AnimatorParameterData> parameters;
  std::vector<AnimatorTransitionData> transitions;
};

struct AnimationClipInfo {
  std::string name;
  float length = 0;
};

// The checked, indexed form of a controller, shared by every animator that uses it. Faults in the data (unknown
// states or parameters, duplicate names, transitions that could never fire) are logged and left out.
class AnimatorController : public Object {
  ENGINE_TYPE(AnimatorController, Object)

 public:
  struct Condition {
    int parameter;
    AnimatorConditionMode mode;
  };
  struct Transition {
    int to;
    std::vector<Condition> conditions;
    bool hasExitTime;
    float exitTime;
  };
  struct State {
    AnimatorStateData data;
    std::vector<Transition> transitions;
  };

  AnimatorController() = default;
  explicit AnimatorController(AnimatorControllerData data);
  static std::shared_ptr<AnimatorController> Create(AnimatorControllerData data) {
    return std::make_shared<AnimatorController>(std::move(data));
  }

  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;
  int defaultState() const { return defaultState_; }
  const std::vector<State>& states() const { return states_; }
  const std::vector<AnimatorParameterData>& parameters() const { return parameters_; }
  const std::vector<Transition>& anyStateTransitions() const { return anyState_; }
  // One entry per clip, in state order.
  std::vector<AnimationClipInfo> animationClips() const;

 private:
  std::vector<State> states_;
  std::vector<AnimatorParameterData> parameters_;
  std::vector<Transition> anyState_;
  int defaultState_ = -1;
};

}  // namespace engine
