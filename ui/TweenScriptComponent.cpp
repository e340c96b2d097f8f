/*
 * Turns a list of authored steps into one engine sequence and manages its life. The play methods
 * go through Build, which ends the previous sequence, puts the object back to its captured start
 * and appends the steps one after another. Init captures that start once, and relative steps as
 * well as RestoreStart read it, so a half-finished animation does not shift later plays. `seq` is
 * the shared state that playing, pausing, disabling and destroying act on.
 */
#include "ui/TweenScriptComponent.h"

#include <algorithm>
#include <string>

#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Kestrune {

using Type = TweenScriptComponent::Type;

ENGINE_REGISTER_COMPONENT(TweenScriptComponent);
ENGINE_DEFINE_FIELDS(TweenScriptComponent) {
  fields.Add("Tweens", &TweenScriptComponent::Tweens)
      .Add("LoopType", &TweenScriptComponent::LoopType)
      .Add("AutoPlay", &TweenScriptComponent::AutoPlay)
      .Add("OnEnablePlay", &TweenScriptComponent::OnEnablePlay)
      .Add("DisableResetTransform", &TweenScriptComponent::DisableResetTransform)
      .Add("testTarget", &TweenScriptComponent::testTarget);
}

ENGINE_DEFINE_FIELDS(TweenInfo) {
  fields.Add("TweenType", &TweenInfo::TweenType)
      .Add("isRelative", &TweenInfo::isRelative)
      .Add("Value", &TweenInfo::Value)
      .Add("To", &TweenInfo::To)
      .Add("Duration", &TweenInfo::Duration)
      .Add("Delay", &TweenInfo::Delay)
      .Add("EaseType", &TweenInfo::EaseType)
      .Add("customGraph", &TweenInfo::customGraph)
      .Add("customCurve", &TweenInfo::customCurve)
      .Add("Callback", &TweenInfo::Callback);
}

namespace {

// Upper bound for KnownType. A kind added after LocalRotation must move it, or its steps are
// skipped as unknown.
constexpr int kLastType = static_cast<int>(Type::LocalRotation);

bool KnownType(Type t) { return static_cast<int>(t) >= 0 && static_cast<int>(t) <= kLastType; }
bool KnownEase(engine::Ease e) { return engine::EaseFromNumber(static_cast<int>(e)).has_value(); }

// The graphic an Alpha step fades: the first of UI image, sprite renderer, UI text, canvas group.
engine::Tween FadeOf(engine::GameObject* go, float alpha, float duration) {
  if (auto* image = go->GetComponent<engine::Image>()) return engine::TweenFade(image, alpha, duration);
  if (auto* sprite = go->GetComponent<engine::SpriteRenderer>()) return engine::TweenFade(sprite, alpha, duration);
  if (auto* text = go->GetComponent<engine::Text>()) return engine::TweenFade(text, alpha, duration);
  if (auto* group = go->GetComponent<engine::CanvasGroup>()) return engine::TweenFade(group, alpha, duration);
  return {};
}

// Must accept the same components as FadeOf: Build relies on it to drop an Alpha step, with its
// delay and callback, before an empty tween could be appended.
bool HasFadeTarget(engine::GameObject* go) {
  return go->GetComponent<engine::Image>() || go->GetComponent<engine::SpriteRenderer>() ||
         go->GetComponent<engine::Text>() || go->GetComponent<engine::CanvasGroup>();
}

// Null when the object has neither; Init then leaves `originColor` at its default and OnDisable
// restores no colour.
engine::Graphic* ColorGraphic(engine::GameObject* go) {
  if (auto* image = go->GetComponent<engine::Image>()) return image;
  return go->GetComponent<engine::Text>();
}

}  // namespace

TweenScriptComponent::TweenScriptComponent() = default;
TweenScriptComponent::~TweenScriptComponent() = default;

void TweenScriptComponent::Awake() { Init(); }

