/*
 * Offers a rally for a fee, then shows the accepted one while it runs. OnEnable loads the event
 * data and its table row, and Init picks InitWait or InitAccept by userData->isAccept. InitWait
 * works out the fame range, rewards and fee and leaves them in fields; OnClickStart spends and
 * passes on those same fields, so it depends on InitWait having run first. After starting, it
 * calls Init again to redraw from the event data. Live values arrive through subscriptions held in
 * dispose, which is emptied at the start of Init and when the popup is disabled or destroyed.
 */
#include "academy/screens/PopupEventRally.h"

#include <algorithm>
#include <string>

#include "academy/economy/MagicStoneSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/economy/SuddenEventSystem.h"
#include "academy/screens/SuddenEventPopupParts.h"
#include "academy/screens/UpgradeStep.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "player/StageData.h"
#include "player/SuddenEventData.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupEventRally);
ENGINE_DEFINE_FIELDS(PopupEventRally) {
  using P = PopupEventRally;
  fields.Add("myFameText", &P::myFameText)
      .Add("targetFameText", &P::targetFameText)
      .Add("moneyMinText", &P::moneyMinText)
      .Add("moneyMaxText", &P::moneyMaxText)
      .Add("startBtn", &P::startBtn)
      .Add("startDisableBtn", &P::startDisableBtn)
      .Add("startBtnText", &P::startBtnText)
      .Add("progressObj", &P::progressObj)
      .Add("progressTimeText", &P::progressTimeText)
      .Add("btnAnim", &P::btnAnim)
      .Add("timeSlider", &P::timeSlider)
      .Add("timeSliderText", &P::timeSliderText);
}

using SuddenEventPopupParts::Ability;
using SuddenEventPopupParts::Root;

void PopupEventRally::Awake() {
  UIBase::Awake();
  engine::Ref<PopupEventRally> self(this);
  // Both buttons share one handler, so a tap on startDisableBtn still goes through the checks in
  // OnClickStart. The Ref is tested on each call, so a late call after the popup is gone does
  // nothing.
  auto start = [self] {
    if (PopupEventRally* popup = self.Get()) popup->OnClickStart();
  };
  if (engine::Button* b = startBtn.Get()) b->onClick().AddListener(start);
  if (engine::Button* b = startDisableBtn.Get()) b->onClick().AddListener(start);
}

void PopupEventRally::OnEnable() {
  UIBase::OnEnable();
  StageData* stage = SuddenEventPopupParts::Stage();
  userData = stage ? stage->SuddenEventData : nullptr;
  td = SuddenEventPopupParts::Row(userData.get(), "PopupEventRally");
  if (!td) {
    // Hidden once the opening has finished its bookkeeping.
    engine::Ref<PopupEventRally> self(this);
    StartCoroutine(WaitCallback(0, [self] {
      if (PopupEventRally* popup = self.Get()) popup->Hide();
    }));
    // Leaving before Init means no subscriptions are made for a popup that is about to hide.
    return;
  }
  // The button shows where the rally stands; the start animation, once played, stays for this showing.
  if (engine::Animator* anim = btnAnim.Get(); anim && !changeAni) {
    // From here on a found row is taken to mean that userData exists too.
    const char* state = userData->isAccept ? AfterState : IdleState;
    if (anim->HasState(0, state)) anim->Play(state);
  }
  Init();
}

void PopupEventRally::Init() {
  // Init can run twice in one showing, on opening and after the start. Without this the offer's
  // handlers would keep running beside those of the accepted rally.
  dispose.Clear();
  if (!userData || !td) return;
  const bool accepted = userData->isAccept;
  // These switches come before InitWait because its money handler reads whether startBtn is
  // active.
  KrUtility::SetActiveCheck(startBtn, !accepted);
  KrUtility::SetActiveCheck(timeSlider, !accepted);
  KrUtility::SetActiveCheck(progressObj, accepted);
  if (accepted)
    InitAccept();
  else
    InitWait();
  GameRoot* root = Root();
  if (!root) return;
  engine::Ref<PopupEventRally> self(this);
  root->SuddenEventSystem()
      .IsActive
      .Subscribe([self](const bool& active) {
        if (PopupEventRally* popup = self.Get(); popup && !active) popup->Hide();
      })
      .AddTo(dispose);
}

