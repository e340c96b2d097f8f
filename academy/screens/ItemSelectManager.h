#pragma once

#include <functional>

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

namespace Kestrune {

// One legendary manager offered in the manager choice: its portrait and the selection mark.
class ItemSelectManager : public engine::Behaviour {
  ENGINE_TYPE(ItemSelectManager, engine::Behaviour)
  ENGINE_FIELDS(ItemSelectManager)

 public:
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Image> iconImage;
  engine::Ref<engine::GameObject> selectObject;
  // Set by the popup: a tap on the cell.
  std::function<bool()> onClickEvent;

  void Set(int idx);
  void SetSelect(bool show);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
};

}  // namespace Kestrune
