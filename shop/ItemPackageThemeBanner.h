#pragma once

#include "engine/assets/FieldsDecl.h"
#include "shop/ItemShopPackage.h"

namespace Kestrune {

// The banner of the theme package: shown while a theme runs and has steps left; a tap opens its page.
class ItemPackageThemeBanner : public ItemShopPackage {
  ENGINE_TYPE(ItemPackageThemeBanner, ItemShopPackage)
  ENGINE_FIELDS(ItemPackageThemeBanner)

 public:
  bool IsPackageBuyable() override;
  void OnClickIAP() override;

 protected:
  void SetData() override;

 private:
  // The shop and theme contents are open and a theme runs with steps left.
  bool ThemeRuns() const;
};

}  // namespace Kestrune
