/*
 * Fills the magic pass page with one row per rank of the current stage and claims its rewards.
 * Each refresh works out a row's look and its two clickable flags again from the pass system's
 * rank and claim record, and the flags then decide what a tap may do. A tap on a claimable row
 * runs a callback given by the page, which claims through the pass system, plays and logs the
 * rewards, and refreshes the rows. The page follows rank changes from the moment it is shown until
 * its release, which hiding, disabling and destroying all go through. The tab toggle and tab
 * classes at the end stand apart from this flow.
 */
#include "progression/PageMagicPass.h"

#include <algorithm>

#include "core/config/Config.h"
#include "core/tables/MissionTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/PassSystem.h"
#include "progression/PopupBuyPremiumPass.h"
#include "progression/PopupHelpinfoPass.h"
#include "services/KrAnalyticsProp.h"
#include "services/KrMaxProp.h"
#include "services/PluginSystem.h"
#include "shop/AdsButton.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationRegister.h"
#include "ui/HUDMaterial.h"
#include "ui/ItemCardTotal.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemMagicPass);
ENGINE_REGISTER_COMPONENT(PageMagicPass);
ENGINE_REGISTER_COMPONENT(ItemMagicPassToggle);
ENGINE_REGISTER_COMPONENT(PageMagicPassTab);

// The keys are plain strings, so renaming a member does not rename its key.
ENGINE_DEFINE_FIELDS(ItemMagicPass) {
  fields.Add("rankText", &ItemMagicPass::rankText)
      .Add("freeItem", &ItemMagicPass::freeItem)
      .Add("freeAdsObj", &ItemMagicPass::freeAdsObj)
      .Add("freeLockObj", &ItemMagicPass::freeLockObj)
      .Add("freeClearObj", &ItemMagicPass::freeClearObj)
      .Add("freeRedDotObj", &ItemMagicPass::freeRedDotObj)
      .Add("premiumItem", &ItemMagicPass::premiumItem)
      .Add("premiumLockObj", &ItemMagicPass::premiumLockObj)
      .Add("premiumClearObj", &ItemMagicPass::premiumClearObj)
      .Add("premiumRedDotObj", &ItemMagicPass::premiumRedDotObj)
      .Add("premiumDimBtn", &ItemMagicPass::premiumDimBtn)
      .Add("normalLineObj", &ItemMagicPass::normalLineObj)
      .Add("clearLineObj", &ItemMagicPass::clearLineObj)
      .Add("bgNowObj", &ItemMagicPass::bgNowObj)
      .Add("rankDimObj", &ItemMagicPass::rankDimObj);
}

ENGINE_DEFINE_FIELDS(PageMagicPass) {
  fields.Add("hudMaterial", &PageMagicPass::hudMaterial)
      .Add("titleImg", &PageMagicPass::titleImg)
      .Add("infoBtn", &PageMagicPass::infoBtn)
      .Add("premiumPassBtn", &PageMagicPass::premiumPassBtn)
      .Add("premiumPassBtnText", &PageMagicPass::premiumPassBtnText)
      .Add("headerAnim", &PageMagicPass::headerAnim)
      .Add("premiumObjList", &PageMagicPass::premiumObjList)
      .Add("scroll", &PageMagicPass::scroll)
      .Add("itemList", &PageMagicPass::itemList);
}

ENGINE_DEFINE_FIELDS(ItemMagicPassToggle) {
  fields.Add("toggle", &ItemMagicPassToggle::toggle)
      .Add("redDot", &ItemMagicPassToggle::redDot)
      .Add("texts", &ItemMagicPassToggle::texts);
}

namespace {

// Null while there is no game root. It is looked up at each use, so late callbacks such as a
// finished ad do not rely on a pointer taken earlier.
PassSystem* Pass() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->PassSystem() : nullptr;
}

// A borrowed pointer into the player data, null until that data exists; use it at once and do not
// keep it.
StageData* MainStage() {
  const UserDataSystem* user = GameSystems::Current().UserData;
  return user && user->mainData ? user->mainData->StageData.get() : nullptr;
}

// Only money is scaled, by the academy reward; anything else keeps its table value. With an
// academy reward of 1000, a money value of 30 becomes 30000, while 30 of another item stays 30.
// The product is a BigInteger, so it cannot overflow an int.
engine::BigInteger Amount(int type, int idx, int value) {
  engine::BigInteger amount(value);
  if (type == Config::TypeCurrency && idx == Config::IdMoney) amount = amount * ProjectUtility::GetAcademyReward();
  return amount;
}

