/*
 * Ties loaded package content to its table rows, which it only points to; with a null package row,
 * PackageIdx keeps the value it had.
 */
#include "shop/PackageComponent.h"

#include "core/tables/ShopTables.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PackageComponent);
ENGINE_DEFINE_FIELDS(PackageComponent) { fields.Add("PackageIdx", &PackageComponent::PackageIdx); }

void PackageComponent::Set(const Package_DataData* packageData, const Shop_DataData* shopData) {
  pData = packageData;
  sData = shopData;
  if (packageData) PackageIdx = packageData->index();
}

}  // namespace Kestrune
