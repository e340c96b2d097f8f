#pragma once

#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

enum class ManagerStat;

// One stat of a regular manager in its information popup: the value now and after the next level, or, while
// the stat does not apply yet, its lock face with the level at which it starts.
class ItemManagerAbilitySlot : public engine::Behaviour {
  ENGINE_TYPE(ItemManagerAbilitySlot, engine::Behaviour)
  ENGINE_FIELDS(ItemManagerAbilitySlot)

 public:
  engine::Ref<engine::GameObject> openObj;
  engine::Ref<engine::Image> statIcon;
  engine::Ref<engine::Text> statName;
  engine::Ref<engine::Text> curValueText;
  engine::Ref<engine::Text> nextValueText;
  engine::Ref<engine::GameObject> nextArrow;
  engine::Ref<engine::GameObject> lockObj;
  engine::Ref<engine::Image> lockStatIcon;
  engine::Ref<engine::Text> lockStatName;
  engine::Ref<engine::Text> lockLevelText;
  engine::Ref<engine::Animator> anim;
  bool isClose = false;

  // `limit`: the manager level at which the stat starts to apply, shown on the lock face.
  void Set(ManagerStat stat, int value, int nextValue, int limit);
  void PlayUpgrade();

  // The value texts of a stat: now, and after the next level (empty when there is none to show).
  static std::string CurrentText(ManagerStat stat, int value);
  static std::string NextText(ManagerStat stat, int nextValue);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void OnEnable() override;
};

}  // namespace Kestrune
