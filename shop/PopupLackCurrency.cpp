/*
 * Tells the player which currency or cards are missing and offers a way to get them. InitTrophy
 * and InitManager each set up the same rows, buttons, price and event action for their own case,
 * so one of them has to run before the buttons mean anything. Buying charges the gem price, logs
 * it per part and then runs the caller's action. The event button runs whichever action the last
 * setup stored.
 */
#include "shop/PopupLackCurrency.h"

#include <string>
#include <utility>

#include "academy/economy/ManagerSystem.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/UserDataSystem.h"
#include "core/effects/EffectSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "game/ContentsOpenSystem.h"
#include "progression/PageOnetimeEvent.h"
#include "ui/FingerEffect.h"
#include "ui/HUDTotal.h"
#include "ui/ItemCardItem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupLackCurrency);
ENGINE_DEFINE_FIELDS(PopupLackCurrency::CurrencyInfo) {
  fields.Add("Root", &PopupLackCurrency::CurrencyInfo::Root)
      .Add("Item", &PopupLackCurrency::CurrencyInfo::Item)
      .Add("Icon", &PopupLackCurrency::CurrencyInfo::Icon)
      .Add("ValueText", &PopupLackCurrency::CurrencyInfo::ValueText);
}
ENGINE_DEFINE_FIELDS(PopupLackCurrency) {
  fields.Add("popupCloseBtn", &PopupLackCurrency::popupCloseBtn)
      .Add("infoList", &PopupLackCurrency::infoList)
      .Add("descText", &PopupLackCurrency::descText)
      .Add("buyBtn", &PopupLackCurrency::buyBtn)
      .Add("gemText", &PopupLackCurrency::gemText)
      .Add("onlyGemBtn", &PopupLackCurrency::onlyGemBtn)
      .Add("onlyGemText", &PopupLackCurrency::onlyGemText)
      .Add("eventIcon", &PopupLackCurrency::eventIcon)
      .Add("goEventBtn", &PopupLackCurrency::goEventBtn);
}

// ---------------------------------------------------------------- rows

void PopupLackCurrency::CurrencyInfo::SetManager(int idx, int value) const {
  // A row is visible only while something is missing, so a caller can pass 0 for a part that is
  // already covered. Item and Icon share the row, and each setter turns one on and the other off
  // because rows are reused.
  KrUtility::SetActiveCheck(Root.Get(), value > 0);
  KrUtility::SetActiveCheck(Item.Get(), true);
  KrUtility::SetActiveCheck(Icon.Get(), false);
  if (ItemCardTotal* card = Item.Get()) card->SetManager(idx, 0);
  if (engine::Text* t = ValueText.Get()) t->SetText(std::to_string(value));
}

void PopupLackCurrency::CurrencyInfo::Set(int id, int value) const {
  KrUtility::SetActiveCheck(Root.Get(), value > 0);
  KrUtility::SetActiveCheck(Item.Get(), true);
  KrUtility::SetActiveCheck(Icon.Get(), false);
  if (ItemCardTotal* card = Item.Get()) {
    card->Set(Config::TypeCurrency, id, engine::BigInteger(0));
    // The row's own label tells what is missing; the card's "0" would read as a second count.
    if (ItemCardItem* item = card->itemCard.Get()) KrUtility::SetActiveCheck(item->countText.Get(), false);
  }
  // Currency amounts go through the shared reward formatter, whereas card counts are printed as
  // plain integers.
  if (engine::Text* t = ValueText.Get())
    t->SetText(ProjectUtility::GetRewardValueToString(Config::TypeCurrency, id, engine::BigInteger(value)));
}

void PopupLackCurrency::CurrencyInfo::SetManagerCard(int grade, int value) const {
  KrUtility::SetActiveCheck(Root.Get(), value > 0);
  KrUtility::SetActiveCheck(Item.Get(), false);
  KrUtility::SetActiveCheck(Icon.Get(), true);
  // The grade is padded to two digits in the sprite name: grade 3 asks for
  // Common_Icon_ManagerCard03.
  if (engine::Image* image = Icon.Get())
    if (Config* config = Config::Instance())
      image->SetSprite(config->GetCommonImg(engine::CompositeFormatter::Format("Common_Icon_ManagerCard{0:00}", grade)).get());
  if (engine::Text* t = ValueText.Get()) t->SetText(std::to_string(value));
}