void PopupEventRally::InitWait() {
  GameRoot* root = Root();
  StageData* stage = SuddenEventPopupParts::Stage();
  if (!root || !stage || !td) return;
  const int fame = stage->FamePoint.Value();
  const engine::BigInteger academy = ProjectUtility::GetAcademyReward();
  if (engine::Text* t = myFameText.Get()) t->SetText(std::to_string(fame));
  // The table values are percentages of the current fame: with fame 250 and a minimum of 80 the
  // range starts at 200. The product is taken in 64 bits so that a large fame cannot overflow
  // before the division.
  targetFameMin = static_cast<int>(static_cast<int64_t>(td->expect_min_value()) * fame / 100);
  // The upper end stays below MaxFame. With fame 600, a maximum of 120 and MaxFame 500, 720 is cut
  // to 499. The lower end has no such cap, so it can end up above this one; RollTarget in the
  // result popup handles that case.
  targetFameMax = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(td->expect_max_value()) * fame / 100,
                                                     root->StageSupportManager().MaxFame - 1));
  if (engine::Text* t = targetFameText.Get())
    t->SetText(engine::CompositeFormatter::Format("{0} ~ {1}", targetFameMin, targetFameMax));
  const engine::BigInteger hundred(100);
  // The ability bonus is a percentage on top of the academy reward: 1000 with a bonus of 20 gives
  // 1200. A minimum of 50 percent then makes rewardMin 600.
  const engine::BigInteger raised =
      academy + academy * engine::BigInteger(Ability(AbilityType::Main_Reward_SuddenEvent1)) / hundred;
  rewardMin = raised * engine::BigInteger(SuddenEventPopupParts::First(td->reward_value_min())) / hundred;
  rewardMax = raised * engine::BigInteger(SuddenEventPopupParts::First(td->reward_value_max())) / hundred;
  const engine::BigInteger fee = academy * engine::BigInteger(td->entry_fee()) / hundred;
  // The ability takes its percentage off the fee, not off the academy reward: 1000 at an entry fee
  // of 30 is 300, and a discount of 10 leaves 270.
  entryFee = fee - fee * engine::BigInteger(Ability(AbilityType::Main_Cost_SuddenEvent1)) / hundred;
  // The advert multiplier goes into the two texts alone. rewardMin and rewardMax stay unmultiplied
  // because they are handed to StartFameEvent, and the result popup applies ad_reward itself. A
  // rewardMin of 600 with ad_reward 200 is shown as 1200.
  const engine::BigInteger ad(td->ad_reward());
  if (engine::Text* t = moneyMinText.Get())
    t->SetText(KrUtility::CalculateMoneyToShortString(rewardMin * ad / hundred));
  if (engine::Text* t = moneyMaxText.Get())
    t->SetText(KrUtility::CalculateMoneyToShortString(rewardMax * ad / hundred));
  if (engine::Text* t = startBtnText.Get()) t->SetText(KrUtility::CalculateMoneyToShortString(entryFee));
  engine::Ref<PopupEventRally> self(this);
  // Subscribed after entryFee is set, since the handler compares against that field. Having
  // exactly the fee counts as enough.
  stage->Money
      .Subscribe([self](const engine::BigInteger& money) {
        PopupEventRally* popup = self.Get();
        if (!popup) return;
        const bool enough = money >= popup->entryFee;
        if (engine::Button* b = popup->startBtn.Get()) b->SetInteractable(enough);
        KrUtility::SetActiveCheck(popup->startDisableBtn,
                                  popup->startBtn && popup->startBtn->gameObject()->activeSelf() && !enough);
      })
      .AddTo(dispose);
  SuddenEventSystem& events = root->SuddenEventSystem();
  events.RemainPercent
      .Subscribe([self](const float& fill) {
        if (PopupEventRally* popup = self.Get())
          if (engine::Slider* bar = popup->timeSlider.Get()) bar->SetValue(fill);
      })
      .AddTo(dispose);
  events.RemainTime
      .Subscribe([self](const int& seconds) {
        if (PopupEventRally* popup = self.Get())
          if (engine::Text* t = popup->timeSliderText.Get())
            t->SetText(LocalizeExtension::GetFormat(Config::Localize(), TimeKey, seconds));
      })
      .AddTo(dispose);
}

