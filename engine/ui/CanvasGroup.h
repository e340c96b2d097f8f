#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"

namespace engine {

// Alpha, interaction and raycast blocking for an object and everything below it. Groups combine up the
// hierarchy (alpha multiplies; one group that is not interactable or does not block makes the whole subtree so)
// until a group that ignores its parents' groups.
class CanvasGroup : public Behaviour {
  ENGINE_TYPE(CanvasGroup, Behaviour)
 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

  ENGINE_FIELDS(CanvasGroup)

 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float alpha);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool value) { interactable_ = value; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool value) { ignoreParentGroups_ = value; }

  // The combined values of the groups on the object and above it.
  static bool GroupsAllowInteraction(const GameObject* object);
  static bool GroupsBlockRaycasts(const GameObject* object);
  static float GroupAlpha(const GameObject* object);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
