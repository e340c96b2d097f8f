/*
 * Shows one manager's timed offer of cards and potions, lets the player step to the neighbouring
 * offers, and sells the one shown. Init does all the filling and is run again by the arrows. A
 * purchase carries the goods as text: Payload writes it, and the grant set up in RegisterGrant
 * parses it and pays, without needing the popup. The success callback then shows the goods and
 * refreshes the open shop screens. userData, packTd and shopTd belong together and are replaced
 * together in Init.
 */
#include "shop/PopupPackageManager.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include <fmt/format.h>

#include "academy/economy/ManagerSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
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
#include "player/ManagerData.h"
#include "player/PackageData.h"
#include "player/UserDataSystem.h"
#include "shop/PageShop.h"
#include "shop/PopupPackageList.h"
#include "shop/PopupPurchaseDone.h"
#include "shop/ShopSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupPackageManager);
ENGINE_DEFINE_FIELDS(PopupPackageManager) {
  using P = PopupPackageManager;
  fields.Add("leftBtn", &P::leftBtn)
      .Add("rightBtn", &P::rightBtn)
      .Add("managerImage", &P::managerImage)
      .Add("frameImage", &P::frameImage)
      .Add("saveValueRoot", &P::saveValueRoot)
      .Add("saleValueText", &P::saleValueText)
      .Add("nameText", &P::nameText)
      .Add("descText", &P::descText)
      .Add("itemManager", &P::itemManager)
      .Add("itemPotion", &P::itemPotion)
      .Add("hurryUpObj", &P::hurryUpObj)
      .Add("timeText", &P::timeText)
      .Add("buyBtn", &P::buyBtn)
      .Add("buyBtnText", &P::buyBtnText)
      .Add("successRoot", &P::successRoot)
      .Add("successValueText", &P::successValueText)
      .Add("successDescText", &P::successDescText)
      .Add("sleepRoot", &P::sleepRoot)
      .Add("sleepDescText", &P::sleepDescText)
      .Add("seatRoot", &P::seatRoot)
      .Add("seatDescText", &P::seatDescText)
      .Add("overRoot", &P::overRoot);
}

namespace {

std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }

// "<manager>:<cards>:<potions>", each a whole number; cards at least 0 and potions at least 0.
bool ParseManagerArgument(const std::string& argument, int& mIdx, int& cards, int& potions) {
  // Values are parsed into locals and copied out only when the whole text is valid, so a failure
  // leaves the caller's variables alone. "7:20:300" gives manager 7, 20 cards and 300 potions;
  // "7:20" fails at the missing second colon, and "7:20:300x" at the leftover character.
  int values[3] = {0, 0, 0};
  const char* p = argument.data();
  const char* end = p + argument.size();
  for (int i = 0; i < 3; ++i) {
    auto [next, ec] = std::from_chars(p, end, values[i]);
    // from_chars also reports a number too large for int, and it skips neither spaces nor a plus
    // sign, so such texts are refused.
    if (ec != std::errc() || next == p) return false;
    p = next;
    if (i < 2) {
      if (p == end || *p != ':') return false;
      ++p;
    }
  }
  // A minus sign does parse, hence the test of the two amounts. The manager index is not tested
  // here; the grant's check looks it up in the table instead.
  if (p != end || values[1] < 0 || values[2] < 0) return false;
  mIdx = values[0];
  cards = values[1];
  potions = values[2];
  return true;
}

void RefreshOpenShop() {
  GameRoot* root = GameRoot::GetInstance();
  PageShop* shop = root ? root->UISystem().GetUI<PageShop>() : nullptr;
  if (shop && shop->gameObject()->activeInHierarchy()) shop->RefreshCurPage();
}

}  // namespace

// The part after "manager:" must keep the order and separators that ParseManagerArgument reads.
// Manager 7 with 20 cards and 300 potions gives "manager:7:20:300".
std::string PopupPackageManager::Payload(const ManagerPackageData& data) {
  return fmt::format("manager:{}:{}:{}", data.mIdx, data.cardCount, data.potionCount);
}

