#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "minigames/MiniGameSystem.h"

namespace engine {
class Transform;
}  // namespace engine

namespace Kestrune {

class ItemChestBox;

// One grid layout of the chest board; its chests in the order of the board's cells.
class ItemChestMap : public engine::Behaviour {
  ENGINE_TYPE(ItemChestMap, engine::Behaviour)
  ENGINE_FIELDS(ItemChestMap)

 public:
  std::vector<engine::Ref<ItemChestBox>> boxList;
  // The grid's side.
  int mapSize = 0;

  void SetClickEvent(const std::function<void(int, MiniGameSystem::ChestState)>& callback);
  void Set(const std::vector<int>& chestList);
  ItemChestBox* GetItem(int index) const;
  engine::Transform* GetItemTrans(int index) const;

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
