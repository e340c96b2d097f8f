/*
 * Binds a shop cell to one manager's offer and shows it while that offer is in the player's list.
 * SetUserData drops the old binding, checks the offer's rows and the stage, then draws the cell
 * and calls Refresh for its visibility. Refresh also subscribes to the remaining time, which
 * ShowTime writes. A tap hands the offer to the package popup instead of buying directly. The
 * popup callbacks have to be set after SetUserData, because its call to UnBinding clears them.
 */
#include "shop/ItemShopManagerPackage.h"

#include <algorithm>
#include <utility>

#include "academy/economy/ManagerSystem.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "shop/PopupPackageManager.h"
#include "shop/ShopSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemShopManagerPackage);
ENGINE_DEFINE_FIELDS(ItemShopManagerPackage) {
  fields.Add("iconImage", &ItemShopManagerPackage::iconImage)
      .Add("timeText", &ItemShopManagerPackage::timeText);
}

// Replaces the base Create without calling it; with both, the buttons would carry two listeners
// and one tap would open the popup twice.
void ItemShopManagerPackage::Create() {
  engine::Ref<ItemShopManagerPackage> self(this);
  auto bind = [self](engine::Button* button, void (ItemShopManagerPackage::*click)()) {
    if (!button) return;
    button->onClick().AddListener([self, click] {
      if (ItemShopManagerPackage* cell = self.Get()) (cell->*click)();
    });
  };
  bind(iapBtn.Get(), &ItemShopManagerPackage::OnClickIAP);
  // A gem-priced offer opens its popup too, so no shown button is dead.
  bind(gemBtn.Get(), &ItemShopManagerPackage::OnClickGem);
}

void ItemShopManagerPackage::SetUserData(std::shared_ptr<ManagerPackageData> data) {
  // Runs before the new offer is stored, since it resets userData. The parameter is held by value,
  // so even the cell's own userData can be passed in again.
  UnBinding();
  shopTd = nullptr;
  td = nullptr;
  setData = false;
  GameRoot* root = GameRoot::GetInstance();
  // userData is assigned only after all the checks have passed, so a cell hidden by one of them
  // has no offer and a later Init hides it too.
  if (!data || !root) {
    gameObject()->SetActive(false);
    return;
  }
  const Tables& tables = root->Tables();
  const auto* infos = tables.GetTable<Manager_Info>();
  if (!infos || !infos->GetData(data->mIdx)) {
    engine::Log::Warning("ItemShopManagerPackage: the offer of manager {} (package {}) has no Manager_Info row; the "
                         "cell is hidden",
                         data->mIdx, data->pIdx);
    gameObject()->SetActive(false);
    return;
  }
  // An offer for a manager outside the current stage is an ordinary case, so the cell hides
  // without a warning.
  if (!root->ManagerSystem().curStageManagerDict.contains(data->mIdx)) {
    gameObject()->SetActive(false);
    return;
  }
  const auto* packages = tables.GetTable<Package_Data>();
  const Package_DataData* package = packages ? packages->GetData(data->pIdx) : nullptr;
  const Shop_DataData* row = root->ShopSystem().GetShopDataByPackageIdx(data->pIdx);
  if (!package || !row) {
    engine::Log::Warning("ItemShopManagerPackage: the offer of manager {} names package {}, which has no {} row; the "
                         "cell is hidden",
                         data->mIdx, data->pIdx, package ? "Shop_Data" : "Package_Data");
    gameObject()->SetActive(false);
    return;
  }
  td = package;
  shopTd = row;
  // Tells LookUpRows that the rows are already found; otherwise it would search again by tableIdx.
  setData = true;
  tableIdx = row->index();
  userData = std::move(data);
  // The rows and userData must be in place by now, because SetBaseData returns early without them.
  ItemShopSlot::Init();
  Refresh();
  // The sprite name ends in the manager's index, so index 7 asks for Icon_Avatar_Manager_7. The
  // index comes from userData because data has been moved from.
  if (engine::Image* icon = iconImage.Get())
    if (Config* config = Config::Instance())
      icon->SetSprite(
          config->GetAtlasImg("icon_stage", engine::CompositeFormatter::Format("Icon_Avatar_Manager_{0}", userData->mIdx))
              .get());
}

void ItemShopManagerPackage::Init() {
  if (!userData) {
    gameObject()->SetActive(false);
    return;
  }
  ItemShopSlot::Init();
  Refresh();
}

