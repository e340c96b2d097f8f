/*
 * Works out what the academy earned while the player was away and pays it once per showing. Set
 * turns the seconds away into a normal and an advert amount, starting from the per-minute income
 * of ProjectUtility::GetAcademyReward, and fills the labels. Both ways out end in Hide: OnClickAds
 * pays the advert amount before calling it, while a plain close leaves Hide to pay the normal one.
 * OnEnable clears paid_ and hidden_, so the same object can pay again at its next showing.
 */
#include "game/PopupOfflineReward.h"

#include <algorithm>
#include <string>

#include "academy/economy/MagicStoneSystem.h"
#include "core/config/Config.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "minigames/MiniGameSystem.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/ABTestSystem.h"
#include "services/KrAnalyticsProp.h"
#include "shop/AdsButton.h"
#include "shop/ItemShopPackage.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupOfflineReward);
// The strings are keys of their own: renaming a member does not rename its key, nor the other way
// round.
ENGINE_DEFINE_FIELDS(PopupOfflineReward) {
  fields.Add("defaultObj", &PopupOfflineReward::defaultObj)
      .Add("premiumObj", &PopupOfflineReward::premiumObj)
      .Add("descText", &PopupOfflineReward::descText)
      .Add("premiumText", &PopupOfflineReward::premiumText)
      .Add("smallRewardText", &PopupOfflineReward::smallRewardText)
      .Add("bigRewardText", &PopupOfflineReward::bigRewardText)
      .Add("bonusValueText", &PopupOfflineReward::bonusValueText)
      .Add("rewardTimeText", &PopupOfflineReward::rewardTimeText)
      .Add("maxTimeText", &PopupOfflineReward::maxTimeText)
      .Add("timeSlider", &PopupOfflineReward::timeSlider)
      .Add("adsButton", &PopupOfflineReward::adsButton)
      .Add("packageBanner", &PopupOfflineReward::packageBanner);
}

namespace {

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* label = text.Get()) label->SetText(std::move(value));
}

StageData* MainStageRecord() {
  GameRoot* root = GameRoot::GetInstance();
  UserDataSystem* user = root ? &root->UserData() : nullptr;
  return user && user->mainData ? user->mainData->StageData.get() : nullptr;
}

// Without a root the percentage is 0, which leaves the amounts in Set unchanged.
int AbilityPercent(AbilityType type) {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->MagicStoneSystem().GetValueAbility(type, false) : 0;
}

}  // namespace

void PopupOfflineReward::Awake() {
  UIBase::Awake();
  // The advert value is in thousandths, and the integer division keeps whole multiples for the
  // labels: 2000 gives 2 and "200%". The paid amount in Set is taken from the thousandths, not
  // from this field.
  multiple = ProjectUtility::GetOfflineRewardADValue() / 1000;
  SetText(bonusValueText, std::to_string(multiple * 100) + "%");
  // The advert button keeps the callbacks below, so they hold a Ref and ask it for the popup at
  // each call instead of capturing a bare pointer.
  engine::Ref<PopupOfflineReward> self(this);
  if (AdsButton* ads = adsButton.Get()) {
    ads->Init(
        [self] {
          if (PopupOfflineReward* popup = self.Get()) popup->OnClickAds();
        },
        KrMaxProp::AdRewardType::OfflineBonus);
    auto log = [self] {
      if (PopupOfflineReward* popup = self.Get()) popup->SendLog();
    };
    ads->OnRewardAds = log;
    ads->OnRewardTicket = log;
  }
  if (ItemShopPackage* banner = packageBanner.Get()) banner->fixLocation = ShopSystem::LocationOthProd;
}

void PopupOfflineReward::OnEnable() {
  UIBase::OnEnable();
  getBigReward = false;
  paid_ = false;
  hidden_ = false;
  if (engine::Button* close = closeBtn.Get()) ProjectUtility::SceneObjectActiveDelay(close->gameObject());
}

void PopupOfflineReward::OnDisable() {
  if (ItemShopPackage* banner = packageBanner.Get()) banner->UnBinding();
  UIBase::OnDisable();
}

void PopupOfflineReward::OnDestroy() {
  if (ItemShopPackage* banner = packageBanner.Get()) banner->UnBinding();
  UIBase::OnDestroy();
}

