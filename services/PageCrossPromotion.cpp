#include "services/PageCrossPromotion.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/sprite/Sprite.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageCrossPromotion);
ENGINE_DEFINE_FIELDS(PageCrossPromotion) { fields.Add("listItem", &PageCrossPromotion::listItem); }

void PageCrossPromotion::Set(int ownIdx, std::function<void()> rewardAction, engine::Sprite* icon) {
  ownIndex = ownIdx;
  onReward = std::move(rewardAction);
  rewardIcon = icon;
}

}  // namespace Kestrune
