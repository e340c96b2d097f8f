#include "shop/ItemShopPackage.h"

#include "engine/assets/Fields.h"
#include "engine/scene/GameObject.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemShopPackage);
ENGINE_DEFINE_FIELDS(ItemShopPackage) { fields.Add("fixLocation", &ItemShopPackage::fixLocation); }

void ItemShopPackage::Init() { gameObject()->SetActive(false); }

}  // namespace Kestrune
