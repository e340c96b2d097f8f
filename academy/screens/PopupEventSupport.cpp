/*
 * Offers a choice of money, gems or potions and grants one of them per showing. OnEnable finds
 * where each kind sits in the event's reward list and stores the positions, which the click
 * handlers pass to Grant. Grant checks and pays, and its result decides whether RewardAfter may
 * count the mission, end the event and hide the popup. The rewarded_ flag is shared by all the
 * handlers, so the first successful choice shuts out the others.
 */
#include "academy/screens/PopupEventSupport.h"

#include <string>

#include "academy/economy/MagicStoneSystem.h"
#include "academy/economy/SuddenEventSystem.h"
#include "academy/screens/SuddenEventPopupParts.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "player/StageData.h"
#include "player/SuddenEventData.h"
#include "player/UserDataSystem.h"
#include "services/KrMaxProp.h"
#include "shop/AdsButton.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupEventSupport);
ENGINE_DEFINE_FIELDS(PopupEventSupport) {
  using P = PopupEventSupport;
  fields.Add("moneyBtn", &P::moneyBtn)
      .Add("rewardMoneyText", &P::rewardMoneyText)
      .Add("moneyAdsBtn", &P::moneyAdsBtn)
      .Add("gemRoot", &P::gemRoot)
      .Add("gemBtn", &P::gemBtn)
      .Add("rewardGemText", &P::rewardGemText)
      .Add("potionRoot", &P::potionRoot)
      .Add("potionBtn", &P::potionBtn)
      .Add("rewardPotionText", &P::rewardPotionText)
      .Add("particleNoPotion", &P::particleNoPotion)
      .Add("particleYesPotion", &P::particleYesPotion);
}

using SuddenEventPopupParts::Ability;
using SuddenEventPopupParts::Root;

void PopupEventSupport::Awake() {
  UIBase::Awake();
  engine::Ref<PopupEventSupport> self(this);
  if (engine::Button* b = moneyBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupEventSupport* popup = self.Get()) popup->OnClickMoney();
    });
  // Ties each advert button to its own handler and advert type. A button that is not set is
  // skipped, so a layout may leave one out.
  auto init = [self](AdsButton* ads, void (PopupEventSupport::*handler)(), KrMaxProp::AdRewardType type) {
    if (!ads) return;
    ads->Init(
        [self, handler] {
          if (PopupEventSupport* popup = self.Get()) (popup->*handler)();
        },
        type);
  };
  init(gemBtn.Get(), &PopupEventSupport::OnClickGem, KrMaxProp::AdRewardType::SuddenEventSupportGem);
  init(potionBtn.Get(), &PopupEventSupport::OnClickPotion, KrMaxProp::AdRewardType::SuddenEventSupportPotion);
  init(moneyAdsBtn.Get(), &PopupEventSupport::OnClickDoubleMoney,
       KrMaxProp::AdRewardType::SuddenEventSupportDoubleMoney);
}

void PopupEventSupport::OnEnable() {
  UIBase::OnEnable();
  dispose.Clear();
  // A new showing allows one new grant.
  rewarded_ = false;
  StageData* stage = SuddenEventPopupParts::Stage();
  userData = stage ? stage->SuddenEventData : nullptr;
  const Sudden_EventData* row = SuddenEventPopupParts::Row(userData.get(), "PopupEventSupport");
  if (!row) {
    engine::Ref<PopupEventSupport> self(this);
    StartCoroutine(WaitCallback(0, [self] {
      if (PopupEventSupport* popup = self.Get()) popup->Hide();
    }));
    return;
  }
  // A percentage applied to money alone; gems and potions are shown and granted as stored.
  adsMultipleValue = row->ad_reward();
  if (AdsButton* ads = moneyAdsBtn.Get()) {
    ads->SetAdsText(LocalizeExtension::GetString(Config::Localize(), AcceptKey));
    ads->SetNoAds(false);
  }
  if (AdsButton* ads = gemBtn.Get()) ads->SetNoAds(false);
  if (AdsButton* ads = potionBtn.Get()) ads->SetNoAds(false);
  // The list may differ at each showing, so the positions are searched afresh. A kind that is not
  // found stays at -1, which Grant refuses.
  moneyIdx = gemIdx = potionIdx = -1;
  const auto& rewards = userData->rewardList;
  for (int i = 0; i < static_cast<int>(rewards.size()); ++i) {
    const int currency = rewards[static_cast<size_t>(i)].idx;
    // The first entry of a kind wins: with money at 0 and 2, moneyIdx stays 0.
    if (currency == Config::IdMoney && moneyIdx < 0) moneyIdx = i;
    if (currency == Config::IdCash && gemIdx < 0) gemIdx = i;
    if (currency == Config::IdPotion && potionIdx < 0) potionIdx = i;
  }
  const engine::BigInteger hundred(100);
  // Must follow the search, because Money reads moneyIdx. Stored money of 1000 with an ability
  // bonus of 20 is 1200, and a multiplier of 200 shows 2400, the same sum that OnClickDoubleMoney
  // grants.
  if (engine::Text* t = rewardMoneyText.Get())
    t->SetText(KrUtility::CalculateMoneyToShortString(Money() * engine::BigInteger(adsMultipleValue) / hundred));
  if (engine::Text* t = rewardGemText.Get(); t && gemIdx >= 0)
    t->SetText(rewards[static_cast<size_t>(gemIdx)].value.ToString());
  if (engine::Text* t = rewardPotionText.Get(); t && potionIdx >= 0)
    t->SetText(rewards[static_cast<size_t>(potionIdx)].value.ToString());
  KrUtility::SetActiveCheck(moneyBtn, false);
  GameRoot* root = Root();
  // Potions appear only once the Manager content is open; without a game root they count as
  // closed.
  const bool potions = root && root->ContentsOpenSystem().IsOpen(ContentsOpenIndex::Manager);
  KrUtility::SetActiveCheck(potionRoot, potions);
  KrUtility::SetActiveCheck(particleYesPotion, potions);
  KrUtility::SetActiveCheck(particleNoPotion, !potions);
  const int gemsToday = root ? root->UserData().GetRecordCount(Config::RecordCountKeys::SuddenEventDailyCount) : 0;
  // The limit counts gem grants, not openings: with daily_count 3 the gem choice shows at counts
  // 0, 1 and 2 and is gone at 3.
  KrUtility::SetActiveCheck(gemRoot, gemsToday < row->daily_count());
  if (root) {
    engine::Ref<PopupEventSupport> self(this);
    root->SuddenEventSystem()
        .IsActive
        .Subscribe([self](const bool& active) {
          // After a grant, RewardAfter hides the popup itself, so an event that ends because of
          // the claim is ignored here.
          if (PopupEventSupport* popup = self.Get(); popup && !active && !popup->rewarded_) popup->Hide();
        })
        .AddTo(dispose);
  }
  if (engine::Button* close = closeBtn.Get()) ProjectUtility::SceneObjectActiveDelay(close->gameObject());
}