// The key is copied into the callback, so the popup does not depend on the caller's string still
// being alive.
void Toast(const std::string& key) {
  if (GameRoot* root = GameRoot::GetInstance())
    root->UISystem().OpenUI<PopupToastmessageSimple>([key](PopupToastmessageSimple* toast) { toast->ShowKey(key); });
}

void OpenPremiumPopup() {
  if (GameRoot* root = GameRoot::GetInstance())
    root->UISystem().OpenUI<PopupBuyPremiumPass>([](PopupBuyPremiumPass* popup) { popup->InitMagicPass(); });
}

// Players with no-ads are not logged, since they pass ad rows without watching. Without a stage
// the level is sent as 0, and without a mini game system its type is -1.
void SendAdsLog() {
  GameRoot* root = GameRoot::GetInstance();
  if (root && root->ShopSystem().IsNoAds()) return;
  const StageData* stage = MainStage();
  const MiniGameSystem* mini = GameSystems::Current().MiniGameSystem;
  KrAnalyticsProp::AllEvent(
      IngameEventType::None, "m_ads_reward",
      {KrParameter("stage", int64_t{ProjectUtility::GetLogMainStage()}),
       KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0}),
       KrParameter("idx", AdsButton::RewardTypeLogName(KrMaxProp::AdRewardType::PassAdsReward)),
       KrParameter("mini", int64_t{mini ? mini->GetMiniGameType() : -1})});
}

}  // namespace

// ---------------------------------------------------------------- rank row

void ItemMagicPass::Awake() {
  // The card callbacks hold a Ref and resolve it on each tap, so a row that is gone answers false
  // instead of being reached through a stale pointer.
  engine::Ref<ItemMagicPass> self(this);
  if (ItemCardTotal* card = freeItem.Get())
    card->onClickEvent = [self](int) {
      ItemMagicPass* item = self.Get();
      return item && item->OnClickFree();
    };
  if (ItemCardTotal* card = premiumItem.Get())
    card->onClickEvent = [self](int) {
      ItemMagicPass* item = self.Get();
      return item && item->OnClickPremium();
    };
  // This button covers the premium side only while the pass is not premium, so tapping it leads to
  // the purchase popup.
  if (engine::Button* button = premiumDimBtn.Get()) button->onClick().AddListener([] { OpenPremiumPopup(); });
}

// Redraws the whole row from the pass record and can be repeated at will. The callback is taken by
// value, which lets the ad callback pass the row's own onReward back in.
void ItemMagicPass::Set(const Pass_RankData* row, std::function<void()> reward) {
  tableData = row;
  onReward = std::move(reward);
  PassSystem* pass = Pass();
  if (!row || !pass || !pass->userData) return;
  const PassData& record = *pass->userData;
  const int rank = pass->rankProp.Value();
  const int r = row->rank_value();
  const bool premium = record.isPremium;
  needAds = !pass->IsWatchedRewardAds(r) && !pass->NoAds();
  // A claim is stored as the highest rewarded rank, not as a flag per row. At rank 7 with
  // normalRewardedRank 5, rows 1 to 5 show as claimed, 6 and 7 get the red dot and can be tapped,
  // and 8 is dimmed and locked.
  const bool freeClaimed = record.normalRewardedRank >= r;
  const bool premiumClaimed = premium && record.premiumRewardedRank >= r;

  if (engine::Text* text = rankText.Get()) text->SetText(std::to_string(row->rankup_pass_exp()));
  KrUtility::SetActiveCheck(premiumDimBtn.Get(), !premium);
  KrUtility::SetActiveCheck(rankDimObj.Get(), rank < r);
  KrUtility::SetActiveCheck(freeLockObj.Get(), rank < r);
  KrUtility::SetActiveCheck(premiumLockObj.Get(), rank < r || !premium);
  KrUtility::SetActiveCheck(freeClearObj.Get(), freeClaimed);
  KrUtility::SetActiveCheck(freeRedDotObj.Get(), rank >= r && !freeClaimed);
  KrUtility::SetActiveCheck(freeAdsObj.Get(), row->is_ad_reward() == 1 && !freeClaimed && needAds);
  KrUtility::SetActiveCheck(premiumClearObj.Get(), premiumClaimed);
  KrUtility::SetActiveCheck(premiumRedDotObj.Get(), premium && rank >= r && record.premiumRewardedRank < r);
  // Without premium the free claim alone completes the line; with premium both sides are needed. A
  // row whose free reward was taken therefore goes back to the normal line when premium is bought,
  // until its premium reward is claimed too.
  const bool lineClear = freeClaimed && (!premium || premiumClaimed);
  KrUtility::SetActiveCheck(clearLineObj.Get(), lineClear);
  KrUtility::SetActiveCheck(normalLineObj.Get(), !lineClear);
  KrUtility::SetActiveCheck(bgNowObj.Get(), rank == r);
  // Same conditions as the two red dots above; keep them in step, or a dot will show on a row that
  // ignores taps.
  isClickableFree = rank >= r && !freeClaimed;
  isClickablePremium = premium && rank >= r && record.premiumRewardedRank < r;

  if (ItemCardTotal* card = freeItem.Get())
    card->Set(row->rank_reward_basic_type(), row->rank_reward_basic_index(),
              Amount(row->rank_reward_basic_type(), row->rank_reward_basic_index(), row->rank_reward_basic_value()));
  if (ItemCardTotal* card = premiumItem.Get())
    card->Set(row->rank_reward_premium_type(), row->rank_reward_premium_index(),
              Amount(row->rank_reward_premium_type(), row->rank_reward_premium_index(),
                     row->rank_reward_premium_value()));
}

