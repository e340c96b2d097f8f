/*
 * Links the flat list of cells to x and y on a square field. Awake tells each cell its place and
 * GetBox turns a place back into a list index, so the two formulas must change together.
 */
#include "minigames/screens/ItemDigMap.h"

#include "core/effects/EffectSystem.h"
#include "core/sound/SoundPlayer.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/GameRoot.h"
#include "minigames/screens/ItemDigBox.h"
#include "ui/DigHitEffect.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemDigMap);
ENGINE_DEFINE_FIELDS(ItemDigMap) {
  fields.Add("boxList", &ItemDigMap::boxList).Add("itemLayer", &ItemDigMap::itemLayer).Add("mapSize", &ItemDigMap::mapSize);
}

void ItemDigMap::Awake() {
  // mapSize is the divisor below, so 0 must not get past this line.
  if (mapSize < 1) return;
  // With a side of 5, entry 7 becomes x 2, y 1, and GetBox returns to it by 2 + 1 * 5.
  for (size_t k = 0; k < boxList.size(); ++k)
    if (ItemDigBox* box = boxList[k].Get()) box->Set(static_cast<int>(k) % mapSize, static_cast<int>(k) / mapSize);
}

void ItemDigMap::SetClickEvent(const std::function<void(int, int)>& callback) {
  for (const auto& box : boxList)
    if (ItemDigBox* b = box.Get()) b->onClickBox = callback;
}

ItemDigBox* ItemDigMap::GetBox(int x, int y) const {
  // Each axis is tested by itself, because with a side of 5 the place x 5, y 0 would otherwise
  // give entry 5, the first cell of the next row.
  if (x < 0 || y < 0 || x >= mapSize || y >= mapSize) return nullptr;
  const size_t k = static_cast<size_t>(x + y * mapSize);
  return k < boxList.size() ? boxList[k].Get() : nullptr;
}

engine::RectTransform* ItemDigMap::GetBoxRt(int x, int y) const {
  ItemDigBox* box = GetBox(x, y);
  return box ? static_cast<engine::RectTransform*>(box->transform()) : nullptr;
}

void ItemDigMap::OpenBox(int x, int y) {
  ItemDigBox* box = GetBox(x, y);
  if (!box) return;
  if (GameRoot* root = GameRoot::GetInstance())
    root->EffectSystem().MultiPlay<DigHitEffect>(box->transform()->position(),
                                                 [](DigHitEffect* effect) { effect->SetAutoRemove(true, 1.5f); });
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound("effect_minigame_dig");
  // The cell is hidden, not removed, so the list keeps its order and GetBox still finds it.
  box->gameObject()->SetActive(false);
}

}  // namespace Kestrune
