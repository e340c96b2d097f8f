/*
 * Draws a shop cell for a package and opens its popup. LookUpRows finds the shop row and its
 * package row once and keeps them in shopTd and td, the pair that the other methods work from.
 * IsPackageBuyable combines the offer's time, the content lock and the shop's own check; Refresh
 * turns the result into visibility and SetPriceType into button states. SetBaseData fills the
 * title and one card per reward.
 */
#include "shop/ItemShopPackage.h"

#include <memory>

#include "core/tables/LocalizeExtension.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "shop/ShopSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemShopPackage);
ENGINE_DEFINE_FIELDS(ItemShopPackage) {
  fields.Add("originPriceText", &ItemShopPackage::originPriceText)
      .Add("originPriceRoot", &ItemShopPackage::originPriceRoot)
      .Add("discountRoot", &ItemShopPackage::discountRoot)
      .Add("discountText", &ItemShopPackage::discountText)
      .Add("itemList", &ItemShopPackage::itemList)
      .Add("iapSubBtn", &ItemShopPackage::iapSubBtn)
      .Add("contentsOpen", &ItemShopPackage::contentsOpen)
      .Add("fixLocation", &ItemShopPackage::fixLocation);
}

namespace {

void SetLabel(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* label = text.Get()) label->SetText(std::move(value));
}

void AddRewards(std::vector<Config::RewardInfo>& list, const std::vector<int>& types, const std::vector<int>& idxs,
                const std::vector<int>& values) {
  // The three lists are read in parallel up to the shortest one: with 3 types, 3 indexes and 2
  // values, two rewards are added and the third type is ignored.
  const size_t n = std::min({types.size(), idxs.size(), values.size()});
  for (size_t i = 0; i < n; ++i) list.emplace_back(types[i], idxs[i], engine::BigInteger(values[i]));
}

}  // namespace

// A new cell starts with the single key None, which IsContentOpen reads as open.
ItemShopPackage::ItemShopPackage() : contentsOpen{ContentsOpenIndex::None} {}

// Gives -1 unless both rows are present, so callers test for a negative value before using it.
int ItemShopPackage::packageIdx() const { return shopTd && td ? td->index() : -1; }

void ItemShopPackage::Create() {
  engine::Ref<ItemShopPackage> self(this);
  // The pointer is to a virtual method, so a click runs the subclass's override. The Ref makes a
  // click do nothing once the cell is gone.
  auto bind = [self](engine::Button* button, void (ItemShopPackage::*click)()) {
    if (!button) return;
    button->onClick().AddListener([self, click] {
      if (ItemShopPackage* cell = self.Get()) (cell->*click)();
    });
  };
  bind(iapBtn.Get(), &ItemShopPackage::OnClickIAP);
  bind(iapSubBtn.Get(), &ItemShopPackage::OnClickIAP);
  bind(freeBtn.Get(), &ItemShopPackage::OnClickFree);
  // A gem-priced package opens its screen too, so no shown button is dead.
  bind(gemBtn.Get(), &ItemShopPackage::OnClickGem);
}

bool ItemShopPackage::LookUpRows() {
  // A failed search is remembered as well, so its warning is logged once and later calls just
  // return false.
  if (setData) return shopTd && td;
  setData = true;
  GameRoot* root = GameRoot::GetInstance();
  const auto* rows = root ? root->Tables().GetTable<Shop_Data>() : nullptr;
  shopTd = rows ? rows->GetData(tableIdx) : nullptr;
  const auto* packages = root && shopTd ? root->Tables().GetTable<Package_Data>() : nullptr;
  // For a package, the shop row's reward_index is the index of its Package_Data row.
  td = packages ? packages->GetData(shopTd->reward_index()) : nullptr;
  if (!shopTd)
    engine::Log::Warning("ItemShopPackage: cell \"{}\" names Shop_Data row {}, which is missing; the cell is hidden",
                         CellName(), tableIdx);
  else if (!td)
    engine::Log::Warning("ItemShopPackage: cell \"{}\": Shop_Data row {} names package {} without its Package_Data "
                         "row; the cell is hidden",
                         CellName(), tableIdx, shopTd->reward_index());
  // Clears both rows when either is missing, so the pair is complete or empty and never half
  // filled.
  if (!shopTd || !td) {
    shopTd = nullptr;
    td = nullptr;
    return false;
  }
  return true;
}

void ItemShopPackage::SetData() {
  if (!LookUpRows()) gameObject()->SetActive(false);
}

void ItemShopPackage::Init() {
  ItemShopSlot::Init();
  Refresh();
}

void ItemShopPackage::Refresh() { gameObject()->SetActive(IsPackageBuyable()); }

bool ItemShopPackage::IsPackageBuyable() {
  // Does the lookup itself, so the question can be asked before SetData has run.
  if (!LookUpRows()) return false;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return false;
  ShopSystem& shop = root->ShopSystem();
  bool running = true;
  // A timed package runs only while the player's data holds a record for it. Other packages count
  // as running without one.
  if (shop.IsTimePackage(td->index())) {
    std::shared_ptr<PackageData> record;
    const ShopData* data = root->UserData().ShopData.get();
    running = data && data->TryGetPackage(td->index(), record);
  }
  if (!IsContentOpen()) return false;
  return running && shop.IsPurchasablePackage(td->index());
}

