/*
 * Fills the manager screen each time it is about to be shown and keeps its tabs and its swiped
 * pages on the same index. Awake wires both directions: a toggle turning on moves the snap, and a
 * snap reaching a page turns on the matching toggle. OnShowBefore then sets the cells from the
 * table rows and selects the first tab. Release drops the per-show subscriptions and puts the
 * toggles back, on disable as well as on destroy.
 */
#include "academy/screens/PageManager.h"

#include "academy/economy/ManagerSystem.h"
#include "academy/screens/ItemManagerInfo.h"
#include "academy/screens/ItemManagerLegendaryInfo.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Toggle.h"
#include "core/util/KrUtility.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HUDMaterial.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageManager);
ENGINE_DEFINE_FIELDS(PageManager) {
  fields.Add("hudMaterial", &PageManager::hudMaterial)
      .Add("toggleRoot", &PageManager::toggleRoot)
      .Add("toggleList", &PageManager::toggleList)
      .Add("scrollSnap", &PageManager::scrollSnap)
      .Add("managerList", &PageManager::managerList)
      .Add("legendList", &PageManager::legendList);
}

void PageManager::Awake() {
  FullScreenUI::Awake();
  // The listeners go through a Ref and check it on every call instead of capturing this, so a late
  // event does nothing once the Ref is empty.
  engine::Ref<PageManager> self(this);
  for (size_t i = 0; i < toggleList.size(); ++i)
    if (engine::Toggle* toggle = toggleList[i].Get())
      toggle->onValueChanged().AddListener([self, i](bool on) {
        if (PageManager* page = self.Get()) page->ChangePage(on, static_cast<int>(i));
      });
  if (engine::ScrollSnap* snap = scrollSnap.Get())
    snap->onPageChanged().AddListener([self](int page) {
      if (PageManager* p = self.Get()) p->OnChangePage(page);
    });
}

void PageManager::OnShowBefore() {
  FullScreenUI::OnShowBefore();
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Binding();
  GameRoot* root = GameRoot::GetInstance();
  const Tables* tables = Tables::Instance();
  if (!root || !tables) return;
  // While the legendary content is closed the toggles are hidden and the legendary cells are not
  // set at all.
  openLegend = root->ContentsOpenSystem().IsOpen(ContentsOpenIndex::LegendManager);
  KrUtility::SetActiveCheck(toggleRoot.Get(), openLegend);
  if (openLegend) {
    std::vector<const Legendary_Manager_InfoData*> rows;
    if (const auto* table = tables->GetTable<Legendary_Manager_Info>())
      for (const auto& row : table->DataList()) rows.push_back(row.get());
    ProjectUtility::CheckItemSize(legendList, static_cast<int>(rows.size()));
    for (size_t i = 0; i < legendList.size() && i < rows.size(); ++i)
      if (ItemManagerLegendaryInfo* cell = legendList[i].Get()) cell->Set(rows[i]);
  }
  std::vector<const Manager_InfoData*> rows;
  // Without main data the stage becomes -1, so no row of a real stage is picked.
  const int stage = root->UserData().mainData ? root->UserData().mainData->CurStageIdx : -1;
  if (const auto* table = tables->GetTable<Manager_Info>())
    for (const auto& row : table->DataList())
      if (row && row->stage() == stage) rows.push_back(row.get());
  // The cells are reused, so the last show's subscriptions must go before new ones are added;
  // otherwise closing one popup would run the handler once for every show so far.
  disposables.Clear();
  ProjectUtility::CheckItemSize(managerList, static_cast<int>(rows.size()));
  engine::Ref<PageManager> self(this);
  for (size_t i = 0; i < managerList.size() && i < rows.size(); ++i) {
    ItemManagerInfo* cell = managerList[i].Get();
    if (!cell) continue;
    cell->Set(rows[i]);
    cell->OnClosePopupManagerInfo
        .Subscribe([self](const engine::Unit&) {
          if (PageManager* page = self.Get()) page->OnClosePopupManagerInfo();
        })
        .AddTo(disposables);
  }
  if (!toggleList.empty())
    if (engine::Toggle* first = toggleList.front().Get()) {
      // Setting a toggle that is already on changes nothing, so page 0 is asked for directly in
      // that case. Otherwise the change reaches ChangePage through the listener from Awake.
      if (first->isOn())
        ChangePage(true, 0);
      else
        first->SetIsOn(true);
    }
  root->ManagerSystem().isRunLevelupPageAnimation.SetValue(false);
}

// Only the toggle that turns on acts. The CurrentPage test ends the round trip between toggle and
// snap: after a swipe to page 1, toggle 1 calls in here with idx 1 and the snap is not moved
// again. Reaching index 1 also adds one to the open record and updates its notification, by tap or
// by swipe.
void PageManager::ChangePage(bool on, int idx) {
  if (!on) return;
  if (engine::ScrollSnap* snap = scrollSnap.Get(); snap && snap->CurrentPage() != idx) snap->ChangePage(idx);
  if (idx != 1) return;
  if (GameRoot* root = GameRoot::GetInstance()) {
    root->UserData().AddRecordCount(Config::RecordCountKeys::OpenLegendManager, 1);
    root->GameNotification().UpdateNotification(GameNotificationSystem::NotificationCategory::LegendManagerOpen, -1);
  }
}

void PageManager::OnChangePage(int page) {
  if (page < 0 || page >= static_cast<int>(toggleList.size())) return;
  if (engine::Toggle* toggle = toggleList[static_cast<size_t>(page)].Get()) toggle->SetIsOn(true);
}

void PageManager::OnClosePopupManagerInfo() {
  GameRoot* root = GameRoot::GetInstance();
  if (root && root->ManagerSystem().isRunLevelupPageAnimation.Value())
    root->ManagerSystem().isRunLevelupPageAnimation.SetValue(false);
}

void PageManager::Release() {
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Unbinding();
  disposables.Clear();
  // Resetting without notify keeps ChangePage from running while the page closes. The next show
  // then finds the first toggle on.
  for (size_t i = 0; i < toggleList.size(); ++i)
    if (engine::Toggle* toggle = toggleList[i].Get()) toggle->SetIsOnWithoutNotify(i == 0);
}

void PageManager::OnDisable() {
  Release();
  FullScreenUI::OnDisable();
}

void PageManager::OnDestroy() {
  Release();
  FullScreenUI::OnDestroy();
}

}  // namespace Kestrune
