#pragma once

#include <vector>

#include "core/config/Config.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;
class Seasonal_StepData;

// The end of a finished seasonal theme: the rewards of the milestone steps it completed. Hiding it pays them
// and closes the theme in the same step (and saves), so the reward is paid once even when the game stops before
// the flight that shows them; the opening tutorial of the next theme follows in the academy.
class PopupSeasonalEnd : public UIBase {
  ENGINE_TYPE(PopupSeasonalEnd, UIBase)
  ENGINE_FIELDS(PopupSeasonalEnd)

 public:
  KR_UI_PATH(PopupSeasonalEnd);
  static constexpr const char* Atlas = "seasonal_common";
  static constexpr const char* ThemeImageFormat = "UI_Seasonal_Enter_{0}";

  engine::Ref<engine::Image> themeImage;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> milestoneText;
  std::vector<engine::Ref<ItemCardTotal>> rewardList;
  engine::Ref<engine::Button> getBtn;
  std::vector<Config::RewardInfo> rewardInfoList;
  // The first milestone step of the finished theme that was not completed.
  int finalStep = 0;

  void OnShowBefore() override;
  void OnShowAfter() override;
  void Hide() override;

  // The first step not completed for a stage at `stageStep` with `money`: at or past the top step the top counts
  // only once its target is reached.
  static int FinalStep(const std::vector<const Seasonal_StepData*>& rows, int stageStep, const engine::BigInteger& money);

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  // Grants the rewards, closes the theme and saves; then the flight and the opening tutorial wait their turn.
  void Pay();
  bool paid_ = false;
  bool closeAtOnce_ = false;
};

}  // namespace Kestrune