// Registers two callbacks under "manager": the first tells whether an argument can be granted, the
// second grants it and returns the goods. Neither uses a popup, so a grant works with none open.
void PopupPackageManager::RegisterGrant(ShopSystem& shop) {
  shop.RegisterPurchaseGrant(
      "manager",
      [](const std::string& argument) {
        int mIdx = 0, cards = 0, potions = 0;
        GameRoot* root = GameRoot::GetInstance();
        return ParseManagerArgument(argument, mIdx, cards, potions) && root &&
               root->ManagerSystem().GetManagerInfoTd(mIdx) != nullptr;
      },
      [](const std::string& argument) {
        std::vector<Config::RewardInfo> goods;
        int mIdx = 0, cards = 0, potions = 0;
        GameRoot* root = GameRoot::GetInstance();
        // An empty list means that nothing was granted.
        if (!root || !ParseManagerArgument(argument, mIdx, cards, potions)) return goods;
        UserDataSystem& user = root->UserData();
        // What was paid for, as the payload names it: the offer may have ended since.
        goods.emplace_back(Config::TypeManager, mIdx, engine::BigInteger(cards));
        goods.emplace_back(Config::TypeCurrency, Config::IdPotion, engine::BigInteger(potions));
        for (const Config::RewardInfo& reward : goods) user.SetReward(reward.type, reward.idx, reward.value, true);
        // Withdraws the offer once its goods are given, so screens refreshed afterwards no longer
        // find it.
        root->ShopSystem().RemoveManagerPack(mIdx);
        return goods;
      });
}

void PopupPackageManager::Awake() {
  UIBase::Awake();
  engine::Ref<PopupPackageManager> self(this);
  // Ties a button to a member function. Each listener has its own copy of the reference and checks
  // it at the click; a missing button is skipped.
  auto bind = [&self](engine::Button* b, void (PopupPackageManager::*action)()) {
    if (b)
      b->onClick().AddListener([self, action] {
        if (PopupPackageManager* popup = self.Get()) (popup->*action)();
      });
  };
  bind(buyBtn.Get(), &PopupPackageManager::OnClickBuy);
  bind(rightBtn.Get(), &PopupPackageManager::OnClickRight);
  bind(leftBtn.Get(), &PopupPackageManager::OnClickLeft);
}

// Takes the shared pointer by value for a reason: the arrows pass leftData or rightData, which
// this function overwrites. The copy keeps the offer alive and unchanged meanwhile. As it also
// runs on an open popup, everything that depends on the offer has to be set anew.
void PopupPackageManager::Init(std::shared_ptr<ManagerPackageData> data, InAppPurchaseLocation openLocation) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  location = openLocation;
  userData = std::move(data);
  ShopSystem& shop = root->ShopSystem();
  const Manager_InfoData* info = userData ? root->ManagerSystem().GetManagerInfoTd(userData->mIdx) : nullptr;
  // Each lookup needs the one before it: the manager's row gives the grade, grade and level give
  // the package row, and that row's index gives the product.
  packTd = info ? shop.GetManagerPackTd(info->grade(), userData->curLevel) : nullptr;
  shopTd = packTd ? shop.GetShopDataByPackageIdx(packTd->index()) : nullptr;
  // The log names the first link of the chain that is missing. The timer is stopped because an
  // arrow may have led here while the previous offer's countdown was running.
  if (!info || !packTd || !shopTd) {
    engine::Log::Warning("PopupPackageManager: the offer of manager {} at level {} lacks its {} row; the popup closes",
                         userData ? userData->mIdx : -1, userData ? userData->curLevel : -1,
                         !info ? "Manager_Info" : !packTd ? "Package_Data" : "Shop_Data");
    StopTimer();
    Hide();
    return;
  }
  shop.SendLogOpenPackagePopup(packTd->index(), static_cast<int>(location), shopTd->product_id());

  // The neighbouring offers.
  const auto& offers = root->UserData().ShopData->ManagerPackages;
  // A negative position means the offer is not in the list, and both neighbours are then null.
  // With three offers, position 0 has only a right neighbour, 1 has both, and 2 has only a left
  // one.
  const int p = offers.IndexOf(userData);
  leftData = p > 0 ? offers[p - 1] : nullptr;
  rightData = p >= 0 && p < offers.Count() - 1 ? offers[p + 1] : nullptr;
  KrUtility::SetActiveCheck(leftBtn ? leftBtn->gameObject() : nullptr, leftData != nullptr);
  KrUtility::SetActiveCheck(rightBtn ? rightBtn->gameObject() : nullptr, rightData != nullptr);

  if (engine::Text* t = nameText.Get())
    t->SetText(engine::CompositeFormatter::Format(Localized(packTd->name()), Localized(info->name())));
  if (engine::Text* t = descText.Get()) t->SetText(Localized(packTd->desc()));
  if (engine::Text* t = saleValueText.Get()) t->SetText(std::to_string(packTd->show_discount()));
  KrUtility::SetActiveCheck(saveValueRoot.Get(), packTd->show_discount() > 0);

  if (Config* config = Config::Instance()) {
    // The sprites are kept in members because the images are handed plain pointers to them.
    managerSprite_ = config->GetAtlasImg(
        "icon_stage", engine::CompositeFormatter::Format("Icon_Avatar_Manager_{0}", userData->mIdx));
    // The format pads the grade to two digits: grade 3 gives "DynamicShop_16_Frame_03".
    frameSprite_ = config->GetAtlasImg(
        "dynamicshop", engine::CompositeFormatter::Format("DynamicShop_16_Frame_{0:00}", info->grade()));
    if (engine::Image* image = managerImage.Get()) image->SetSprite(managerSprite_.get());
    if (engine::Image* image = frameImage.Get()) image->SetSprite(frameSprite_.get());
  }
  if (ItemCardTotal* card = itemManager.Get())
    card->Set(Config::TypeManager, userData->mIdx, engine::BigInteger(userData->cardCount));
  if (ItemCardTotal* card = itemPotion.Get())
    card->Set(Config::TypeCurrency, Config::IdPotion, engine::BigInteger(userData->potionCount));

  SetGains();

  // The previous offer's countdown must end before the new one starts, or both would write the
  // time text.
  StopTimer();
  coTimer_ = StartCoroutine(TimerRoutine());
  if (engine::Text* t = buyBtnText.Get()) t->SetText(fmt::format("{}won", shopTd->price()));
}

