/*
 * Rolls the rally's target, compares it with the academy's fame and pays the money reward once.
 * OnEnable makes the roll, settles win or loss and fills reward; OnClickDouble may then raise that
 * amount. Every way of closing shown here goes through Hide, which ends the event and pays
 * whatever reward holds at that moment. The paid_ flag, reset on each opening, links these steps
 * and blocks a second payment.
 */
#include "academy/screens/PopupEventRallyResult.h"

#include "academy/economy/MagicStoneSystem.h"
#include "academy/economy/SuddenEventSystem.h"
#include "academy/screens/SuddenEventPopupParts.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/StageData.h"
#include "player/SuddenEventData.h"
#include "services/KrMaxProp.h"
#include "shop/AdsButton.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupEventRallyResult);
ENGINE_DEFINE_FIELDS(PopupEventRallyResult) {
  using P = PopupEventRallyResult;
  fields.Add("descText", &P::descText)
      .Add("moneyText", &P::moneyText)
      .Add("moneyMaxText", &P::moneyMaxText)
      .Add("doubleBtn", &P::doubleBtn)
      .Add("defaultObj", &P::defaultObj)
      .Add("resultGoodObj", &P::resultGoodObj)
      .Add("resultBadObj", &P::resultBadObj)
      .Add("closePopupBtn", &P::closePopupBtn);
}

using SuddenEventPopupParts::Ability;
using SuddenEventPopupParts::First;
using SuddenEventPopupParts::Root;

namespace {
std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }
}  // namespace

void PopupEventRallyResult::Awake() {
  UIBase::Awake();
  engine::Ref<PopupEventRallyResult> self(this);
  if (AdsButton* ads = doubleBtn.Get()) {
    ads->Init(
        [self] {
          if (PopupEventRallyResult* popup = self.Get()) popup->OnClickDouble();
        },
        KrMaxProp::AdRewardType::SuddenEventFameDouble);
    ads->ShowFlicker(true);
  }
  if (engine::Button* close = closePopupBtn.Get())
    close->onClick().AddListener([self] {
      // Closing without the advert still pays, because Hide does the paying.
      if (PopupEventRallyResult* popup = self.Get()) popup->Hide();
    });
}

int PopupEventRallyResult::RollTarget(int min, int max) {
  // An upside-down range can come from the offer, which caps the upper end but not the lower. With
  // a stored 540 ~ 499 the target is 540, and the random draw is skipped because it needs an
  // ordered range.
  if (min > max) {
    if (warnedRange_ != std::pair{min, max})
      engine::Log::Warning("PopupEventRallyResult: the stored fame range {} ~ {} is upside down; the target is {}", min,
                           max, min);
    warnedRange_ = {min, max};
    return min;
  }
  // Range leaves out its upper bound, hence the added one: 200 ~ 300 becomes Range(200, 301), and
  // 300 can still be drawn.
  return draw ? draw(min, max) : engine::Random::Default().Range(min, max + 1);
}

// Guarantees at least two entries, so that OnEnable can read index 1 for a win. It needs userData
// to be set, and it changes the stored list itself, not a copy.
void PopupEventRallyResult::RepairRewards(const Sudden_EventData& row) {
  auto& rewards = userData->rewardList;
  if (rewards.size() >= 2) return;
  const engine::BigInteger hundred(100);
  if (rewards.size() == 1) {
    // With the minimum alone left, the maximum is scaled up from it: a stored 1000 with
    // percentages 50 and 150 gives 1000 / 50 * 150 = 3000. A zero minimum cannot be divided by, so
    // the stored value is used again.
    const int min = First(row.reward_value_min());
    const engine::BigInteger v = rewards[0].value;
    rewards.emplace_back(
        Config::TypeCurrency, Config::IdMoney,
        min != 0 ? v / engine::BigInteger(min) * engine::BigInteger(First(row.reward_value_max())) : v);
    return;
  }
  // With nothing stored, both entries are built from today's academy reward: 1000 with percentages
  // 50 and 150 gives 500 and 1500.
  const engine::BigInteger academy = ProjectUtility::GetAcademyReward();
  rewards.emplace_back(Config::TypeCurrency, Config::IdMoney,
                       academy * engine::BigInteger(First(row.reward_value_min())) / hundred);
  rewards.emplace_back(Config::TypeCurrency, Config::IdMoney,
                       academy * engine::BigInteger(First(row.reward_value_max())) / hundred);
}

