/*
 * Shows one day of the attendance package from calls made by its owner. Each setter skips parts
 * that are not wired in the layout, and none depends on another having run first.
 */
#include "shop/ItemPackageAttendance.h"

#include <algorithm>

#include "core/tables/ShopTables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemPackageAttendance);
ENGINE_DEFINE_FIELDS(ItemPackageAttendance) {
  fields.Add("title", &ItemPackageAttendance::title)
      .Add("dim", &ItemPackageAttendance::dim)
      .Add("redDot", &ItemPackageAttendance::redDot)
      .Add("itemList", &ItemPackageAttendance::itemList);
}

void ItemPackageAttendance::SetTitle(const std::string& text) {
  if (engine::Text* t = title.Get()) t->SetText(text);
}

void ItemPackageAttendance::SetItem(const Attendance_5day_PackageData* td) {
  size_t count = 0;
  // The three lists are read in parallel, so the shortest sets the count: 3 types, 3 indexes and 2
  // values fill two cards and hide the rest.
  if (td) count = std::min({td->reward_type().size(), td->reward_idx().size(), td->reward_value().size()});
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemCardTotal* card = itemList[i].Get();
    if (!card) continue;
    KrUtility::SetActiveCheck(card->gameObject(), i < count);
    if (i < count) card->Set(td->reward_type()[i], td->reward_idx()[i], td->reward_value()[i]);
  }
}

void ItemPackageAttendance::SetRedDot(bool on) { KrUtility::SetActiveCheck(redDot.Get(), on); }

void ItemPackageAttendance::SetDim(bool on) { KrUtility::SetActiveCheck(dim.Get(), on); }

void ItemPackageAttendance::SetItemEvent(std::function<bool(int)> action) {
  // Only the cards in itemList at this moment get the handler, and a later call replaces it on all
  // of them.
  for (const auto& ref : itemList)
    if (ItemCardTotal* card = ref.Get()) card->onClickEvent = action;
}

}  // namespace Kestrune
