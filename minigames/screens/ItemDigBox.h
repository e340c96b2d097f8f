#pragma once

#include <cstdint>
#include <functional>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

// One earth cell of the dig board: a tap pays a ticket and tells the page which cell was dug.
class ItemDigBox : public engine::Behaviour {
  ENGINE_TYPE(ItemDigBox, engine::Behaviour)
  ENGINE_FIELDS(ItemDigBox)

 public:
  engine::Ref<engine::Button> boxBtn;
  std::function<void(int, int)> onClickBox;
  int xIndex = 0;
  int yIndex = 0;

  void Set(int x, int y);
  void OnClickBox();

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
