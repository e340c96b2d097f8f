/*
 * Fills the shop's tabs and keeps their offers current while they are bound. The base tab passes
 * Init, Refresh and UnBinding on to the blocks in contentsList; the package tab drives its own two
 * cell lists instead, and the seasonal tab does both. The two package tabs create extra cells when
 * there are more offers than cells, then work out allPurchased, which switches the all-purchased
 * object. That flag has to be computed after the cells are set, because it asks each cell whether
 * its package can be bought.
 */
#include "shop/PageShopTab.h"

#include <algorithm>

#include "academy/economy/ManagerSystem.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "shop/IShopContents.h"
#include "shop/ItemShopManagerPackage.h"
#include "shop/ItemShopPackage.h"
#include "shop/ItemShopSeasonalPackage.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "seasonal/SeasonalSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageShopTab);
ENGINE_DEFINE_FIELDS(PageShopTab) {
  fields.Add("contentsList", &PageShopTab::contentsList).Add("contents", &PageShopTab::contents);
}
ENGINE_REGISTER_COMPONENT(PageShopTabBox);
ENGINE_DEFINE_FIELDS(PageShopTabBox) {
  fields.Add("stageNameText", &PageShopTabBox::stageNameText).Add("stageIconImg", &PageShopTabBox::stageIconImg);
}
ENGINE_REGISTER_COMPONENT(PageShopTabCurrency);
ENGINE_DEFINE_FIELDS(PageShopTabCurrency) {
  fields.Add("stoneIconTrans", &PageShopTabCurrency::stoneIconTrans)
      .Add("potionIconTrans", &PageShopTabCurrency::potionIconTrans);
}
ENGINE_REGISTER_COMPONENT(PageShopTabPackage);
ENGINE_DEFINE_FIELDS(PageShopTabPackage) {
  fields.Add("items", &PageShopTabPackage::items)
      .Add("allPurchasedObj", &PageShopTabPackage::allPurchasedObj)
      .Add("managerPackList", &PageShopTabPackage::managerPackList)
      .Add("managerPackTemplate", &PageShopTabPackage::managerPackTemplate)
      .Add("fixLocation", &PageShopTabPackage::fixLocation);
}
ENGINE_REGISTER_COMPONENT(PageShopTabSeasonalPackage);
ENGINE_DEFINE_FIELDS(PageShopTabSeasonalPackage) {
  fields.Add("items", &PageShopTabSeasonalPackage::items)
      .Add("allPurchasedObj", &PageShopTabSeasonalPackage::allPurchasedObj)
      .Add("fixLocation", &PageShopTabSeasonalPackage::fixLocation);
}

// ---------------------------------------------------------------- every tab

void PageShopTab::Init() {
  for (auto& block : contentsList)
    if (IShopContents* c = block.Get()) c->Init();
}

void PageShopTab::UnBinding() {
  for (auto& block : contentsList)
    if (IShopContents* c = block.Get()) c->UnBinding();
}

void PageShopTab::Refresh() {
  for (auto& block : contentsList)
    if (IShopContents* c = block.Get()) c->Refresh();
}

// Scrolls the content until the given block is at the top. An index out of range, an empty entry
// or a block without a RectTransform leaves the scroll position as it is.
void PageShopTab::Focus(int idx) {
  if (idx < 0 || idx >= static_cast<int>(contentsList.size())) return;
  engine::RectTransform* content = contents.Get();
  IShopContents* block = contentsList[static_cast<size_t>(idx)].Get();
  if (!content || !block) return;
  auto* blockRect = dynamic_cast<engine::RectTransform*>(block->transform());
  if (!blockRect) return;
  // The content moves up by the block's depth below its top.
  const float target = std::max(0.0f, -blockRect->anchoredPosition().y);
  engine::Ref<engine::RectTransform> ref(content);
  // Both callbacks test the reference, as the content may be destroyed before the tween ends. The
  // x position is read anew at each step, so only y is driven.
  engine::Tweens::To(
      [ref] { return ref ? ref->anchoredPosition().y : 0.0f; },
      [ref](float y) {
        if (engine::RectTransform* r = ref.Get()) r->SetAnchoredPosition({r->anchoredPosition().x, y});
      },
      target, kFocusSeconds)
      .SetTarget(content);
}

// ---------------------------------------------------------------- box tab

void PageShopTabBox::Init() {
  PageShopTab::Init();
  RefreshText();
}