// Shows what the manager gains by rising from the present level to the offer's goal level: class
// success, the sleep stat and seats, each in its own block. It reads the root and userData
// unchecked, so it may run only after Init's checks.
void PopupPackageManager::SetGains() {
  GameRoot* root = GameRoot::GetInstance();
  ManagerSystem& managers = root->ManagerSystem();
  const int mIdx = userData->mIdx;
  const Manager_InfoData* info = managers.GetManagerInfoTd(mIdx);
  // A goal of 0 or less means there is none: every gain below is then 0 or false, and overRoot is
  // shown.
  const int goal = ShopSystem::GetManagerPackGoalLevel(userData->curLevel);
  const std::shared_ptr<ManagerData> record = managers.GetManagerData(mIdx);
  // The manager's live level is preferred to the one stored in the offer, so levels gained since
  // the offer was made are not promised again.
  const int current = record ? record->level.Value() : userData->curLevel;
  auto stat = [&](ManagerStat type, int level) { return managers.GetManagerStat(type, mIdx, level); };
  const Class_Info* classes = root->Tables().GetTable<Class_Info>();
  const Class_InfoData* classRow = classes && info ? classes->GetData(info->class_index()) : nullptr;
  const std::string className = classRow ? Localized(classRow->class_name()) : std::string();

  // The difference between two levels of the same stat: 12 at the goal and 8 now give "+4%".
  const int g = goal > 0 ? stat(ManagerStat::ClassSuccess, goal) - stat(ManagerStat::ClassSuccess, current) : 0;
  if (engine::Text* t = successValueText.Get()) t->SetText(fmt::format("+{}%", g));
  // The class's present percentage plus the gain, held within 0 and 100: 98 with a gain of 4 is
  // shown as 100.
  const int after = info ? std::clamp(root->StageSupportManager().GetClassStudyPercent(info->class_index()) + g, 0, 100)
                         : 0;
  if (engine::Text* t = successDescText.Get())
    t->SetText(engine::CompositeFormatter::Format(Localized("str_manager_package_desc"), className, after));
  KrUtility::SetActiveCheck(successRoot.Get(), g > 0);

  // Any difference counts here, up or down; no amount is shown for this stat.
  const bool sleep = goal > 0 && stat(ManagerStat::Sleep, goal) != stat(ManagerStat::Sleep, current);
  if (engine::Text* t = sleepDescText.Get())
    t->SetText(engine::CompositeFormatter::Format(Localized("str_manager_level5_package_desc_01"), className));
  KrUtility::SetActiveCheck(sleepRoot.Get(), sleep);

  // Can be negative when the manager is already past the goal. The text then gets 0, and the block
  // is hidden.
  const int u = goal > 0 ? stat(ManagerStat::AddSeat, goal) - stat(ManagerStat::AddSeat, current) : 0;
  if (engine::Text* t = seatDescText.Get())
    t->SetText(
        engine::CompositeFormatter::Format(Localized("str_manager_level5_package_desc_02"), className, std::max(u, 0)));
  KrUtility::SetActiveCheck(seatRoot.Get(), u > 0);

  // Shown exactly when all three blocks above are hidden, so the popup does not leave the space
  // blank.
  KrUtility::SetActiveCheck(overRoot.Get(), g < 1 && !sleep && u < 1);
}

