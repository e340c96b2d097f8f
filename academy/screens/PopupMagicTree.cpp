/*
 * Runs the magic tree popup: the player picks one box, then either closes with that reward or
 * takes all the boxes through the get-all button. A click pays nothing by itself; AddGrant queues
 * the reward in rewardEfc, and Hide writes the log, restarts the cooldown and runs the queue.
 * selectIdx tells whether a pick stands, while hidden_ and coolRestarted_ keep the closing work to
 * once per opening. OnEnable resets this state, so the same popup can be opened again.
 */
#include "academy/screens/PopupMagicTree.h"

#include <utility>

#include "academy/economy/MagicStoneSystem.h"
#include "academy/economy/MagicTreeSystem.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/ChildObjectPicker.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/MagicTreeData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/OneTimeEventSystem.h"
#include "services/ABTestSystem.h"
#include "services/KrAnalyticsProp.h"
#include "shop/AdsButton.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupMagicTree);
ENGINE_DEFINE_FIELDS(PopupMagicTree::StageDecoInfo) {
  fields.Add("stage", &PopupMagicTree::StageDecoInfo::stage).Add("decoArr", &PopupMagicTree::StageDecoInfo::decoArr);
}
ENGINE_DEFINE_FIELDS(PopupMagicTree) {
  using P = PopupMagicTree;
  fields.Add("boxOpenDim", &P::boxOpenDim)
      .Add("itemList", &P::itemList)
      .Add("boxAnim", &P::boxAnim)
      .Add("descObj", &P::descObj)
      .Add("getAllBtn", &P::getAllBtn)
      .Add("exitBtn", &P::exitBtn)
      .Add("stageDecoList", &P::stageDecoList)
      .Add("boxOpenDelay", &P::boxOpenDelay)
      .Add("upScale", &P::upScale);
}

namespace {

GameRoot* Root() { return GameRoot::GetInstance(); }

bool NoAds() {
  GameRoot* root = Root();
  return root && root->ShopSystem().IsNoAds();
}

bool IsGem(const Config::RewardInfo& reward) {
  return reward.type == Config::TypeCurrency && reward.idx == Config::IdCash;
}
bool IsMoney(const Config::RewardInfo& reward) {
  return reward.type == Config::TypeCurrency && reward.idx == Config::IdMoney;
}

// The ability's value is a percentage, which is why the callers divide by 100. Without a game root
// it is 0, so rewards get no bonus.
int Ability(AbilityType type) {
  GameRoot* root = Root();
  return root ? root->MagicStoneSystem().GetValueAbility(type, false) : 0;
}

}  // namespace

// ---- Creation and opening

void PopupMagicTree::Awake() {
  UIBase::Awake();
  engine::Ref<PopupMagicTree> self(this);
  // Bounded by both BoxCount and the template's list. A shorter list leaves the cached references
  // of the remaining boxes unset.
  for (int i = 0; i < BoxCount && i < static_cast<int>(itemList.size()); ++i) {
    ChildObjectPicker* box = itemList[static_cast<size_t>(i)].Get();
    if (!box) continue;
    if (auto* button = box->FindChild<engine::Button>("btn")) {
      button->onClick().AddListener([self, i] {
        if (PopupMagicTree* popup = self.Get()) popup->OnClickBox(i);
      });
      boxGetBtnArr[static_cast<size_t>(i)] = button;
    }
    if (auto* text = box->FindChild<engine::Text>("text")) {
      boxMoneyTextArr[static_cast<size_t>(i)] = text;
      KrUtility::SetActiveCheck(text, false);
    }
    if (auto* icon = box->FindChild<engine::Image>("icon")) boxIconImgArr[static_cast<size_t>(i)] = icon;
  }
  if (AdsButton* all = getAllBtn.Get()) {
    all->SetAdsText(LocalizeExtension::GetString(Config::Localize(), GetAllKey));
    all->Init(
        [self] {
          if (PopupMagicTree* popup = self.Get()) popup->OnClickGetAll();
        },
        KrMaxProp::AdRewardType::MagicTreeGetAll);
  }
  if (engine::Button* exit = exitBtn.Get())
    exit->onClick().AddListener([self] {
      if (PopupMagicTree* popup = self.Get()) popup->Hide();
    });
  GameRoot* root = Root();
  UserDataMain* main = root ? root->UserData().mainData.get() : nullptr;
  // While this is null, HasReward is false for every box, so no box is shown and none can be
  // picked.
  userData = main ? main->MagicTreeData : nullptr;
  const int stage = main && main->StageData ? main->StageData->StageIdx : 0;
  // Only the decorations of the player's current stage stay visible; without stage data, stage 0
  // is used.
  for (const StageDecoInfo& deco : stageDecoList)
    for (const auto& object : deco.decoArr) KrUtility::SetActiveCheck(object, deco.stage == stage);
}

