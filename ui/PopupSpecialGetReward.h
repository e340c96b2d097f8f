#pragma once

#include <functional>
#include <vector>

#include "core/config/Config.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace Kestrune {

class ItemCardTotal;

// Shows a list of rewards on the template's cards, optionally grants it, and runs an action once it has closed.
class PopupSpecialGetReward : public UIBase {
  ENGINE_TYPE(PopupSpecialGetReward, UIBase)
  ENGINE_FIELDS(PopupSpecialGetReward)

 public:
  KR_UI_PATH(PopupSpecialGetReward);

  // The cards of the template; their number is fixed.
  std::vector<engine::Ref<ItemCardTotal>> itemList;
  // Run after the popup has hidden, for this opening only.
  std::function<void()> afterAction;

  // Shows as many rewards as there are cards. With `setReward` every reward of the list is granted, also those
  // the cards cannot show: the player keeps what was drawn.
  void Init(const std::vector<Config::RewardInfo>& reward, bool setReward);
  using UIBase::Show;

  // The close button takes no touches while the show plays.
  void OnShowBefore() override;
  void OnShowAfter() override;
  void OnHideAfter() override;
};

}  // namespace Kestrune
