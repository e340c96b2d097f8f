/*
 * Draws one step of a theme offer and connects it to the shared claim of ItemPackageStepCell. The
 * display is that of the 1+6 cell; the difference is that progress belongs to a theme, so the
 * check, the advance and the purchase payload take the theme along with the step. Set has to
 * supply the row first, as td feeds all three.
 */
#include "shop/ItemPackageTheme.h"

#include "core/tables/ShopTables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/GameRoot.h"
#include "shop/ItemPackageOnePlusSix.h"
#include "shop/PagePackageScreens.h"
#include "shop/PagePackageShared.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemPackageTheme);
ENGINE_DEFINE_FIELDS(ItemPackageTheme) { fields.Add("unlockFx", &ItemPackageTheme::unlockFx); }

void ItemPackageTheme::Set(const Theme_PackageData* row, int curStep) {
  td = row;
  if (!row) return;
  // ShowStep is protected in the 1+6 cell and reachable through its friend declaration. The view
  // carries the real theme, where the 1+6 cell passes -1.
  ItemPackageOnePlusSix::ShowStep(*this, unlockFx.Get(),
                                  {row->theme(), row->step(), row->step_type(), row->product_id(),
                                   PackagePages::RewardsOf(row->reward_type(), row->reward_idx(), row->reward_value())},
                                  curStep, iapBtnText.Get());
}

void ItemPackageTheme::ShowUnlockFx() { KrUtility::SetActiveCheck(unlockFx.Get(), true); }

bool ItemPackageTheme::IsClaimable() const {
  GameRoot* root = PackagePages::Root();
  return root && td && IsNextThemeStep(root->ShopSystem(), td->theme(), td->step());
}

void ItemPackageTheme::Advance() {
  if (GameRoot* root = PackagePages::Root(); root && td) AdvanceThemePackage(root->ShopSystem(), td->theme(), td->step());
}

std::string ItemPackageTheme::Payload() const {
  // Theme 2 with step 5 gives "theme:2:5"; without a row it is "theme:0:0".
  return engine::CompositeFormatter::Format("theme:{0}:{1}", td ? td->theme() : 0, td ? td->step() : 0);
}

void ItemPackageTheme::AfterClaim(engine::GameObject* usedRoot) { KrUtility::SetActiveCheck(usedRoot, false); }

// No used root is passed after a purchase, so the real-money button is hidden by name.
void ItemPackageTheme::AfterPurchase() { KrUtility::SetActiveCheck(iapBtnRoot.Get(), false); }

}  // namespace Kestrune
