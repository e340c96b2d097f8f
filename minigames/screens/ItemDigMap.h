#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace Kestrune {

class ItemDigBox;

// One field layout of the dig board: its cells row by row over the layer the buried items lie on.
class ItemDigMap : public engine::Behaviour {
  ENGINE_TYPE(ItemDigMap, engine::Behaviour)
  ENGINE_FIELDS(ItemDigMap)

 public:
  std::vector<engine::Ref<ItemDigBox>> boxList;
  engine::Ref<engine::Transform> itemLayer;
  // The field's side.
  int mapSize = 0;

  void SetClickEvent(const std::function<void(int, int)>& callback);
  ItemDigBox* GetBox(int x, int y) const;
  engine::RectTransform* GetBoxRt(int x, int y) const;
  // The dig's hit effect and sound, and the cell's earth gone.
  void OpenBox(int x, int y);

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
