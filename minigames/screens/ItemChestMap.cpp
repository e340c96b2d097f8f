/*
 * Deals a flat list of chest states out to the chests of one layout and finds a chest, or its
 * transform, by cell number. A null entry in boxList is skipped but keeps its place, so a cell
 * number is the position in that list.
 */
#include "minigames/screens/ItemChestMap.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "minigames/screens/ItemChestBox.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemChestMap);
ENGINE_DEFINE_FIELDS(ItemChestMap) {
  fields.Add("boxList", &ItemChestMap::boxList).Add("mapSize", &ItemChestMap::mapSize);
}

void ItemChestMap::SetClickEvent(const std::function<void(int, MiniGameSystem::ChestState)>& callback) {
  for (const auto& box : boxList)
    if (ItemChestBox* b = box.Get()) b->onClickChest = callback;
}

void ItemChestMap::Set(const std::vector<int>& chestList) {
  for (const auto& box : boxList)
    if (ItemChestBox* b = box.Get()) b->gameObject()->SetActive(true);
  // The shorter list ends the loop: with nine chests and four states, chests 4 to 8 are switched
  // on but keep their earlier state.
  for (size_t i = 0; i < chestList.size() && i < boxList.size(); ++i)
    if (ItemChestBox* b = boxList[i].Get()) b->Set(static_cast<int>(i), chestList[i]);
}

ItemChestBox* ItemChestMap::GetItem(int index) const {
  if (index < 0 || index >= static_cast<int>(boxList.size())) return nullptr;
  return boxList[index].Get();
}

engine::Transform* ItemChestMap::GetItemTrans(int index) const {
  ItemChestBox* box = GetItem(index);
  return box ? box->transform() : nullptr;
}

}  // namespace Kestrune