bool ItemShopPackage::IsContentOpen() const {
  if (contentsOpen.empty()) return true;
  GameRoot* root = GameRoot::GetInstance();
  // One open key is enough: with two keys of which only the second is open, the content counts as
  // open. A None key anywhere in the list opens it too, unless an earlier key already has.
  for (ContentsOpenIndex key : contentsOpen) {
    if (key == ContentsOpenIndex::None) return true;
    if (root && root->ContentsOpenSystem().IsOpen(key)) return true;
  }
  return false;
}

std::vector<Config::RewardInfo> ItemShopPackage::GetRewardList() const {
  std::vector<Config::RewardInfo> list;
  if (!shopTd || !td) return list;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return list;
  // Two packages keep their rewards in tables of their own; all rows of such a table are joined
  // into one list, in table order. Other packages read the lists in their Package_Data row.
  if (td->index() == ShopSystem::OnePlusSixPack) {
    if (const auto* rows = root->Tables().GetTable<Oneplussix_Package>())
      for (const auto& row : rows->DataList()) AddRewards(list, row->reward_type(), row->reward_idx(), row->reward_value());
  } else if (td->index() == ShopSystem::AttendanceFive) {
    if (const auto* rows = root->Tables().GetTable<Attendance_5day_Package>())
      for (const auto& row : rows->DataList()) AddRewards(list, row->reward_type(), row->reward_idx(), row->reward_value());
  } else {
    AddRewards(list, td->reward_type(), td->reward_idx(), td->reward_value());
  }
  return list;
}

void ItemShopPackage::SetBaseData() {
  if (!shopTd || !td) return;
  SetLabel(titleText, LocalizeExtension::GetString(Config::Localize(), td->name()));
  const std::vector<Config::RewardInfo> rewards = GetRewardList();
  CheckItemSize(static_cast<int>(rewards.size()));
  // Bounded by both sizes because CheckItemSize may stop before there is a card for each reward.
  for (size_t i = 0; i < rewards.size() && i < itemList.size(); ++i)
    if (ItemCardTotal* card = itemList[i].Get()) card->Set(rewards[i]);
}

// Grows the list by copying the first card and never shrinks it; spare cards are only hidden. With
// 2 cards and n = 4 it makes two copies, and a later n = 3 hides the fourth.
void ItemShopPackage::CheckItemSize(int n) {
  // Without a first card there is nothing to copy, so the list is left alone.
  if (itemList.empty() || !itemList.front()) return;
  while (static_cast<int>(itemList.size()) < n) {
    ItemCardTotal* first = itemList.front().Get();
    engine::GameObject* copy = engine::Instantiate(first->gameObject(), first->transform()->parent());
    ItemCardTotal* card = copy ? copy->GetComponent<ItemCardTotal>() : nullptr;
    // Stops here because the list did not grow, and the loop would otherwise never end.
    if (!card) break;
    itemList.emplace_back(card);
  }
  for (size_t i = 0; i < itemList.size(); ++i) KrUtility::SetActiveCheck(itemList[i].Get(), static_cast<int>(i) < n);
}

void ItemShopPackage::SetPriceType() {
  if (!shopTd || !td) return;
  const int type = shopTd->price_type();
  const bool buyable = IsPackageBuyable();
  // The gem button depends on the price type alone, while the store and free buttons also need the
  // package to be buyable.
  KrUtility::SetActiveCheck(gemBtn.Get(), type == ShopSystem::PriceTypeGem);
  KrUtility::SetActiveCheck(iapBtn.Get(), type == ShopSystem::PriceTypeIAP && buyable);
  KrUtility::SetActiveCheck(freeBtn.Get(), type == ShopSystem::PriceTypeFree && buyable);
  if (type == ShopSystem::PriceTypeGem) {
    SetLabel(gemBtnText, std::to_string(shopTd->price()));
    KrUtility::SetActiveCheck(originPriceRoot.Get(), false);
  } else if (type == ShopSystem::PriceTypeIAP) {
    SetLabel(iapBtnText, engine::CompositeFormatter::Format("{0}won", shopTd->price()));
    const int discount = td->show_discount();
    KrUtility::SetActiveCheck(originPriceRoot.Get(), discount > 0);
    KrUtility::SetActiveCheck(discountRoot.Get(), discount > 0);
    if (discount >= 1) {
      const int64_t origin = ShopSystem::GetOriginPrice(shopTd->price(), discount);
      // A negative origin price is not written, so the label keeps its earlier text.
      if (origin >= 0) SetLabel(originPriceText, std::to_string(origin));
      SetLabel(discountText, LocalizeExtension::GetFormat(Config::Localize(), "str_discount", discount));
    }
  }
}

void ItemShopPackage::OnClickGem() { OnClickIAP(); }

// A fixLocation of -1 means that none is set and the shop is used; another value is passed on
// unchanged.
int ItemShopPackage::OpenLocation() const { return fixLocation == -1 ? ShopSystem::LocationShop : fixLocation; }

void ItemShopPackage::OnClickIAP() {
  GameRoot* root = GameRoot::GetInstance();
  // The lookup also guards the read of shopTd just below, which is null when a row is missing.
  if (!root || !LookUpRows()) return;
  engine::Ref<ItemShopPackage> self(this);
  root->ShopSystem().OpenPackagePopup(
      shopTd->reward_index(), OpenLocation(),
      [self] {
        // Checks again whether the package can be bought, so a cell whose package no longer can be
        // is hidden.
        if (ItemShopPackage* cell = self.Get()) cell->Refresh();
      },
      -1);
}

}  // namespace Kestrune