void ItemShopManagerPackage::UnBinding() {
  ItemShopPackage::UnBinding();
  onPopupOpen = nullptr;
  onPopupHide = nullptr;
  userData.reset();
  disposables.Clear();
}

bool ItemShopManagerPackage::Offered() const {
  GameRoot* root = GameRoot::GetInstance();
  const ShopData* shop = root ? root->UserData().ShopData.get() : nullptr;
  if (!userData || !shop) return false;
  // Compares shared pointers, not contents: an equal offer held in a new object does not match,
  // and the cell stays hidden until it is bound to that object.
  return std::find(shop->ManagerPackages.begin(), shop->ManagerPackages.end(), userData) != shop->ManagerPackages.end();
}

void ItemShopManagerPackage::Refresh() {
  // Clearing first keeps repeated refreshes from stacking subscriptions and leaves a hidden cell
  // with none.
  disposables.Clear();
  const bool shown = IsContentOpen() && Offered();
  gameObject()->SetActive(shown);
  if (!shown) return;
  engine::Ref<ItemShopManagerPackage> self(this);
  userData->remainTime
      .Subscribe([self](const int&) {
        if (ItemShopManagerPackage* cell = self.Get()) cell->ShowTime();
      })
      .AddTo(disposables);
}

void ItemShopManagerPackage::ShowTime() {
  if (engine::Text* t = timeText.Get(); t && userData)
    t->SetText(ProjectUtility::GetTimeStringFormattingShort(userData->remainTime.Value(), true, true));
}

bool ItemShopManagerPackage::IsPackageBuyable() {
  GameRoot* root = GameRoot::GetInstance();
  // Looks the stage up at each call, so an offer bound earlier stops being buyable once its
  // manager leaves the dictionary.
  if (!userData || !root || !root->ManagerSystem().curStageManagerDict.contains(userData->mIdx)) return false;
  return Offered() && IsContentOpen();
}

void ItemShopManagerPackage::SetBaseData() {
  GameRoot* root = GameRoot::GetInstance();
  if (!userData || !td || !root) return;
  const auto* infos = root->Tables().GetTable<Manager_Info>();
  const Manager_InfoData* info = infos ? infos->GetData(userData->mIdx) : nullptr;
  // A missing info row gives an empty name, and the title is still formatted with it.
  const std::string name = info ? LocalizeExtension::GetString(Config::Localize(), info->name()) : std::string();
  if (engine::Text* title = titleText.Get()) title->SetText(LocalizeExtension::GetFormat(Config::Localize(), td->name(), name));
  CheckItemSize(2);
  // The first card is for the manager's cards and the second for potions. Both sizes are tested
  // because CheckItemSize can end with fewer cards than asked for.
  if (!itemList.empty())
    if (ItemCardTotal* card = itemList[0].Get()) card->SetManager(userData->mIdx, userData->cardCount);
  if (itemList.size() > 1)
    if (ItemCardTotal* card = itemList[1].Get())
      card->Set(Config::TypeCurrency, static_cast<int>(Config::CurrencyID::Potion),
                engine::BigInteger(userData->potionCount));
}

void ItemShopManagerPackage::RefreshText() {
  if (!userData || !shopTd) return;
  SetBaseData();
  SetPriceType();
  // Called directly because the subscription writes the time only when remainTime sends a value.
  ShowTime();
}

void ItemShopManagerPackage::OnClickGem() { OnClickIAP(); }

void ItemShopManagerPackage::OnClickIAP() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return;
  const InAppPurchaseLocation location =
      fixLocation == -1 ? InAppPurchaseLocation::shop : static_cast<InAppPurchaseLocation>(fixLocation);
  // The callbacks are copied because UnBinding may clear the cell's own while the popup is open;
  // the host is still told when it closes. The captured userData likewise keeps the offer alive
  // until the popup has loaded.
  std::function<void()> opened = onPopupOpen;
  std::function<void()> hidden = onPopupHide;
  root->UISystem().OpenUI<PopupPackageManager>(
      [data = userData, location, opened](PopupPackageManager* popup) {
        popup->Init(data, location);
        if (opened) opened();
      },
      [hidden] {
        if (hidden) hidden();
      });
}

void ItemShopManagerPackage::OnDestroy() {
  UnBinding();
  ItemShopPackage::OnDestroy();
}

}  // namespace Kestrune
