#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class InGameHouse;

// One house of a supervisor office's panel: an open house shows its name and income; a closed one its lock and,
// once its unlock bubble may show, a shortcut that brings the house into view.
class ItemPrefectDormitoryInfo : public engine::Behaviour {
  ENGINE_TYPE(ItemPrefectDormitoryInfo, engine::Behaviour)
  ENGINE_FIELDS(ItemPrefectDormitoryInfo)

 public:
  engine::Ref<engine::GameObject> lockObject;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> valueText;
  engine::Ref<engine::Button> shortcutBtn;
  engine::Ref<InGameHouse> house;

  void Set(InGameHouse* target);
  // The camera on the house, no backup; then the office panel closes, zooming back in place.
  void OnClickShortcut();

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