// Answers false only when the row has nothing to claim. Every other tap counts as handled,
// including those that end in a toast or start an ad.
bool ItemMagicPass::OnClickFree() {
  if (!isClickableFree || !tableData) return false;
  PassSystem* pass = Pass();
  if (!pass) return true;
  const int r = tableData->rank_value();
  // The direct route: a row without an ad, one whose ad was already watched, or a player with
  // no-ads. The claim carries no rank, so the check before it is on the pass as a whole.
  if (tableData->is_ad_reward() != 1 || pass->IsWatchedRewardAds(r) || pass->NoAds()) {
    if (pass->CheckAdsHurdle()) {
      Toast("str_pass_ad_rewardblock_desc");
    } else if (onReward) {
      // Runs a copy because the claim refreshes the list, which calls Set on this row and replaces
      // onReward. Calling the member directly would destroy the function while it is still
      // running.
      std::function<void()> claim = onReward;
      claim();
    }
    return true;
  }
  // Checked before the ad starts, so the player does not sit through an ad for a rank that is
  // still blocked.
  if (!pass->CheckCurHurdle(r)) {
    Toast("str_pass_ad_rewardblock_desc");
    return true;
  }
  GameRoot* root = GameRoot::GetInstance();
  KrMaxProp* ads = root ? root->PluginSystem().ADProp.get() : nullptr;
  if (!ads) {
    engine::Log::Warning("ItemMagicPass: no ad facade for rank {}", r);
    return true;
  }
  engine::Ref<ItemMagicPass> self(this);
  // Watching does not claim: it records the ad for this rank, and the next tap takes the direct
  // route. The record must be written before Set, which reads it to drop the ad badge. Rank and
  // pass do not come from the row, so the watch counts even if the row is gone by then.
  ads->ShowRewardAD(gameObject(), KrMaxProp::AdRewardType::PassAdsReward, [self, r](bool earned) {
    // A failed or cancelled ad changes nothing; the facade has shown its toast.
    if (!earned) return;
    SendAdsLog();
    if (PassSystem* p = Pass()) p->WatchRewardAds(r);
    if (ItemMagicPass* item = self.Get()) item->Set(item->tableData, item->onReward);
    ProjectUtility::UpdateAdWatchMission();
  });
  return true;
}

// The premium side asks for no ad. It runs the same page callback as the free side, from a copy
// for the same reason, and passes on neither rank nor side.
bool ItemMagicPass::OnClickPremium() {
  if (isClickablePremium && onReward) {
    std::function<void()> claim = onReward;
    claim();
  }
  return isClickablePremium;
}

// ---------------------------------------------------------------- page

void PageMagicPass::Awake() {
  FullScreenUI::Awake();
  system_ = Pass();
  // The rows of the stage the page is made on: every scene change releases the page, so a stage move
  // builds them again.
  const StageData* stage = MainStage();
  const UserDataSystem* user = GameSystems::Current().UserData;
  const int stageIdx = user && user->mainData ? user->mainData->CurStageIdx : (stage ? stage->StageIdx : 1);
  const Tables* tables = Tables::Instance();
  // Rows keep the table's order, and rank values of 0 or below are left out. The pointers are
  // borrowed from the table, which has to outlive the page. Entry i here is drawn by entry i of
  // itemList.
  if (const Pass_Rank* table = tables ? tables->GetTable<Pass_Rank>() : nullptr)
    for (const auto& row : table->DataList())
      if (row && row->stage() == stageIdx && row->rank_value() > 0) tdList.push_back(row.get());
  ProjectUtility::CheckItemSize(itemList, static_cast<int>(tdList.size()));

  if (engine::Button* button = infoBtn.Get())
    button->onClick().AddListener([] {
      if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<PopupHelpinfoPass>();
    });
  if (engine::Button* button = premiumPassBtn.Get()) button->onClick().AddListener([] { OpenPremiumPopup(); });
  const auto* shop = tables ? tables->GetTable<Shop_Data>() : nullptr;
  if (const Shop_DataData* row = shop ? shop->GetData(PassSystem::PremiumPassShopIdx) : nullptr)
    if (engine::Text* text = premiumPassBtnText.Get())
      text->SetText(engine::CompositeFormatter::Format("{0}won", row->price()));
}

