/*
 * Wires the dimmed background and the package button to the host's callbacks, and hides the panel
 * after either click.
 */
#include "shop/TargetPackage.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(TargetPackage);
ENGINE_DEFINE_FIELDS(TargetPackage) {
  fields.Add("cg", &TargetPackage::cg).Add("dimBtn", &TargetPackage::dimBtn).Add("packageBtn", &TargetPackage::packageBtn);
}

void TargetPackage::Awake() {
  engine::Ref<TargetPackage> self(this);
  if (engine::Button* b = dimBtn.Get())
    b->onClick().AddListener([self] {
      TargetPackage* panel = self.Get();
      if (!panel) return;
      if (panel->onClickClose) panel->onClickClose();
      // Looked up again because the callback may destroy the panel; the earlier pointer could then
      // dangle.
      if (TargetPackage* still = self.Get()) still->Close();
    });
  if (engine::Button* b = packageBtn.Get())
    b->onClick().AddListener([self] {
      TargetPackage* panel = self.Get();
      if (!panel) return;
      if (panel->onClickPack) panel->onClickPack();
      if (TargetPackage* still = self.Get()) still->Close();
    });
}

void TargetPackage::Play() {
  gameObject()->SetActive(true);
  if (engine::CanvasGroup* group = cg.Get()) group->SetAlpha(0);
}

// Only deactivates: the listeners added in Awake and the host's callbacks stay for the next Play,
// so neither needs setting again.
void TargetPackage::Close() { gameObject()->SetActive(false); }

}  // namespace Kestrune
