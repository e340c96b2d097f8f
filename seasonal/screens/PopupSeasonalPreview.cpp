/*
 * Fills a fixed set of list lines from a design table and glides the scroll to the line of the
 * current level. Init and InitManager each collect the matching table rows into the same small
 * struct, hand them to FillLines, and pass the index it returns to OnFocus.
 */
#include "seasonal/screens/PopupSeasonalPreview.h"

#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Text.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/ScrollRect.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/ItemSeasonalPreview.h"
#include "seasonal/screens/SeasonalScreenUtil.h"

namespace Kestrune {

using namespace seasonalui;

ENGINE_REGISTER_COMPONENT(PopupSeasonalPreview);
ENGINE_DEFINE_FIELDS(PopupSeasonalPreview) {
  fields.Add("titleText", &PopupSeasonalPreview::titleText)
      .Add("itemList", &PopupSeasonalPreview::itemList)
      .Add("scroll", &PopupSeasonalPreview::scroll);
}

namespace {

struct Line {
  int level;
  engine::BigInteger value;
};

}  // namespace

// Rows and lines are paired by index: surplus lines are hidden and surplus rows are not drawn. It
// returns the index of the line at curLevel, or 0 when no drawn row has that level, which keeps
// the list at the top.
template <class Rows>
static int FillLines(std::vector<engine::Ref<ItemSeasonalPreview>>& items, const Rows& rows, int curLevel, bool markLast) {
  int focus = 0;
  for (size_t k = 0; k < items.size(); ++k) {
    ItemSeasonalPreview* line = items[k].Get();
    if (!line) continue;
    const bool shown = k < rows.size();
    KrUtility::SetActiveCheck(line, shown);
    if (!shown) continue;
    const bool cur = rows[k].level == curLevel;
    line->Set(rows[k].level, rows[k].value, cur);
    if (cur) focus = static_cast<int>(k);
    if (markLast && k + 1 == rows.size()) line->SetLast();
  }
  return focus;
}

// Without the facility's data or the tables it returns early, leaving title and lines as they
// were. Rows keep the table's order; nothing sorts them by level.
void PopupSeasonalPreview::Init(int fid) {
  SeasonalSystem* seasonal = Seasonal();
  std::shared_ptr<SeasonalFacilityData> data = seasonal ? seasonal->GetFacilityData(fid) : nullptr;
  const Tables* tables = DesignTables();
  if (!data || !tables) return;
  if (const Seasonal_Facility_InfoData* td = seasonal->GetFacilityTd(fid))
    SetText(titleText, Fmt("str_seasonal_faclility_level_preview_title", Loc(td->name())));
  std::vector<Line> rows;
  if (const auto* enforce = tables->GetTable<Seasonal_Facility_Enforce>())
    for (const auto& row : enforce->DataList())
      if (row && row->facility_index() == fid) rows.push_back({row->level(), row->value()});
  OnFocus(FillLines(itemList, rows, data->upgradeProp.Value(), false));
}

void PopupSeasonalPreview::InitManager(int mid) {
  SeasonalSystem* seasonal = Seasonal();
  std::shared_ptr<ManagerData> data = seasonal ? seasonal->GetManagerData(mid) : nullptr;
  const Tables* tables = DesignTables();
  if (!data || !tables) return;
  if (const auto* info = tables->GetTable<Seasonal_Manager_Info>())
    if (const Seasonal_Manager_InfoData* td = info->GetData(mid))
      SetText(titleText, Fmt("str_seasonal_faclility_level_preview_title", Loc(td->name())));
  std::vector<Line> rows;
  if (const auto* upgrades = tables->GetTable<Seasonal_Manager_Upgrade>())
    for (const auto& row : upgrades->DataList())
      if (row && row->manager_index() == mid) rows.push_back({row->level(), row->value()});
  // Unlike the facility list, this one has its final row marked through SetLast.
  OnFocus(FillLines(itemList, rows, data->level.Value(), true));
}

// With 11 lines, index 0 gives 1, index 3 gives 0.7 and index 10 gives 0. One line or none returns
// 1, which avoids dividing by zero.
float PopupSeasonalPreview::FocusPosition(int idx, int lines) {
  if (lines <= 1) return 1.0f;
  return 1.0f - static_cast<float>(idx) / static_cast<float>(lines - 1);
}

void PopupSeasonalPreview::OnFocus(int idx) {
  engine::ScrollRect* view = scroll.Get();
  if (!view) return;
  // An earlier glide would go on writing the same scroll position, so it ends before the jump to
  // the top and the new delayed one.
  focusTween_.Kill();
  view->SetVerticalNormalizedPosition(1.0f);
  engine::Ref<engine::ScrollRect> ref(view);
  focusTween_ = engine::Tweens::To([ref] { return ref ? ref->verticalNormalizedPosition() : 1.0f; },
                                   [ref](float y) {
                                     if (ref) ref->SetVerticalNormalizedPosition(y);
                                   },
                                   FocusPosition(idx, static_cast<int>(itemList.size())), kFocusDuration)
                    .SetDelay(kFocusDelay)
                    .SetTarget(view);
}

void PopupSeasonalPreview::OnDisable() {
  // Stops a glide still waiting or running from moving the list after the popup is disabled.
  focusTween_.Kill();
  UIBase::OnDisable();
}

}  // namespace Kestrune