void PopupMagicTree::OnEnable() {
  UIBase::OnEnable();
  // Read once per opening, so the amounts written on the boxes and the amounts granted start from
  // the same base.
  baseReward = ProjectUtility::GetAcademyReward();
  KrUtility::SetActiveCheck(getAllBtn, false);
  KrUtility::SetActiveCheck(exitBtn, false);
  KrUtility::SetActiveCheck(descObj, true);
  KrUtility::SetActiveCheck(closeBtn, true);
  rewardEfc.clear();
  selectIdx = -1;
  isRunning = false;
  coolRestarted_ = false;
  hidden_ = false;
  warned_ = {};
  if (AdsButton* all = getAllBtn.Get()) all->SetNoAds(false);
  for (int i = 0; i < BoxCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (i < static_cast<int>(itemList.size()))
      if (ChildObjectPicker* box = itemList[k].Get()) {
        box->transform()->SetLocalScale({1, 1, 1});
        KrUtility::SetActiveCheck(box, HasReward(i));
      }
    if (engine::Button* button = boxGetBtnArr[k].Get()) button->SetInteractable(true);
    KrUtility::SetActiveCheck(boxMoneyTextArr[k], false);
  }
  SetIcons();
  KrUtility::SetActiveCheck(boxOpenDim, false);
  ClearFlags();
  // The close button comes back after a second, unless a pick under no-ads has taken it away by then.
  KrUtility::SetActiveCheck(closeBtn, false);
  engine::Ref<PopupMagicTree> self(this);
  StartCoroutine(WaitCallback(CloseDelay, [self] {
    PopupMagicTree* popup = self.Get();
    if (popup && !(popup->selectIdx != -1 && NoAds())) KrUtility::SetActiveCheck(popup->closeBtn, true);
  }));
}

// The check made before any box's reward is read. It rejects missing data and an index outside 0
// to BoxCount - 1 before touching rewardList, then accepts only currencies with a positive idx.
bool PopupMagicTree::HasReward(int index) const {
  if (!userData || index < 0 || index >= BoxCount) return false;
  const Config::RewardInfo& reward = userData->rewardList[static_cast<size_t>(index)];
  return reward.type == Config::TypeCurrency && reward.idx > 0;
}

void PopupMagicTree::SetIcons() {
  Config* config = Config::Instance();
  for (int i = 0; i < BoxCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (!HasReward(i)) {
      // warned_ keeps this to one warning per box and opening, although SetIcons runs again when
      // the list is remade after a click.
      if (!warned_[k] && userData)
        engine::Log::Warning(
            "PopupMagicTree: MagicTreeData reward {} holds no currency (type {}, idx {}); its box is "
            "not shown and grants nothing",
            i, userData->rewardList[k].type, userData->rewardList[k].idx);
      warned_[k] = true;
      continue;
    }
    if (engine::Image* icon = boxIconImgArr[k].Get(); icon && config)
      icon->SetSprite(config->GetCurrencyImg(userData->rewardList[k].idx, false).get());
  }
}

// ---- Rewards

engine::BigInteger PopupMagicTree::GetReward(const Config::RewardInfo& reward) const {
  // A money value is a percentage of baseReward, while other currencies are plain amounts; the
  // ability's percentage is added to either. With a baseReward of 2000, a money value of 150 and
  // an ability of 20, this gives 150 * 2000 / 100 = 3000, then 3000 + 600 = 3600. Multiplying
  // first matters: 150 / 100 in whole numbers would already have lost the half.
  engine::BigInteger v = reward.value;
  if (IsMoney(reward)) v = v * baseReward / engine::BigInteger(100);
  return v + v * engine::BigInteger(Ability(AbilityType::Main_Reward_MagicTree)) / engine::BigInteger(100);
}