void TweenScriptComponent::Init() {
  // A second capture could record values in the middle of an animation. Build calls this too, so
  // playing before Awake still has a start to work from.
  if (isInit) return;
  isInit = true;
  if (engine::Graphic* g = ColorGraphic(gameObject())) originColor = g->color();
  if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) {
    isUI = true;
    engine::Vector2 a = rect->anchoredPosition();
    originAnchorPosition = {a.x, a.y, 0};
  }
  CaptureTransform();
}

void TweenScriptComponent::CaptureTransform() {
  engine::Transform* t = transform();
  originPosition = t->position();
  originLocalPosition = t->localPosition();
  originRotation = t->rotation();
  originScale = t->localScale();
}

void TweenScriptComponent::RestoreStart() {
  engine::Transform* t = transform();
  // World and local position disagree once the parent has moved since the capture, and the last
  // write wins. Say the object was captured at local x 5 under an unscaled, unrotated parent at x
  // 10, so at world 15, and the parent is now at 20: the local write puts it at world 25, while a
  // MoveX step makes the later world write return it to 15.
  t->SetPosition(originPosition);
  t->SetLocalPosition(originLocalPosition);
  if (isUI)
    if (auto* rect = dynamic_cast<engine::RectTransform*>(t))
      rect->SetAnchoredPosition({originAnchorPosition.x, originAnchorPosition.y});
  bool moves = false, movesLocal = false;
  for (const TweenInfo& step : Tweens) {
    moves |= step.TweenType == Type::Position || step.TweenType == Type::MoveX || step.TweenType == Type::MoveY;
    movesLocal |= step.TweenType == Type::LocalPosition || step.TweenType == Type::LocalMoveX ||
                  step.TweenType == Type::LocalMoveY;
  }
  // A UI object keeps its anchored position unless a step moves it in world or local space.
  if (moves) t->SetPosition(originPosition);
  if (movesLocal) t->SetLocalPosition(originLocalPosition);
  t->SetRotation(originRotation);
  t->SetLocalScale(originScale);
}

void TweenScriptComponent::WarnAboutSteps() {
  // Checked once per component, so a looping or pooled object does not repeat its warnings; steps
  // changed afterwards are not checked again.
  if (stepsChecked_) return;
  stepsChecked_ = true;
  const std::string& name = gameObject()->name();
  for (size_t i = 0; i < Tweens.size(); ++i) {
    const TweenInfo& s = Tweens[i];
    if (!KnownType(s.TweenType)) {
      engine::Log::Warning("TweenScriptComponent \"{}\": step {} has the unknown kind {}; it is skipped", name, i,
                           static_cast<int>(s.TweenType));
      continue;
    }
    if (s.Delay < 0 || s.Duration < 0)
      engine::Log::Warning("TweenScriptComponent \"{}\": step {} has a negative delay or duration; it counts as 0",
                           name, i);
    // This kind makes no tween, so its ease settings have no effect and need no check.
    if (s.TweenType == Type::DelayCallback) continue;
    if (s.customGraph && s.customCurve.empty())
      engine::Log::Warning("TweenScriptComponent \"{}\": step {} eases by a curve with no keys; it eases linearly",
                           name, i);
    else if (!s.customGraph && !KnownEase(s.EaseType))
      engine::Log::Warning("TweenScriptComponent \"{}\": step {} has the unknown ease {}; it eases linearly", name, i,
                           static_cast<int>(s.EaseType));
  }
}

void TweenScriptComponent::RewindAndKill() {
  if (!seq.IsActive()) return;
  // Rewinding has to come before the kill, which by itself leaves the object at its present
  // values. It also brings back a faded alpha, which RestoreStart does not write.
  seq.Rewind();
  seq.Kill();
}

