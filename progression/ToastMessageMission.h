#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class Mission_DataData;

// The small toast that shows a stage mission's title and goal while its room's panel is open. So far the least
// the HUD needs: moving under a parent, showing a row and hiding; the progress counting comes with the missions.
class ToastMessageMission : public engine::Behaviour {
  ENGINE_TYPE(ToastMessageMission, engine::Behaviour)
  ENGINE_FIELDS(ToastMessageMission)

 public:
  static constexpr const char* TemplateKey = "ToastMessage_Mission";
  static constexpr const char* HideStateName = "Hide";

  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> progressText;
  // Optional; without one the toast hides at once.
  engine::Ref<engine::Animator> anim;

  // Moves the toast under `parent`; shows it with a mission row, hides it without one.
  void Init(const Mission_DataData* _data, engine::Transform* parent);
  // Plays the hide animation under `parent`; OnHideAfter ends it.
  void Hide(engine::Transform* parent);
  void OnHideAfter();

  // The row shown last; null while hidden.
  const Mission_DataData* shownRow() const { return shown_; }

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  const Mission_DataData* shown_ = nullptr;
  int hideListener_ = -1;
};

}  // namespace Kestrune
