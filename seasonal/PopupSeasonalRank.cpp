/*
 * Builds the step rows anew on each show and keeps the milestone money current through a
 * subscription. OnShowBefore picks the theme and subscribes, then SetList spreads the steps over
 * the growing list and the fixed last row. ClearRows releases the subscription and the rows on
 * disable and on destroy, before the base class does its own part.
 */
#include "seasonal/PopupSeasonalRank.h"

#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSteps.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/ItemSeasonalRank.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupSeasonalRank);
ENGINE_DEFINE_FIELDS(PopupSeasonalRank) {
  fields.Add("valueText", &PopupSeasonalRank::valueText)
      .Add("itemListTier1", &PopupSeasonalRank::itemListTier1)
      .Add("itemLastTier1", &PopupSeasonalRank::itemLastTier1);
}

void PopupSeasonalRank::ClearRows() {
  disposables.Clear();
  for (auto& item : itemListTier1)
    if (ItemSeasonalRank* row = item.Get()) row->Clear();
  if (ItemSeasonalRank* row = itemLastTier1.Get()) row->Clear();
}

void PopupSeasonalRank::OnDisable() {
  ClearRows();
  UIBase::OnDisable();
}

void PopupSeasonalRank::OnDestroy() {
  ClearRows();
  UIBase::OnDestroy();
}

void PopupSeasonalRank::OnShowBefore() {
  UIBase::OnShowBefore();
  disposables.Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  themeTd = root->SeasonalSystem().ThemeTd;
  SeasonalStageData* stage = root->UserData().seasonalData ? root->UserData().seasonalData->StageData.get() : nullptr;
  if (stage) {
    // The callback holds the label rather than the popup, as it needs nothing else; money that
    // changes after the label has gone is ignored. Without a stage record the label keeps its
    // text, but the steps are still listed.
    engine::Ref<engine::Text> text = valueText;
    stage->mileStoneMoney
        .Subscribe([text](const engine::BigInteger& money) {
          if (engine::Text* label = text.Get()) label->SetText(KrUtility::CalculateMoneyToString(money));
        })
        .AddTo(disposables);
  }
  SetList(itemListTier1, itemLastTier1);
}

void PopupSeasonalRank::SetList(std::vector<engine::Ref<ItemSeasonalRank>>& itemList,
                                const engine::Ref<ItemSeasonalRank>& lastItem) {
  const auto rows = SeasonalSteps::Rows(Tables::Instance(), themeTd ? themeTd->theme() : -1);
  const int n = static_cast<int>(rows.size());
  // With 5 steps the list takes 4 rows for rows[0] to rows[3], and rows[4] goes to the last item.
  // A single step leaves the list at 0 and uses the last item alone.
  ProjectUtility::CheckItemSize(itemList, n > 0 ? n - 1 : 0);
  for (int i = 0; i + 1 < n && i < static_cast<int>(itemList.size()); ++i)
    if (ItemSeasonalRank* item = itemList[static_cast<size_t>(i)].Get()) item->Set(rows[static_cast<size_t>(i)]->step());
  if (ItemSeasonalRank* last = lastItem.Get()) {
    // An empty theme hides the last item, and the check below keeps rows.back() from being called
    // on an empty vector.
    KrUtility::SetActiveCheck(last, n > 0);
    if (n > 0) {
      last->Set(rows.back()->step());
      // Moved behind its siblings after the list was sized, so that rows added under the same
      // parent do not end up below it.
      last->transform()->SetAsLastSibling();
    }
  }
}

}  // namespace Kestrune
