#pragma once

#include <vector>

#include "core/config/Config.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;
class ItemSlotProbability;

// A milestone's rewards, granted once the popup has closed. Nothing opens it.
class PopupMileStoneDone : public UIBase {
  ENGINE_TYPE(PopupMileStoneDone, UIBase)
  ENGINE_FIELDS(PopupMileStoneDone)

 public:
  KR_UI_PATH(PopupMileStoneDone);

  std::vector<engine::Ref<ItemCardTotal>> itemList;
  std::vector<Config::RewardInfo> rewardList;

  void SetReward(const std::vector<Config::RewardInfo>& rewards);
  void OnHideAfter() override;
};

// The slot machine has opened. Nothing opens it.
class PopupSlotOpen : public UIBase {
  ENGINE_TYPE(PopupSlotOpen, UIBase)
  ENGINE_FIELDS(PopupSlotOpen)

 public:
  KR_UI_PATH(PopupSlotOpen);

  engine::Ref<engine::Text> titleText;
  void OnShowBefore() override;
};

// The slot machine's outcomes with their chances. Nothing opens it.
class PopupSlotProbability : public UIBase {
  ENGINE_TYPE(PopupSlotProbability, UIBase)
  ENGINE_FIELDS(PopupSlotProbability)

 public:
  KR_UI_PATH(PopupSlotProbability);

  std::vector<engine::Ref<ItemSlotProbability>> itemList;
  void OnShowBefore() override;
};

}  // namespace Kestrune
