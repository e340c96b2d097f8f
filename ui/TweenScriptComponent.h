#pragma once

#include <functional>
#include <vector>

#include "engine/assets/AuthoredEvent.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Kestrune {

struct TweenInfo;

// Plays the authored steps of its own object as one sequence, built anew on every play from the start values
// captured when the object was first initialised. Pooled effects are animated and returned by these.
class TweenScriptComponent : public engine::Behaviour {
  ENGINE_TYPE(TweenScriptComponent, engine::Behaviour)
  ENGINE_FIELDS(TweenScriptComponent)

 public:
  // Stored by number in templates.
  enum class Type : int {
    Position = 0,
    LocalPosition = 1,
    Alpha = 2,
    MoveY = 3,
    MoveX = 4,
    DelayCallback = 5,
    LocalMoveY = 6,
    LocalMoveX = 7,
    Scale = 8,
    ScaleY = 9,
    ScaleX = 10,
    Rotation = 11,
    LocalRotation = 12,
  };
  enum class Loop : int { Once = 0, Restart = 1, Yoyo = 2 };

  TweenScriptComponent();
  ~TweenScriptComponent() override;

  std::vector<TweenInfo> Tweens;
  Loop LoopType = Loop::Once;
  bool AutoPlay = true;
  bool OnEnablePlay = false;
  bool DisableResetTransform = false;
  bool testTarget = false;  // authoring flag only

  void Play();
  void Play(engine::TweenId id);
  void PlayWithCallback(std::function<void()> cb);
  // Rewinds and kills the current sequence, then builds and keeps a new one; an empty id sets none.
  void Restart(engine::TweenId id);
  // At the end of the current sequence; without one, a lasting listener of the last step's Callback.
  void AddCallback(std::function<void()> action);
  void Pause();
  // Leaves the object in its start state with no sequence current.
  void ReverseInit();
  void SetPlaySpeed(float playSpeed);
  bool isPlaying() const;
  float GetTweensMaxDuration() const;
  // The last step's To; the zero vector without steps.
  engine::Vector3 LastValue() const;
  // Captures position, local position, rotation and scale again from the present transform.
  void InitSequence();
  engine::Sequence GetSequence();

  // Run-time state, public as the callers of this component read it.
  engine::Sequence seq;
  engine::Color originColor{0, 0, 0, 0};
  engine::Vector3 originPosition{};
  engine::Vector3 originLocalPosition{};
  engine::Vector3 originAnchorPosition{};
  engine::Quaternion originRotation = engine::Quaternion::Identity();
  engine::Vector3 originScale{1, 1, 1};
  bool isUI = false;
  bool isInit = false;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void Init();
  void CaptureTransform();
  void RestoreStart();
  // Rewinds and kills the current sequence, restores the start transform and builds the steps into a new one.
  engine::Sequence& Build();
  void RewindAndKill();
  void WarnAboutSteps();
  bool stepsChecked_ = false;
};

// One authored step.
struct TweenInfo {
  ENGINE_FIELDS(TweenInfo)

 public:
  TweenScriptComponent::Type TweenType = TweenScriptComponent::Type::Position;
  bool isRelative = false;
  float Value = 0;
  engine::Vector3 To{};
  float Duration = 0;
  float Delay = 0;
  engine::Ease EaseType = engine::Ease::Unset;  // by its stored number, 0 to 37
  bool customGraph = false;
  engine::AnimationCurve customCurve;
  engine::AuthoredEvent Callback;
};

}  // namespace Kestrune
