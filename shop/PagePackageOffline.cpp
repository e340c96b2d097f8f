/*
 * Compares the player's offline time limit and income now with those after the package, and sells
 * it. Awake reads the Define values, the rows and the price once; Init then computes both times
 * and has GetOfflineValue price them. After a purchase, the page opens the purchase-done popup,
 * has a visible offline reward popup count again, refreshes the shop and hides.
 */
#include "shop/PagePackageOffline.h"

#include "academy/economy/MagicStoneSystem.h"
#include "core/tables/Define.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/PopupOfflineReward.h"
#include "game/ProjectUtility.h"
#include "services/ABTestSystem.h"
#include "shop/PagePackageShared.h"
#include "shop/PopupPurchaseDone.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

using namespace PackagePages;

namespace {
constexpr int kOffline = 3;
}  // namespace

ENGINE_REGISTER_COMPONENT(PagePackageOffline);
ENGINE_DEFINE_FIELDS(PagePackageOffline) {
  fields.Add("nowText", &PagePackageOffline::nowText)
      .Add("addText", &PagePackageOffline::addText)
      .Add("totalText", &PagePackageOffline::totalText)
      .Add("buyBtn", &PagePackageOffline::buyBtn)
      .Add("buyBtnText", &PagePackageOffline::buyBtnText)
      .Add("nowValueText", &PagePackageOffline::nowValueText)
      .Add("afterValuetext", &PagePackageOffline::afterValuetext)
      .Add("originPriceText", &PagePackageOffline::originPriceText)
      .Add("discountText", &PagePackageOffline::discountText);
}

void PagePackageOffline::Awake() {
  FullScreenUI::Awake();
  const Tables* tables = Tables::Instance();
  const Define* define = tables ? tables->GetTable<Define>() : nullptr;
  const DefineData* time = define ? define->GetData("offline_package_time") : nullptr;
  // Without the Define entry the package adds 0, and the before and after figures come out equal.
  offline_package_time = time ? time->value() : 0;
  // Kept in thousandths so that the income can be computed in whole numbers: 0.25 becomes 250. The
  // cast drops what is left after the third decimal.
  offline_reward_gold = static_cast<int>(DefineExtension::FValue(define, "offline_reward_gold") * 1000);
  packTd = PackageRow(kOffline);
  shopTd = ProductRowOf(kOffline);
  WritePriceBlock("PagePackageOffline", kOffline, shopTd, packTd, buyBtnText.Get(), originPriceText.Get(),
                  discountText.Get(), DiscountForm::Localized);
  engine::Ref<PagePackageOffline> self(this);
  if (engine::Button* button = buyBtn.Get()) {
    button->SetInteractable(shopTd != nullptr);
    button->onClick().AddListener([self] {
      if (PagePackageOffline* page = self.Get()) page->OnClickBuy();
    });
  }
}

// Needs Awake to have run: it uses the rows, offline_package_time and offline_reward_gold set
// there. With offline_reward_gold still 0, both incomes would be 0.
void PagePackageOffline::Init(int openLocation) {
  location = openLocation;
  // Replaces the discount Awake wrote; with a show_discount of 0 that text stays.
  if (shopTd && packTd && packTd->show_discount() > 0)
    SetText(discountText.Get(),
            LocalizeExtension::GetFormat(Config::Localize(), "str_discount", packTd->show_discount()));
  const int max = ProjectUtility::GetOfflineMaxTime();
  // With a limit of 7200 seconds and a package of 3600, total is 10800.
  const int total = max + offline_package_time;
  auto shortTime = [](int s) { return ProjectUtility::GetTimeStringFormattingShort(s, false, true); };
  const Localize* texts = Config::Localize();
  SetText(nowText.Get(), LocalizeExtension::GetFormat(texts, "str_now_time", shortTime(max)));
  // addText shows the whole time after the package, not the part added.
  SetText(addText.Get(), shortTime(total));
  SetText(totalText.Get(), LocalizeExtension::GetFormat(texts, "str_offline_package_desc", shortTime(total)));
  SetText(nowValueText.Get(), KrUtility::CalculateMoneyToShortString(GetOfflineValue(max)));
  SetText(afterValuetext.Get(), KrUtility::CalculateMoneyToShortString(GetOfflineValue(total)));
}

engine::BigInteger PagePackageOffline::GetOfflineValue(int time) const {
  const engine::BigInteger hundred(int64_t{100});
  // Evaluated left to right, multiplying before each division so that less is lost to rounding. An
  // academy reward of 100 over 3600 seconds with a factor of 250 gives 360000 / 60 = 6000, then
  // 1500000 / 1000 = 1500.
  engine::BigInteger a = ProjectUtility::GetAcademyReward() * engine::BigInteger(int64_t{time}) /
                         engine::BigInteger(int64_t{60}) * engine::BigInteger(int64_t{offline_reward_gold}) /
                         engine::BigInteger(int64_t{1000});
  GameRoot* root = Root();
  // In this test group the income is cut by a percentage: with 20 percent, 1500 becomes 1500 * 80
  // / 100 = 1200.
  if (root && root->ABTestSystem().CheckABTest(ABTestSystem::ABTest::abtest_offline, false) >= 1)
    a = a * engine::BigInteger(int64_t{100 - ProjectUtility::GetOfflineRewardPercent()}) / hundred;
  const int ability =
      root ? root->MagicStoneSystem().GetValueAbility(AbilityType::Main_Reward_Offline, false) : 0;
  // The ability is a percentage on top of the cut income: with 50, 1200 becomes 1800. Without a
  // GameRoot it is 0 and the sum is unchanged.
  return a + a * engine::BigInteger(int64_t{ability}) / hundred;
}

void PagePackageOffline::OnClickBuy() {
  GameRoot* root = Root();
  if (!root || !shopTd) return;
  // The purchase may end after the page is gone, so the callback goes through a Ref.
  engine::Ref<PagePackageOffline> self(this);
  root->ShopSystem().InappPurchase(
      shopTd->product_id(), shopTd->index(), location,
      [self] {
        if (PagePackageOffline* page = self.Get()) page->OnPurchased();
      },
      {}, PackagePayload(kOffline));
}

void PagePackageOffline::OnPurchased() {
  GameRoot* root = Root();
  if (!root) return;
  // Copied to a local so that the popup's setup does not depend on the page still being there.
  const int added = offline_package_time;
  root->UISystem().OpenUI<PopupPurchaseDone>([added](PopupPurchaseDone* done) {
    done->CloseAllObj();
    done->SetOffline(added);
    // The offline popup under it counts its maximum time and rewards again.
    if (GameRoot* r = Root())
      if (PopupOfflineReward* offline = r->UISystem().GetUI<PopupOfflineReward>();
          offline && offline->gameObject()->activeInHierarchy())
        offline->AddTime(0);
  });
  RefreshShopPage();
  Hide();
}

}  // namespace Kestrune
