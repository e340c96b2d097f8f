#pragma once

#include "engine/assets/FieldsDecl.h"
#include "shop/ItemShopPackage.h"

namespace Kestrune {

// The five-day attendance package: on sale until bought, then a button to its screen until the fifth day is
// claimed; its discount marks.
class ItemShopPackageAttendance : public ItemShopPackage {
  ENGINE_TYPE(ItemShopPackageAttendance, ItemShopPackage)
  ENGINE_FIELDS(ItemShopPackageAttendance)

 public:
  // Shown once the package is bought; opens its screen.
  engine::Ref<engine::Button> moveBtn;
  engine::Ref<engine::GameObject> doubleSaleRoot;
  engine::Ref<engine::Text> saleText1;
  engine::Ref<engine::Text> saleText2;

  void Refresh() override;

 protected:
  void Create() override;
  void SetPriceType() override;

 private:
  bool Bought() const;
};

}  // namespace Kestrune
