/*
 * Shows one portrait cell, passes its taps to onClickEvent and switches its selection mark. The
 * cell does not mark itself on a tap; whoever holds it calls SetSelect.
 */
#include "academy/screens/ItemSelectManager.h"

#include "core/config/Config.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemSelectManager);
ENGINE_DEFINE_FIELDS(ItemSelectManager) {
  fields.Add("button", &ItemSelectManager::button)
      .Add("iconImage", &ItemSelectManager::iconImage)
      .Add("selectObject", &ItemSelectManager::selectObject);
}

void ItemSelectManager::Awake() {
  engine::Ref<ItemSelectManager> self(this);
  if (engine::Button* b = button.Get())
    b->onClick().AddListener([self] {
      // The callback is looked up at the tap, so it may be set after Awake; an empty std::function
      // would throw if called. Its bool result is ignored.
      ItemSelectManager* cell = self.Get();
      if (cell && cell->onClickEvent) cell->onClickEvent();
    });
  SetSelect(false);
}

void ItemSelectManager::Set(int idx) {
  Config* config = Config::Instance();
  // The number is padded to two digits: idx 3 asks for Icon_Avatar_Legendary_Manager_03.
  if (engine::Image* image = iconImage.Get(); image && config)
    image->SetSprite(config->GetIconImg(engine::CompositeFormatter::Format("Icon_Avatar_Legendary_Manager_{0:00}", idx)).get());
}

void ItemSelectManager::SetSelect(bool show) { KrUtility::SetActiveCheck(selectObject.Get(), show); }

}  // namespace Kestrune