// Reads the offer's remaining time once a second and closes the popup when it runs out. The time
// is counted elsewhere; this routine only displays it.
engine::Routine PopupPackageManager::TimerRoutine() {
  while (userData) {
    const int seconds = userData->remainTime.Value();
    if (seconds <= 0) {
      if (engine::Text* t = timeText.Get()) t->SetText(ProjectUtility::GetTimeStringFormattingShort(0, true, true));
      Hide();
      co_return;
    }
    if (engine::Text* t = timeText.Get()) t->SetText(ProjectUtility::GetTimeStringFormattingShort(seconds, true, true));
    // The mark appears strictly below the limit, so a remaining time equal to it does not show it
    // yet.
    KrUtility::SetActiveCheck(hurryUpObj.Get(), seconds < ShopSystem::manager_package_hurryup_time);
    co_await engine::WaitForSeconds(1);
  }
}

// Does nothing harmful when no timer runs, so every path that ends or restarts the countdown can
// call it. Clearing the handle keeps a finished routine from being taken for a current one.
void PopupPackageManager::StopTimer() {
  if (coTimer_.IsRunning()) StopCoroutine(coTimer_);
  coTimer_ = {};
}

void PopupPackageManager::OnClickLeft() {
  // Keeps the original purchase location. Init then works out the new neighbours, so repeated
  // clicks walk through the list.
  if (leftData) Init(leftData, location);
}

void PopupPackageManager::OnClickRight() {
  if (rightData) Init(rightData, location);
}

void PopupPackageManager::OnClickBuy() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData || !shopTd) return;
  engine::Ref<PopupPackageManager> self(this);
  const int mIdx = userData->mIdx;
  // The goods are copied before the purchase, because the offer is already withdrawn when the
  // success runs and an arrow may have changed userData meanwhile.
  std::vector<Config::RewardInfo> shown = {
      {Config::TypeManager, mIdx, engine::BigInteger(userData->cardCount)},
      {Config::TypeCurrency, Config::IdPotion, engine::BigInteger(userData->potionCount)}};
  // Built from the same offer as the list above, so what is granted matches what is shown.
  const std::string payload = Payload(*userData);
  // The grant registered for "manager" pays and withdraws the offer before this success runs.
  root->ShopSystem().InappPurchase(
      shopTd->product_id(), shopTd->index(), static_cast<int>(location),
      [self, shown] {
        GameRoot* r = GameRoot::GetInstance();
        if (!r) return;
        RefreshOpenShop();
        r->UISystem().OpenUI<PopupPurchaseDone>([shown](PopupPurchaseDone* done) {
          done->CloseAllObj();
          done->SetReward(shown);
        });
        // The popup may be gone by now; the purchase-done popup and the refreshes do not depend on
        // it.
        if (PopupPackageManager* popup = self.Get()) popup->Hide();
        if (PopupPackageList* list = r->UISystem().GetUI<PopupPackageList>();
            list && list->gameObject()->activeInHierarchy()) {
          // The list is redrawn before it is asked whether it is empty; asked first, it would
          // still count the cell of the offer just bought.
          list->Refresh();
          if (list->IsAllPurchased(true)) list->Hide();
        }
        RefreshOpenShop();
      },
      {}, payload);
}

void PopupPackageManager::OnHideAfter() {
  // Ends the countdown on every close, so it cannot run on behind a hidden popup.
  StopTimer();
  UIBase::OnHideAfter();
}

void PopupPackageManager::OnDestroy() {
  // The same for a popup destroyed while its countdown is still running.
  StopTimer();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
