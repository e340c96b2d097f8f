#include "seasonal/screens/PopupSeasonalOfflineReward.h"

#include <utility>

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupSeasonalOfflineReward);

void PopupSeasonalOfflineReward::OnHideAfter() {
  UIBase::OnHideAfter();
  auto actions = std::move(actionsAfterHide);
  actionsAfterHide.clear();
  for (auto& action : actions)
    if (action) action();
}

}  // namespace Kestrune