// Each missing piece of data ends the method early and leaves the former name and icon standing.
void PageShopTabBox::RefreshText() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !root->UserData().mainData) return;
  const auto* stages = root->Tables().GetTable<Stage_Info>();
  const Stage_InfoData* info = stages ? stages->GetData(root->UserData().mainData->CurStageIdx) : nullptr;
  if (!info) return;
  if (engine::Text* t = stageNameText.Get()) t->SetText(LocalizeExtension::GetString(Config::Localize(), info->name()));
  // The index is padded to two digits: 3 asks for Icon_Stage_Thumbnail_03 and 12 for
  // Icon_Stage_Thumbnail_12.
  if (engine::Image* image = stageIconImg.Get())
    if (Config* config = Config::Instance())
      image->SetSprite(config->GetIconImg(engine::CompositeFormatter::Format("Icon_Stage_Thumbnail_{0:00}", info->index())).get());
}

void PageShopTabBox::OnEnable() {
  if (GameRoot* root = GameRoot::GetInstance()) {
    // Removed before it is added, so that enabling the tab again does not register it twice.
    root->UISystem().RemoveLocalizeRefresh(this);
    root->UISystem().AddLocalizeRefresh(this);
  }
}

void PageShopTabBox::OnDisable() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().RemoveLocalizeRefresh(this);
}

void PageShopTabBox::OnDestroy() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().RemoveLocalizeRefresh(this);
}

// ---------------------------------------------------------------- currency tab

engine::Vector3 PageShopTabCurrency::GetCurrencyPos(int cid) const {
  // Another id and an icon that is not set both end in the zero vector, so a caller cannot tell
  // the two apart.
  const engine::Transform* icon = nullptr;
  if (cid == static_cast<int>(Config::CurrencyID::Potion)) icon = potionIconTrans.Get();
  if (cid == static_cast<int>(Config::CurrencyID::MagicStone)) icon = stoneIconTrans.Get();
  return icon ? icon->position() : engine::Vector3{};
}

// ---------------------------------------------------------------- package tab

void PageShopTabPackage::Init() { InitCells(nullptr); }

// Limits the tab to the listed packages. An empty list hides each package cell, which differs from
// the Init without a list, where nothing is filtered.
void PageShopTabPackage::Init(const std::vector<int>& packageList) { InitCells(&packageList); }

void PageShopTabPackage::InitCells(const std::vector<int>* packageList) {
  for (auto& item : items) {
    ItemShopPackage* cell = item.Get();
    if (!cell) continue;
    // -1 means no forced location, and the cell then keeps its own.
    if (fixLocation != -1) cell->fixLocation = fixLocation;
    cell->Init();
    // The test comes after the cell's Init, so a cell that is filtered out has to be unbound again
    // before it is hidden. Manager offers are not filtered by this list.
    if (packageList && std::find(packageList->begin(), packageList->end(), cell->packageIdx()) == packageList->end()) {
      cell->UnBinding();
      cell->gameObject()->SetActive(false);
    }
  }
  InitManagerPack();
  CheckAllPurchased();
  KrUtility::SetActiveCheck(allPurchasedObj.Get(), allPurchased);
}

// Stops at the first cell that can still be bought. With no cells at all the flag stays true, so
// an empty tab counts as fully purchased.
void PageShopTabPackage::CheckAllPurchased() {
  allPurchased = true;
  for (auto& item : items)
    if (ItemShopPackage* cell = item.Get(); cell && cell->IsPackageBuyable()) {
      allPurchased = false;
      return;
    }
  for (auto& item : managerPackList)
    if (ItemShopManagerPackage* cell = item.Get(); cell && cell->IsPackageBuyable()) {
      allPurchased = false;
      return;
    }
}

// Without forceCheck this is the answer of the last Init or Refresh; pass true when a purchase may
// have happened since.
bool PageShopTabPackage::IsTabEmpty(bool forceCheck) {
  if (forceCheck) CheckAllPurchased();
  return allPurchased;
}

// Looks at whether cells are switched on, not at whether they can be bought. activeSelf ignores
// the parents, so the answer is the same while the tab itself is hidden.
bool PageShopTabPackage::IsListItemEmpty() const {
  for (const auto& item : items)
    if (item && item->gameObject()->activeSelf()) return false;
  for (const auto& item : managerPackList)
    if (item && item->gameObject()->activeSelf()) return false;
  return true;
}

