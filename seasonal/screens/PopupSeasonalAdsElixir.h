#pragma once

#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class AdsButton;
class CommonProgress;

// The elixir supply: taken for an advert (no-ads owners take their first supplies free, then pay gems), with the
// supply's level, its progress to the next level and a tooltip of every level's amount.
class PopupSeasonalAdsElixir : public UIBase {
  ENGINE_TYPE(PopupSeasonalAdsElixir, UIBase)
  ENGINE_FIELDS(PopupSeasonalAdsElixir)

 public:
  KR_UI_PATH(PopupSeasonalAdsElixir);

  engine::Ref<engine::Text> rewardText;
  engine::Ref<engine::Text> levelText;
  engine::Ref<CommonProgress> progress;
  engine::Ref<engine::Text> expText;
  engine::Ref<engine::GameObject> nextLevelObj;
  engine::Ref<engine::Text> nextLevelText;
  engine::Ref<engine::Button> tooltipBtn;
  engine::Ref<engine::GameObject> toolTip;
  std::vector<engine::Ref<engine::GameObject>> tooltipInfoList;
  std::vector<engine::Ref<engine::Text>> tooltipLvList;
  std::vector<engine::Ref<engine::Text>> tooltipValueList;
  float toolTipTime = 3;
  engine::Ref<engine::Button> gemBtn;
  engine::Ref<engine::Button> gemDisableBtn;
  engine::Ref<engine::Text> gemText;
  engine::Ref<AdsButton> adsBtn;
  int gemPrice = -1;
  engine::RoutineHandle toolTipProc;
  engine::SubscriptionGroup disposables;

  void OnShowBefore() override;
  void OnClickGem();
  void OnClickAds();
  void OnClickTooltip();
  void SetTooltip();
  void OnChangeGem(int gems);
  // Whether the supply is paid with gems: a no-ads owner past the free supplies.
  static bool PaysWithGems(bool ownsNoAds, int taken, int freeCount);

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine ToolTipProcess();
};

}  // namespace Kestrune
