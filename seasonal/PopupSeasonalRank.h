#pragma once

#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Text;
}  // namespace engine

namespace Kestrune {

class ItemSeasonalRank;
class Seasonal_ThemeData;

// The milestone reward list: the milestone money and every step of the theme with its target and rewards, the
// last step on its own row at the end. The seasonal tutorial waits for it by type.
class PopupSeasonalRank : public UIBase {
  ENGINE_TYPE(PopupSeasonalRank, UIBase)
  ENGINE_FIELDS(PopupSeasonalRank)

 public:
  KR_UI_PATH(PopupSeasonalRank);

  engine::Ref<engine::Text> valueText;
  std::vector<engine::Ref<ItemSeasonalRank>> itemListTier1;
  engine::Ref<ItemSeasonalRank> itemLastTier1;
  const Seasonal_ThemeData* themeTd = nullptr;
  engine::SubscriptionGroup disposables;

  void OnShowBefore() override;
  // The theme's steps but the last on `itemList` (grown from its first row), the last on `lastItem`.
  void SetList(std::vector<engine::Ref<ItemSeasonalRank>>& itemList, const engine::Ref<ItemSeasonalRank>& lastItem);

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ClearRows();
};

}  // namespace Kestrune
