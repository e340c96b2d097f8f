/*
 * Turns a time away into two seasonal money amounts and pays one of them. Awake reads the gem cost
 * and OnEnable clears the last showing's state, so Set, which computes the amounts, has to come
 * after both. OnClickGem pays the larger amount and goes on into Hide, which pays the normal one
 * if nothing has been paid yet. Both paths share paid_, which keeps them from paying twice.
 */
#include "seasonal/screens/PopupSeasonalOfflineReward.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/Seasonal_DefineExtension.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "services/KrAnalyticsProp.h"

namespace Kestrune {

using engine::BigInteger;

ENGINE_REGISTER_COMPONENT(PopupSeasonalOfflineReward);
ENGINE_DEFINE_FIELDS(PopupSeasonalOfflineReward) {
  fields.Add("descText", &PopupSeasonalOfflineReward::descText)
      .Add("smallRewardText", &PopupSeasonalOfflineReward::smallRewardText)
      .Add("bigRewardText", &PopupSeasonalOfflineReward::bigRewardText)
      .Add("bonusValueText", &PopupSeasonalOfflineReward::bonusValueText)
      .Add("rewardTimeText", &PopupSeasonalOfflineReward::rewardTimeText)
      .Add("maxTimeText", &PopupSeasonalOfflineReward::maxTimeText)
      .Add("timeSlider", &PopupSeasonalOfflineReward::timeSlider)
      .Add("gemButton", &PopupSeasonalOfflineReward::gemButton)
      .Add("gemButtonText", &PopupSeasonalOfflineReward::gemButtonText)
      .Add("gemPriceText", &PopupSeasonalOfflineReward::gemPriceText);
}

namespace {

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* label = text.Get()) label->SetText(std::move(value));
}

const Seasonal_Define* DefineTable() {
  const Tables* tables = Tables::Instance();
  return tables ? tables->GetTable<Seasonal_Define>() : nullptr;
}

float DefineFloat(const char* key) { return Seasonal_DefineExtension::FValue(DefineTable(), key); }

// A missing table or row reads as 0, and a gem cost of 0 makes the price 0, which OnClickGem
// refuses.
int DefineInt(const char* key) {
  const Seasonal_Define* table = DefineTable();
  const Seasonal_DefineData* row = table ? table->GetData(key) : nullptr;
  return row ? row->value() : 0;
}

}  // namespace

// With a cost of 5, 750 seconds hold two whole blocks and give 10, while 299 seconds hold none and
// fall through to 1. The product is taken in 64 bits and cut to the int range, and a negative time
// counts as 0.
int PopupSeasonalOfflineReward::GemPrice(int applyTime, int cost) {
  const int64_t price = int64_t{cost} * (std::max(applyTime, 0) / PriceBlockSeconds);
  if (price >= cost) return static_cast<int>(std::min<int64_t>(price, std::numeric_limits<int>::max()));
  return 1;
}

// Multiplies before it divides, since each division drops the fraction: 7 a minute for 90 seconds
// is 630 / 60 = 10, and 1500 thousandths make that 15. Dividing 7 by 60 first would give 0.
BigInteger PopupSeasonalOfflineReward::NormalReward(const BigInteger& perMinute, int applyTime, int goldThousandths) {
  return perMinute * BigInteger(int64_t{applyTime}) / BigInteger(60) * BigInteger(int64_t{goldThousandths}) /
         BigInteger(1000);
}

void PopupSeasonalOfflineReward::Awake() {
  UIBase::Awake();
  multiple = static_cast<int>(DefineFloat("seasonal_offline_reward_gem_multiple"));
  SetText(bonusValueText, std::to_string(multiple * 100) + "%");
  SetText(gemButtonText, LocalizeExtension::GetFormat(Config::Localize(), "str_get_times", multiple));
  seasonal_offline_reward_gem_cost = DefineInt("seasonal_offline_reward_gem_cost");
  engine::Ref<PopupSeasonalOfflineReward> self(this);
  if (engine::Button* button = gemButton.Get())
    button->onClick().AddListener([self] {
      if (PopupSeasonalOfflineReward* popup = self.Get()) popup->OnClickGem();
    });
}

void PopupSeasonalOfflineReward::OnEnable() {
  UIBase::OnEnable();
  // Set does not clear paid_, so a Set or AddTime later in the same showing cannot open the way to
  // another payment; only this reset does.
  offlineTime = 0;
  getBigReward = false;
  paid_ = false;
}

