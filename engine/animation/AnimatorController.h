#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/sprite/Sprite.h"
#include "engine/tween/AnimationCurve.h"

namespace engine {

// The plain description of an animator controller, as a controller file or code gives it. Times inside a state
// are normalised: 0 at its start, 1 at its end. In files every struct here is a map of its members by name.

// A call, at a point of a state, of the parameterless method registered under `functionName` on every
// component of the animator's object that has one.
struct AnimationEventData {
  ENGINE_FIELDS(AnimationEventData)
 public:
  float normalizedTime = 0;
  std::string functionName;
};

// A flip-book frame: from this time on the object's sprite renderer shows the sprite.
struct SpriteKeyframe {
  ENGINE_FIELDS(SpriteKeyframe)
 public:
  float normalizedTime = 0;
  std::shared_ptr<Sprite> sprite;
};

// What a curve of a state moves on its target object.
enum class AnimatedProperty { LocalScaleX, LocalScaleY, LocalScaleZ, LocalPositionX, LocalPositionY, LocalPositionZ, Active };
ENGINE_ENUM_NAMES(AnimatedProperty, {"localScale.x", AnimatedProperty::LocalScaleX},
                  {"localScale.y", AnimatedProperty::LocalScaleY}, {"localScale.z", AnimatedProperty::LocalScaleZ},
                  {"localPosition.x", AnimatedProperty::LocalPositionX},
                  {"localPosition.y", AnimatedProperty::LocalPositionY},
                  {"localPosition.z", AnimatedProperty::LocalPositionZ}, {"active", AnimatedProperty::Active})

// A value of an object under the animator's (or of its own, with an empty path) over the state's normalised
// time. "active" shows the object while the value is above 0.5; an object that is not found is left alone.
struct AnimatorCurveData {
  ENGINE_FIELDS(AnimatorCurveData)
 public:
  std::string path;  // names from the animator's object down, "List/Bar"
  AnimatedProperty property = AnimatedProperty::LocalScaleX;
  AnimationCurve curve;
};

struct AnimatorStateData {
  ENGINE_FIELDS(AnimatorStateData)
 public:
  std::string name;
  std::string clip;  // the clip's name; the state's name when empty
  float length = 1;  // seconds at speed 1; 0 ends at once
  bool loop = false;
  float speed = 1;
  std::vector<AnimationEventData> events;
  std::vector<SpriteKeyframe> sprites;
  // Type names of state behaviours (registered with ENGINE_REGISTER_STATE_BEHAVIOUR); each animator gets its own.
  std::vector<std::string> behaviours;
  std::vector<AnimatorCurveData> curves;
};

enum class AnimatorParameterType { Bool, Trigger };
ENGINE_ENUM_NAMES(AnimatorParameterType, {"Bool", AnimatorParameterType::Bool}, {"Trigger", AnimatorParameterType::Trigger})

struct AnimatorParameterData {
  ENGINE_FIELDS(AnimatorParameterData)
 public:
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  bool defaultBool = false;
};

// If: the trigger is set, or the bool is true. IfNot: the bool is false.
enum class AnimatorConditionMode { If, IfNot };
ENGINE_ENUM_NAMES(AnimatorConditionMode, {"If", AnimatorConditionMode::If}, {"IfNot", AnimatorConditionMode::IfNot})

struct AnimatorConditionData {
  ENGINE_FIELDS(AnimatorConditionData)
 public:
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
};

// A move to `to` when every condition holds and, with an exit time, once the state has reached that time. An
// empty `from` means from any state (never to the state already playing). A transition needs a condition or
// an exit time. Transitions are instant and are checked in order, any-state ones first.
struct AnimatorTransitionData {
  ENGINE_FIELDS(AnimatorTransitionData)
 public:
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
//
// A controller file is a data asset, named by an Animator's "controller" field ({"$asset": "Anim/Popup"}); its
// name is the key's last name. Event functions are methods registered with TypeRegistry::RegisterMethod, state
// behaviours types registered with ENGINE_REGISTER_STATE_BEHAVIOUR:
//   {"type": "AnimatorController", "fields": {
//     "defaultState": "Init",
//     "parameters": [{"name": "Hide", "type": "Trigger"}, {"name": "Busy", "type": "Bool", "defaultBool": false}],
//     "states": [
//       {"name": "Init", "length": 0.5},
//       {"name": "Show", "clip": "ShowClip", "length": 1, "speed": 1, "loop": false,
//        "events": [{"normalizedTime": 0.25, "functionName": "OnShowHalf"}, {"normalizedTime": 1, "functionName": "OnShowEnd"}],
//        "behaviours": ["PopupStateHook"],
//        "curves": [{"path": "List", "property": "localScale.y", "curve": [[0, 0], [1, 1, 1, 1]]},
//                   {"path": "List", "property": "active", "curve": [[0, 1]]}]},
//       {"name": "Walk", "length": 0.4, "loop": true,
//        "sprites": [{"normalizedTime": 0, "sprite": {"$asset": "Atlas/Student", "$name": "Walk1"}},
//                    {"normalizedTime": 0.5, "sprite": {"$asset": "Atlas/Student", "$name": "Walk2"}}]}],
//     "transitions": [
//       {"from": "Show", "to": "Walk", "hasExitTime": true, "exitTime": 1},
//       {"to": "Init", "conditions": [{"parameter": "Hide"}]},
//       {"from": "Walk", "to": "Show", "conditions": [{"parameter": "Busy", "mode": "IfNot"}]}]}}
// Every key is optional: a state is 1 second long at speed 1 without loop; the default state is the first; a
// transition without "from" is from any state; a condition's mode is "If" (trigger set or bool true) unless it
// says "IfNot" (bool false); "exitTime" counts only with "hasExitTime".
class AnimatorController : public DataAsset {
  ENGINE_TYPE(AnimatorController, DataAsset)
  ENGINE_FIELDS(AnimatorController)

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
  void Build(AnimatorControllerData data);
  void BuildFromFields();
  void SetDefaultStateField(std::string name) { fields_.defaultState = std::move(name); }
  void SetStatesField(std::vector<AnimatorStateData> states) { fields_.states = std::move(states); }
  void SetParametersField(std::vector<AnimatorParameterData> p) { fields_.parameters = std::move(p); }
  void SetTransitionsField(std::vector<AnimatorTransitionData> t) { fields_.transitions = std::move(t); }

  AnimatorControllerData fields_;  // as a file gives it, until built
  std::vector<State> states_;
  std::vector<AnimatorParameterData> parameters_;
  std::vector<Transition> anyState_;
  int defaultState_ = -1;
};

}  // namespace engine
