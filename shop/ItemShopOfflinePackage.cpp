/*
 * Adds two times to a package cell, the offline cap now and the cap with the package's extra time,
 * each time the base data is drawn.
 */
#include "shop/ItemShopOfflinePackage.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/assets/Fields.h"
#include "engine/ui/Text.h"
#include "game/ProjectUtility.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemShopOfflinePackage);
ENGINE_DEFINE_FIELDS(ItemShopOfflinePackage) {
  fields.Add("curTimeText", &ItemShopOfflinePackage::curTimeText).Add("afterTimeText", &ItemShopOfflinePackage::afterTimeText);
}

void ItemShopOfflinePackage::SetBaseData() {
  ItemShopPackage::SetBaseData();
  if (!shopTd || !td) return;
  const int cap = ProjectUtility::GetOfflineMaxTime();
  // Added in 64 bits and cut to the int range below, so a cap near the int limit shows that limit
  // instead of wrapping to a negative time.
  const int64_t after = static_cast<int64_t>(cap) + ProjectUtility::offline_package_time;
  if (engine::Text* t = curTimeText.Get()) t->SetText(ProjectUtility::GetTimeStringFormattingShortColons(cap, false));
  if (engine::Text* t = afterTimeText.Get())
    t->SetText(ProjectUtility::GetTimeStringFormattingShortColons(
        static_cast<int>(std::min<int64_t>(after, std::numeric_limits<int>::max())), false));
}

}  // namespace Kestrune
