#pragma once

#include <functional>
#include <vector>

#include "core/config/Config.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace Kestrune {

class Endless_PointRewardData;
class ItemCardTotal;

// The rung of the endless package's point ladder that a claim reached: its rewards on cards. The claim has
// granted them already (with the step, in one frame); the popup shows them and tells the page when it closes.
class PopupPackageEndlessGetReward : public UIBase {
  ENGINE_TYPE(PopupPackageEndlessGetReward, UIBase)
  ENGINE_FIELDS(PopupPackageEndlessGetReward)

 public:
  KR_UI_PATH(PopupPackageEndlessGetReward);

  std::vector<engine::Ref<ItemCardTotal>> itemList;
  std::vector<Config::RewardInfo> rewardList;
  // Run once the popup has closed, however it closed.
  std::function<void()> onReward;

  void Init(const Endless_PointRewardData& td, std::function<void()> onRewardAction);

 protected:
  void OnHideAfter() override;
  void OnDisable() override;

 private:
  void Finish();
};

}  // namespace Kestrune
