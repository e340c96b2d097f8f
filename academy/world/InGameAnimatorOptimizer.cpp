#include "academy/world/InGameAnimatorOptimizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "academy/world/InGameAnimatorOptimizerSync.h"
#include "academy/world/PanAndZoom.h"
#include "engine/Engine.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/world/Camera.h"
#include "game/GameSystems.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameAnimatorOptimizer);
ENGINE_DEFINE_FIELDS(InGameAnimatorOptimizer) {
  fields.Add("visibleAnimatorUpdateInterval", &InGameAnimatorOptimizer::visibleAnimatorUpdateInterval)
      .Add("unvisibleAnimatorUpdateInterval", &InGameAnimatorOptimizer::unvisibleAnimatorUpdateInterval);
}

namespace {

// Equal but for float rounding: relative to the larger magnitude, with a floor for values near zero.
bool Approximately(float a, float b) {
  const float scale = std::max(std::fabs(a), std::fabs(b));
  return std::fabs(a - b) < std::max(1e-6f * scale, 8 * std::numeric_limits<float>::denorm_min());
}

// The current mode's world camera, once a mode scene is registered and has one.
engine::Camera* ModeCamera() {
  const InGameSystem* flow = GameSystems::Current().InGameSystem;
  const InGameMode* mode = flow ? flow->CurInGame.Get() : nullptr;
  const PanAndZoom* pan = mode ? mode->IngameCamera() : nullptr;
  return pan ? pan->TargetCamera() : nullptr;
}

// The enabled optimizers in the order they were enabled, all ended from one end-of-frame hook of the engine.
// A list with holes (null) where one left, closed up after the walk: switching an optimizer on and off (a
// figure walking into a sync area and out again) costs no allocation.
struct EndOfFrameList {
  std::vector<InGameAnimatorOptimizer*> items;
  size_t holes = 0;
  uint64_t engineSerial = 0;
};

EndOfFrameList& EndOfFrameOptimizers() {
  static EndOfFrameList list;
  return list;
}

}  // namespace

// Called by the shared hook.
void InGameAnimatorOptimizer::EndAllFrames() {
  EndOfFrameList& list = EndOfFrameOptimizers();
  // One enabled meanwhile first ends the next frame.
  const size_t n = list.items.size();
  for (size_t i = 0; i < n; ++i)
    if (InGameAnimatorOptimizer* o = list.items[i]) o->EndOfFrame();
  if (list.holes == 0) return;
  size_t kept = 0;
  for (InGameAnimatorOptimizer* o : list.items)
    if (o) {
      o->endOfFrameSlot_ = static_cast<int>(kept);
      list.items[kept++] = o;
    }
  list.items.resize(kept);
  list.holes = 0;
}

void InGameAnimatorOptimizer::Start() {
  started_ = true;
  StartCoroutine(StartUp());
}

engine::Routine InGameAnimatorOptimizer::StartUp() {
  while (!ModeCamera()) co_await engine::WaitNextFrame();
  cachedCamera = ModeCamera();
  co_await engine::WaitNextFrame();
  CollectAnimator();
}

void InGameAnimatorOptimizer::OnEnable() {
  if (engine::Engine* engine = engine::Engine::Current()) {
    EndOfFrameList& list = EndOfFrameOptimizers();
    if (list.engineSerial != engine->serial()) {
      // A new engine: the last one's optimizers are gone with it.
      list.items.clear();
      list.holes = 0;
      list.engineSerial = engine->serial();
      engine->AddPhaseHook(engine::Phase::EndOfFrame, [] { EndAllFrames(); });
    }
    endOfFrameSlot_ = static_cast<int>(list.items.size());
    endOfFrameSerial_ = list.engineSerial;
    list.items.push_back(this);
  }
  // Deactivation stops routines: a start-up cut short that way begins again.
  if (started_ && !collected_) StartCoroutine(StartUp());
}

void InGameAnimatorOptimizer::OnDisable() {
  if (endOfFrameSlot_ >= 0) {
    EndOfFrameList& list = EndOfFrameOptimizers();
    if (list.engineSerial == endOfFrameSerial_ && static_cast<size_t>(endOfFrameSlot_) < list.items.size() &&
        list.items[static_cast<size_t>(endOfFrameSlot_)] == this) {
      list.items[static_cast<size_t>(endOfFrameSlot_)] = nullptr;
      ++list.holes;
    }
    endOfFrameSlot_ = -1;
  }
  // Without the optimizer its animators run every frame at their own speeds.
  for (const auto& ref : animators)
    if (engine::Animator* a = ref.Get()) a->SetEnabled(true);
  RestoreSpeeds();
}