void PopupEventRallyResult::OnEnable() {
  isDouble = false;
  // Cleared before the row is looked up, so the branch without a row can set it again and keep
  // Hide from paying.
  paid_ = false;
  StageData* stage = SuddenEventPopupParts::Stage();
  userData = stage ? stage->SuddenEventData : nullptr;
  const Sudden_EventData* row = SuddenEventPopupParts::Row(userData.get(), "PopupEventRallyResult");
  UIBase::OnEnable();
  if (!row) {
    // Nothing to pay: closing must not grant.
    paid_ = true;
    // Hidden once the opening has finished its bookkeeping.
    engine::Ref<PopupEventRallyResult> self(this);
    StartCoroutine(WaitCallback(0, [self] {
      if (PopupEventRallyResult* popup = self.Get()) popup->Hide();
    }));
    return;
  }
  // A percentage, so 100 means no change; 200 is shown to the player as 2 and 150 as 1.5.
  adsMultipleValue = row->ad_reward();
  if (AdsButton* ads = doubleBtn.Get()) {
    ads->SetAdsText(LocalizeExtension::GetFormat(Config::Localize(), TimesKey, adsMultipleValue / 100.0f));
    ads->SetNoAds(false);
  }
  targetFame = RollTarget(userData->targetFameMin, userData->targetFameMax);
  KrUtility::SetActiveCheck(doubleBtn, true);
  GameRoot* root = Root();
  KrUtility::SetActiveCheck(defaultObj, !(root && root->ShopSystem().IsNoAds()));
  // Equal fame wins: fame 250 beats a target of 250.
  const bool won = stage->FamePoint.Value() >= targetFame;
  const engine::BigInteger hundred(100);
  if (!won) {
    if (engine::Text* t = descText.Get()) t->SetText(Localized(DefeatKey));
    // A loss pays the lower entry plus the ability's percentage: 600 with a bonus of 10 becomes
    // 660. An empty list counts as zero, since the repair runs for a win alone.
    const engine::BigInteger first =
        userData->rewardList.empty() ? engine::BigInteger(0) : userData->rewardList[0].value;
    reward = first + first * engine::BigInteger(Ability(AbilityType::Main_Reward_AdWatch)) / hundred;
  } else {
    RepairRewards(*row);
    if (engine::Text* t = descText.Get()) t->SetText(Localized(VictoryKey));
    reward = userData->rewardList[1].value;
  }
  KrUtility::SetActiveCheck(resultGoodObj, won);
  KrUtility::SetActiveCheck(resultBadObj, !won);
  if (engine::Text* t = moneyText.Get()) t->SetText(KrUtility::CalculateMoneyToString(reward));
  if (engine::Text* t = moneyMaxText.Get())
    t->SetText(KrUtility::CalculateMoneyToString(reward * engine::BigInteger(adsMultipleValue) / hundred));
}

void PopupEventRallyResult::OnClickDouble() {
  if (paid_) return;
  // Set before Hide, which passes it to GetReward.
  isDouble = true;
  const engine::BigInteger hundred(100);
  // The ability's percentage is added first and the advert multiplier applied to the sum: a won
  // 1200 with a bonus of 10 and a multiplier of 200 becomes 1320, then 2640.
  reward = reward + reward * engine::BigInteger(Ability(AbilityType::Main_Reward_AdWatch)) / hundred;
  reward = reward * engine::BigInteger(adsMultipleValue) / hundred;
  if (engine::Text* t = moneyText.Get()) t->SetText(KrUtility::CalculateMoneyToString(reward));
  KrUtility::SetActiveCheck(doubleBtn, false);
  Hide();
}

void PopupEventRallyResult::Hide() {
  // The close button stays usable while the popup goes: the event is ended and paid once.
  if (!paid_) {
    // Marked before the calls below, so a Hide that comes in during them cannot pay again.
    // GetReward receives just the doubled flag; the amount itself goes to PlayGoodsEffect.
    paid_ = true;
    if (GameRoot* root = Root()) root->SuddenEventSystem().GetReward(isDouble);
    ProjectUtility::PlayGoodsEffect(Config::TypeCurrency, Config::IdMoney, reward,
                                    {.isCenterStart = true, .ispopup = true, .delay = FlySeconds, .reward = true});
  }
  UIBase::Hide();
  isDouble = false;
}

}  // namespace Kestrune
