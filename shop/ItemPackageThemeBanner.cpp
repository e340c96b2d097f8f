/*
 * Decides when the theme package's shop banner is visible and buyable, and turns a tap into
 * opening the package popup. Visibility and the buyable answer share two checks, table rows found
 * and theme running, and the buyable answer also needs IsContentOpen.
 */
#include "shop/ItemPackageThemeBanner.h"

#include <memory>

#include "core/tables/ShopTables.h"
#include "engine/assets/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "player/PackageData.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemPackageThemeBanner);
ENGINE_DEFINE_FIELDS(ItemPackageThemeBanner) {}

bool ItemPackageThemeBanner::ThemeRuns() const {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return false;
  ContentsOpenSystem& contents = root->ContentsOpenSystem();
  if (!contents.IsOpen(ContentsOpenIndex::Shop) || !contents.IsOpen(ContentsOpenIndex::ThemePackage)) return false;
  const ShopSystem& shop = root->ShopSystem();
  const std::shared_ptr<StepPackageData> theme = shop.GetThemePackageData();
  // An Index of -1 counts as no running theme, so a record that exists without a theme still keeps
  // the banner hidden.
  return !shop.IsThemePackageEnd() && theme && theme->Index != -1;
}

void ItemPackageThemeBanner::SetData() {
  ItemShopPackage::SetData();
  gameObject()->SetActive(LookUpRows() && ThemeRuns());
}

bool ItemPackageThemeBanner::IsPackageBuyable() { return LookUpRows() && ThemeRuns() && IsContentOpen(); }

void ItemPackageThemeBanner::OnClickIAP() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !LookUpRows()) return;
  root->ShopSystem().OpenPackagePopup(shopTd->reward_index(), OpenLocation(), {}, -1);
}

}  // namespace Kestrune
