#pragma once

#include <functional>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "tutorial/TutorialEntity.h"

namespace engine {
class RectTransform;
}

namespace Kestrune {

class TutorialObjectBubbleScript;

// Moves the academy's camera onto a target and completes when the move ends. The zoom before the move is
// saved for a later zoom-back.
class TutorialEntityFocus : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityFocus, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityFocus)

 public:
  TutorialIdent id = TutorialIdent::None;
  int targetIdx = -1;
  int targetSubIdx = -1;
  // Not above 0: the current zoom stays.
  float zoomSize = -1;

  void StartEntity() override;
  bool CheckTemplate(std::string& problem) const override;
};

// Closes the mask around a target like an iris: fitted at zoomOutSize times the target's size, shrunk to
// zoomInSize over 0.6 s, then zoomedTime seconds before it completes. No camera moves.
class TutorialEntityFocusZoom : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityFocusZoom, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityFocusZoom)

 public:
  static constexpr float kShrinkSeconds = 0.6f;

  engine::Ref<engine::RectTransform> maskTrans;
  TutorialIdent id = TutorialIdent::None;
  int targetIdx = -1;
  float zoomOutSize = 3;
  engine::Ease zoomEaseType = engine::Ease::OutQuart;
  float zoomInSize = 1.6f;
  float zoomedTime = 0;

  void StartEntity() override;
  bool CheckTemplate(std::string& problem) const override;

 protected:
  void OnDestroy() override { shrink_.Kill(); }

 private:
  // Fits the mask at padding z; nothing for a target that is neither UI nor a 2D box.
  void FitMask(float z);
  engine::Routine WaitZoomed();
  engine::Tween shrink_;
};

// The three follow kinds: the camera follows the target until the world says the lesson is over. A follow
// cut short by a skip ends with its step.
class TutorialEntityFollowBase : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityFollowBase, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityFollowBase)

 public:
  TutorialIdent id = TutorialIdent::None;
  int targetIdx = -1;
  int targetSubIdx = -1;
  float zoomSize = 15;
  // Follow at the camera's zoom-out size instead.
  bool basicZoom = false;
  // Stops the follow and completes the step; does nothing once the step is over.
  std::function<void()> EndAction;

  bool CheckTemplate(std::string& problem) const override;

 protected:
  void OnDestroy() override;
  // The common start: true when the camera now follows a target and the kind goes on.
  bool StartFollow();
  // Stops the follow at once and completes.
  void EndNow();
  bool following_ = false;
};

class TutorialEntityFollowCamera : public TutorialEntityFollowBase {
  ENGINE_TYPE(TutorialEntityFollowCamera, TutorialEntityFollowBase)
  ENGINE_FIELDS(TutorialEntityFollowCamera)

 public:
  engine::Ref<TutorialObjectBubbleScript> bubbleTrans;

  void StartEntity() override;
};

class TutorialEntityFollowAdmission : public TutorialEntityFollowBase {
  ENGINE_TYPE(TutorialEntityFollowAdmission, TutorialEntityFollowBase)

 public:
  static constexpr float kThoughtSeconds = 3.5f;

  void StartEntity() override;
};

class TutorialEntityFollowClassUp : public TutorialEntityFollowBase {
  ENGINE_TYPE(TutorialEntityFollowClassUp, TutorialEntityFollowBase)

 public:
  static constexpr float kAfterLessonSeconds = 1.7f;

  void StartEntity() override;
};

// Completes when the camera's current or next focus move ends (after what the move's starter added to it);
// something else starts the move.
class TutorialEntityWaitSleepFocus : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityWaitSleepFocus, TutorialEntity)

 public:
  void StartEntity() override;
};

}  // namespace Kestrune