void PopupEventRally::InitAccept() {
  GameRoot* root = Root();
  StageData* stage = SuddenEventPopupParts::Stage();
  if (!root || !stage || !td || !userData) return;
  if (engine::Text* t = myFameText.Get()) t->SetText(std::to_string(stage->FamePoint.Value()));
  // The range comes from the stored event, not from today's fame, so fame gained during the rally
  // does not move the target the player accepted.
  targetFameMin = userData->targetFameMin;
  targetFameMax = userData->targetFameMax;
  if (engine::Text* t = targetFameText.Get())
    t->SetText(engine::CompositeFormatter::Format("{0} ~ {1}", targetFameMin, targetFameMax));
  const engine::BigInteger hundred(100);
  const engine::BigInteger ad(td->ad_reward());
  const auto& rewards = userData->rewardList;
  // Entry 0 is the lower reward and entry 1 the higher. A missing entry leaves its text unchanged
  // instead of reading past the end of the list.
  if (engine::Text* t = moneyMinText.Get(); t && !rewards.empty())
    t->SetText(KrUtility::CalculateMoneyToShortString(rewards[0].value * ad / hundred));
  if (engine::Text* t = moneyMaxText.Get(); t && rewards.size() > 1)
    t->SetText(KrUtility::CalculateMoneyToShortString(rewards[1].value * ad / hundred));
  engine::Ref<PopupEventRally> self(this);
  root->SuddenEventSystem()
      .RemainTime
      .Subscribe([self](const int& seconds) {
        PopupEventRally* popup = self.Get();
        if (!popup) return;
        // The clock text stops at zero even if the remaining time goes negative; anything under
        // one second also closes the popup.
        if (engine::Text* t = popup->progressTimeText.Get())
          t->SetText(ProjectUtility::GetTimeStringFormattingShort(std::max(seconds, 0)));
        if (seconds < 1) popup->Hide();
      })
      .AddTo(dispose);
}

void PopupEventRally::OnClickStart() {
  GameRoot* root = Root();
  // CheckMoney comes last, so it is not asked about an event that is missing or already accepted.
  // The isAccept test also keeps a second tap from charging again once the event is accepted.
  if (!root || !userData || userData->isAccept || !UpgradeStep::CheckMoney(entryFee)) return;
  // The fee is charged as a negative reward, using the amount InitWait put on the button.
  root->UserData().SetReward(Config::TypeCurrency, Config::IdMoney, -entryFee, true);
  root->SuddenEventSystem().StartFameEvent(rewardMin, rewardMax, targetFameMin, targetFameMax);
  root->MiniGameSystem().UpdateMission(MiniGameSystem::MiniGameMissionType::SuddenEventFame, engine::BigInteger(1));
  changeAni = true;
  if (engine::Animator* anim = btnAnim.Get(); anim && anim->HasState(0, ChangeState)) anim->Play(ChangeState);
  // Drops the offer's subscriptions and chooses the view again from isAccept.
  Init();
}

void PopupEventRally::OnDisable() {
  dispose.Clear();
  // The next showing must be free to play the idle or after state again.
  changeAni = false;
  UIBase::OnDisable();
}

void PopupEventRally::OnDestroy() {
  dispose.Clear();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
