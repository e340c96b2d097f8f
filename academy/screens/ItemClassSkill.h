#pragma once

#include <functional>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

// One skill slot of the class panel: locked with the level that unlocks it, or unlocked with its icon.
class ItemClassSkill : public engine::Behaviour {
  ENGINE_TYPE(ItemClassSkill, engine::Behaviour)
  ENGINE_FIELDS(ItemClassSkill)

 public:
  engine::Ref<engine::GameObject> lockObj;
  engine::Ref<engine::GameObject> unlockObj;
  engine::Ref<engine::Text> unlockLevelText;
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Animator> anim;
  // Set by the panel; run by a tap on the slot.
  std::function<void()> onClick;

  void Set(bool open, int level, const std::string& sprKey);
  void PlayUnlock();
  void PlayAttentionAni();

 protected:
  void Awake() override;
};

}  // namespace Kestrune
