// The offer screens of the single, starter, step, 1+6, theme and new-starter packages, and what the store's
// grant of a bought step does.
#include "shop/PagePackageScreens.h"

#include <charconv>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/routine/Routine.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/PackageData.h"
#include "player/UserDataSystem.h"
#include "shop/PagePackageNoAds.h"
#include "shop/PagePackageNoAdsSale.h"
#include "shop/PagePackageOffline.h"
#include "shop/PagePackageOnePlusSix.h"
#include "shop/PagePackageShared.h"
#include "shop/PagePackageStarter.h"
#include "shop/PagePackageStep.h"
#include "shop/PagePackageTheme.h"
#include "shop/PopupPackageIAANewStarter.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

namespace {

// These numbers serve twice: as keys of the screen registry, and as what the grants work with. 30
// and 32 are the packages a "step" argument may name, while 35 is the one package that purchases
// of any theme are applied to.
constexpr int kStep = 30;
constexpr int kOnePlusSix = 32;
constexpr int kTheme = 35;

// "A:B" as two whole ints, nothing around them.
bool ParsePair(const std::string& argument, int& a, int& b) {
  // The split is at the first colon: "30:4" gives 30 and 4, "30:" fails on the empty half, and
  // "30:4:1" fails because the second half is "4:1". `a` may already be written when `b` fails, so
  // the outputs count only after a true result.
  const size_t colon = argument.find(':');
  if (colon == std::string::npos) return false;
  auto whole = [](std::string_view text, int& value) {
    if (text.empty()) return false;
    // from_chars skips no spaces and reports a number too large for int as an error; the test on
    // `end` turns away trailing characters, so "4x" is refused instead of read as 4.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
  };
  const std::string_view view(argument);
  return whole(view.substr(0, colon), a) && whole(view.substr(colon + 1), b);
}

template <class Page>
void OpenScreen(int location, std::function<void()> actionOnClose) {
  GameRoot* root = GameRoot::GetInstance();
  // The close action runs at once when there is no GameRoot, so a caller waiting for the page to
  // close still goes on.
  if (!root) {
    if (actionOnClose) actionOnClose();
    return;
  }
  root->UISystem().OpenUI<Page>([location](Page* page) { page->Init(location); }, std::move(actionOnClose));
}

// IsFullPageShown also answers false without a GameRoot, so the wait below ends in that case too
// and OpenScreen then runs the close action.
bool NoFullPage() { return !PackagePages::IsFullPageShown(); }

template <class Page>
engine::Routine OpenWhenNoPage(int location, std::function<void()> actionOnClose) {
  // The location and the close action are taken by value, so they live in the coroutine's frame
  // during the wait; references could dangle by the time it resumes.
  co_await engine::WaitUntil(&NoFullPage);
  OpenScreen<Page>(location, std::move(actionOnClose));
}

// The opener hands the page its location alone and ignores the third argument. A page class that
// serves several packages, as PagePackageStarter does for 1 and 2, is therefore not told which of
// them was asked for.
template <class Page>
ShopSystem::PackageScreenOpener OpenerOf() {
  return [](int location, std::function<void()> actionOnClose, int) {
    GameRoot* root = GameRoot::GetInstance();
    // An offer that opens by itself waits, as a queued popup does, while the player is on a full page (the
    // shop, the magic stones, another offer), then comes over a quiet screen; the queue waits with it.
    if (root && location == ShopSystem::LocationPopup && PackagePages::IsFullPageShown()) {
      // The action is moved into the coroutine, so the return is needed: falling through would
      // open the page at once as well, with an emptied action.
      root->StartCoroutine(OpenWhenNoPage<Page>(location, std::move(actionOnClose)));
      return;
    }
    OpenScreen<Page>(location, std::move(actionOnClose));
  };
}

// One step of a stepped offer as the store's grant reads it.
struct StepRow {
  // ViewOf fills these by position, so the order of the fields must match its braces.
  int stepType = 0;
  std::string productId;
  std::vector<Config::RewardInfo> rewards;
};

// Works for the step, 1+6 and theme rows alike because they share these accessor names; a new kind
// of stepped offer needs the same ones.
template <class Row>
StepRow ViewOf(const Row& row) {
  return {row.step_type(), row.product_id(), PackagePages::RewardsOf(row.reward_type(), row.reward_idx(), row.reward_value())};
}

// Packages other than 30 and 32 answer false, and `out` stays untouched whenever the result is
// false.
bool StepRowOf(int package, int step, StepRow& out) {
  const Tables* tables = Tables::Instance();
  if (!tables) return false;
  if (package == kStep) {
    const Step_Package* table = tables->GetTable<Step_Package>();
    const Step_PackageData* row = table ? table->GetData(step) : nullptr;
    if (row) out = ViewOf(*row);
    return row != nullptr;
  }
  if (package == kOnePlusSix) {
    const Oneplussix_Package* table = tables->GetTable<Oneplussix_Package>();
    const Oneplussix_PackageData* row = table ? table->GetData(step) : nullptr;
    if (row) out = ViewOf(*row);
    return row != nullptr;
  }
  return false;
}

bool ThemeRowOf(int theme, int step, StepRow& out) {
  const Tables* tables = Tables::Instance();
  const Theme_Package* table = tables ? tables->GetTable<Theme_Package>() : nullptr;
  // Steps are counted within a theme, so the key needs both numbers: step 2 of theme 1 and step 2
  // of theme 4 are different rows.
  const Theme_PackageData* row = table ? table->GetData(PairKey{theme, step}) : nullptr;
  if (row) out = ViewOf(*row);
  return row != nullptr;
}

// The rewards of a bought step, granted and gem-logged; money scales with the academy's income.
std::vector<Config::RewardInfo> GrantRewards(const std::vector<Config::RewardInfo>& rewards, Config::GemLogPlace place) {
  std::vector<Config::RewardInfo> goods;
  UserDataSystem* user = GameRoot::GetInstance() ? &GameRoot::GetInstance()->UserData() : nullptr;
  if (!user) return goods;
  for (const Config::RewardInfo& reward : rewards) {
    engine::BigInteger amount = reward.value;
    // Both type and index must match, so other currencies keep their table value. With an academy
    // reward of 200, a money reward of 5 is granted, logged and returned as 1000.
    if (reward.type == Config::TypeCurrency && reward.idx == Config::IdMoney)
      amount = amount * ProjectUtility::GetAcademyReward();
    user->SetReward(reward.type, reward.idx, amount, true);
    ProjectUtility::SendGetGemLogCheck(reward.type, reward.idx, amount, place);
    // The scaled amount is returned, not the table's, so whatever shows the goods agrees with what
    // was credited.
    goods.emplace_back(reward.type, reward.idx, amount);
  }
  return goods;
}

void RegisterStepGrants(ShopSystem& shop) {
  // The functions below keep this raw pointer, so they must not be called once the ShopSystem is
  // gone.
  ShopSystem* s = &shop;
  // Each registration pairs a check, which changes nothing, with the grant itself. Both take the
  // text after the kind, such as "30:4", and both read the tables and the record afresh instead of
  // passing results on.
  shop.RegisterPurchaseGrant(
      "step",
      [s](const std::string& argument) {
        int package = 0, step = 0;
        StepRow row;
        // The order matters: the row is looked up with numbers that parsed, and its type is read
        // after it was found. With the record at step 3, "30:4" can pass while "30:3" and "30:5"
        // cannot.
        return ParsePair(argument, package, step) && StepRowOf(package, step, row) &&
               row.stepType == 3 && IsNextStep(*s, package, step);
      },
      [s](const std::string& argument) {
        int package = 0, step = 0;
        StepRow row;
        // The position is tested again because the record may have moved since the check. If
        // "30:4" arrives twice, the second finds the record at 4, expects 5 and grants nothing.
        if (!ParsePair(argument, package, step) || !StepRowOf(package, step, row) || !IsNextStep(*s, package, step)) {
          engine::Log::Warning("ShopSystem: the bought step \"{}\" is not the next step of its offer; nothing is "
                               "granted for it",
                               argument);
          return std::vector<Config::RewardInfo>{};
        }
        // A missing product row skips ApplyPackage below, but the rewards and the advance still go
        // ahead.
        const Shop_DataData* product = PackagePages::ProductRowById(row.productId);
        auto goods = GrantRewards(row.rewards, package == kStep ? Config::GemLogPlace::steppackage
                                                                : Config::GemLogPlace::oneplussixpackage);
        if (product) s->ApplyPackage(product->reward_index(), true, true);
        // Moving the record is what uses the step up: afterwards IsNextStep refuses the same
        // argument.
        AdvanceStepPackage(*s, package, step);
        return goods;
      });
  shop.RegisterPurchaseGrant(
      "theme",
      [s](const std::string& argument) {
        // The first number here is the theme's index, not a package number.
        int theme = 0, step = 0;
        StepRow row;
        return ParsePair(argument, theme, step) && ThemeRowOf(theme, step, row) && row.stepType == 3 &&
               IsNextThemeStep(*s, theme, step);
      },
      [s](const std::string& argument) {
        int theme = 0, step = 0;
        StepRow row;
        if (!ParsePair(argument, theme, step) || !ThemeRowOf(theme, step, row) || !IsNextThemeStep(*s, theme, step)) {
          engine::Log::Warning("ShopSystem: the bought theme step \"{}\" is not the next step of the running theme; "
                               "nothing is granted for it",
                               argument);
          return std::vector<Config::RewardInfo>{};
        }
        auto goods = GrantRewards(row.rewards, Config::GemLogPlace::themepackage);
        // Themes share package 35, so no product row is looked up as in the step grant.
        s->ApplyPackage(kTheme, true, true);
        AdvanceThemePackage(*s, theme, step);
        return goods;
      });
}

}  // namespace