void PopupLackCurrency::HideRows() {
  for (const CurrencyInfo& row : infoList) KrUtility::SetActiveCheck(row.Root.Get(), false);
}

void PopupLackCurrency::SetEventIcon(const char* sprite) {
  if (engine::Image* image = eventIcon.Get())
    if (Config* config = Config::Instance()) image->SetSprite(config->GetCommonImg(sprite).get());
}

// ---------------------------------------------------------------- the popup

void PopupLackCurrency::Awake() {
  UIBase::Awake();
  engine::Ref<PopupLackCurrency> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupLackCurrency* popup = self.Get()) popup->Hide();
    });
  // Both buy buttons lead to the same handler; the setup decides which of them is visible and
  // which label carries the price.
  for (engine::Button* b : {buyBtn.Get(), onlyGemBtn.Get()})
    if (b)
      b->onClick().AddListener([self] {
        if (PopupLackCurrency* popup = self.Get()) popup->OnClickBuy();
      });
  if (engine::Button* b = goEventBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupLackCurrency* popup = self.Get()) popup->OnClickGoEvent();
    });
}

void PopupLackCurrency::OnEnable() {
  UIBase::OnEnable();
  // A tap meant for what opened the popup must not close it at once.
  if (engine::Button* close = popupCloseBtn.Get()) ProjectUtility::SceneObjectActiveDelay(close->gameObject());
}

void PopupLackCurrency::InitTrophy(int needCount_) {
  needCount = needCount_;
  // What an earlier InitManager left behind is cleared, so its action, price and log entries can't
  // carry over into the trophy case, which has nothing to buy.
  logList.clear();
  buyAction = nullptr;
  gemPrice = 0;
  if (engine::Text* t = descText.Get())
    t->SetText(LocalizeExtension::GetString(Config::Localize(), "str_trophy_upgrade_lack"));
  KrUtility::SetActiveCheck(buyBtn ? buyBtn->gameObject() : nullptr, false);
  KrUtility::SetActiveCheck(onlyGemBtn ? onlyGemBtn->gameObject() : nullptr, false);
  GameRoot* root = GameRoot::GetInstance();
  // The event button appears only while the seasonal content is open, since its action leads to
  // that content's HUD button.
  const bool seasonal = root && root->ContentsOpenSystem().IsOpen(ContentsOpenIndex::Seasonal);
  KrUtility::SetActiveCheck(goEventBtn ? goEventBtn->gameObject() : nullptr, seasonal);
  // All rows are hidden first because only row 0 is filled here; a potion row from an earlier
  // manager setup would otherwise stay visible.
  HideRows();
  if (!infoList.empty()) infoList[0].Set(Config::CurrencyIDInt(Config::CurrencyID::TrophyMat), needCount);
  // Trophy material is earned in the seasonal event: every popup goes and the finger shows the HUD's way there.
  goEventAction = [] {
    GameRoot* r = GameRoot::GetInstance();
    if (!r) return;
    r->UISystem().ClosePopupAll();
    HUDTotal* hud = r->UISystem().GetUI<HUDTotal>();
    engine::Transform* button = hud ? hud->GetSeasonalBtnTrans() : nullptr;
    // The HUD button is looked up at tap time, and the finger is left out when there is none to
    // point at.
    if (button) r->EffectSystem().MultiPlay<FingerEffect>(button->position(), {}, button);
  };
  SetEventIcon("Common_Icon_Event_Seasonal");
}

namespace {

float DefineValue(const std::string& key) {
  const Tables* tables = Tables::Instance();
  return tables ? DefineExtension::FValue(tables->GetTable<Define>(), key) : 0.0f;
}

int CardGems(int grade, int cardCount) {
  // Gem prices exist for grades 1 to 3 only; any other grade, or no missing cards, adds nothing to
  // the price.
  if (cardCount <= 0 || grade < 1 || grade > 3) return 0;
  const float each = DefineValue(engine::CompositeFormatter::Format("manager_gem_cost_grade{0}", grade));
  // The product is cut down to whole gems once for the whole count, not per card: at 2.5 gems
  // each, 3 cards cost 7.
  return static_cast<int>(each * static_cast<float>(cardCount));
}

int PotionGems(int potionCount) {
  if (potionCount <= 0) return 0;
  return static_cast<int>(DefineValue("magicpotion_gem_cost") * static_cast<float>(potionCount));
}

}  // namespace

