#pragma once

#include <vector>

#include "core/config/Config.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// What a purchase brought. The goods are granted before it opens; it only shows them. So far it keeps the list
// and shows its frame; the reward cards come with the package pages.
class PopupPurchaseDone : public UIBase {
  ENGINE_TYPE(PopupPurchaseDone, UIBase)

 public:
  KR_UI_PATH(PopupPurchaseDone);

  // Hides whatever an earlier showing left.
  void CloseAllObj();
  void SetReward(std::vector<Config::RewardInfo> rewards);

  std::vector<Config::RewardInfo> rewardList;
};

}  // namespace Kestrune