engine::Sequence& TweenScriptComponent::Build() {
  // The order matters: the start values must exist before anything reads them, and the old
  // sequence must be rewound before RestoreStart, or its rewind would overwrite the restored
  // transform.
  Init();
  WarnAboutSteps();
  RewindAndKill();
  RestoreStart();
  seq = engine::Tweens::MakeSequence();
  seq.SetTarget(gameObject());
  engine::Transform* t = transform();
  engine::GameObject* go = gameObject();
  engine::Ref<TweenScriptComponent> self(this);
  for (size_t i = 0; i < Tweens.size(); ++i) {
    const TweenInfo& step = Tweens[i];
    if (!KnownType(step.TweenType)) continue;
    float delay = std::max(step.Delay, 0.0f);
    float duration = std::max(step.Duration, 0.0f);
    // The step's Callback is read when the call fires, so listeners added later are heard.
    auto call = [self, i] {
      // The component may be gone and `Tweens` may have shrunk by the time the call fires, so both
      // are checked. The index counts skipped steps too and so still matches the list.
      TweenScriptComponent* script = self.Get();
      if (script && i < script->Tweens.size()) script->Tweens[i].Callback.Invoke();
    };
    if (step.TweenType == Type::DelayCallback) {
      // The callback sits between the two waits: with Delay 0.5 and Duration 1 it fires at 0.5 and
      // the next step begins at 1.5.
      seq.AppendInterval(delay).AppendCallback(std::move(call)).AppendInterval(duration);
      continue;
    }
    if (step.TweenType == Type::Alpha && !HasFadeTarget(go)) continue;

    // Rotation targets are taken as absolute even when the step is marked relative.
    bool relative = step.isRelative && step.TweenType != Type::Rotation && step.TweenType != Type::LocalRotation;
    engine::Vector3 to = step.To;
    float value = step.Value;
    // Relative means relative to the captured start, not to where the previous step ended. From x
    // 5, two relative MoveX steps of 2 both aim at 7, so the second does not move the object
    // further.
    if (relative) {
      switch (step.TweenType) {
        case Type::Position: to = to + originPosition; break;
        case Type::LocalPosition: to = to + originLocalPosition; break;
        case Type::Scale: to = to + originScale; break;
        case Type::Alpha: value += originColor.a; break;
        case Type::MoveY: value += originPosition.y; break;
        case Type::MoveX: value += originPosition.x; break;
        case Type::LocalMoveY: value += originLocalPosition.y; break;
        case Type::LocalMoveX: value += originLocalPosition.x; break;
        case Type::ScaleY: value += originScale.y; break;
        case Type::ScaleX: value += originScale.x; break;
        default: break;
      }
    }
    engine::Tween tween;
    switch (step.TweenType) {
      case Type::Position: tween = engine::TweenMove(t, to, duration); break;
      case Type::LocalPosition: tween = engine::TweenLocalMove(t, to, duration); break;
      case Type::Alpha: tween = FadeOf(go, value, duration); break;
      case Type::MoveY: tween = engine::TweenMoveY(t, value, duration); break;
      case Type::MoveX: tween = engine::TweenMoveX(t, value, duration); break;
      case Type::LocalMoveY: tween = engine::TweenLocalMoveY(t, value, duration); break;
      case Type::LocalMoveX: tween = engine::TweenLocalMoveX(t, value, duration); break;
      case Type::Scale: tween = engine::TweenScale(t, to, duration); break;
      case Type::ScaleY: tween = engine::TweenScaleY(t, value, duration); break;
      case Type::ScaleX: tween = engine::TweenScaleX(t, value, duration); break;
      case Type::Rotation: tween = engine::TweenRotate(t, to, duration); break;
      case Type::LocalRotation: tween = engine::TweenLocalRotate(t, to, duration); break;
      case Type::DelayCallback: break;
    }
    // A custom curve takes precedence over EaseType. A curve without keys or an unknown ease
    // number falls back to linear, as WarnAboutSteps announces.
    if (step.customGraph && !step.customCurve.empty()) tween.SetEase(step.customCurve);
    else if (step.customGraph || !KnownEase(step.EaseType)) tween.SetEase(engine::Ease::Linear);
    else tween.SetEase(step.EaseType);
    // Steps run strictly in turn. Delay 0.2 with Duration 0.3, then Delay 0.1 with Duration 0.5,
    // fire their callbacks at 0.5 and 1.1.
    seq.AppendInterval(delay).Append(tween).AppendCallback(std::move(call));
  }
  if (!Tweens.empty()) {
    // -1 repeats without end; Loop::Once leaves the sequence at its default single run.
    if (LoopType == Loop::Restart) seq.SetLoops(-1, engine::LoopType::Restart);
    else if (LoopType == Loop::Yoyo) seq.SetLoops(-1, engine::LoopType::Yoyo);
  }
  return seq;
}

