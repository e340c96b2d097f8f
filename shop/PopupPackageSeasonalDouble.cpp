/*
 * Shows and sells one package: RegisterScreen ties the popup to the shop, Init fills in the price,
 * discount and a running countdown, and OnClickBuy hands the purchase to the shop system. The
 * table rows found by Init are kept in packTd and shopTd, and buying does nothing unless both were
 * found. The countdown subscription lives in disposables, which is emptied on each Init, hide and
 * destroy. After the first close, an icon can fly to the package's button on the seasonal HUD.
 */
#include "shop/PopupPackageSeasonalDouble.h"

#include <fmt/format.h>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/UserDataSystem.h"
#include "seasonal/HUDSeasonalTotal.h"
#include "seasonal/PageSeasonalShop.h"
#include "seasonal/SeasonalSystem.h"
#include "shop/PopupPurchaseDone.h"
#include "shop/ShopSystem.h"
#include "ui/RewardIcon.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupPackageSeasonalDouble);
ENGINE_DEFINE_FIELDS(PopupPackageSeasonalDouble) {
  using P = PopupPackageSeasonalDouble;
  fields.Add("timeText", &P::timeText)
      .Add("hurryObj", &P::hurryObj)
      .Add("buyBtn", &P::buyBtn)
      .Add("priceText", &P::priceText)
      .Add("originPriceText", &P::originPriceText)
      .Add("discountText", &P::discountText)
      .Add("packageIdx", &P::packageIdx);
}

void PopupPackageSeasonalDouble::RegisterScreen(ShopSystem& shop) {
  // The 16 here is fixed, while packageIdx is a bound field that starts at 16. Both must name the
  // same package, or the screen opened for one would show and sell the other.
  shop.RegisterPackageScreen(16, [](int location, std::function<void()> onClose, int) {
    GameRoot* root = GameRoot::GetInstance();
    if (!root) {
      // Without a game root no popup opens, so the close callback runs here; otherwise a caller
      // waiting for it would never continue.
      if (onClose) onClose();
      return;
    }
    root->UISystem().OpenUI<PopupPackageSeasonalDouble>(
        [location](PopupPackageSeasonalDouble* popup) { popup->Init(location); }, std::move(onClose));
  });
}

void PopupPackageSeasonalDouble::Awake() {
  UIBase::Awake();
  engine::Ref<PopupPackageSeasonalDouble> self(this);
  if (engine::Button* b = buyBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupPackageSeasonalDouble* popup = self.Get()) popup->OnClickBuy();
    });
}

void PopupPackageSeasonalDouble::Init(int openLocation) {
  // Drops the previous countdown subscription first, so a second Init does not leave two of them
  // writing timeText.
  disposables.Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  location = openLocation;
  const Package_Data* packages = root->Tables().GetTable<Package_Data>();
  packTd = packages ? packages->GetData(packageIdx) : nullptr;
  shopTd = root->ShopSystem().GetShopDataByPackageIdx(packageIdx);
  // When both rows are missing the warning names only Package_Data, because packTd is tested
  // first.
  if (!packTd || !shopTd)
    engine::Log::Warning("PopupPackageSeasonalDouble: package {} has no {} row; it shows no price", packageIdx,
                         packTd ? "Shop_Data" : "Package_Data");
  if (engine::Text* t = priceText.Get()) t->SetText(shopTd ? fmt::format("{}won", shopTd->price()) : std::string());
  const int discount = packTd ? packTd->show_discount() : 0;
  KrUtility::SetActiveCheck(discountText ? discountText->gameObject() : nullptr, discount > 0);
  KrUtility::SetActiveCheck(originPriceText ? originPriceText->gameObject() : nullptr, discount > 0 && shopTd);
  if (discount > 0 && shopTd) {
    if (engine::Text* t = discountText.Get())
      t->SetText(engine::CompositeFormatter::Format(LocalizeExtension::GetString(Config::Localize(), "str_discount"),
                                                    discount));
    const int64_t origin = ShopSystem::GetOriginPrice(shopTd->price(), discount);
    if (engine::Text* t = originPriceText.Get()) t->SetText(origin < 0 ? std::string() : std::to_string(origin));
  }
  engine::Ref<PopupPackageSeasonalDouble> self(this);
  // The package lasts the event out: the time shown is the event's.
  root->SeasonalSystem()
      .remainTimeProp.Subscribe([self](const int& seconds) {
        PopupPackageSeasonalDouble* popup = self.Get();
        if (engine::Text* t = popup ? popup->timeText.Get() : nullptr)
          t->SetText(engine::CompositeFormatter::Format(
              LocalizeExtension::GetString(Config::Localize(), "str_seasonal_package_title_01_remain_time"),
              ProjectUtility::GetTimeStringFormattingShort(seconds, true, true)));
      })
      .AddTo(disposables);
}

