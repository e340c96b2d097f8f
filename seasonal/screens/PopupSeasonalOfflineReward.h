#pragma once

#include <functional>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// What the automated facilities earned while the player was away. So far its frame and the time it counts
// (Set, and AddTime for a later absence while it shows); the amounts and the payment come with the seasonal
// popups. The actions in actionsAfterHide run once it has hidden.
class PopupSeasonalOfflineReward : public UIBase {
  ENGINE_TYPE(PopupSeasonalOfflineReward, UIBase)

 public:
  KR_UI_PATH(PopupSeasonalOfflineReward);

  void Set(int seconds) { offlineSeconds = seconds; }
  void AddTime(int seconds) { offlineSeconds += seconds; }
  int offlineSeconds = 0;
  std::vector<std::function<void()>> actionsAfterHide;

 protected:
  void OnHideAfter() override;
};

}  // namespace Kestrune
