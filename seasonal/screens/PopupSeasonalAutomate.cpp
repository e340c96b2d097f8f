/*
 * Shows one of two states for a facility and its manager, chosen in Set: the manager's level is
 * too low and a shortcut leads to the manager popup, or it suffices and automation can be bought
 * with seasonal money. managerLevel carries that choice to the click handlers, being -1 in the
 * second state and the needed level in the first. price is fixed in Set and used for both the
 * button state and the charge. Set has to run before the buttons are of use, since it supplies
 * both indices.
 */
#include "seasonal/screens/PopupSeasonalAutomate.h"

#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSystem.h"
#include "seasonal/PageSeasonalManager.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/PopupSeasonalManagerInfo.h"
#include "seasonal/screens/SeasonalScreenUtil.h"
#include "shop/InAppPurchaseLocation.h"
#include "shop/ItemShopSeasonalPackage.h"

namespace Kestrune {

using namespace seasonalui;

ENGINE_REGISTER_COMPONENT(PopupSeasonalAutomate);
ENGINE_DEFINE_FIELDS(PopupSeasonalAutomate) {
  fields.Add("conditionText", &PopupSeasonalAutomate::conditionText)
      .Add("shortCutBtn", &PopupSeasonalAutomate::shortCutBtn)
      .Add("automateBtn", &PopupSeasonalAutomate::automateBtn)
      .Add("automateDisableBtn", &PopupSeasonalAutomate::automateDisableBtn)
      .Add("automateMoneyText", &PopupSeasonalAutomate::automateMoneyText)
      .Add("manager", &PopupSeasonalAutomate::manager)
      .Add("conditionCheck", &PopupSeasonalAutomate::conditionCheck)
      .Add("itemPackage", &PopupSeasonalAutomate::itemPackage);
}

void PopupSeasonalAutomate::Awake() {
  UIBase::Awake();
  engine::Ref<PopupSeasonalAutomate> self(this);
  if (engine::Button* b = shortCutBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupSeasonalAutomate* p = self.Get()) p->OnClickShortCut();
    });
  // Both buttons lead to the same handler, which repeats the cost check.
  for (engine::Button* b : {automateBtn.Get(), automateDisableBtn.Get()})
    if (b)
      b->onClick().AddListener([self] {
        if (PopupSeasonalAutomate* p = self.Get()) p->OnClickAutomate();
      });
}

void PopupSeasonalAutomate::Set(int mid, int fid) {
  // Ends the Money subscription of an earlier Set, which would otherwise run alongside the new
  // one.
  dispose.Clear();
  managerIdx = mid;
  facilityIdx = fid;
  managerLevel = -1;
  price = engine::BigInteger(0);
  SeasonalSystem* seasonal = Seasonal();
  const Tables* tables = DesignTables();
  if (!seasonal || !tables) return;
  const Seasonal_Facility_InfoData* facility = seasonal->GetFacilityTd(fid);
  // A facility without a row needs level 0.
  const int need = facility ? facility->auto_manager_lv() : 0;
  SetText(conditionText, Fmt("str_seasonal_automate_need_upgrade", need));
  const auto* info = tables->GetTable<Seasonal_Manager_Info>();
  const Seasonal_Manager_InfoData* row = info ? info->GetData(mid) : nullptr;
  if (ItemSeasonalManager* entry = manager.Get(); entry && row) entry->Set(row);
  std::shared_ptr<ManagerData> data = seasonal->GetManagerData(mid);
  // With need 3, level 2 is too low and level 3 is enough; a manager without player data counts as
  // too low whatever the need.
  const bool shortLevel = !data || data->level.Value() < need;
  if (shortLevel) {
    SetButtonShown(automateBtn, false);
    SetButtonShown(automateDisableBtn, false);
    SetButtonShown(shortCutBtn, true);
    KrUtility::SetActiveCheck(conditionCheck, false);
    // Gives the shortcut its target level and, being other than -1, makes OnClickAutomate refuse.
    managerLevel = need;
  } else {
    SetButtonShown(automateBtn, true);
    SetButtonShown(shortCutBtn, false);
    KrUtility::SetActiveCheck(conditionCheck, true);
    price = row ? row->auto_activate_gold() : engine::BigInteger(0);
    SetText(automateMoneyText, KrUtility::CalculateMoneyToShortString(price));
    if (SeasonalStageData* stage = Stage()) {
      engine::Ref<PopupSeasonalAutomate> self(this);
      // Subscribed after price is set, because OnChangeMoney compares with it. The low-level state
      // makes no subscription, as its automate button is hidden.
      stage->Money.Subscribe([self](const engine::BigInteger& money) {
        if (PopupSeasonalAutomate* p = self.Get()) p->OnChangeMoney(money);
      }).AddTo(dispose);
    }
  }
  if (ItemShopSeasonalPackage* cell = itemPackage.Get()) {
    cell->location = InAppPurchaseLocation::banner;
    cell->InitManager(mid);
  }
}

// Having exactly the price is enough: at price 500 the button is off with 499 and on with 500.
void PopupSeasonalAutomate::OnChangeMoney(const engine::BigInteger& money) {
  SetInteractable(automateBtn, money >= price);
}

void PopupSeasonalAutomate::OnClickShortCut() {
  GameRoot* root = Root();
  // Copied before Hide, so the callback works on plain values and does not depend on this popup
  // still being there.
  const int mid = managerIdx;
  const int level = managerLevel;
  Hide();
  if (root)
    root->UISystem().OpenUI<PopupSeasonalManagerInfo>([mid, level](PopupSeasonalManagerInfo* popup) { popup->Set(mid, level); });
}

void PopupSeasonalAutomate::OnClickAutomate() {
  GameRoot* root = Root();
  SeasonalSystem* seasonal = Seasonal();
  if (!root || !seasonal || facilityIdx < 0 || managerLevel != -1) return;
  const int money = static_cast<int>(Config::CurrencyID::SeasonalMoney);
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, money, price, true)) return;
  // Charged as a negative reward, and only after CheckCost passes; ApplyAutomate follows the
  // payment.
  root->UserData().SetReward(Config::TypeCurrency, money, -price, true);
  seasonal->ApplyAutomate(facilityIdx);
  Hide();
}

void PopupSeasonalAutomate::OnDisable() {
  dispose.Clear();
  UIBase::OnDisable();
}

void PopupSeasonalAutomate::OnDestroy() {
  dispose.Clear();
  // OnDisable leaves the package cell bound; it is unbound here, before the base class tears down.
  if (ItemShopSeasonalPackage* cell = itemPackage.Get()) cell->UnBinding();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
