#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Component.h"

namespace engine {

class Animator;
class SpriteRenderer;

// How an animator saves work when it cannot be seen. The numbers are the ones tools pass.
enum class AnimatorCullingMode {
  AlwaysAnimate = 0,
  CullUpdateTransforms = 1,  // animates anyway (there are no transforms to skip here)
  // Stands still while its object (with its children) has renderers and none of them is in a camera's view.
  CullCompletely = 2,
};

ENGINE_ENUM_NAMES(AnimatorCullingMode, {"AlwaysAnimate", AnimatorCullingMode::AlwaysAnimate},
                  {"CullUpdateTransforms", AnimatorCullingMode::CullUpdateTransforms},
                  {"CullCompletely", AnimatorCullingMode::CullCompletely})

enum class AnimatorUpdateMode { Normal, UnscaledTime };
ENGINE_ENUM_NAMES(AnimatorUpdateMode, {"Normal", AnimatorUpdateMode::Normal}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime})

struct AnimatorStateInfo {
  std::string name;
  // 0 at the start, 1 at the end; a looping state goes on counting (1.5 = half way through its second loop).
  float normalizedTime = 0;
  float length = 0;
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

// Behaviour attached to the states of a controller, one instance per animator. Entered and left as the
// animator's state changes; updated after each step while its state plays.
class StateMachineBehaviour : public Object {
  ENGINE_TYPE(StateMachineBehaviour, Object)

 public:
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
  virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
};

// Plays the states of a controller on its object, one layer (layer 0). It advances in the engine's Animation
// phase by frame time × its speed × the state's speed (scaled time, or unscaled in UnscaledTime mode) while
// enabled and active.
//
// State changes (a Play, a transition, a reset) happen at once: first the left state's behaviours and exit
// callbacks, then the new state's behaviours and enter callbacks. A state that was entered is left with its
// callbacks, also when a Play interrupts it; the one exception is deactivation of the object, which ends the
// run quietly. When the object becomes active again the animator goes back to the default state (unless
// keepAnimatorStateOnDisable) and enters it; a Play made before that reset (by a component whose activation
// ran first, say) does the reset first, so the order of components on the object does not matter. Disabling
// only the animator pauses it and keeps its state.
//
// Events fire when the state's time passes them: from its start inclusive, every loop for a looping state,
// once for one that is not; an event that changes the state stops the rest. A step of zero time fires none.
//
// In a template, with the controller a file of its own (see AnimatorController):
//   {"type": "Animator", "enabled": true, "fields": {"controller": {"$asset": "Anim/Popup"}, "speed": 1,
//    "cullingMode": "AlwaysAnimate", "updateMode": "UnscaledTime", "keepAnimatorStateOnDisable": false}}
class Animator : public Behaviour {
  ENGINE_TYPE(Animator, Behaviour)
  ENGINE_FIELDS(Animator)
 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }


