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
#include "progression/PageOnetimeEvent.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupLackCurrency);
ENGINE_DEFINE_FIELDS(PopupLackCurrency) {
  fields.Add("popupCloseBtn", &PopupLackCurrency::popupCloseBtn)
      .Add("textTitle", &PopupLackCurrency::textTitle)
      .Add("textNeed", &PopupLackCurrency::textNeed)
      .Add("descText", &PopupLackCurrency::descText)
      .Add("buyBtn", &PopupLackCurrency::buyBtn)
      .Add("gemText", &PopupLackCurrency::gemText)
      .Add("onlyGemBtn", &PopupLackCurrency::onlyGemBtn)
      .Add("onlyGemText", &PopupLackCurrency::onlyGemText)
      .Add("goEventBtn", &PopupLackCurrency::goEventBtn)
      .Add("cardRoot", &PopupLackCurrency::cardRoot)
      .Add("cardText", &PopupLackCurrency::cardText)
      .Add("potionRoot", &PopupLackCurrency::potionRoot)
      .Add("potionText", &PopupLackCurrency::potionText);
}

void PopupLackCurrency::Awake() {
  UIBase::Awake();
  engine::Ref<PopupLackCurrency> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupLackCurrency* popup = self.Get()) popup->Hide();
    });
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

void PopupLackCurrency::InitTrophy(int needCount_) {
  needCount = needCount_;
  logList.clear();
  buyAction = nullptr;
  gemPrice = 0;
  if (engine::Text* t = descText.Get())
    t->SetText(LocalizeExtension::GetString(Config::Localize(), "str_trophy_upgrade_lack"));
  KrUtility::SetActiveCheck(buyBtn ? buyBtn->gameObject() : nullptr, false);
  KrUtility::SetActiveCheck(onlyGemBtn ? onlyGemBtn->gameObject() : nullptr, false);
  KrUtility::SetActiveCheck(goEventBtn ? goEventBtn->gameObject() : nullptr, false);
  KrUtility::SetActiveCheck(cardRoot.Get(), false);
  KrUtility::SetActiveCheck(potionRoot.Get(), false);
  if (engine::Text* t = textTitle.Get())
    t->SetText(ProjectUtility::GetRewardName(Config::TypeCurrency, Config::CurrencyIDInt(Config::CurrencyID::TrophyMat)));
  if (engine::Text* t = textNeed.Get()) t->SetText(std::to_string(needCount));
}

namespace {

float DefineValue(const std::string& key) {
  const Tables* tables = Tables::Instance();
  return tables ? DefineExtension::FValue(tables->GetTable<Define>(), key) : 0.0f;
}

int CardGems(int grade, int cardCount) {
  if (cardCount <= 0 || grade < 1 || grade > 3) return 0;
  const float each = DefineValue(engine::CompositeFormatter::Format("manager_gem_cost_grade{0}", grade));
  return static_cast<int>(each * static_cast<float>(cardCount));
}

int PotionGems(int potionCount) {
  if (potionCount <= 0) return 0;
  return static_cast<int>(DefineValue("magicpotion_gem_cost") * static_cast<float>(potionCount));
}

}  // namespace

int PopupLackCurrency::ManagerGemPrice(int grade, int cardCount, int potionCount) {
  return CardGems(grade, cardCount) + PotionGems(potionCount);
}

void PopupLackCurrency::InitManager(int idx, int grade, int cardCount, int potionCount,
                                    std::function<void()> buyEvent) {
  (void)idx;
  logList.clear();
  const bool legend = cardCount > 0 && grade == ManagerSystem::LegendGrade;
  if (engine::Text* t = descText.Get())
    t->SetText(LocalizeExtension::GetString(
        Config::Localize(), legend ? "str_lack_legendary_manager_desc" : "str_lack_currency_popup_desc"));
  KrUtility::SetActiveCheck(onlyGemBtn ? onlyGemBtn->gameObject() : nullptr, legend && potionCount > 0);
  KrUtility::SetActiveCheck(buyBtn ? buyBtn->gameObject() : nullptr, !legend);
  KrUtility::SetActiveCheck(goEventBtn ? goEventBtn->gameObject() : nullptr, legend);
  KrUtility::SetActiveCheck(cardRoot.Get(), cardCount > 0);
  if (engine::Text* t = cardText.Get()) t->SetText(std::to_string(cardCount));
  KrUtility::SetActiveCheck(potionRoot.Get(), potionCount > 0);
  if (engine::Text* t = potionText.Get()) t->SetText(std::to_string(potionCount));
  buyAction = std::move(buyEvent);
  gemPrice = 0;
  if (cardCount > 0) {
    const int gems = CardGems(grade, cardCount);
    logList.push_back({KrAnalyticsProp::LogCostCashType::ManagerLackCard, gems});
    gemPrice += gems;
  }
  if (potionCount > 0) {
    const int gems = PotionGems(potionCount);
    logList.push_back({KrAnalyticsProp::LogCostCashType::ManagerLackPotion, gems});
    gemPrice += gems;
  }
  if (engine::Text* t = (legend ? onlyGemText : gemText).Get()) t->SetText(std::to_string(gemPrice));
  // The way to the one-time event, whose steps pay legendary managers.
  goEventAction = [] {
    GameRoot* root = GameRoot::GetInstance();
    if (!root) return;
    root->UISystem().ClosePopupAll();
    root->UISystem().OpenUI<PageOnetimeEvent>();
  };
}

void PopupLackCurrency::OnClickBuy() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdCash, engine::BigInteger(gemPrice), true)) return;
  root->UserData().SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(-gemPrice), true);
  for (const LogInfo& entry : logList) ProjectUtility::ConsumeCashLog(entry.value, entry.log);
  std::function<void()> action = std::move(buyAction);
  buyAction = nullptr;
  if (action) action();
  Hide();
}

void PopupLackCurrency::OnClickGoEvent() {
  std::function<void()> action = goEventAction;
  if (action) action();
}

}  // namespace Kestrune
