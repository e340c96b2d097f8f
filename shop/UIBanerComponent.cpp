/*
 * Takes a screen's banner and its place away while no-ads is active, and builds a product sprite's
 * name from its object's name.
 */
#include "shop/UIBanerComponent.h"

#include <cctype>
#include <utility>

#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/GameRoot.h"
#include "services/PluginSystem.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(UIBanerComponent);
ENGINE_DEFINE_FIELDS(UIBanerComponent) {
  fields.Add("bannerPosition", &UIBanerComponent::bannerPosition).Add("showBanner", &UIBanerComponent::showBanner);
}

void UIBanerComponent::Init() {
  // Drops the subscription of an earlier Init, so a repeated call does not check twice per change.
  noAds_.Clear();
  CheckBanner();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<UIBanerComponent> self(this);
  bool first = true;
  // The subscription gives the current value at once, which CheckBanner above has handled.
  noAds_.Add(root->ShopSystem().NoAds.Subscribe([self, first](bool) mutable {
    // The flag lives in the stored lambda, hence mutable: exchange yields true on the first call
    // and false afterwards.
    if (std::exchange(first, false)) return;
    if (UIBanerComponent* banner = self.Get()) banner->CheckBanner();
  }));
}

void UIBanerComponent::CheckBanner() {
  GameRoot* root = GameRoot::GetInstance();
  // With no-ads off nothing changes: an object hidden earlier is not shown again here.
  if (!root || !root->ShopSystem().NoAds.Value()) return;
  root->PluginSystem().HideBanner(false);
  gameObject()->SetActive(false);
}

void UIBanerComponent::OnDestroy() {
  noAds_.Clear();
  // The root may already be gone when the component is destroyed.
  if (GameRoot* root = GameRoot::GetInstance()) root->PluginSystem().HideBanner(false);
}

ENGINE_REGISTER_COMPONENT(NoAdsImageFixer);
ENGINE_DEFINE_FIELDS(NoAdsImageFixer) {
  fields.Add("img", &NoAdsImageFixer::img).Add("spriteName", &NoAdsImageFixer::spriteName);
}

void NoAdsImageFixer::Awake() {
  const std::string& name = gameObject()->name();
  if (name.size() < 2) return;
  const char tens = name[name.size() - 2];
  const char ones = name[name.size() - 1];
  // The casts matter for non-ASCII names: isdigit is undefined for negative char values. Without
  // two final digits spriteName keeps its loaded value.
  if (!std::isdigit(static_cast<unsigned char>(tens)) || !std::isdigit(static_cast<unsigned char>(ones))) return;
  // A name ending in "07" gives 0 * 10 + 7 = 7, which D2 pads back to "07".
  spriteName = engine::CompositeFormatter::Format("DynamicShop_Icon_Product_{0:D2}", (tens - '0') * 10 + (ones - '0'));
}

}  // namespace Kestrune