engine::BigInteger PopupEventSupport::Money() const {
  // The position was stored at opening, so it is checked again against the list as it is now.
  // Missing money is worth zero.
  if (!userData || moneyIdx < 0 || moneyIdx >= static_cast<int>(userData->rewardList.size()))
    return engine::BigInteger(0);
  const engine::BigInteger m = userData->rewardList[static_cast<size_t>(moneyIdx)].value;
  return m + m * engine::BigInteger(Ability(AbilityType::Main_Reward_SuddenEvent2)) / engine::BigInteger(100);
}

// Pays one reward and reports whether it did. A value replaces the stored amount, as for money
// with its bonuses; null keeps the stored one. On false nothing has been paid, and callers must
// not go on to RewardAfter.
bool PopupEventSupport::Grant(int idx, const engine::BigInteger* value, const engine::Component* from) {
  if (rewarded_ || !userData || idx < 0 || idx >= static_cast<int>(userData->rewardList.size())) return false;
  // Set before paying, so a second tap or another button gets false.
  rewarded_ = true;
  const Config::RewardInfo& reward = userData->rewardList[static_cast<size_t>(idx)];
  // A separate reward is built, so the changed amount is never written back to the event's list.
  const Config::RewardInfo granted(reward.type, reward.idx, value ? *value : reward.value);
  ProjectUtility::PlayGoodsEffect(granted.type, granted.idx, granted.value,
                                  {.ispopup = true,
                                   .startPos = from ? from->transform()->position() : engine::Vector3{},
                                   .delay = FlySeconds,
                                   .reward = true});
  ProjectUtility::SendGetGemLogCheck(granted, Config::GemLogPlace::sudden);
  return true;
}

void PopupEventSupport::OnClickDoubleMoney() {
  const engine::BigInteger value = Money() * engine::BigInteger(adsMultipleValue) / engine::BigInteger(100);
  if (Grant(moneyIdx, &value, moneyAdsBtn.Get())) RewardAfter();
}

void PopupEventSupport::OnClickMoney() {
  const engine::BigInteger value = Money();
  if (Grant(moneyIdx, &value, moneyBtn.Get())) RewardAfter();
}

void PopupEventSupport::OnClickGem() {
  // A refused grant must not use up one of the day's gem choices, so the count follows the check.
  if (!Grant(gemIdx, nullptr, gemBtn.Get())) return;
  if (GameRoot* root = Root()) root->UserData().AddRecordCount(Config::RecordCountKeys::SuddenEventDailyCount, 1);
  RewardAfter();
}

void PopupEventSupport::OnClickPotion() {
  if (Grant(potionIdx, nullptr, potionBtn.Get())) RewardAfter();
}

// Call this only after Grant has returned true: it relies on rewarded_ being set when GetReward
// ends the event, and it does not check the flag itself.
void PopupEventSupport::RewardAfter() {
  if (GameRoot* root = Root()) {
    root->MiniGameSystem().UpdateMission(MiniGameSystem::MiniGameMissionType::SuddenEventSupport,
                                         engine::BigInteger(1));
    root->SuddenEventSystem().GetReward(true);
  }
  // Hides even without a game root, so the popup does not stay open after a grant.
  Hide();
}

void PopupEventSupport::OnDisable() {
  // Without this the handler would stay subscribed while the popup is closed, and a reopened popup
  // would rely on OnEnable alone to drop it.
  dispose.Clear();
  UIBase::OnDisable();
}

void PopupEventSupport::OnDestroy() {
  dispose.Clear();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
