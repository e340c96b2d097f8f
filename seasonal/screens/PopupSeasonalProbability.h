#pragma once

#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemGachaPercentageSeasonal;
class Seasonal_Box_RatioData;

// What a seasonal box can hold: its cards line by line with their chances, the elixir and seasonal money lines,
// and how many cards it gives at most.
class PopupSeasonalProbability : public UIBase {
  ENGINE_TYPE(PopupSeasonalProbability, UIBase)
  ENGINE_FIELDS(PopupSeasonalProbability)

 public:
  KR_UI_PATH(PopupSeasonalProbability);

  engine::Ref<engine::Image> boxImage;
  engine::Ref<engine::Text> boxNameText;
  engine::Ref<engine::Text> maxCardText;
  std::vector<engine::Ref<ItemGachaPercentageSeasonal>> itemList;
  engine::Ref<ItemGachaPercentageSeasonal> potion;
  engine::Ref<ItemGachaPercentageSeasonal> money;
  // The most cards the box last shown gives.
  int cardTotal = 0;

  void Init(const Seasonal_Box_RatioData* td);
  // The card kinds: seasonal manager, manager of a grade, random manager, facility, random facility.
  static bool IsCardReward(int type);
};

}  // namespace Kestrune