// Queues a reward for Hide to run instead of paying it now. The amount has to be final here, as
// the closure applies no further bonus.
void PopupMagicTree::AddGrant(const Config::RewardInfo& reward, const engine::BigInteger& amount, int box,
                              bool positionNow) {
  engine::Ref<engine::Transform> at;
  if (box < static_cast<int>(itemList.size()))
    if (ChildObjectPicker* b = itemList[static_cast<size_t>(box)].Get()) at = b->transform();
  const engine::Vector3 now = at ? at->position() : engine::Vector3{};
  // A copy with the final amount, so the queued grant does not depend on rewardList staying as it
  // is.
  const Config::RewardInfo granted(reward.type, reward.idx, amount);
  rewardEfc.push_back([granted, at, now, positionNow] {
    // With positionNow the effect starts where the box was when the grant was queued. Otherwise it
    // uses the box's position when the grant runs, and falls back to the queued one if the
    // transform is gone.
    const engine::Vector3 from = positionNow || !at ? now : at->position();
    ProjectUtility::PlayGoodsEffect(granted.type, granted.idx, granted.value,
                                    {.ispopup = true, .startPos = from, .delay = GrantFlyDelay, .reward = true});
    ProjectUtility::SendGetGemLogCheck(granted, Config::GemLogPlace::tree);
  });
}

void PopupMagicTree::OnClickBox(int index) {
  // One pick per opening: while selectIdx is set, clicks on the other boxes are ignored.
  if (selectIdx != -1 || !userData || !HasReward(index)) return;
  ClearFlags();
  GameRoot* root = Root();
  // When this test returns 1, the list is remade for the clicked box before any reward is read.
  // The icons are then set again, and the pick, the gem check and the amounts below all use the
  // new list.
  if (root && root->ABTestSystem().CheckABTest(ABTestSystem::ABTest::abtest_tree, false) == 1) {
    root->MagicTreeSystem().MakeRewardList(index);
    SetIcons();
  }
  // Hide returns at once while this is set, so a close arriving during these steps cannot run a
  // half-prepared pick.
  isRunning = true;
  selectIdx = index;
  const size_t k = static_cast<size_t>(index);
  const Config::RewardInfo& picked = userData->rewardList[k];
  const engine::BigInteger amount = GetReward(picked);
  // Notes whether a gem was on offer in any box, picked or not; the log sends it as gem_yn, apart
  // from the gem actually taken.
  for (int i = 0; i < BoxCount; ++i)
    if (HasReward(i) && IsGem(userData->rewardList[static_cast<size_t>(i)])) gemInList = true;
  if (IsGem(picked))
    rewardedGem = true;
  else if (IsMoney(picked))
    rewardedMoney = true;
  if (engine::Text* text = boxMoneyTextArr[k].Get()) {
    text->SetText(KrUtility::CalculateMoneyToShortString(amount));
    KrUtility::SetActiveCheck(text, true);
  }
  AddGrant(picked, amount, index, false);
  if (index < static_cast<int>(itemList.size()))
    if (ChildObjectPicker* box = itemList[k].Get()) box->transform()->SetLocalScale(upScale);
  if (index < static_cast<int>(boxAnim.size()))
    if (engine::Animator* anim = boxAnim[k].Get()) anim->Play(SelectedState);
  KrUtility::SetActiveCheck(getAllBtn, true);
  KrUtility::SetActiveCheck(boxOpenDim, true);
  KrUtility::SetActiveCheck(descObj, false);
  KrUtility::SetActiveCheck(exitBtn, false);
  KrUtility::SetActiveCheck(closeBtn, !NoAds());
  isRunning = false;
  // 0 stands for leaving with the single pick; OnClickGetAll changes it to 1 before it hides the
  // popup.
  logType = 0;
  if (engine::Button* button = boxGetBtnArr[k].Get()) button->SetInteractable(false);
  engine::Ref<PopupMagicTree> self(this);
  // After the delay the other boxes open to show what they held. Their amounts are only displayed,
  // not queued. The popup is looked up again through self because it may be gone by then.
  StartCoroutine(WaitCallback(boxOpenDelay, [self, index] {
    PopupMagicTree* popup = self.Get();
    if (!popup || !popup->userData) return;
    for (int i = 0; i < BoxCount; ++i) {
      if (i == index || !popup->HasReward(i)) continue;
      const size_t j = static_cast<size_t>(i);
      if (engine::Button* button = popup->boxGetBtnArr[j].Get()) button->SetInteractable(false);
      if (engine::Text* text = popup->boxMoneyTextArr[j].Get()) {
        text->SetText(KrUtility::CalculateMoneyToShortString(popup->GetReward(popup->userData->rewardList[j])));
        KrUtility::SetActiveCheck(text, true);
      }
      if (i < static_cast<int>(popup->boxAnim.size()))
        if (engine::Animator* anim = popup->boxAnim[j].Get()) anim->Play(OpenState);
    }
  }));
}