void TweenScriptComponent::Play() { Build(); }

void TweenScriptComponent::Play(engine::TweenId id) { Build().SetId(std::move(id)); }

void TweenScriptComponent::PlayWithCallback(std::function<void()> cb) {
  Build();
  // Belongs to this sequence alone; the next Build starts without it.
  if (cb) seq.AppendCallback(std::move(cb));
}

void TweenScriptComponent::Restart(engine::TweenId id) {
  RewindAndKill();
  Build();
  if (!id.empty()) seq.SetId(std::move(id));
}

void TweenScriptComponent::AddCallback(std::function<void()> action) {
  if (!action) return;
  if (seq.IsActive()) {
    seq.AppendCallback(std::move(action));
  } else if (!Tweens.empty()) {
    // Kept across rebuilds, because the calls made by Build read the step's Callback when they
    // fire.
    Tweens.back().Callback.AddListener(std::move(action));
  } else {
    engine::Log::Warning("TweenScriptComponent \"{}\": a callback added with no steps and no sequence never runs",
                         gameObject()->name());
  }
}

// Not resumable: the object goes back to the sequence's start and the handle is emptied, so
// playing again builds from the first step.
void TweenScriptComponent::Pause() {
  RewindAndKill();
  seq = {};
}

void TweenScriptComponent::ReverseInit() {
  Pause();
  // Built for its side effect of restoring the start transform; the new sequence is ended at once,
  // before it can play.
  Build();
  seq.Rewind();
  seq.Kill();
  seq = {};
}

// Applies to the current sequence. Build replaces that sequence, so set the speed after playing,
// not before.
void TweenScriptComponent::SetPlaySpeed(float playSpeed) { seq.SetTimeScale(playSpeed); }

bool TweenScriptComponent::isPlaying() const { return seq.IsActive() && seq.IsPlaying(); }

// The longest single Duration, not the running time: steps of 0.3 and 0.5 give 0.5, and delays are
// left out.
float TweenScriptComponent::GetTweensMaxDuration() const {
  float longest = 0;
  for (const TweenInfo& step : Tweens) longest = std::max(longest, step.Duration);
  return longest;
}

engine::Vector3 TweenScriptComponent::LastValue() const { return Tweens.empty() ? engine::Vector3{} : Tweens.back().To; }

void TweenScriptComponent::InitSequence() {
  // Init comes first so that colour and anchored position are captured at least once;
  // CaptureTransform does not refresh those two.
  Init();
  CaptureTransform();
}

engine::Sequence TweenScriptComponent::GetSequence() {
  // Killed without a rewind on purpose of the capture that follows: the object stays where the
  // animation left it, and that place becomes the new start. Rewinding first would capture the old
  // start again.
  seq.Kill();
  InitSequence();
  return Build();
}

void TweenScriptComponent::OnEnable() {
  // Either flag plays on every enabling, and both together still play once.
  if (AutoPlay || OnEnablePlay) Play();
}

void TweenScriptComponent::OnDisable() {
  RewindAndKill();
  seq = {};
  // Without a capture the defaults would be written instead, turning the graphic transparent black
  // and the scale to 1.
  if (!isInit) return;
  if (engine::Graphic* g = ColorGraphic(gameObject())) g->SetColor(originColor);
  transform()->SetLocalScale(originScale);
  // Colour and scale are reset regardless; the captured position and rotation are written back
  // just when this flag asks for it.
  if (DisableResetTransform) RestoreStart();
}

void TweenScriptComponent::OnDestroy() {
  // The object is going away, so its values need no rewind.
  seq.Kill();
  seq = {};
}

}  // namespace Kestrune
