/*
 * Fills the satisfaction band popup once, when it is created: Awake reads the
 * Student_Feedback_Efficiency table, clones the first entry of itemList until there is a row per
 * band, then writes each band's range and percentage. Rows and bands are paired by position, so
 * the table's order is the order in itemList.
 */
#include "academy/screens/PopupFeedbackEffciency.h"

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/ChildObjectPicker.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupFeedbackEffciency);
ENGINE_DEFINE_FIELDS(PopupFeedbackEffciency) {
  fields.Add("popupCloseBtn", &PopupFeedbackEffciency::popupCloseBtn).Add("itemList", &PopupFeedbackEffciency::itemList);
}

void PopupFeedbackEffciency::Awake() {
  UIBase::Awake();
  engine::Ref<PopupFeedbackEffciency> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupFeedbackEffciency* popup = self.Get()) popup->Hide();
    });
  const Tables* tables = Tables::Instance();
  const Student_Feedback_Efficiency* bands = tables ? tables->GetTable<Student_Feedback_Efficiency>() : nullptr;
  // The close button is already wired at this point, so the popup can still be closed when the
  // table or the template row is missing.
  if (!bands || itemList.empty() || !itemList.front()) return;
  const auto& rows = bands->DataList();
  ChildObjectPicker* first = itemList.front().Get();
  // Copies go under the first row's own parent. With 5 bands and 1 authored row, four copies are
  // made; with more rows than bands none is, and the loop below hides the surplus.
  while (itemList.size() < rows.size()) {
    engine::GameObject* copy = engine::Instantiate(first->gameObject(), first->transform()->parent());
    ChildObjectPicker* picker = copy ? copy->GetComponent<ChildObjectPicker>() : nullptr;
    // Without this break a copy lacking a picker would leave itemList at the same size and the
    // loop would never end.
    if (!picker) break;
    itemList.emplace_back(picker);
  }
  const Localize* texts = Config::Localize();
  for (size_t i = 0; i < itemList.size(); ++i) {
    ChildObjectPicker* row = itemList[i].Get();
    if (!row) continue;
    const bool shown = i < rows.size();
    KrUtility::SetActiveCheck(row->gameObject(), shown);
    if (!shown || !rows[i]) continue;
    if (engine::Text* value = row->FindChild<engine::Text>("value"))
      value->SetText(LocalizeExtension::GetFormat(texts, "str_unexpected_event_button_gold_01", rows[i]->min_efficiency(),
                                                  rows[i]->max_efficiency()));
    if (engine::Text* add = row->FindChild<engine::Text>("add"))
      add->SetText(engine::CompositeFormatter::Format("{0}%", rows[i]->efficiency_value()));
  }
}

}  // namespace Kestrune
