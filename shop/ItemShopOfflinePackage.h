#pragma once

#include "engine/assets/FieldsDecl.h"
#include "shop/ItemShopPackage.h"

namespace Kestrune {

// The offline-time package: the offline earnings cap now and with the package's extra time.
class ItemShopOfflinePackage : public ItemShopPackage {
  ENGINE_TYPE(ItemShopOfflinePackage, ItemShopPackage)
  ENGINE_FIELDS(ItemShopOfflinePackage)

 public:
  engine::Ref<engine::Text> curTimeText;
  engine::Ref<engine::Text> afterTimeText;

 protected:
  void SetBaseData() override;
};

}  // namespace Kestrune