int PopupLackCurrency::ManagerGemPrice(int grade, int cardCount, int potionCount) {
  // Cards and potions are rounded down separately, just as InitManager does, so a price quoted
  // through this function matches the one charged. Parts of 7.5 and 1.5 gems give 7 + 1 = 8, not
  // 9.
  return CardGems(grade, cardCount) + PotionGems(potionCount);
}

void PopupLackCurrency::InitManager(int idx, int grade, int cardCount, int potionCount,
                                    std::function<void()> buyEvent) {
  logList.clear();
  // The legendary case applies only while cards are missing. If just potions are short, a
  // legendary manager gets the ordinary text and buy button.
  const bool legend = cardCount > 0 && grade == ManagerSystem::LegendGrade;
  if (engine::Text* t = descText.Get())
    t->SetText(LocalizeExtension::GetString(
        Config::Localize(), legend ? "str_lack_legendary_manager_desc" : "str_lack_currency_popup_desc"));
  // In the legendary case the gem button is offered only when potions are missing too, and the
  // event button takes the place of the ordinary buy button.
  KrUtility::SetActiveCheck(onlyGemBtn ? onlyGemBtn->gameObject() : nullptr, legend && potionCount > 0);
  KrUtility::SetActiveCheck(buyBtn ? buyBtn->gameObject() : nullptr, !legend);
  KrUtility::SetActiveCheck(goEventBtn ? goEventBtn->gameObject() : nullptr, legend);
  HideRows();
  if (infoList.size() > 0) infoList[0].SetManager(idx, cardCount);
  if (infoList.size() > 1) infoList[1].Set(Config::CurrencyIDInt(Config::CurrencyID::Potion), potionCount);
  buyAction = std::move(buyEvent);
  gemPrice = 0;
  if (cardCount > 0) {
    const int gems = CardGems(grade, cardCount);
    // Each missing part gets its own log entry, and the entries add up to gemPrice, so the logged
    // spending equals the charge.
    logList.push_back({KrAnalyticsProp::LogCostCashType::ManagerLackCard, gems});
    gemPrice += gems;
  }
  if (potionCount > 0) {
    const int gems = PotionGems(potionCount);
    logList.push_back({KrAnalyticsProp::LogCostCashType::ManagerLackPotion, gems});
    gemPrice += gems;
  }
  // The price goes to the label that belongs to the button this case uses.
  if (engine::Text* t = (legend ? onlyGemText : gemText).Get()) t->SetText(std::to_string(gemPrice));
  // The way to the one-time event, whose steps pay legendary managers.
  goEventAction = [] {
    // The action captures nothing from the popup, so it can go on to open the page after
    // ClosePopupAll has closed the popup it was started from.
    GameRoot* root = GameRoot::GetInstance();
    if (!root) return;
    root->UISystem().ClosePopupAll();
    root->UISystem().OpenUI<PageOnetimeEvent>();
  };
  SetEventIcon("Common_Icon_Event_Onetime");
}

void PopupLackCurrency::OnClickBuy() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // The balance is checked before anything changes; on failure the popup stays open with its
  // action and price intact, so the player can try again.
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdCash, engine::BigInteger(gemPrice), true)) return;
  // The charge is booked as a negative reward and comes before the action, so whatever the action
  // does already sees the reduced balance.
  root->UserData().SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(-gemPrice), true);
  for (const LogInfo& entry : logList) ProjectUtility::ConsumeCashLog(entry.value, entry.log);
  // Moving the action out and clearing the member means it runs at most once per setup, even if
  // the callback leads back into this popup.
  std::function<void()> action = std::move(buyAction);
  buyAction = nullptr;
  if (action) action();
  Hide();
}

void PopupLackCurrency::OnClickGoEvent() {
  // This action is copied, not moved, so the event button keeps working on later taps; the copy
  // also stays alive while the action closes popups.
  std::function<void()> action = goEventAction;
  if (action) action();
}

}  // namespace Kestrune