void PopupSeasonalOfflineReward::Set(int time) {
  offlineTime = time;
  getBigReward = false;
  GameRoot* root = GameRoot::GetInstance();
  SeasonalSystem* seasonal = root ? &root->SeasonalSystem() : nullptr;
  maxTime = seasonal ? seasonal->GetOfflineMaxTime() : 0;
  SetText(maxTimeText, ProjectUtility::GetTimeStringFormattingShort(maxTime, true, true));
  // Only the capped time earns: with a cap of 28800, 36000 seconds away count as 28800, the slider
  // stands full and the text names both times.
  applyTime = std::min(maxTime, time);
  if (engine::Slider* slider = timeSlider.Get()) {
    slider->SetMaxValue(static_cast<float>(maxTime));
    slider->SetValue(static_cast<float>(applyTime));
  }
  gemPrice = GemPrice(applyTime, seasonal_offline_reward_gem_cost);
  SetText(gemPriceText, std::to_string(gemPrice));
  const Localize* texts = Config::Localize();
  if (time > maxTime)
    SetText(descText, LocalizeExtension::GetFormat(texts, "str_offline_desc",
                                                   ProjectUtility::GetTimeStringFormattingShort(offlineTime, false, true),
                                                   ProjectUtility::GetTimeStringFormattingShort(applyTime, false, true)));
  else
    SetText(descText, LocalizeExtension::GetString(texts, "str_offline_reward_desc"));
  const BigInteger perMinute = seasonal ? seasonal->GetOfflineReward() : BigInteger(0);
  normalReward = NormalReward(perMinute, applyTime, ProjectUtility::ThousandthsOf(DefineFloat("seasonal_offline_reward_gold")));
  // Built on the already rounded normal amount, in thousandths so that the big number is never
  // turned into a float: 15 at 2500 thousandths is 37.
  gemReward = normalReward *
              BigInteger(int64_t{ProjectUtility::ThousandthsOf(DefineFloat("seasonal_offline_reward_gem_multiple"))}) /
              BigInteger(1000);
  SetText(rewardTimeText, ProjectUtility::GetTimeStringFormattingShort(time, true, true));
  SetText(smallRewardText, KrUtility::CalculateMoneyToShortString(normalReward));
  SetText(bigRewardText, KrUtility::CalculateMoneyToShortString(gemReward));
}

void PopupSeasonalOfflineReward::OnClickGem() {
  // Hide zeroes gemPrice, so a click while the popup is closing stops here as well.
  if (gemPrice == 0 || paid_) return;
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdCash, BigInteger(int64_t{gemPrice}), true)) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  root->UserData().SetReward(Config::TypeCurrency, Config::IdCash, BigInteger(int64_t{-gemPrice}), true);
  ProjectUtility::ConsumeCashLog(gemPrice, KrAnalyticsProp::LogCostCashType::SeasonalOffline);
  getBigReward = true;
  // Must be set before Hide, which would otherwise add the normal amount on top.
  paid_ = true;
  Pay(gemReward, 0.5f);
  Hide();
}

void PopupSeasonalOfflineReward::Hide() {
  if (!paid_) {
    paid_ = true;
    if (!getBigReward) Pay(normalReward, 0);
  }
  // applyTime is left alone, so SendLog can still report it after the close.
  getBigReward = false;
  offlineTime = 0;
  gemPrice = 0;
  UIBase::Hide();
}

// Starts the effect at the gem button, or at the default position without one.
void PopupSeasonalOfflineReward::Pay(const BigInteger& amount, float delayOnEnd) {
  engine::Vector3 start;
  if (engine::Button* button = gemButton.Get()) start = button->transform()->position();
  ProjectUtility::PlayGoodsEffect(Config::TypeCurrency, Config::IdSeasonalMoney, amount,
                                  {.startPos = start, .delayOnEnd = delayOnEnd});
}

// Sends the capped time, not the full time away; a missing stage or user record is sent as 0.
void PopupSeasonalOfflineReward::SendLog() {
  GameRoot* root = GameRoot::GetInstance();
  const UserDataMain* main = root ? root->UserData().mainData.get() : nullptr;
  const StageData* stage = main ? main->StageData.get() : nullptr;
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_offline_reward",
                            {KrParameter("stage", int64_t{stage ? stage->StageIdx : 0}),
                             KrParameter("main_stage", int64_t{main ? main->CurStageIdx : 0}),
                             KrParameter("time", int64_t{applyTime})});
}

void PopupSeasonalOfflineReward::OnHideAfter() {
  UIBase::OnHideAfter();
  // The list is moved out before the loop, so an action that adds another one does not change the
  // vector being walked; the addition waits for the next hide.
  auto actions = std::move(actionsAfterHide);
  actionsAfterHide.clear();
  for (auto& action : actions)
    if (action) action();
}

}  // namespace Kestrune
