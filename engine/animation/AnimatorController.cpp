/*
 * Turns the loose description of a state machine, whether handed over in code or read field by
 * field from a file, into a checked form in which states and parameters are reached by index
 * instead of by name. Both ways end in Build, which discards what was built before and works in a
 * fixed order: states, parameters, default state, then transitions, because a transition is
 * resolved against the finished lists. Bad entries are logged and skipped, so the indices that are
 * kept refer to existing elements.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>

#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER_DATA_ASSET(AnimatorController);
ENGINE_DEFINE_FIELDS(AnimationEventData) {
  fields.Add("normalizedTime", &AnimationEventData::normalizedTime).Add("functionName", &AnimationEventData::functionName);
}
ENGINE_DEFINE_FIELDS(SpriteKeyframe) {
  fields.Add("normalizedTime", &SpriteKeyframe::normalizedTime).Add("sprite", &SpriteKeyframe::sprite);
}
ENGINE_DEFINE_FIELDS(AnimatorCurveData) {
  fields.Add("path", &AnimatorCurveData::path)
      .Add("property", &AnimatorCurveData::property)
      .Add("curve", &AnimatorCurveData::curve);
}
ENGINE_DEFINE_FIELDS(AnimatorStateData) {
  fields.Add("name", &AnimatorStateData::name)
      .Add("clip", &AnimatorStateData::clip)
      .Add("length", &AnimatorStateData::length)
      .Add("loop", &AnimatorStateData::loop)
      .Add("speed", &AnimatorStateData::speed)
      .Add("events", &AnimatorStateData::events)
      .Add("sprites", &AnimatorStateData::sprites)
      .Add("behaviours", &AnimatorStateData::behaviours)
      .Add("curves", &AnimatorStateData::curves);
}
ENGINE_DEFINE_FIELDS(AnimatorParameterData) {
  fields.Add("name", &AnimatorParameterData::name)
      .Add("type", &AnimatorParameterData::type)
      .Add("defaultBool", &AnimatorParameterData::defaultBool);
}
ENGINE_DEFINE_FIELDS(AnimatorConditionData) {
  fields.Add("parameter", &AnimatorConditionData::parameter).Add("mode", &AnimatorConditionData::mode);
}
ENGINE_DEFINE_FIELDS(AnimatorTransitionData) {
  fields.Add("from", &AnimatorTransitionData::from)
      .Add("to", &AnimatorTransitionData::to)
      .Add("conditions", &AnimatorTransitionData::conditions)
      .Add("hasExitTime", &AnimatorTransitionData::hasExitTime)
      .Add("exitTime", &AnimatorTransitionData::exitTime);
}
ENGINE_DEFINE_FIELDS(AnimatorController) {
  // The setters only park values in fields_. Names are resolved after loading, so a file may give
  // these keys in any order.
  fields.Add("defaultState", &AnimatorController::SetDefaultStateField)
      .Add("states", &AnimatorController::SetStatesField)
      .Add("parameters", &AnimatorController::SetParametersField)
      .Add("transitions", &AnimatorController::SetTransitionsField)
      .AfterLoad(&AnimatorController::BuildFromFields);
}

AnimatorController::AnimatorController(AnimatorControllerData data) {
  // Must come first: Build uses name() in its warnings, and data is moved from on the next line.
  SetName(data.name);
  Build(std::move(data));
}

void AnimatorController::BuildFromFields() {
  AnimatorControllerData data = std::move(fields_);
  fields_ = {};
  // The asset store names the asset before it runs this step, so the warnings in Build can already
  // say which controller they mean.
  data.name = name();
  Build(std::move(data));
}

void AnimatorController::Build(AnimatorControllerData data) {
  states_.clear();
  parameters_.clear();
  anyState_.clear();
  defaultState_ = -1;
  for (auto& s : data.states) {
    // A skipped duplicate leaves no gap: Init, Show, Init gives Init index 0 and Show index 1. The
    // indices hold because states_ only grows from here on.
    if (FindState(s.name) >= 0) {
      Log::Warning("Animator controller '{}': state '{}' appears twice; the first is kept", name(), s.name);
      continue;
    }
    State state{std::move(s), {}};
    // The sort is stable, so events that share a time keep the order in which they were written.
    std::stable_sort(state.data.events.begin(), state.data.events.end(),
                     [](const auto& a, const auto& b) { return a.normalizedTime < b.normalizedTime; });
    std::stable_sort(state.data.sprites.begin(), state.data.sprites.end(),
                     [](const auto& a, const auto& b) { return a.normalizedTime < b.normalizedTime; });
    state.data.length = std::max(0.0f, state.data.length);
    states_.push_back(std::move(state));
  }
  for (auto& p : data.parameters) {
    if (FindParameter(p.name) >= 0) {
      Log::Warning("Animator controller '{}': parameter '{}' appears twice; the first is kept", name(), p.name);
      continue;
    }
    parameters_.push_back(std::move(p));
  }
  // An index of -1 remains only when there are no states at all; a name that is not found falls
  // back to state 0 below.
  defaultState_ = data.defaultState.empty() ? (states_.empty() ? -1 : 0) : FindState(data.defaultState);
  if (defaultState_ < 0 && !states_.empty()) {
    Log::Warning("Animator controller '{}': default state '{}' not found; the first state is the default", name(),
                 data.defaultState);
    defaultState_ = 0;
  }
  for (auto& t : data.transitions) {
    int to = FindState(t.to);
    // Here -1 has two meanings, no source given or source not found. The check below removes the
    // second, so further down a negative index means any state.
    int from = t.from.empty() ? -1 : FindState(t.from);
    if (to < 0 || (!t.from.empty() && from < 0)) {
      Log::Warning("Animator controller '{}': transition '{}' -> '{}' names an unknown state", name(), t.from, t.to);
      continue;
    }
    Transition tr{to, {}, t.hasExitTime, std::max(0.0f, t.exitTime)};
    bool ok = true;
    for (auto& c : t.conditions) {
      int p = FindParameter(c.parameter);
      if (p < 0) {
        Log::Warning("Animator controller '{}': transition to '{}' tests unknown parameter '{}'", name(), t.to,
                     c.parameter);
        // One unknown parameter drops the whole transition. Keeping it with the remaining
        // conditions would let it fire more easily than its data says.
        ok = false;
        break;
      }
      tr.conditions.push_back({p, c.mode});
    }
    if (!ok) continue;
    if (tr.conditions.empty() && !tr.hasExitTime) {
      Log::Warning("Animator controller '{}': transition '{}' -> '{}' has neither a condition nor an exit time", name(),
                   t.from, t.to);
      continue;
    }
    if (from < 0)
      anyState_.push_back(std::move(tr));
    else
      states_[static_cast<size_t>(from)].transitions.push_back(std::move(tr));
  }
}

int AnimatorController::FindState(std::string_view n) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].data.name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view n) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == n) return static_cast<int>(i);
  return -1;
}

std::vector<AnimationClipInfo> AnimatorController::animationClips() const {
  std::vector<AnimationClipInfo> out;
  for (const auto& s : states_) {
    const std::string& clip = s.data.clip.empty() ? s.data.name : s.data.clip;
    // States may share a clip; the first one decides the length reported. Show at 1 second and
    // Again at 2, both with ShowClip, give one entry of length 1.
    if (std::none_of(out.begin(), out.end(), [&](const AnimationClipInfo& c) { return c.name == clip; }))
      out.push_back({clip, s.data.length});
  }
  return out;
}

}  // namespace engine
