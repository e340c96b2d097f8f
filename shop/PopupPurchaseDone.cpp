#include "shop/PopupPurchaseDone.h"

#include <utility>

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupPurchaseDone);

void PopupPurchaseDone::CloseAllObj() { rewardList.clear(); }

void PopupPurchaseDone::SetReward(std::vector<Config::RewardInfo> rewards) { rewardList = std::move(rewards); }

}  // namespace Kestrune
