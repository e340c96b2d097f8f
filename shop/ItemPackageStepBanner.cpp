/*
 * Presents package 30 as a shop banner with the rewards of one run of its steps; a tap opens the
 * package popup and buys nothing itself. SetData fetches the progress record, which
 * IsPackageBuyable and through it the buttons depend on, so it has to run before them.
 * GetRewardList picks the run from the step table and SetBaseData spreads it over the cards.
 */
#include "shop/ItemPackageStepBanner.h"

#include <algorithm>
#include <string>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/PackageData.h"
#include "shop/ShopSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemPackageStepBanner);
ENGINE_DEFINE_FIELDS(ItemPackageStepBanner) {}

namespace {

// Same value as PriceTypeIAP of the step cells; steps of this type mark where a run of rewards
// begins or ends.
constexpr int kRealMoneyStep = 3;

}  // namespace

void ItemPackageStepBanner::SetData() {
  ItemShopPackage::SetData();
  GameRoot* root = GameRoot::GetInstance();
  data = root ? root->ShopSystem().GetStepPackageData(StepPackage) : nullptr;
  // This only switches the banner off; with a record present its active state is left as it was.
  if (!data) gameObject()->SetActive(false);
}

bool ItemPackageStepBanner::IsPackageBuyable() {
  // The record may be null after SetData, hence the test before Step is read. A Step equal to
  // StepPackageMaxStep leaves nothing to buy.
  return LookUpRows() && IsContentOpen() && data && data->Step < ShopSystem::StepPackageMaxStep;
}

std::vector<Config::RewardInfo> ItemPackageStepBanner::GetRewardList() const {
  std::vector<Config::RewardInfo> list;
  GameRoot* root = GameRoot::GetInstance();
  const auto* table = root ? root->Tables().GetTable<Step_Package>() : nullptr;
  if (!table) return list;
  const auto& rows = table->DataList();
  auto paid = [](const auto& row) { return row && row->step_type() == kRealMoneyStep; };
  const auto first = std::find_if(rows.begin(), rows.end(), paid);
  if (first == rows.end()) return list;
  // The base of a reverse iterator lies one past the row found, so stepping back by 1 gives the
  // last paid row itself. The early return above guarantees that such a row exists.
  const auto last = std::find_if(rows.rbegin(), rows.rend(), paid).base() - 1;
  const bool bought = root->ShopSystem().IsBuyPackage(StepPackage);
  // With seven rows and paid ones at indexes 2 and 5, the list covers indexes 2 to 4 before the
  // purchase and 5 to 6 after it. With a single paid row the range before the purchase is empty.
  const auto from = bought ? last : first;
  const auto to = bought ? rows.end() : last;
  for (auto it = from; it != to; ++it) {
    const auto& row = *it;
    // Type, index and value are parallel columns; the shortest one sets the count, so no column is
    // read past its end.
    const size_t n = std::min({row->reward_type().size(), row->reward_idx().size(), row->reward_value().size()});
    for (size_t i = 0; i < n; ++i)
      list.emplace_back(row->reward_type()[i], row->reward_idx()[i], engine::BigInteger(row->reward_value()[i]));
  }
  return list;
}

void ItemPackageStepBanner::SetBaseData() {
  if (!shopTd || !td) return;
  const std::vector<Config::RewardInfo> rewards = GetRewardList();
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemCardTotal* card = itemList[i].Get();
    if (!card) continue;
    // Cards beyond the rewards are hidden, and rewards beyond the cards are not shown.
    KrUtility::SetActiveCheck(card, i < rewards.size());
    if (i < rewards.size()) card->Set(rewards[i]);
  }
}

void ItemPackageStepBanner::SetPriceType() {
  if (!shopTd || !td) return;
  const int type = shopTd->price_type();
  const bool buyable = IsPackageBuyable();
  KrUtility::SetActiveCheck(gemBtn.Get(), type == ShopSystem::PriceTypeGem);
  KrUtility::SetActiveCheck(iapBtn.Get(), type == ShopSystem::PriceTypeIAP && buyable);
  if (freeBtnText) KrUtility::SetActiveCheck(freeBtn.Get(), type == ShopSystem::PriceTypeFree && buyable);
  if (type == ShopSystem::PriceTypeGem) {
    KrUtility::SetActiveCheck(originPriceRoot.Get(), false);
  } else if (type == ShopSystem::PriceTypeIAP) {
    const int discount = td->show_discount();
    KrUtility::SetActiveCheck(originPriceRoot.Get(), discount > 0);
    KrUtility::SetActiveCheck(discountRoot.Get(), discount > 0);
    if (discount >= 1) {
      const int64_t origin = ShopSystem::GetOriginPrice(shopTd->price(), discount);
      // A negative origin price is not written, so the text keeps its former content.
      if (engine::Text* t = originPriceText.Get(); t && origin >= 0) t->SetText(std::to_string(origin));
      if (engine::Text* t = discountText.Get())
        t->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_discount", discount));
    }
  }
}

void ItemPackageStepBanner::OnClickGem() { OnClickIAP(); }

void ItemPackageStepBanner::OnClickIAP() {
  GameRoot* root = GameRoot::GetInstance();
  // LookUpRows has to succeed before shopTd is dereferenced below.
  if (!root || !LookUpRows()) return;
  root->ShopSystem().OpenPackagePopup(shopTd->reward_index(), OpenLocation(), {}, -1);
}

}  // namespace Kestrune
