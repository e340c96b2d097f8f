/*
 * A tap on the HUD button asks the root's plugin system for the offerwall and does nothing while
 * there is no game root. The listener holds a Ref instead of a raw pointer, so a tap after the
 * component is gone is skipped.
 */
#include "ui/HudOfferwallBtn.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/GameRoot.h"
#include "services/PluginSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HudOfferwallBtn);
ENGINE_DEFINE_FIELDS(HudOfferwallBtn) { fields.Add("button", &HudOfferwallBtn::button); }

void HudOfferwallBtn::Awake() {
  if (!button) button = GetComponent<engine::Button>();
  engine::Button* b = button.Get();
  if (!b) return;
  engine::Ref<HudOfferwallBtn> self(this);
  b->onClick().AddListener([self] {
    if (HudOfferwallBtn* offerwall = self.Get()) offerwall->OnClick();
  });
}

void HudOfferwallBtn::OnClick() {
  if (GameRoot* root = GameRoot::GetInstance()) root->PluginSystem().TapjoyProp.ShowOfferwall(InAppPurchaseLocation::top, {});
}

}  // namespace Kestrune