 public:
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  Animator();
  ~Animator() override;

  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }

  // Plays a state on layer 0 (-1 also means layer 0) from a normalised time. With kKeepTime the state goes on
  // if it is already playing and starts from 0 otherwise. Replaying the current state leaves and enters it. An
  // unknown state or layer is logged and changes nothing.
  void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
  bool HasState(int layer, std::string_view state) const;
  // Plays one clip of the controller by itself, as a graph of that clip alone: the first state showing it
  // (its clip, or its name when it names none) plays from its start and the controller's transitions wait,
  // until StopClip with the handle returned here puts back the state that was playing. 0, with a warning naming
  // the object and the clip, when the controller has no such clip. A second PlayClip replaces the first.
  int PlayClip(std::string_view clip);
  // Ends the graph of that handle; an old or unknown handle changes nothing. After a deactivation of the object
  // the animator starts over from its default state anyway, so nothing is put back then.
  void StopClip(int graph);
  bool IsPlayingClip() const { return clipGraph_ != 0; }

  // Triggers stay set until a transition uses them or they are reset.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  float speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  AnimatorCullingMode cullingMode() const { return culling_; }
  void SetCullingMode(AnimatorCullingMode mode) { culling_ = mode; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
  bool keepAnimatorStateOnDisable() const { return keepState_; }
  void SetKeepAnimatorStateOnDisable(bool keep) { keepState_ = keep; }

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  // Whether the current state on the layer has that name, without copying it (for callers every frame).
  bool IsCurrentState(int layer, std::string_view state) const;
  std::vector<AnimationClipInfo> animationClips() const;

  // Back to the default state at time 0 with the parameters at their defaults, without leaving the current
  // state; the default state is entered at the next step (Evaluate(0) does it).
  void Rebind();
  // One step by hand (the engine's own steps call this too); negative times count as 0.
  void Evaluate(float deltaTime);

  // Callbacks by state name; the id is for RemoveStateListener.
  using StateCallback = std::function<void(Animator&, const AnimatorStateInfo&)>;
  int AddStateEnterListener(std::string state, StateCallback fn);
  int AddStateExitListener(std::string state, StateCallback fn);
  void RemoveStateListener(int id);

  // The behaviours this animator made for its controller's states (each state's in order).
  std::vector<StateMachineBehaviour*> GetBehaviours() const;
  template <class T>
  T* GetBehaviour() const {
    for (StateMachineBehaviour* b : GetBehaviours())
      if (auto* t = dynamic_cast<T*>(b)) return t;
    return nullptr;
  }

  // For tests: runs the current state to its end (the rest of its events, then its end transitions), as if
  // time had reached it; and fires an event by name as the animation would.
  void FinishCurrentState();
  int FireEvent(std::string_view functionName);

  // Whether the engine would step it this frame (enabled, active, controller, culling).
  bool ShouldAnimate() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Listener {
    int id;
    std::string state;
    bool enter;
    StateCallback fn;
  };

  void ResetToDefault(bool enterNow);
  void ChangeState(int to, double normalizedTime);
  void EnterCurrent();
  void FireEnterExit(int state, double normalizedTime, bool enter);
  AnimatorStateInfo InfoFor(int state, double normalizedTime) const;
  // Advances the current state by `seconds`; then its transitions. depth guards chains of instant states.
  void Advance(double seconds, int depth);
  bool FireEvents(double from, double to, bool inclusiveStart);
  bool TryTransitions(double seconds, int depth);
  bool Conditions(const AnimatorController::Transition& t) const;
  void ApplySprite();
  void ApplyCurves();
  void ResetParameters();
  double Rate() const;

  std::shared_ptr<const AnimatorController> controller_;
  // The object's sprite renderer, found at the first sprite shown after it came.
  Ref<SpriteRenderer> renderer_;
  std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>> behaviours_;
  std::vector<char> values_;  // by parameter index
  int state_ = -1;
  double normalized_ = 0;
  bool fresh_ = true;  // no time has passed in this state yet: events at its start time still fire
  bool entered_ = false;
  bool pendingEnter_ = false;
  bool resetPending_ = true;
  uint64_t serial_ = 0;  // bumped on every state change, so callbacks that change state can be noticed
  float speed_ = 1;
  AnimatorCullingMode culling_ = AnimatorCullingMode::AlwaysAnimate;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  bool keepState_ = false;
  // The graph of one clip playing, and the state it took the place of.
  int clipGraph_ = 0;
  int nextClipGraph_ = 1;
  int stateBeforeClip_ = -1;
  double timeBeforeClip_ = 0;
  std::vector<Listener> listeners_;
  int nextListener_ = 1;
  // Where the curves were last applied: a state that has come to rest is not applied again every frame.
  uint64_t curvesSerial_ = 0;
  int curvesState_ = -1;
  double curvesPhase_ = -1;

 public:
  // Place in the engine's list of animators to step (internal).
  int stepSlot_ = -1;
};

}  // namespace engine

// Registers a state behaviour type by its short name, for controllers that name it. Use once in its .cpp.
#define ENGINE_REGISTER_STATE_BEHAVIOUR(Class)                                    \
  [[maybe_unused]] static const bool ENGINE_CONCAT(kRegistered_, __LINE__) = [] { \
    ::engine::TypeRegistry::RegisterDataAsset<Class>();                           \
    return true;                                                                  \
  }()
