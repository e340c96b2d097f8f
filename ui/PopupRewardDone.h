#pragma once

#include <vector>

#include "core/config/Config.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace Kestrune {

class ItemCardTotal;

// Shows a list of rewards already granted; grants nothing.
class PopupRewardDone : public UIBase {
  ENGINE_TYPE(PopupRewardDone, UIBase)
  ENGINE_FIELDS(PopupRewardDone)

 public:
  KR_UI_PATH(PopupRewardDone);

  std::vector<engine::Ref<ItemCardTotal>> itemList;

  // As many rewards as there are cards; the other cards hide.
  void Init(const std::vector<Config::RewardInfo>& rewardList);
  using UIBase::Show;
};

}  // namespace Kestrune
