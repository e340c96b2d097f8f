#include "seasonal/HUDSeasonalBottom.h"

#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HUDSeasonalBottom);
ENGINE_DEFINE_FIELDS(HUDSeasonalBottom) {
  fields.Add("managerBtn", &HUDSeasonalBottom::managerBtn).Add("facilityBtn", &HUDSeasonalBottom::facilityBtn);
}

engine::Transform* HUDSeasonalBottom::GetRewardTrans(int rewardType) const {
  using Type = Config::RewardType;
  switch (static_cast<Type>(rewardType)) {
    case Type::SManager:
    case Type::SManager_Grade:
    case Type::SManager_Random: return managerBtn.Get();
    case Type::SFacility:
    case Type::SFacility_Random: return facilityBtn.Get();
    default: return nullptr;
  }
}

void HUDSeasonalBottom::OpenShop(PageSeasonalShop::ShopContentsType type, int item) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  root->UISystem().OpenUI<PageSeasonalShop>([type, item](PageSeasonalShop* page) { page->SetFocus(type, item); },
                                            {}, true);
}

}  // namespace Kestrune
