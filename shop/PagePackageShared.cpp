/*
 * Supplies the offer pages with table rows, price texts, refreshes and queued effects, as free
 * functions that keep no state of their own. Data runs from the tables or the ShopSystem through
 * row lookups that return null when something is missing, and the writers turn such a null into an
 * emptied or hidden text. Everything that touches a screen goes through the GameRoot, fetched anew
 * on each call. The icon flight and the toast finish later, so they take functions to run at that
 * point instead of returning a result.
 */
#include "shop/PagePackageShared.h"

#include <algorithm>
#include <utility>

#include "core/tables/LocalizeExtension.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/IScreenAction.h"
#include "core/ui/UIBase.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "seasonal/PageSeasonalShop.h"
#include "shop/PageShop.h"
#include "shop/ShopSystem.h"
#include "ui/HUDTotal.h"
#include "ui/PopupToastmessageSimple.h"
#include "ui/RewardIcon.h"

namespace Kestrune::PackagePages {

GameRoot* Root() { return GameRoot::GetInstance(); }

HUDTotal* OpenHud() {
  GameRoot* root = Root();
  HUDTotal* hud = root ? root->UISystem().GetUI<HUDTotal>() : nullptr;
  // GetUI may return a HUD that exists but is hidden, so being active is tested as well.
  return hud && hud->gameObject()->activeInHierarchy() ? hud : nullptr;
}

const Package_DataData* PackageRow(int pid) {
  const Tables* tables = Tables::Instance();
  const Package_Data* table = tables ? tables->GetTable<Package_Data>() : nullptr;
  return table ? table->GetData(pid) : nullptr;
}

const Shop_DataData* ProductRowOf(int pid) {
  GameRoot* root = Root();
  return root ? root->ShopSystem().GetShopDataByPackageIdx(pid) : nullptr;
}

const Shop_DataData* ProductRowById(const std::string& productId) {
  const Tables* tables = Tables::Instance();
  const Shop_Data* table = tables ? tables->GetTable<Shop_Data>() : nullptr;
  // An empty id is refused up front; otherwise it would match the first package row that has no
  // product id.
  if (!table || productId.empty()) return nullptr;
  // Rows that sell something other than a package are passed over even if their product id is the
  // same. The result points into the table, so the caller does not own it.
  for (const auto& row : table->DataList())
    if (row && row->reward_type() == static_cast<int>(Config::RewardType::Package) && row->product_id() == productId)
      return row.get();
  return nullptr;
}

std::string PackagePayload(int pid) { return "package:" + std::to_string(pid); }

std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }

std::string PriceText(const Shop_DataData& shopTd) {
  return engine::CompositeFormatter::Format("{0}won", shopTd.price());
}

bool IsFullPageShown() {
  GameRoot* root = Root();
  if (!root) return false;
  for (engine::GameObject* go : root->UISystem().GetOpendedUI()) {
    const UIBase* screen = go ? go->GetComponent<UIBase>() : nullptr;
    // Popups do not count, and neither does a page object that is inactive. The offers that open
    // by themselves wait on this answer, so a page type wrongly counted here would hold them back.
    if (screen && screen->UIType() == UIBaseType::Page && go->activeInHierarchy() &&
        !dynamic_cast<const IScreenAction*>(screen))
      return true;
  }
  return false;
}

void SetText(engine::Text* text, const std::string& value) {
  if (text) text->SetText(value);
}

void SetActive(engine::GameObject* object, bool on) { KrUtility::SetActiveCheck(object, on); }

namespace {
// Keeps an unassigned text as null, so the visibility calls below need no test of their own.
engine::GameObject* ObjectOf(engine::Text* text) { return text ? text->gameObject() : nullptr; }
}  // namespace