void InGameAnimatorOptimizer::OnDestroy() {
  UpdateVisibleAnimatorStream.OnCompleted();
  UpdateUnvisibleAnimatorStream.OnCompleted();
  LateUpdateAnimatorStream.OnCompleted();
  TransformParentChangedStream.OnCompleted();
}

void InGameAnimatorOptimizer::OnTransformParentChanged() {
  TransformParentChangedStream.OnNext();
  // Moved out of the rooms whose areas hold it: each gives it back its own timing.
  while (!syncAreas_.empty()) {
    InGameAnimatorOptimizerSync* area = syncAreas_.front().Get();
    syncAreas_.erase(syncAreas_.begin());
    if (area) area->Release(this);
  }
}

void InGameAnimatorOptimizer::AddSyncArea(InGameAnimatorOptimizerSync* area) { syncAreas_.emplace_back(area); }

void InGameAnimatorOptimizer::ForgetSyncArea(InGameAnimatorOptimizerSync* area) {
  for (auto it = syncAreas_.begin(); it != syncAreas_.end(); ++it)
    if (it->Get() == area) {
      syncAreas_.erase(it);
      return;
    }
}

void InGameAnimatorOptimizer::CollectAnimator() {
  collected_ = true;
  // Animators running until now have been stepped up to the previous frame.
  const double until = engine::Time::time() - engine::Time::deltaTime();
  for (engine::Animator* a : gameObject()->GetComponentsInChildren<engine::Animator>(true)) {
    if (a->gameObject()->GetComponentInParent<InGameAnimatorOptimizer>(true) != this) continue;
    if (std::any_of(animators.begin(), animators.end(), [a](const auto& r) { return r.Get() == a; })) continue;
    a->SetEnabled(false);
    animators.emplace_back(a);
    owned_.push_back({.seen = {.target = a->transform()}, .steppedUntil = until});
  }
  animatorSpeeds.reserve(animators.size());
}

void InGameAnimatorOptimizer::AddAnimator(engine::Animator* animator) {
  if (!collected_ || !animator) return;
  if (animator->gameObject()->GetComponentInParent<InGameAnimatorOptimizer>(true) != this) return;
  if (std::any_of(animators.begin(), animators.end(), [animator](const auto& r) { return r.Get() == animator; }))
    return;
  animator->SetEnabled(false);
  animators.emplace_back(animator);
  owned_.push_back(
      {.seen = {.target = animator->transform()}, .steppedUntil = engine::Time::time() - engine::Time::deltaTime()});
  if (animatorSpeeds.capacity() < animators.size()) animatorSpeeds.reserve(animators.size());
}

void InGameAnimatorOptimizer::RemoveAnimator(engine::Animator* animator) {
  if (!animator) return;
  const auto it = std::find_if(animators.begin(), animators.end(), [animator](const auto& r) { return r.Get() == animator; });
  if (it == animators.end()) return;
  const auto i = it - animators.begin();
  animators.erase(it);
  owned_.erase(owned_.begin() + i);
  for (auto s = animatorSpeeds.begin(); s != animatorSpeeds.end(); ++s) {
    if (s->first.Get() != animator) continue;
    if (Approximately(animator->speed(), s->second.play)) animator->SetSpeed(s->second.origin);
    animatorSpeeds.erase(s);
    break;
  }
  animator->SetEnabled(true);
}

bool InGameAnimatorOptimizer::IsRenderedNow(size_t i, const engine::Camera* camera,
                                            const engine::Camera::ViewportMap& view, int64_t frame) {
  // Once a frame for each animator, unless it or the camera moved since (a figure walking between two areas'
  // batches).
  if (!camera) return false;
  Seen& seen = owned_[i].seen;
  const engine::Vector3 at = seen.target->position();
  if (seen.frame == frame && seen.camera == camera && seen.at == at && seen.eye == view.position) return seen.rendered;
  seen = {frame, camera, at, view.position, InView(view, at), seen.target};
  return seen.rendered;
}

bool InGameAnimatorOptimizer::InView(const engine::Camera::ViewportMap& view, engine::Vector3 at) {
  const engine::Vector3 v = view(at);
  return v.x >= -0.2f && v.x <= 1.2f && v.y >= -0.2f && v.y <= 1.2f && v.z > 0;
}