void PageMagicPass::OnShowBefore() {
  FullScreenUI::OnShowBefore();
  // Drops the subscription of an earlier showing, so showing the page again does not refresh the
  // list twice per rank change.
  disposables_.Clear();
  system_ = Pass();
  const UserDataSystem* user = GameSystems::Current().UserData;
  const int stageIdx = user && user->mainData ? user->mainData->CurStageIdx : 1;
  // The stage number is padded to two digits, so stage 3 asks for the name ending in _03. The
  // image gets the new sprite before titleSprite_ lets go of the old one, so it is not left
  // pointing at a released sprite. If no sprite is found, the current title stays.
  if (engine::Image* image = titleImg.Get())
    if (Config* config = Config::Instance())
      if (auto sprite = config->GetAtlasImg(
              "magicpass", engine::CompositeFormatter::Format("UI_PopupImg_MagicPass_{0:00}", stageIdx))) {
        image->SetSprite(sprite.get());
        titleSprite_ = std::move(sprite);
      }
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Binding();
  GameRoot* root = GameRoot::GetInstance();
  if (root) root->UISystem().AddLocalizeRefresh(this);
  if (!system_) return;

  const int rank = system_->rankProp.Value();
  // How far down to scroll, as a share of the highest rank. Ranks below 3 stay at the top, and a
  // highest rank of 0 is kept out of the division. Rank 12 of 30 gives 0.4, so the tween below
  // ends at 1 - 0.4 = 0.6, where 1 is the top. The cast avoids integer division, which would give
  // 0 for every rank below the highest.
  const float x = rank >= 3 && system_->passMaxRank > 0 ? static_cast<float>(rank) / system_->passMaxRank : 0.0f;
  engine::Ref<PageMagicPass> self(this);
  system_->rankProp.AsObservable()
      .Subscribe([self](const int&) {
        if (PageMagicPass* page = self.Get()) page->RefreshList();
      })
      .AddTo(disposables_);
  if (engine::ScrollRect* view = scroll.Get()) {
    // Jumps to the top first, so the tween runs down from there and not from where the last
    // showing was left.
    view->SetVerticalNormalizedPosition(1);
    engine::Ref<engine::ScrollRect> ref(view);
    engine::Tweens::To([ref] { return ref ? ref->verticalNormalizedPosition() : 1.0f; },
                       [ref](float v) {
                         if (engine::ScrollRect* s = ref.Get()) s->SetVerticalNormalizedPosition(v);
                       },
                       1.0f - x, 0.2f)
        .SetDelay(0.05f)
        .SetTarget(view);
  }
  CheckPremium(true);
}

// Rows are redrawn here as well, because the premium state decides their locks, dots and lines.
// When the page opens, this call makes sure they are filled even if the rank does not change.
void PageMagicPass::CheckPremium(bool /*openPage*/) {
  const bool premium = system_ && system_->IsPremium();
  KrUtility::SetActiveCheck(premiumPassBtn.Get(), !premium);
  RefreshList();
  for (const auto& object : premiumObjList) KrUtility::SetActiveCheck(object.Get(), premium);
}

void PageMagicPass::PlayBuyPremiumAni() {
  if (engine::Animator* anim = headerAnim.Get()) anim->Play("BuyPremium", -1, 0);
}

void PageMagicPass::RefreshList() {
  engine::Ref<PageMagicPass> self(this);
  // Row objects beyond the stage's ranks are hidden, not removed. Each shown row gets the same
  // callback, without its rank, since the page claims for the pass as a whole.
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemMagicPass* item = itemList[i].Get();
    if (!item) continue;
    const bool shown = i < tdList.size();
    KrUtility::SetActiveCheck(item, shown);
    if (shown)
      item->Set(tdList[i], [self] {
        if (PageMagicPass* page = self.Get()) page->GetReward();
      });
  }
}