void WritePriceBlock(const char* owner, int pid, const Shop_DataData* shopTd, const Package_DataData* packTd,
                     engine::Text* buyText, engine::Text* originPriceText, engine::Text* discountText,
                     DiscountForm form) {
  // The buy text is written in both cases, so a price from an earlier package never stays on a
  // reused block.
  if (!shopTd) {
    engine::Log::Warning("{}: package {} has no Shop_Data row; it shows no price and cannot be bought", owner, pid);
    SetText(buyText, "");
  } else {
    SetText(buyText, PriceText(*shopTd));
  }
  const int discount = packTd ? packTd->show_discount() : 0;
  // A discount needs the price it applies to, so without a product row both discount texts are
  // hidden even if the package row has one.
  const bool discounted = shopTd && discount > 0;
  SetActive(ObjectOf(discountText), discounted);
  SetActive(ObjectOf(originPriceText), discounted);
  // Past this return `shopTd` is known to be set, which the price calculation below relies on.
  if (!discounted) return;
  // A discount of 30 reads "-30" as Minus and "30" as Number; Localized puts the 30 into the
  // translated text.
  switch (form) {
    case DiscountForm::Localized:
      SetText(discountText, engine::CompositeFormatter::Format(Localized("str_discount"), discount));
      break;
    case DiscountForm::Minus: SetText(discountText, engine::CompositeFormatter::Format("-{0}", discount)); break;
    case DiscountForm::Number: SetText(discountText, std::to_string(discount)); break;
  }
  // In whole numbers, as the shop's cells: -1 (a discount of 100 % or more) shows no earlier price.
  const int64_t origin = ShopSystem::GetOriginPrice(shopTd->price(), discount);
  // Written without the "won" that PriceText adds: an origin of 10000 reads "10000". A negative
  // origin empties the text, though its object stays active.
  SetText(originPriceText, origin < 0 ? std::string() : engine::CompositeFormatter::Format("{0}{1}", "", origin));
}

void WritePackageDiscount(int pid, engine::Text* discountText) {
  const Package_DataData* row = PackageRow(pid);
  const bool discounted = row && row->show_discount() > 0;
  SetActive(ObjectOf(discountText), discounted);
  // Without a discount the object is hidden and its old text left as it was.
  if (discounted) SetText(discountText, std::to_string(row->show_discount()));
}

std::vector<Config::RewardInfo> RewardsOf(const std::vector<int>& types, const std::vector<int>& idxs,
                                          const std::vector<int>& values) {
  std::vector<Config::RewardInfo> list;
  // Stopping at the shortest list keeps the loop inside all three: with 3 types, 3 indexes and 2
  // values the result has two rewards and the third is dropped.
  const size_t n = std::min({types.size(), idxs.size(), values.size()});
  for (size_t i = 0; i < n; ++i) list.emplace_back(types[i], idxs[i], engine::BigInteger(values[i]));
  return list;
}

void RefreshShopPage() {
  GameRoot* root = Root();
  if (!root) return;
  // Either shop may be the one in use, so both are asked, and one that does not exist is skipped.
  if (PageShop* page = root->UISystem().GetUI<PageShop>()) page->RefreshCurPage();
  if (PageSeasonalShop* page = root->UISystem().GetUI<PageSeasonalShop>()) page->RefreshCurPage();
}

void QueueIconFlight(const std::string& icon, int package, std::function<void(HUDTotal&)> landed) {
  GameRoot* root = Root();
  if (!root) return;
  // The queue moves on when `next` is called, so each path through this function must end in it,
  // or the popups behind would wait for good.
  root->WaitNoPopupCallback(
      [icon, package, landed = std::move(landed)](std::function<void()> next) {
        // The HUD and its button are looked up when the entry's turn comes, not when it is queued,
        // as the HUD may have been hidden or shown in between.
        HUDTotal* hud = OpenHud();
        engine::Transform* target = hud ? hud->GetPackageBtnTrans(package) : nullptr;
        if (!hud || !target) {
          if (next) next();
          return;
        }
        ProjectUtility::IconGetEffect(
            hud->transform()->position(), target->position(), static_cast<int>(RewardIcon::RewardIconType::Common),
            icon,
            [landed, next] {
              // Looked up again because the HUD may have closed during the flight. `next` runs
              // whether or not it is still there.
              if (HUDTotal* h = OpenHud())
                if (landed) landed(*h);
              if (next) next();
            },
            {}, true, "HudIcon", "Show", 0);
      },
      1);
}

void ShowCompleteToast(std::function<void(PopupToastmessageSimple*)> remember, std::function<void()> closed) {
  GameRoot* root = Root();
  // Without a GameRoot neither `remember` nor `closed` runs, so a caller cannot count on `closed`
  // for work that must happen.
  if (!root) return;
  root->UISystem().OpenUI<PopupToastmessageSimple>(
      [remember = std::move(remember)](PopupToastmessageSimple* toast) {
        toast->ShowKey("str_got_reward");
        if (remember) remember(toast);
      },
      std::move(closed));
}

}  // namespace Kestrune::PackagePages