void PopupMagicTree::OnClickGetAll() {
  if (!userData || hidden_) return;
  // Drops the reward queued by OnClickBox. The loop queues every valid box, the picked one
  // included, so without this the pick would be paid twice.
  rewardEfc.clear();
  const int bonus = Ability(AbilityType::Main_Reward_AdWatch);
  for (int i = 0; i < BoxCount; ++i) {
    if (!HasReward(i)) continue;
    const Config::RewardInfo& reward = userData->rewardList[static_cast<size_t>(i)];
    engine::BigInteger amount = GetReward(reward);
    // The advert bonus applies to the amount that already includes the tree ability, so the two
    // percentages compound: 3600 with a bonus of 10 becomes 3960.
    amount = amount + amount * engine::BigInteger(bonus) / engine::BigInteger(100);
    AddGrant(reward, amount, i, true);
    if (IsGem(reward)) {
      rewardedGem = true;
      gemInList = true;
    } else if (IsMoney(reward)) {
      rewardedMoney = true;
    }
  }
  KrUtility::SetActiveCheck(getAllBtn, false);
  KrUtility::SetActiveCheck(exitBtn, false);
  if (selectIdx >= 0 && selectIdx < BoxCount)
    if (engine::Button* button = boxGetBtnArr[static_cast<size_t>(selectIdx)].Get()) button->SetInteractable(false);
  // Has to be called here, because selectIdx is cleared next and Hide restarts the cooldown only
  // while a pick stands.
  RestartCoolOnce();
  selectIdx = -1;
  logType = 1;
  Hide();
}

// ---- Closing

void PopupMagicTree::RestartCoolOnce() {
  // Both OnClickGetAll and Hide can lead here; the flag lets only the first call of an opening
  // reset the cooldown.
  if (coolRestarted_) return;
  coolRestarted_ = true;
  if (GameRoot* root = Root()) root->MagicTreeSystem().ResetMagicTreeCool();
}

// Sends one event per close, even when nothing was picked. is_ad is 2 for a player without ads
// however the popup is closed, and otherwise the type passed in. The reward flags are read into
// the event before ClearFlags is called.
void PopupMagicTree::SendLog(int type) {
  GameRoot* root = Root();
  const StageData* stage = root && root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_tree",
                            {{"stage", static_cast<int64_t>(stage ? stage->StageIdx : 0)},
                             {"lv", static_cast<int64_t>(stage ? stage->FamePoint.Value() : 0)},
                             {"is_ad", static_cast<int64_t>(NoAds() ? 2 : type)},
                             {"gem", static_cast<int64_t>(rewardedGem ? 1 : 0)},
                             {"gold", static_cast<int64_t>(rewardedMoney ? 1 : 0)},
                             {"gem_yn", static_cast<int64_t>(gemInList ? 1 : 0)}});
  ClearFlags();
}

void PopupMagicTree::Hide() {
  // A second close while the popup goes would log, restart and pay again.
  if (isRunning || hidden_) return;
  // Set ahead of the log and the grants, so a Hide call made from within them returns at the check
  // above.
  hidden_ = true;
  SendLog(logType);
  // Closing without a pick does not restart the cooldown.
  if (selectIdx != -1) RestartCoolOnce();
  // The queue is empty when no box was picked, and then neither a reward nor an event point is
  // given.
  if (!rewardEfc.empty()) {
    GameRoot* root = Root();
    if (root) root->MagicTreeSystem().UpdateOneSeconds();
    // Taken out first: the grants run once, whatever they cause.
    std::vector<std::function<void()>> grants = std::move(rewardEfc);
    rewardEfc.clear();
    for (const auto& grant : grants) grant();
    // Added once per close with a reward, not once per box: taking all the boxes makes the same
    // single call as one pick.
    if (root) root->OneTimeEventSystem().AddPoint(OneTimeEventSystem::AddPointType::MagicTree);
  }
  UIBase::Hide();
}

}  // namespace Kestrune
