/*
 * Runs the state machine of one object: Evaluate moves the current state's normalised time, fires
 * the events passed, shows the sprite and curves for that time, updates the state's behaviours,
 * then looks for a transition. Nearly every step can call outside code, which may play another
 * state, replace the controller or destroy the animator. So each state change, reset and
 * controller change moves serial_ on, and code that has just run callbacks compares it, along with
 * IsAlive, before touching the state again. Resets can be put off: resetPending_ waits for
 * activation, a step, or the next Play or PlayClip, and pendingEnter_ waits for the next step.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/assets/Fields.h"
#include "engine/base/KeptPerDepth.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/Renderer.h"
#include "engine/sprite/SpriteRenderer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator);
ENGINE_DEFINE_FIELDS(Animator) {
  // The controller goes through its setter because behaviours and parameter values must be built
  // with it; the other fields are plain values read when needed.
  fields.Add("controller", &Animator::SetController, &Animator::runtimeAnimatorController)
      .Add("speed", &Animator::speed_)
      .Add("cullingMode", &Animator::culling_)
      .Add("updateMode", &Animator::updateMode_)
      .Add("keepAnimatorStateOnDisable", &Animator::keepState_);
}
[[maybe_unused]] static const bool kStateBehaviourBase = [] {
  TypeRegistry::RegisterType<StateMachineBehaviour>();
  return true;
}();

Animator::Animator() = default;
Animator::~Animator() = default;

// The old state gets no exit callbacks here. Everything indexed by state or parameter is dropped
// and rebuilt, while listeners stay, since they match states by name. On an active object the
// default state is entered before this returns; otherwise the reset is left pending.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  clipGraph_ = 0;
  behaviours_.clear();
  values_.clear();
  state_ = -1;
  entered_ = false;
  pendingEnter_ = false;
  ++serial_;
  if (!controller_) return;
  const auto& states = controller_->states();
  // One list per state, also for states without behaviours, so a state's index is valid in both
  // the controller and this vector.
  behaviours_.resize(states.size());
  for (size_t i = 0; i < states.size(); ++i) {
    for (const std::string& type : states[i].data.behaviours) {
      std::unique_ptr<Object> made = TypeRegistry::CreateObject(type);
      auto* b = dynamic_cast<StateMachineBehaviour*>(made.get());
      if (!b) {
        Log::Warning("Animator controller '{}': '{}' is not a state behaviour", controller_->name(), type);
        continue;
      }
      // Ownership passes to the shared_ptr only after the cast has succeeded; an object of the
      // wrong type is still held by `made` and freed by it on `continue`.
      made.release();
      behaviours_[i].push_back(std::shared_ptr<StateMachineBehaviour>(b));
    }
  }
  ResetParameters();
  state_ = controller_->defaultState();
  if (gameObject() && gameObject()->activeInHierarchy()) {
    ResetToDefault(true);
  } else {
    resetPending_ = true;
  }
}

// Sizes the values to the controller's parameters, which lets the other methods index them by a
// found parameter without a range check. Triggers start unset; only bools have a default.
void Animator::ResetParameters() {
  values_.assign(controller_ ? controller_->parameters().size() : 0, 0);
  if (!controller_) return;
  const auto& params = controller_->parameters();
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].type == AnimatorParameterType::Bool) values_[i] = params[i].defaultBool ? 1 : 0;
}

// Moves serial_ on exactly once, which Play and PlayClip rely on when they compare with serial +
// 1. The pending flag is cleared first, so a Play from an enter callback does not start a second
// reset. The state being dropped gets no exit callbacks.
void Animator::ResetToDefault(bool enterNow) {
  resetPending_ = false;
  clipGraph_ = 0;
  if (!controller_) return;
  state_ = controller_->defaultState();
  normalized_ = 0;
  fresh_ = true;
  entered_ = false;
  ++serial_;
  ResetParameters();
  pendingEnter_ = !enterNow;
  if (enterNow) EnterCurrent();
}

// Leaves serial_ as it is, so a caller that sees it changed knows a callback moved the animator
// on. entered_ is set before the callbacks: if one of them plays another state, this state is left
// with its exit callbacks.
void Animator::EnterCurrent() {
  pendingEnter_ = false;
  if (state_ < 0) return;
  entered_ = true;
  ApplySprite();
  FireEnterExit(state_, normalized_, true);
}

AnimatorStateInfo Animator::InfoFor(int state, double normalizedTime) const {
  if (!controller_ || state < 0) return {};
  const auto& d = controller_->states()[static_cast<size_t>(state)].data;
  return {d.name, static_cast<float>(normalizedTime), d.length, d.speed, d.loop};
}

void Animator::FireEnterExit(int state, double normalizedTime, bool enter) {
  if (!controller_ || state < 0) return;
  // Nothing to tell: skip building the state's info (a long state name would be copied to the heap).
  if (behaviours_[static_cast<size_t>(state)].empty() && listeners_.empty()) return;
  AnimatorStateInfo info = InfoFor(state, normalizedTime);
  uint64_t serial = serial_;
  // Copies: a callback may add or remove listeners or replace the controller. The behaviours' copy goes into
  // storage kept between calls (a state with behaviours fires at every entry), one per nesting depth.
  static KeptPerDepth<std::vector<std::shared_ptr<StateMachineBehaviour>>> kept;
  const auto lease = kept.Take();
  auto& behaviours = *lease;
  behaviours = behaviours_[static_cast<size_t>(state)];
  std::vector<StateCallback> calls;
  // Picked before any callback runs: a listener removed by an earlier callback is still called
  // this time, and one added is first called at a later change.
  for (const Listener& l : listeners_)
    if (l.enter == enter && l.state == info.name && l.fn) calls.push_back(l.fn);
  // Enter callbacks stop once the state has changed again, since the rest would announce a state
  // already left. Exit callbacks go on regardless, so everyone is told that the state ended; only
  // the animator's death stops them.
  auto stop = [&] { return !IsAlive() || (enter && serial_ != serial); };
  for (auto& b : behaviours) {
    if (enter)
      b->OnStateEnter(*this, info, 0);
    else
      b->OnStateExit(*this, info, 0);
    if (stop()) return;
  }
  for (auto& fn : calls) {
    fn(*this, info);
    if (stop()) return;
  }
}

// The new state and its sprite are in place before the old state's exit callbacks run, so those
// callbacks already see the new state as current. With entered_ false meanwhile, a Play made by
// one of them does not fire exit callbacks for a state that was never entered.
void Animator::ChangeState(int to, double normalizedTime) {
  int from = state_;
  double fromTime = normalized_;
  bool wasEntered = entered_;
  state_ = to;
  normalized_ = normalizedTime;
  fresh_ = true;
  entered_ = false;
  pendingEnter_ = false;
  uint64_t serial = ++serial_;
  ApplySprite();
  // Example: leaving A for B takes serial_ from 5 to 6; an exit callback of A plays C, making it
  // 7. C is entered inside that call, and on return 7 differs from 6, so B gets neither enter nor
  // exit callbacks.
  if (from >= 0 && wasEntered) {
    FireEnterExit(from, fromTime, false);
    // A callback of the left state may have moved on already; then this state is never entered.
    if (serial_ != serial || !IsAlive()) return;
  }
  entered_ = true;
  FireEnterExit(to, normalizedTime, true);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  const std::string& owner = gameObject() ? gameObject()->name() : name();
  if (layer != -1 && layer != 0) {
    Log::Warning("Animator on '{}': layer {} does not exist (only layer 0)", owner, layer);
    return;
  }
  if (!controller_) {
    Log::Warning("Animator on '{}' has no controller to play '{}'", owner, state);
    return;
  }
  // Looked up before the pending reset is done, so an unknown name leaves even that reset
  // untouched.
  int index = controller_->FindState(state);
  if (index < 0) {
    Log::Warning("Animator on '{}': no state '{}'", owner, state);
    return;
  }
  if (resetPending_) {
    uint64_t serial = serial_;
    ResetToDefault(true);
    if (!IsAlive() || serial_ != serial + 1) return;  // the reset's own callbacks moved it on
  }
  // After the reset above, a Play of the default state with kKeepTime ends here: the reset has
  // just entered it, and its enter callbacks do not run twice. A current state still waiting to be
  // entered, as after Rebind, goes on to ChangeState.
  if (normalizedTime == kKeepTime) {
    if (index == state_ && entered_) return;
    normalizedTime = 0;
  }
  ChangeState(index, std::max(0.0f, normalizedTime));
}

int Animator::PlayClip(std::string_view clip) {
  const std::string& owner = gameObject() ? gameObject()->name() : name();
  int index = -1;
  if (controller_) {
    const auto& states = controller_->states();
    for (size_t i = 0; i < states.size() && index < 0; ++i) {
      const auto& d = states[i].data;
      if ((d.clip.empty() ? d.name : d.clip) == clip) index = static_cast<int>(i);
    }
  }
  if (index < 0) {
    Log::Warning("Animator on '{}': no clip '{}' to play", owner, clip);
    return 0;
  }
  // Done before the state is saved below, so that StopClip goes back to the default state and not
  // to the one from before the deactivation.
  if (resetPending_) {
    uint64_t serial = serial_;
    ResetToDefault(true);
    if (!IsAlive() || serial_ != serial + 1) return 0;
  }
  // Saved only for the first clip. If clip 2 replaces clip 1, StopClip(1) does nothing and
  // StopClip(2) returns to the state from before clip 1.
  if (clipGraph_ == 0) {
    stateBeforeClip_ = state_;
    timeBeforeClip_ = normalized_;
  }
  const int graph = nextClipGraph_++;
  clipGraph_ = graph;
  ChangeState(index, 0);
  // Callbacks of the change may have replaced the controller or started another clip; the handle
  // is then already out of date and 0 is returned.
  return IsAlive() && clipGraph_ == graph ? graph : 0;
}

void Animator::StopClip(int graph) {
  if (graph == 0 || graph != clipGraph_) return;
  clipGraph_ = 0;
  if (resetPending_ || !controller_ || stateBeforeClip_ < 0) return;
  // The earlier state resumes at its saved time but counts as newly entered: its enter callbacks
  // run again, and an event exactly at that time can fire.
  ChangeState(stateBeforeClip_, timeBeforeClip_);
}

bool Animator::HasState(int layer, std::string_view state) const {
  return (layer == 0 || layer == -1) && controller_ && controller_->FindState(state) >= 0;
}

namespace {
// Returns the parameter's index, or -1 after a warning when the name is unknown, the type differs
// or there is no controller.
int ParamOrWarn(const AnimatorController* c, std::string_view name, const Animator* a, AnimatorParameterType type) {
  int i = c ? c->FindParameter(name) : -1;
  const std::string& owner = a->gameObject() ? a->gameObject()->name() : a->name();
  if (i < 0) {
    Log::Warning("Animator on '{}': no parameter '{}'", owner, name);
    return -1;
  }
  if (c->parameters()[static_cast<size_t>(i)].type != type) {
    Log::Warning("Animator on '{}': parameter '{}' is not a {}", owner, name,
                 type == AnimatorParameterType::Bool ? "bool" : "trigger");
    return -1;
  }
  return i;
}
}  // namespace

// Only stores the value; transitions look at it at the end of the next step.
void Animator::SetTrigger(std::string_view n) {
  int i = ParamOrWarn(controller_.get(), n, this, AnimatorParameterType::Trigger);
  if (i >= 0) values_[static_cast<size_t>(i)] = 1;
}

void Animator::ResetTrigger(std::string_view n) {
  int i = ParamOrWarn(controller_.get(), n, this, AnimatorParameterType::Trigger);
  if (i >= 0) values_[static_cast<size_t>(i)] = 0;
}

void Animator::SetBool(std::string_view n, bool value) {
  int i = ParamOrWarn(controller_.get(), n, this, AnimatorParameterType::Bool);
  if (i >= 0) values_[static_cast<size_t>(i)] = value ? 1 : 0;
}

// Unlike the setters it gives no warning and does not check the type: an unknown name reads as
// false, and a trigger's name tells whether it is set.
bool Animator::GetBool(std::string_view n) const {
  int i = controller_ ? controller_->FindParameter(n) : -1;
  return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

bool Animator::HasParameter(std::string_view n) const { return controller_ && controller_->FindParameter(n) >= 0; }

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer != 0 && layer != -1) return {};
  return InfoFor(state_, normalized_);
}

bool Animator::IsCurrentState(int layer, std::string_view state) const {
  if ((layer != 0 && layer != -1) || !controller_ || state_ < 0) return false;
  return controller_->states()[static_cast<size_t>(state_)].data.name == state;
}

std::vector<AnimationClipInfo> Animator::animationClips() const {
  return controller_ ? controller_->animationClips() : std::vector<AnimationClipInfo>{};
}

void Animator::Rebind() {
  if (!controller_) return;
  ResetToDefault(false);
}

// Own speed times the state's speed: 2 × 0.5 plays at 1. At zero or below, Advance leaves the time
// where it is.
double Animator::Rate() const {
  if (!controller_ || state_ < 0) return 0;
  return static_cast<double>(speed_) * controller_->states()[static_cast<size_t>(state_)].data.speed;
}

void Animator::Evaluate(float deltaTime) {
  if (!controller_ || state_ < 0) return;
  if (resetPending_) {
    ResetToDefault(true);
    if (!IsAlive()) return;
  }
  // If an enter callback changes the state, the step ends here and its time is not spent on the
  // new state.
  if (pendingEnter_) {
    uint64_t serial = serial_;
    EnterCurrent();
    if (!IsAlive() || serial_ != serial) return;
  }
  Advance(std::max(0.0f, deltaTime), 0);
}

// Fires the events in (from, to], or [from, to] for the first step in a state. Leaving out `from`
// keeps an event exactly on the border of two steps from firing twice. False means that a receiver
// changed the state or destroyed the animator, and the caller must stop at once.
bool Animator::FireEvents(double from, double to, bool inclusiveStart) {
  if (controller_->states()[static_cast<size_t>(state_)].data.events.empty()) return true;
  auto keep = controller_;  // an event's receiver may replace the controller
  const auto& d = keep->states()[static_cast<size_t>(state_)].data;
  uint64_t serial = serial_;
  auto fire = [&](const AnimationEventData& e) {
    if (TypeRegistry::SendMessage(gameObject(), e.functionName) == 0)
      Log::Warning("Animation event '{}' of state '{}' on '{}' has no receiver", e.functionName, d.name,
                   gameObject() ? gameObject()->name() : name());
    return IsAlive() && serial_ == serial;
  };
  auto passes = [&](double at) { return (inclusiveStart ? at >= from : at > from) && at <= to; };
  if (!d.loop) {
    for (const auto& e : d.events) {
      double at = std::clamp(static_cast<double>(e.normalizedTime), 0.0, 1.0);
      if (passes(at) && !fire(e)) return false;
    }
    return true;
  }
  // Whole numbers are laps. From 0.9 to 1.1 covers laps 0 and 1: an event at 0.95 fires in lap 0,
  // one at 0.05 fires at 1.05 in lap 1. From 0 to 1000, laps 936 to 1000 are walked.
  double first = std::floor(from), last = std::floor(to);
  first = std::max(first, last - 64);  // a huge step fires the last laps only
  for (double lap = first; lap <= last; ++lap)
    for (const auto& e : d.events) {
      double at = lap + std::clamp(static_cast<double>(e.normalizedTime), 0.0, 1.0);
      if (passes(at) && !fire(e)) return false;
    }
  return true;
}

void Animator::Advance(double seconds, int depth) {
  // Read before any callback runs (one may replace the controller), so no copy of the controller is kept.
  const auto& d = controller_->states()[static_cast<size_t>(state_)].data;
  uint64_t serial = serial_;
  // With a rate of zero or less only the time stands still; sprite, behaviours and transitions
  // below are still handled.
  double rate = Rate();
  if (rate > 0 && (seconds > 0 || d.length <= 0)) {
    double from = normalized_;
    // Example: 0.1 s at rate 2 in a state of length 0.5 adds 0.4, so 0.9 becomes 1.3. A state
    // without length is at its end at once, even in a step of zero time.
    double to = d.length > 0 ? from + seconds * rate / d.length : std::max(from, 1.0);
    bool inclusive = fresh_;
    if (to > from || inclusive) {
      fresh_ = false;
      normalized_ = to;
      if (!FireEvents(from, to, inclusive)) return;
    }
  }
  ApplySprite();
  if (!behaviours_[static_cast<size_t>(state_)].empty()) {
    AnimatorStateInfo info = InfoFor(state_, normalized_);
    // By index, holding one behaviour at a time, not a copy of the list every frame: the list only changes with
    // the controller, which moves the serial on, and the loop stops there.
    const size_t state = static_cast<size_t>(state_);
    for (size_t i = 0; i < behaviours_[state].size(); ++i) {
      const std::shared_ptr<StateMachineBehaviour> b = behaviours_[state][i];
      b->OnStateUpdate(*this, info, 0);
      if (!IsAlive() || serial_ != serial) return;
    }
  }
  // Last, so a parameter set by an event or an OnStateUpdate of this step can already cause the
  // transition.
  TryTransitions(seconds, depth);
}

// All conditions must hold; a transition without conditions passes.
bool Animator::Conditions(const AnimatorController::Transition& t) const {
  for (const auto& c : t.conditions) {
    bool on = values_[static_cast<size_t>(c.parameter)] != 0;
    if (c.mode == AnimatorConditionMode::If ? !on : on) return false;
  }
  return true;
}

// Takes the first eligible transition in list order, any-state ones before the state's own.
bool Animator::TryTransitions(double seconds, int depth) {
  if (clipGraph_ != 0) return false;  // a lone clip plays on until it is stopped
  const AnimatorController* controller = controller_.get();
  const auto& state = controller->states()[static_cast<size_t>(state_)];
  auto eligible = [&](const AnimatorController::Transition& t, bool anyState) {
    // Otherwise an any-state transition whose bool stays set would restart its own target at every
    // step.
    if (anyState && t.to == state_) return false;
    // normalized_ keeps counting over laps, so a looping state at 1.2 is past an exit time of 0.9
    // and stays past it.
    if (t.hasExitTime && normalized_ < t.exitTime) return false;
    return Conditions(t);
  };
  const AnimatorController::Transition* chosen = nullptr;
  for (const auto& t : controller->anyStateTransitions())
    if (eligible(t, true)) {
      chosen = &t;
      break;
    }
  if (!chosen)
    for (const auto& t : state.transitions)
      if (eligible(t, false)) {
        chosen = &t;
        break;
      }
  if (!chosen) return false;
  auto keep = controller_;  // the change of state runs callbacks, which may replace the controller
  // Only the triggers of the chosen transition are used up, and before the callbacks run, so a
  // trigger set again by a callback is kept.
  for (const auto& c : chosen->conditions)
    if (keep->parameters()[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
      values_[static_cast<size_t>(c.parameter)] = 0;
  // Time past the exit point carries into the next state, so chained states keep exact time.
  double leftover = 0;
  // Example: length 2, rate 1, exit time 1, a step of 0.5 s from 0.9. The time reaches 1.15, so
  // 0.15 × 2 = 0.3 s passes on to the next state. Without an exit time nothing is passed on.
  if (chosen->hasExitTime) {
    double rate = Rate();
    leftover =
        state.data.length > 0 && rate > 0 ? (normalized_ - chosen->exitTime) * state.data.length / rate : seconds;
    // A condition may come true long after the exit time; no more than this step's own time may be
    // handed on.
    leftover = std::clamp(leftover, 0.0, seconds);
  }
  uint64_t before = serial_;
  ChangeState(chosen->to, 0);
  if (!IsAlive() || serial_ != before + 1 || !entered_ || controller_ != keep) return true;
  // Instant states that lead to each other would recurse without end; after nine changes in one
  // step the rest waits for the next.
  if (depth < 8) Advance(leftover, depth + 1);
  return true;
}

void Animator::ApplySprite() {
  if (!controller_ || state_ < 0) return;
  ApplyCurves();
  // An Active curve runs callbacks that may have replaced the controller or destroyed the
  // animator.
  if (!controller_ || state_ < 0 || !IsAlive()) return;
  const auto& d = controller_->states()[static_cast<size_t>(state_)].data;
  if (d.sprites.empty()) return;
  double phase = d.loop ? normalized_ - std::floor(normalized_) : std::min(normalized_, 1.0);
  // A loop that has played to exactly 1.0 shows its end, not its first frame again; one just
  // started at 1.0 shows its start.
  if (d.loop && normalized_ > 0 && phase == 0 && !fresh_) phase = 1;
  const SpriteKeyframe* shown = &d.sprites.front();
  // The last keyframe at or before the phase wins, which relies on the keyframes being in time
  // order. Before the first one, the first is shown.
  for (const auto& k : d.sprites)
    if (k.normalizedTime <= phase) shown = &k;
  // The first live renderer stays the first while it lives (components are only added after it), so the
  // look-up is made again only once it is gone.
  SpriteRenderer* sr = renderer_.Get();
  if (!sr) {
    sr = gameObject() ? gameObject()->GetComponent<SpriteRenderer>() : nullptr;
    renderer_ = sr;
  }
  if (sr) sr->SetSprite(shown->sprite);
}

void Animator::ApplyCurves() {
  if (controller_->states()[static_cast<size_t>(state_)].data.curves.empty()) return;
  auto keep = controller_;  // showing or hiding an object runs its callbacks, which may replace the controller
  const auto& d = keep->states()[static_cast<size_t>(state_)].data;
  double phase = d.loop ? normalized_ - std::floor(normalized_) : std::min(normalized_, 1.0);
  if (d.loop && normalized_ > 0 && phase == 0 && !fresh_) phase = 1;
  // A state at rest is therefore not written again, and a transform moved by other code stays
  // where it was put until the phase or serial_ changes.
  if (curvesSerial_ == serial_ && curvesState_ == state_ && curvesPhase_ == phase) return;
  curvesSerial_ = serial_;
  curvesState_ = state_;
  curvesPhase_ = phase;
  Transform* root = transform();
  for (const AnimatorCurveData& c : d.curves) {
    Transform* t = c.path.empty() ? root : root->Find(c.path);
    if (!t) continue;
    const float v = c.curve.Evaluate(static_cast<float>(phase));
    // Read anew for each curve: one curve writes one axis and must keep what the previous curve
    // set on the others.
    Vector3 scale = t->localScale();
    Vector3 at = t->localPosition();
    switch (c.property) {
      case AnimatedProperty::LocalScaleX: scale.x = v; t->SetLocalScale(scale); break;
      case AnimatedProperty::LocalScaleY: scale.y = v; t->SetLocalScale(scale); break;
      case AnimatedProperty::LocalScaleZ: scale.z = v; t->SetLocalScale(scale); break;
      case AnimatedProperty::LocalPositionX: at.x = v; t->SetLocalPosition(at); break;
      case AnimatedProperty::LocalPositionY: at.y = v; t->SetLocalPosition(at); break;
      case AnimatedProperty::LocalPositionZ: at.z = v; t->SetLocalPosition(at); break;
      case AnimatedProperty::Active: t->gameObject()->SetActive(v > 0.5f); break;
    }
    if (!IsAlive() || serial_ != curvesSerial_) return;
  }
}

int Animator::AddStateEnterListener(std::string state, StateCallback fn) {
  int id = nextListener_++;
  listeners_.push_back({id, std::move(state), true, std::move(fn)});
  return id;
}

int Animator::AddStateExitListener(std::string state, StateCallback fn) {
  int id = nextListener_++;
  listeners_.push_back({id, std::move(state), false, std::move(fn)});
  return id;
}

void Animator::RemoveStateListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

// The pointers are borrowed; SetController drops the lists that own them.
std::vector<StateMachineBehaviour*> Animator::GetBehaviours() const {
  std::vector<StateMachineBehaviour*> out;
  for (const auto& list : behaviours_)
    for (const auto& b : list) out.push_back(b.get());
  return out;
}

void Animator::FinishCurrentState() {
  if (!controller_ || state_ < 0) return;
  if (resetPending_) ResetToDefault(true);
  if (!IsAlive()) return;
  if (pendingEnter_) {
    uint64_t serial = serial_;
    EnterCurrent();
    if (!IsAlive() || serial_ != serial) return;
  }
  auto keep = controller_;
  const auto& d = keep->states()[static_cast<size_t>(state_)].data;
  double from = normalized_;
  // To the end of the current lap: 0.4 goes to 1, a looping 1.5 goes to 2. A state that does not
  // loop and is already past 1 stays where it is.
  double to = std::max(1.0, d.loop ? std::ceil(from) : from);
  if (d.loop && from > 0 && from == std::floor(from) && !fresh_) to = from;  // already at the end of a lap
  bool inclusive = fresh_;
  fresh_ = false;
  normalized_ = to;
  if (!FireEvents(from, to, inclusive)) return;
  ApplySprite();
  // Zero seconds, so no time passes into the next state: unless it has no length, its start events
  // wait for a later step.
  TryTransitions(0, 0);
}

// Returns SendMessage's result, which FireEvents reads as "no receiver" when it is 0; no warning
// is logged here.
int Animator::FireEvent(std::string_view functionName) {
  return TypeRegistry::SendMessage(gameObject(), std::string(functionName));
}

bool Animator::ShouldAnimate() const {
  if (!isActiveAndEnabled() || !controller_ || state_ < 0) return false;
  if (culling_ != AnimatorCullingMode::CullCompletely) return true;
  // Searched again at each call, but only in CullCompletely mode; the other modes have returned
  // above.
  auto renderers = gameObject()->GetComponentsInChildren<Renderer>();
  if (renderers.empty()) return true;
  return std::any_of(renderers.begin(), renderers.end(), [](Renderer* r) { return r->isVisible(); });
}

void Animator::OnEnable() {
  detail::AddSteppedAnimator(this);
  if (resetPending_ && controller_) ResetToDefault(true);
  // Cleared without a controller too: a SetController on the active object does its own reset.
  resetPending_ = false;
}

void Animator::OnDisable() {
  detail::RemoveSteppedAnimator(this);
  // An object no longer active in the hierarchy tells a deactivation from switching off the
  // animator alone, which keeps state and time.
  if (gameObject() && !gameObject()->activeInHierarchy() && !keepState_) resetPending_ = true;
}

}  // namespace engine