void PopupPackageSeasonalDouble::OnClickBuy() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !shopTd || !packTd) return;
  // The result can arrive after this popup is gone, so the callback holds a Ref and tests it
  // before hiding; the rest works through a freshly fetched root.
  engine::Ref<PopupPackageSeasonalDouble> self(this);
  // The purchase's grant applies the package (the doubled revenue); success only shows it.
  root->ShopSystem().InappPurchase(
      shopTd->product_id(), shopTd->index(), location,
      [self] {
        GameRoot* r = GameRoot::GetInstance();
        if (!r) return;
        r->UISystem().OpenUI<PopupPurchaseDone>([](PopupPurchaseDone* done) { done->CloseAllObj(); });
        if (PageSeasonalShop* shop = r->UISystem().GetUI<PageSeasonalShop>();
            shop && shop->gameObject()->activeInHierarchy())
          shop->RefreshCurPage();
        if (PopupPackageSeasonalDouble* popup = self.Get()) popup->Hide();
      },
      {}, fmt::format("package:{}", packTd->index()));
}

void PopupPackageSeasonalDouble::OnHideAfter() {
  UIBase::OnHideAfter();
  disposables.Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  UserDataSystem& user = root->UserData();
  // A record of -1 means this popup has not been closed before for the package, and only then does
  // the rest run. The mark is written ahead of the purchasable test, so a package that cannot be
  // bought at that first close uses up its one icon flight.
  if (user.GetRecordValue(Config::RecordKeys::SPackageOpen, packageIdx) != -1) return;
  user.SetRecordValue(Config::RecordKeys::SPackageOpen, 1, packageIdx);
  if (!root->ShopSystem().IsPurchasablePackage(packageIdx)) return;
  // A copy of the index, since the waiting lambda may run after the popup is destroyed and must
  // not read its fields.
  const int package = packageIdx;
  root->WaitNoPopupCallback(
      [package](std::function<void()> next) {
        GameRoot* r = GameRoot::GetInstance();
        HUDSeasonalTotal* hud = r ? r->UISystem().GetUI<HUDSeasonalTotal>() : nullptr;
        engine::Transform* target = hud ? hud->GetPackageBtnTrans(package, -1) : nullptr;
        // No HUD or no button leaves nothing to fly to; next still has to be called, or whatever
        // waits on it would stall.
        if (!hud || !target) {
          if (next) next();
          return;
        }
        ProjectUtility::IconGetEffect(
            hud->transform()->position(), target->position(), static_cast<int>(RewardIcon::RewardIconType::Common),
            engine::CompositeFormatter::Format("HUD_Icon_Package_{0}", package),
            [package, next] {
              // The flight takes time, so the root and HUD are fetched again instead of reusing
              // the pointers from its start. The button is checked on arrival, and next follows.
              GameRoot* g = GameRoot::GetInstance();
              if (HUDSeasonalTotal* h = g ? g->UISystem().GetUI<HUDSeasonalTotal>() : nullptr) h->CheckPackageBtn(package);
              if (next) next();
            },
            {}, true, "HudIcon", "Show");
      },
      1);
}

void PopupPackageSeasonalDouble::OnDestroy() {
  disposables.Clear();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
