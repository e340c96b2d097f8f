#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/reactive/Subject.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/ParentChangeReceiver.h"
#include "engine/world/Camera.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

class InGameAnimatorOptimizerSync;

// Keeps the animators below it switched off and steps them in batches: those in or near the world camera's
// view every visibleAnimatorUpdateInterval, the others every unvisibleAnimatorUpdateInterval. A stepped animator
// is switched on for one frame with its speed scaled so that the engine's one step covers all the time it is
// owed, then switched off with its speed put back at the end of the frame.
//
// An animator is owed the time since its own last step, so crossing the edge of the view neither repeats nor
// skips any of its animation time. A zero frame time steps nothing (speed 0) and the time stays owed.
class InGameAnimatorOptimizer : public engine::Behaviour, public engine::ParentChangeReceiver {
  ENGINE_TYPE(InGameAnimatorOptimizer, engine::Behaviour)
  ENGINE_FIELDS(InGameAnimatorOptimizer)

 public:
  struct AnimatorSpeed {
    // The speed before the batch step, and the scaled speed set for it.
    float origin = 1;
    float play = 1;
  };

  std::vector<engine::Ref<engine::Animator>> animators;
  float visibleAnimatorUpdateInterval = 0.022f;
  float unvisibleAnimatorUpdateInterval = 1;
  int updatedVisibleAnimatorCount = 0;
  int updatedUnvisibleAnimatorCount = 0;
  // The animators stepped in the current frame, each once (a list that keeps its storage between frames).
  std::vector<std::pair<engine::Ref<engine::Animator>, AnimatorSpeed>> animatorSpeeds;
  float visibleElapsedTime = 0;
  float unvisibleElapsedTime = 0;
  engine::Ref<engine::Camera> cachedCamera;
  // After each batch, with its elapsed time; after each end-of-frame step.
  engine::Subject<float> UpdateVisibleAnimatorStream;
  engine::Subject<float> UpdateUnvisibleAnimatorStream;
  engine::Subject<engine::Unit> LateUpdateAnimatorStream;
  // When the object (or one above it) gets a new parent.
  engine::Subject<engine::Unit> TransformParentChangedStream;

  // Takes the animators below (inactive ones included) whose nearest optimizer is this one, and switches them
  // off.
  void CollectAnimator();
  // An animator that arrived below after the collection (a student's new model): switched off and stepped from
  // now on. Before the collection, or for one already owned or under a nearer optimizer, nothing.
  void AddAnimator(engine::Animator* animator);
  // Hands an owned animator back, switched on at the speed it had before this frame's step (a model going back
  // to its pool, to be stepped by whoever takes it next). Nothing for one it does not own.
  void RemoveAnimator(engine::Animator* animator);
  // In or near the camera's view: viewport -0.2 to 1.2 on both axes, in front of the camera.
  bool IsRendered(const engine::GameObject* target) const;
  bool IsCulled(const engine::GameObject* target) const { return !IsRendered(target); }
  // currentSpeed × elapsedTime ÷ frame time; 0 when the frame time is not positive.
  static float CalculateAdjustedSpeed(float currentSpeed, float elapsedTime);
  // Records the speed and sets the scaled one for this frame.
  void SetAnimatorSpeed(engine::Animator* animator, float elapsedTime);
  // The batches; a sync area drives them too. `elapsed` is the batch's own interval: an animator that stayed on
  // one side of the view edge is owed exactly that.
  void UpdateVisibleAnimator(float elapsed);
  void UpdateUnvisibleAnimator(float elapsed);
  // Puts back the speeds that nothing else changed during the frame and switches the stepped animators off.
  void LateUpdateAnimators();

  void OnTransformParentChanged() override;
  // The sync areas driving this optimizer (kept by the areas), told when it gets a new parent.
  void AddSyncArea(InGameAnimatorOptimizerSync* area);
  void ForgetSyncArea(InGameAnimatorOptimizerSync* area);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  uint8_t FrameCalls() const override { return kCallUpdate; }

 private:
  engine::Routine StartUp();
  void UpdateBatch(bool visible);
  void RestoreSpeeds();
  void EndOfFrame();
  static void EndAllFrames();
  bool IsRenderedNow(size_t index, const engine::Camera* camera, const engine::Camera::ViewportMap& view,
                     int64_t frame);
  static bool InView(const engine::Camera::ViewportMap& view, engine::Vector3 at);

  // By index of `animators`, in one list so that a batch reads one block per optimizer: where each animator
  // was seen last, against which camera placement, with the answer; the frame of its last batch; and the game
  // time up to which it has been stepped.
  struct Seen {
    int64_t frame = -1;
    const engine::Camera* camera = nullptr;
    engine::Vector3 at{}, eye{};
    bool rendered = false;
    // The animator's own placement, kept beside it (it lives as long as the animator).
    const engine::Transform* target = nullptr;
  };
  struct Owned {
    Seen seen;
    int64_t steppedFrame = -1;
    double steppedUntil = 0;
  };
  std::vector<Owned> owned_;
  std::vector<engine::Ref<InGameAnimatorOptimizerSync>> syncAreas_;
  // In the shared end-of-frame list while enabled.
  int endOfFrameSlot_ = -1;
  uint64_t endOfFrameSerial_ = 0;
  bool collected_ = false;
  bool started_ = false;
};

}  // namespace Kestrune