void PageShopTabPackage::InitManagerPack() {
  // Drops the subscription of an earlier Init, so that one change in the number of offers does not
  // run SyncManagerPack several times.
  disposables.Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (root && root->UserData().ShopData) {
    engine::Ref<PageShopTabPackage> self(this);
    root->UserData()
        .ShopData->ManagerPackages.ObserveCountChanged()
        .Subscribe([self](const int&) {
          if (PageShopTabPackage* tab = self.Get()) tab->SyncManagerPack();
        })
        .AddTo(disposables);
  }
  // The subscription is there for later changes; this call fills the cells with the offers that
  // exist now.
  SyncManagerPack();
}

// Matches the cells to the manager offers of the current stage. Cells are provided for all offers
// but only the matching ones are shown: with 3 offers, 2 of them for this stage, a list of 3 cells
// shows the first 2 and hides the third.
void PageShopTabPackage::SyncManagerPack() {
  CheckListSize();
  GameRoot* root = GameRoot::GetInstance();
  std::vector<std::shared_ptr<ManagerPackageData>> offers;
  if (root && root->UserData().ShopData && root->UserData().mainData) {
    const int stage = root->UserData().mainData->CurStageIdx;
    for (const auto& offer : root->UserData().ShopData->ManagerPackages) {
      const Manager_InfoData* info = offer ? root->ManagerSystem().GetManagerInfoTd(offer->mIdx) : nullptr;
      if (info && info->stage() == stage) offers.push_back(offer);
    }
  }
  for (size_t i = 0; i < managerPackList.size(); ++i) {
    ItemShopManagerPackage* cell = managerPackList[i].Get();
    if (!cell) continue;
    // Each cell is released first, since the offer at a given position may have changed;
    // SetUserData then binds the shown ones anew.
    cell->UnBinding();
    const bool shown = i < offers.size();
    cell->gameObject()->SetActive(shown);
    if (!shown) continue;
    if (fixLocation != -1) cell->fixLocation = fixLocation;
    cell->SetUserData(offers[i]);
  }
}

// Only ever adds live cells; surplus ones stay in the list and SyncManagerPack hides them. Without
// a template the list keeps its size, and the warning is logged once per tab.
void PageShopTabPackage::CheckListSize() {
  ItemShopManagerPackage* original = managerPackTemplate.Get();
  if (!original) {
    if (!warnedTemplate_)
      engine::Log::Warning("PageShopTabPackage: \"{}\" has no manager-offer template; it shows no more offers than its "
                           "cells",
                           gameObject()->name());
    warnedTemplate_ = true;
    return;
  }
  // Destroyed cells are taken out first, otherwise they would count towards the size and too few
  // copies would be made.
  std::erase_if(managerPackList, [](const engine::Ref<ItemShopManagerPackage>& cell) { return !cell; });
  GameRoot* root = GameRoot::GetInstance();
  const int offers = root && root->UserData().ShopData ? root->UserData().ShopData->ManagerPackages.Count() : 0;
  engine::Transform* parent = contents ? static_cast<engine::Transform*>(contents.Get()) : transform();
  while (static_cast<int>(managerPackList.size()) < offers) {
    engine::GameObject* copy = engine::Instantiate(original->gameObject(), parent);
    ItemShopManagerPackage* cell = copy ? copy->GetComponent<ItemShopManagerPackage>() : nullptr;
    // A failed copy has to end the loop, because the list would not grow and the condition would
    // stay true.
    if (!cell) break;
    managerPackList.emplace_back(cell);
  }
}

// Updates the existing cells and does not look for new offers; those arrive through the
// subscription.
void PageShopTabPackage::Refresh() {
  for (auto& item : items)
    if (ItemShopPackage* cell = item.Get()) cell->Refresh();
  for (auto& item : managerPackList)
    if (ItemShopManagerPackage* cell = item.Get()) cell->Refresh();
  CheckAllPurchased();
  KrUtility::SetActiveCheck(allPurchasedObj.Get(), allPurchased);
}

void PageShopTabPackage::UnBinding() {
  for (auto& item : items)
    if (ItemShopPackage* cell = item.Get()) cell->UnBinding();
  for (auto& item : managerPackList)
    if (ItemShopManagerPackage* cell = item.Get()) cell->UnBinding();
  // From here on a change in the offers no longer reaches the tab, until Init subscribes again.
  disposables.Clear();
}