bool IsNextStep(const ShopSystem& shop, int package, int step) {
  // The record holds the last finished step, so a record at 0 offers step 1. Without a record no
  // step is next.
  const auto record = shop.GetStepPackageData(package);
  return record && step == record->Step + 1;
}

bool IsNextThemeStep(const ShopSystem& shop, int theme, int step) {
  const auto record = shop.GetThemePackageData();
  // The theme must match as well: a step bought for an earlier theme is refused after the running
  // one changes, even if its number would fit.
  return record && record->Index == theme && step == record->Step + 1;
}

bool AdvanceStepPackage(ShopSystem& shop, int package, int step) {
  if (!IsNextStep(shop, package, step)) return false;
  shop.AddStepPackageStep(package);
  return true;
}

bool AdvanceThemePackage(ShopSystem& shop, int theme, int step) {
  if (!IsNextThemeStep(shop, theme, step)) return false;
  // IsNextThemeStep has just found this record, which is why it is not tested for null again.
  shop.GetThemePackageData()->Step += 1;
  return true;
}

void RegisterPackagePageScreens(ShopSystem& shop) {
  shop.RegisterPackageScreen(1, OpenerOf<PagePackageStarter>());
  shop.RegisterPackageScreen(2, OpenerOf<PagePackageStarter>());
  shop.RegisterPackageScreen(3, OpenerOf<PagePackageOffline>());
  shop.RegisterPackageScreen(4, OpenerOf<PagePackageNoAds>());
  shop.RegisterPackageScreen(5, OpenerOf<PagePackageNoAdsSale>());
  shop.RegisterPackageScreen(kStep, OpenerOf<PagePackageStep>());
  shop.RegisterPackageScreen(31, OpenerOf<PagePackageStep>());
  shop.RegisterPackageScreen(kOnePlusSix, OpenerOf<PagePackageOnePlusSix>());
  shop.RegisterPackageScreen(33, OpenerOf<PopupPackageIAANewStarter>());
  // The extra function handles a theme page that may already be open: the action joins the page's
  // close actions, or runs at once when no page is showing.
  shop.RegisterPackageScreen(kTheme, OpenerOf<PagePackageTheme>(), [](std::function<void()> actionOnClose) {
    GameRoot* root = GameRoot::GetInstance();
    PagePackageTheme* page = root ? root->UISystem().GetUI<PagePackageTheme>() : nullptr;
    // GetUI can return a page that is not showing, and an action stored there would wait for a
    // close that is not coming.
    if (page && page->gameObject()->activeInHierarchy())
      page->nextCloseActions.push_back(std::move(actionOnClose));
    else if (actionOnClose)
      actionOnClose();
  });
  RegisterStepGrants(shop);
}

}  // namespace Kestrune
