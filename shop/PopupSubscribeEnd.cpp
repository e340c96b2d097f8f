/*
 * Fills a popup's name and its description lines, reusing the layout's line objects and cloning
 * more when a text needs them. Awake pairs each line object with its text, and SetDesc then sizes
 * the list through CheckItemSize before writing. A call before Awake finds no entries and shows no
 * lines.
 */
#include "shop/PopupSubscribeEnd.h"

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupSubscribeEnd);
ENGINE_DEFINE_FIELDS(PopupSubscribeEnd) {
  fields.Add("nameText", &PopupSubscribeEnd::nameText).Add("descObjects", &PopupSubscribeEnd::descObjects);
}

engine::Transform* PopupSubscribeEnd::Desc::transform() const { return gameObject ? gameObject->transform() : nullptr; }

void PopupSubscribeEnd::Awake() {
  UIBase::Awake();
  itemList.clear();
  // Empty references are skipped, so itemList can be shorter than descObjects; inactive texts are
  // found too.
  for (const auto& object : descObjects)
    if (engine::GameObject* go = object.Get()) itemList.push_back({go, go->GetComponentInChildren<engine::Text>(true)});
}

void PopupSubscribeEnd::SetName(const std::string& name) {
  if (engine::Text* text = nameText.Get()) text->SetText(name);
}

void PopupSubscribeEnd::SetDesc(const std::string& desc) { SetDesc(std::vector<std::string>{desc}); }

void PopupSubscribeEnd::SetDesc(const std::vector<std::string>& descList) {
  CheckItemSize(static_cast<int>(descList.size()));
  for (size_t i = 0; i < descList.size() && i < itemList.size(); ++i)
    if (itemList[i].text) itemList[i].text->SetText(descList[i]);
}

// Surplus lines are hidden, not destroyed, so a longer text can reuse them. With 2 entries, size 4
// adds two copies, and a following size 1 leaves one shown.
void PopupSubscribeEnd::CheckItemSize(int size) {
  for (size_t i = 0; i < itemList.size(); ++i) KrUtility::SetActiveCheck(itemList[i].gameObject, static_cast<int>(i) < size);
  while (!itemList.empty() && itemList.front().gameObject && static_cast<int>(itemList.size()) < size) {
    engine::GameObject* first = itemList.front().gameObject;
    engine::GameObject* copy = engine::Instantiate(first, first->transform()->parent());
    // A failed copy ends the loop, which would otherwise never reach the size.
    if (!copy) break;
    KrUtility::SetActiveCheck(copy, true);
    itemList.push_back({copy, copy->GetComponentInChildren<engine::Text>(true)});
  }
}

}  // namespace Kestrune