bool InGameAnimatorOptimizer::IsRendered(const engine::GameObject* target) const {
  const engine::Camera* camera = cachedCamera.Get();
  if (!camera || !target) return false;
  return InView(camera->WorldToViewportMap(), target->transform()->position());
}

float InGameAnimatorOptimizer::CalculateAdjustedSpeed(float currentSpeed, float elapsedTime) {
  const float frameTime = engine::Time::deltaTime();
  if (frameTime <= 0) return 0;
  return currentSpeed * elapsedTime / frameTime;
}

void InGameAnimatorOptimizer::SetAnimatorSpeed(engine::Animator* animator, float elapsedTime) {
  AnimatorSpeed speed;
  speed.origin = animator->speed();
  speed.play = CalculateAdjustedSpeed(speed.origin, elapsedTime);
  animatorSpeeds.emplace_back(animator, speed);
  animator->SetSpeed(speed.play);
}

void InGameAnimatorOptimizer::Update() {
  const float dt = engine::Time::deltaTime();
  visibleElapsedTime += dt;
  if (visibleElapsedTime >= visibleAnimatorUpdateInterval) {
    UpdateVisibleAnimator(visibleElapsedTime);
    UpdateVisibleAnimatorStream.OnNext(visibleElapsedTime);
    visibleElapsedTime = 0;
  }
  unvisibleElapsedTime += dt;
  if (unvisibleElapsedTime >= unvisibleAnimatorUpdateInterval) {
    UpdateUnvisibleAnimator(unvisibleElapsedTime);
    UpdateUnvisibleAnimatorStream.OnNext(unvisibleElapsedTime);
    unvisibleElapsedTime = 0;
  }
}

void InGameAnimatorOptimizer::UpdateVisibleAnimator(float /*elapsed*/) { UpdateBatch(true); }

void InGameAnimatorOptimizer::UpdateUnvisibleAnimator(float /*elapsed*/) { UpdateBatch(false); }

void InGameAnimatorOptimizer::UpdateBatch(bool visible) {
  const double now = engine::Time::time();
  const float dt = engine::Time::deltaTime();
  const int64_t frame = engine::Time::frameCount();
  const engine::Camera* camera = cachedCamera.Get();
  // The camera's placement taken once for the batch: the same answer as a projection per animator.
  const engine::Camera::ViewportMap view = camera ? camera->WorldToViewportMap() : engine::Camera::ViewportMap{};
  int count = 0;
  for (size_t i = 0; i < animators.size(); ++i) {
    // Once a frame: a sync area and the optimizer's own batch may both reach it.
    Owned& own = owned_[i];
    if (own.steppedFrame == frame) continue;
    engine::Animator* a = animators[i].Get();
    if (!a || IsRenderedNow(i, camera, view, frame) != visible) continue;
    own.steppedFrame = frame;
    // One that is running by itself (its optimizer was off) has been stepped up to the previous frame.
    const float owed = a->enabled() ? dt : static_cast<float>(now - own.steppedUntil);
    SetAnimatorSpeed(a, owed);
    a->SetEnabled(true);
    // A zero frame time steps nothing: the time stays owed.
    if (dt > 0) own.steppedUntil = now;
    ++count;
  }
  (visible ? updatedVisibleAnimatorCount : updatedUnvisibleAnimatorCount) = count;
}

void InGameAnimatorOptimizer::RestoreSpeeds() {
  for (auto& [ref, speed] : animatorSpeeds) {
    engine::Animator* a = ref.Get();
    if (!a) continue;
    // A speed that other code set during the frame stays.
    if (Approximately(a->speed(), speed.play)) a->SetSpeed(speed.origin);
  }
  animatorSpeeds.clear();
}

void InGameAnimatorOptimizer::LateUpdateAnimators() {
  for (auto& [ref, speed] : animatorSpeeds) {
    engine::Animator* a = ref.Get();
    if (!a) continue;
    if (Approximately(a->speed(), speed.play)) a->SetSpeed(speed.origin);
    a->SetEnabled(false);
  }
  animatorSpeeds.clear();
}

void InGameAnimatorOptimizer::EndOfFrame() {
  LateUpdateAnimators();
  LateUpdateAnimatorStream.OnNext();
}

}  // namespace Kestrune