void PageShopTabPackage::OnDestroy() { UnBinding(); }

// ---------------------------------------------------------------- seasonal package tab

void PageShopTabSeasonalPackage::Init() {
  const std::vector<int> list = SeasonalSystem::GetPackageIndexListTotal();
  GameRoot* root = GameRoot::GetInstance();
  const SeasonalStageData* stage =
      root && root->UserData().seasonalData ? root->UserData().seasonalData->StageData.get() : nullptr;
  std::vector<int> facilities;
  if (stage)
    for (const auto& facility : stage->facilityData)
      if (facility) facilities.push_back(facility->idx);
  // These packages take one cell for each facility, the others a single cell.
  auto perFacility = [](int package) {
    return package == ItemShopSeasonalPackage::RapidSupport || SeasonalSystem::IsPairPackage(package);
  };
  // Two single packages and two per-facility ones with 3 facilities need 2 + 2 * 3 = 8 cells.
  // Without facilities the per-facility packages take none. The count must follow the same rule as
  // the loop below, or active cells would be left without a package.
  size_t n = 0;
  for (int package : list) n += perFacility(package) ? facilities.size() : 1;
  CheckItemSize(n);

  size_t at = 0;
  // Hands out the cells in list order and gives null once they run out, which happens when
  // CheckItemSize could not make enough.
  auto next = [&]() -> ItemShopSeasonalPackage* { return at < items.size() ? items[at++].Get() : nullptr; };
  for (int package : list) {
    if (!perFacility(package)) {
      if (ItemShopSeasonalPackage* cell = next()) cell->Init(package, -1);
      continue;
    }
    for (int facility : facilities) {
      ItemShopSeasonalPackage* cell = next();
      if (!cell) continue;
      if (package == ItemShopSeasonalPackage::RapidSupport)
        cell->InitRapidSupport(facility);
      else
        cell->Init(package, facility);
    }
  }
  // The bindings above initialised each cell already; the forced location applies to their clicks.
  for (auto& item : items)
    if (ItemShopSeasonalPackage* cell = item.Get(); cell && fixLocation != -1) cell->fixLocation = fixLocation;
  // The base call serves the blocks in contentsList, which are separate from the item cells filled
  // above.
  PageShopTab::Init();
  CheckAllPurchased();
  KrUtility::SetActiveCheck(allPurchasedObj.Get(), allPurchased);
}

void PageShopTabSeasonalPackage::CheckItemSize(size_t n) {
  std::erase_if(items, [](const engine::Ref<ItemShopSeasonalPackage>& cell) { return !cell; });
  // New cells are copies of the last one, so an empty list has nothing to copy and stays empty.
  if (items.empty()) return;
  while (items.size() < n) {
    ItemShopSeasonalPackage* last = items.back().Get();
    engine::GameObject* copy = engine::Instantiate(last->gameObject(), last->transform()->parent());
    ItemShopSeasonalPackage* cell = copy ? copy->GetComponent<ItemShopSeasonalPackage>() : nullptr;
    if (!cell) break;
    items.emplace_back(cell);
  }
  // Also switches cells back on that an earlier, shorter list had hidden.
  for (size_t i = 0; i < items.size(); ++i) KrUtility::SetActiveCheck(items[i].Get(), i < n);
}

void PageShopTabSeasonalPackage::CheckAllPurchased() {
  // Hidden cells are skipped, as they may still hold a package from an earlier, longer list. An
  // empty list gives true.
  allPurchased = std::none_of(items.begin(), items.end(), [](const engine::Ref<ItemShopSeasonalPackage>& cell) {
    return cell && cell->gameObject()->activeSelf() && cell->IsPackageBuyable();
  });
}

void PageShopTabSeasonalPackage::Refresh() {
  for (auto& item : items)
    if (ItemShopSeasonalPackage* cell = item.Get()) cell->Refresh();
  PageShopTab::Refresh();
  // Comes after the cells have refreshed, so that the flag reflects their new state.
  CheckAllPurchased();
  KrUtility::SetActiveCheck(allPurchasedObj.Get(), allPurchased);
}

void PageShopTabSeasonalPackage::UnBinding() {
  for (auto& item : items)
    if (ItemShopSeasonalPackage* cell = item.Get()) cell->UnBinding();
  PageShopTab::UnBinding();
  disposables.Clear();
}

void PageShopTabSeasonalPackage::OnDestroy() { UnBinding(); }

}  // namespace Kestrune