void PageMagicPass::RefreshText() { RefreshList(); }

void PageMagicPass::GetReward() {
  PassSystem* pass = system_ ? system_ : Pass();
  if (!pass) return;
  const auto list = pass->GetReward(true);
  // An empty result means nothing was granted, so there is no effect, no log and no refresh.
  if (!list || list->empty()) return;
  GameRoot* root = GameRoot::GetInstance();
  const InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  const engine::Vector3 from = mode ? mode->CenterPos() : engine::Vector3{};
  ProjectUtility::PlayRewardEffect(from, *list, {}, 0, true, false);
  for (const Config::RewardInfo& reward : *list) ProjectUtility::SendGetGemLogCheck(reward, Config::GemLogPlace::pass);
  const StageData* stage = MainStage();
  // Read after the claim, so the log carries the free rank as the claim left it.
  const PassData* record = pass->userData.get();
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_pass_reward",
                            {KrParameter("stage", int64_t{stage ? stage->StageIdx : 0}),
                             KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0}),
                             KrParameter("pass", int64_t{pass->IsPremium() ? 1 : 0}),
                             KrParameter("reward", int64_t{record ? record->normalRewardedRank : 0}),
                             KrParameter("idx", int64_t{pass->rankProp.Value()})});
  // Needed because a claim is not a rank change, so the rank subscription cannot be relied on to
  // redraw the rows.
  RefreshList();
}

// Hide, OnDisable and OnDestroy all call this, so it can run several times for one closing;
// whatever is added here must bear being repeated.
void PageMagicPass::Release() {
  disposables_.Clear();
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Unbinding();
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().RemoveLocalizeRefresh(this);
}

void PageMagicPass::Hide() {
  Release();
  FullScreenUI::Hide();
}

void PageMagicPass::OnDisable() {
  Release();
  FullScreenUI::OnDisable();
}

void PageMagicPass::OnDestroy() {
  Release();
  FullScreenUI::OnDestroy();
}

// ---------------------------------------------------------------- unused tabs

void ItemMagicPassToggle::Set(int index, std::function<void(int)> action) {
  // Removes the earlier listener, so setting a toggle again does not run its action twice. It also
  // drops the red dot's registration, so SetNoti has to come after Set.
  Clear();
  idx = index;
  action_ = std::move(action);
  engine::Toggle* t = toggle.Get();
  if (!t) return;
  engine::Ref<ItemMagicPassToggle> self(this);
  listener_ = t->onValueChanged().AddListener([self](bool on) {
    ItemMagicPassToggle* item = self.Get();
    // Only the toggle being switched on runs the action; the one going off is ignored. The action
    // runs from a copy, because it may call Set or Clear on this toggle and replace action_.
    if (!item || !on || !item->action_) return;
    std::function<void(int)> run = item->action_;
    run(item->idx);
  });
}

void ItemMagicPassToggle::Clear() {
  // An id of 0 means no listener is attached, which makes a repeated Clear harmless.
  if (engine::Toggle* t = toggle.Get(); t && listener_ != 0) t->onValueChanged().RemoveListener(listener_);
  listener_ = 0;
  action_ = nullptr;
  if (GameNotificationRegister* dot = redDot.Get()) dot->RemoveRegist();
}

void ItemMagicPassToggle::SetNoti(int category, int targetIndex, int subIndex) {
  if (GameNotificationRegister* dot = redDot.Get()) {
    // The old registration goes first, so the dot follows one notification at a time. The category
    // is cast without a check and has to be a valid enum value.
    dot->RemoveRegist();
    dot->Init(static_cast<GameNotificationSystem::NotificationCategory>(category), targetIndex, subIndex, false);
  }
}

void ItemMagicPassToggle::SetText(const std::string& text) {
  for (const auto& t : texts)
    if (engine::Text* label = t.Get()) label->SetText(text);
}

bool ItemMagicPassToggle::isOn() const { return toggle && toggle->isOn(); }

void ItemMagicPassToggle::SetIsOn(bool on) {
  if (engine::Toggle* t = toggle.Get()) t->SetIsOn(on);
}

void PageMagicPassTab::SetActive(bool active, bool first) {
  // A call that changes nothing is skipped, except with `first`: a tab object that is already
  // active still gets its OnActive on the first call. The object is switched before the hook runs,
  // so OnActive finds it active.
  if (gameObject()->activeSelf() == active && !first) return;
  gameObject()->SetActive(active);
  if (active)
    OnActive();
  else
    OnDeactive();
}

}  // namespace Kestrune