// May run again while the popup is open (AddTime does this): the cap, the amounts and the labels
// are all worked out anew from `time`. It leaves paid_ alone, so a new absence does not reopen a
// showing that has already paid.
void PopupOfflineReward::Set(int time) {
  offlineTime = time;
  getBigReward = false;
  const Tables* tables = Tables::Instance();
  const Define* define = tables ? tables->GetTable<Define>() : nullptr;
  const float gold = DefineExtension::FValue(define, "offline_reward_gold");
  maxTime = ProjectUtility::GetOfflineMaxTime();
  SetText(maxTimeText, ProjectUtility::GetTimeStringFormattingShort(maxTime, true, true));
  if (engine::Slider* slider = timeSlider.Get()) slider->SetMaxValue(static_cast<float>(maxTime));

  // A cap equal to the base maximum is not premium. The premium text is still filled in that case,
  // but its label is hidden.
  isPremium = ProjectUtility::OfflineTimeMax < maxTime;
  KrUtility::SetActiveCheck(defaultObj, !isPremium);
  for (const auto& obj : premiumObj) KrUtility::SetActiveCheck(obj, isPremium);
  KrUtility::SetActiveCheck(premiumText, isPremium);
  const Localize* texts = Config::Localize();
  SetText(premiumText, LocalizeExtension::GetFormat(texts, "str_offline_add_time",
                                                    ProjectUtility::GetTimeStringFormattingShort(
                                                        maxTime - ProjectUtility::OfflineTimeMax, false, true)));

  // With a cap of 14400 and 20000 seconds away, 14400 are paid and the description names both
  // times; at or below the cap it uses the plain text.
  applyTime = std::min(maxTime, time);
  if (engine::Slider* slider = timeSlider.Get()) slider->SetValue(static_cast<float>(applyTime));
  if (maxTime < time)
    SetText(descText,
            LocalizeExtension::GetFormat(texts, "str_offline_desc",
                                         ProjectUtility::GetTimeStringFormattingShort(offlineTime, false, true),
                                         ProjectUtility::GetTimeStringFormattingShort(applyTime, false, true)));
  else
    SetText(descText, LocalizeExtension::GetString(texts, "str_offline_reward_desc"));

  const engine::BigInteger sixty(int64_t{60});
  const engine::BigInteger hundred(int64_t{100});
  // The income is per minute and applyTime is in seconds. Multiplying before dividing keeps part
  // minutes: 100 a minute for 90 seconds is 9000 / 60 = 150.
  normalReward = ProjectUtility::GetAcademyReward() * engine::BigInteger(int64_t{applyTime}) / sixty;
  normalReward = ProjectUtility::Multiply(normalReward, gold);
  GameRoot* root = GameRoot::GetInstance();
  // Without a root the group is -1, which counts as having no reduction.
  const int group = root ? root->ABTestSystem().CheckABTest(ABTestSystem::ABTest::abtest_offline, false) : -1;
  if (group >= 1)
    normalReward =
        normalReward * engine::BigInteger(int64_t{100 - ProjectUtility::GetOfflineRewardPercent()}) / hundred;
  // The bonus applies to the amount left after the reduction: 150 cut by 20 percent is 120, and an
  // ability of 10 makes it 132.
  normalReward +=
      normalReward * engine::BigInteger(int64_t{AbilityPercent(AbilityType::Main_Reward_Offline)}) / hundred;
  // Built on the finished normal amount, so the earlier steps carry over: 132 at 2000 thousandths
  // is 264, and an advert ability of 5 adds 13 (13.2 cut down).
  adReward = normalReward * engine::BigInteger(int64_t{ProjectUtility::GetOfflineRewardADValue()}) /
             engine::BigInteger(int64_t{1000});
  adReward += adReward * engine::BigInteger(int64_t{AbilityPercent(AbilityType::Main_Reward_AdWatch)}) / hundred;

  SetText(rewardTimeText, ProjectUtility::GetTimeStringFormattingShort(time, true, true));
  SetText(smallRewardText, KrUtility::CalculateMoneyToShortString(normalReward));
  SetText(bigRewardText, KrUtility::CalculateMoneyToShortString(adReward));
  if (AdsButton* ads = adsButton.Get()) ads->SetAdsText(LocalizeExtension::GetFormat(texts, "str_get_times", multiple));
  if (ItemShopPackage* banner = packageBanner.Get()) banner->Init();
}

// False from the moment a payment starts, even while the popup is still active.
bool PopupOfflineReward::IsOnOffer() const { return gameObject()->activeInHierarchy() && !paid_; }

void PopupOfflineReward::OnClickAds() {
  if (paid_) return;
  // Set before Hide runs, since Hide pays the normal amount whenever this flag is still false.
  paid_ = true;
  getBigReward = true;
  Pay(adReward);
  Hide();
}

void PopupOfflineReward::Hide() {
  // Only the first hide of a showing pays and counts: a second one (the back key during the close) must not.
  if (!hidden_) {
    hidden_ = true;
    if (!paid_) {
      paid_ = true;
      Pay(normalReward);
    }
    // Counts the whole absence, not the capped applyTime, and must read offlineTime before it is
    // zeroed below.
    if (GameRoot* root = GameRoot::GetInstance())
      root->MiniGameSystem().UpdateMission(MiniGameSystem::MiniGameMissionType::GetOfflineTime,
                                           engine::BigInteger(int64_t{offlineTime}));
  }
  // From here AddTime would start from 0 seconds, not from the absence just settled.
  getBigReward = false;
  offlineTime = 0;
  UIBase::Hide();
}

void PopupOfflineReward::Pay(const engine::BigInteger& amount) {
  engine::Vector3 start;
  // Without an advert button the effect starts from the default position; the amount is the same.
  if (AdsButton* ads = adsButton.Get()) start = ads->transform()->position();
  ProjectUtility::PlayGoodsEffect(Config::TypeCurrency, Config::IdMoney, amount,
                                  {.startPos = start, .delayOnEnd = 0.5f});
  GameRoot* root = GameRoot::GetInstance();
  // The stamp comes before the save below, so the data written already carries the new time.
  if (StageData* stage = MainStageRecord()) stage->StampLastLoginTime(TimeSystem::GetCurTime());
  if (root) {
    root->offlinePauseTime = engine::DateTime();
    root->UserData().Save(true);
  }
}

void PopupOfflineReward::SendLog() {
  StageData* stage = MainStageRecord();
  // Reports the capped seconds. Hide leaves applyTime as it is, so the value holds whether this
  // runs before or after the payment.
  KrAnalyticsProp::AllEvent(
      IngameEventType::None, "m_offline_reward",
      {KrParameter("stage", int64_t{stage ? stage->StageIdx : 0}), KrParameter("time", int64_t{applyTime})});
}

}  // namespace Kestrune
