/*
 * Runs a reward button with two faces, one that plays an advert first and one that grants
 * directly. Awake wires the taps, and OnEnable follows the owned no-ads state so that Refresh can
 * choose the face. Init supplies the reward action and the placement, and has to run before a tap
 * for OnSuccess to have anything to do. Each path that grants runs OnSuccess, then its own extra
 * action, then counts the watch; the advert and ticket paths also call SendAdsLog.
 */
#include "shop/AdsButton.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <utility>
#include <vector>

#include "core/config/Config.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "services/PluginSystem.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

namespace {

using RT = KrMaxProp::AdRewardType;

struct RewardTypeName {
  RT type;
  const char* name;
};

// Serves both as the list of valid placements and as the source of the report names. A new
// enumerator needs a row here, or a scene object using it is reset to None on load and reports
// name it "none".
constexpr RewardTypeName kRewardTypeNames[] = {
    {RT::None, "None"},
    {RT::OfflineBonus, "OfflineBonus"},
    {RT::MagicTreeGetAll, "MagicTreeGetAll"},
    {RT::SuddenEventSupportGem, "SuddenEventSupportGem"},
    {RT::Marketing, "Marketing"},
    {RT::SuddenEventFameDouble, "SuddenEventFameDouble"},
    {RT::ShopGem, "ShopGem"},
    {RT::ShopFreeBox, "ShopFreeBox"},
    {RT::LuckyBeedSkip, "LuckyBeedSkip"},
    {RT::LuckyBeedContinue, "LuckyBeedContinue"},
    {RT::LuckyBeedDouble, "LuckyBeedDouble"},
    {RT::SuddenEventCompetition, "SuddenEventCompetition"},
    {RT::Booster, "Booster"},
    {RT::SuddenEventSupportPotion, "SuddenEventSupportPotion"},
    {RT::SuddenEventSupportDoubleMoney, "SuddenEventSupportDoubleMoney"},
    {RT::PassAdsReward, "PassAdsReward"},
    {RT::GoldBanner, "GoldBanner"},
    {RT::StaminaBuy, "StaminaBuy"},
    {RT::SeasonalElixirSupply, "SeasonalElixirSupply"},
    {RT::SeasonalGoldSupply, "SeasonalGoldSupply"},
    {RT::SeasonalShopFreeBox, "SeasonalShopFreeBox"},
    {RT::StepPackageAds, "StepPackageAds"},
    {RT::OnePlusSixPackageAds, "OnePlusSixPackageAds"},
    {RT::SpellPassAdsReward, "SpellPassAdsReward"},
    {RT::SlotPassAdsReward, "SlotPassAdsReward"},
    {RT::SlotEndlessPackAds, "SlotEndlessPackAds"},
    {RT::ShopSlotCoin, "ShopSlotCoin"},
    {RT::ThemePackageAds, "ThemePackageAds"},
    {RT::SuddenEventShuttle, "SuddenEventShuttle"},
    {RT::MiniGameShop, "MiniGameShop"},
};

// Takes an int because a loaded number may match no enumerator. The pointer refers to the constant
// table, so it stays valid.
const RewardTypeName* FindRewardType(int value) {
  const auto it = std::find_if(std::begin(kRewardTypeNames), std::end(kRewardTypeNames),
                               [value](const RewardTypeName& n) { return static_cast<int>(n.type) == value; });
  return it == std::end(kRewardTypeNames) ? nullptr : &*it;
}

bool OwnsNoAds() {
  GameRoot* root = GameRoot::GetInstance();
  return root && root->ShopSystem().NoAds.Value();
}

}  // namespace

ENGINE_REGISTER_COMPONENT(AdsButton);
// The actions and the subscription group are not registered here; Init, the owning screen and
// OnEnable fill them at run time.
ENGINE_DEFINE_FIELDS(AdsButton) {
  fields.Add("adsBtn", &AdsButton::adsBtn)
      .Add("adsText", &AdsButton::adsText)
      .Add("flicker", &AdsButton::flicker)
      .Add("noAdsBtn", &AdsButton::noAdsBtn)
      .Add("noAdsText", &AdsButton::noAdsText)
      .Add("rewardType", &AdsButton::rewardType)
      .Add("forceNoAds", &AdsButton::forceNoAds);
  fields.AfterLoad(&AdsButton::CheckRewardTypeAfterLoad);
}

std::string AdsButton::RewardTypeLogName(KrMaxProp::AdRewardType type) {
  const RewardTypeName* found = FindRewardType(static_cast<int>(type));
  std::string name = found ? found->name : "None";
  // tolower is undefined for negative values other than EOF, so the character is passed as
  // unsigned char.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

bool AdsButton::IsKnownRewardType(int value) { return FindRewardType(value) != nullptr; }

void AdsButton::CheckRewardTypeAfterLoad() {
  const int value = static_cast<int>(rewardType);
  if (IsKnownRewardType(value)) return;
  engine::Log::Warning("AdsButton: placement {} on \"{}\" is no advert placement; it reads None", value,
                       gameObject() ? gameObject()->name() : std::string());
  rewardType = KrMaxProp::AdRewardType::None;
}

// The listeners are added here and not in OnEnable, where each new activation would add another
// pair and one tap would grant more than once. They hold a Ref and do nothing if it no longer
// resolves.
void AdsButton::Awake() {
  engine::Ref<AdsButton> self(this);
  if (engine::Button* button = adsBtn.Get())
    button->onClick().AddListener([self] {
      if (AdsButton* ads = self.Get()) ads->OnClickAds();
    });
  if (engine::Button* button = noAdsBtn.Get())
    button->onClick().AddListener([self] {
      if (AdsButton* ads = self.Get()) ads->OnClickNoAds();
    });
}

void AdsButton::OnEnable() {
  // Drops an earlier subscription, so one change does not refresh the button twice.
  dispose.Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) {
    // Without a game root, ownership counts as false and forceNoAds alone picks the face.
    Refresh(false);
    return;
  }
  engine::Ref<AdsButton> self(this);
  // Gives the current value at once, then every change: buying no-ads switches an open screen's button.
  dispose.Add(root->ShopSystem().NoAds.Subscribe([self](bool noAds) {
    if (AdsButton* ads = self.Get()) ads->Refresh(noAds);
  }));
}

// A hidden button misses changes, but the new subscription in OnEnable delivers the current value
// at once.
void AdsButton::OnDisable() { dispose.Clear(); }

void AdsButton::OnDestroy() { dispose.Clear(); }

void AdsButton::Refresh(bool ownedNoAds) {
  const bool noAds = ownedNoAds || forceNoAds;
  KrUtility::SetActiveCheck(noAdsBtn, noAds);
  KrUtility::SetActiveCheck(adsBtn, !noAds);
}

// Replaces OnSuccess and the placement only. The three extra actions and forceNoAds keep what an
// earlier use of the button set.
void AdsButton::Init(std::function<void()> onClickAction, KrMaxProp::AdRewardType type) {
  ShowFlicker(false);
  OnSuccess = std::move(onClickAction);
  rewardType = type;
}

void AdsButton::ShowFlicker(bool show) { KrUtility::SetActiveCheck(flicker, show); }

void AdsButton::SetAdsText(const std::string& text) {
  if (engine::Text* label = adsText.Get()) label->SetText(text);
  if (engine::Text* label = noAdsText.Get()) label->SetText(text);
}

void AdsButton::Interactable(bool value) {
  if (engine::Button* button = adsBtn.Get()) button->SetInteractable(value);
  if (engine::Button* button = noAdsBtn.Get()) button->SetInteractable(value);
}

// Ownership is folded into the flag, so SetNoAds(false) still leaves it true for a player who owns
// no-ads.
void AdsButton::SetNoAds(bool on) {
  forceNoAds = on || OwnsNoAds();
  KrUtility::SetActiveCheck(noAdsBtn, forceNoAds);
  KrUtility::SetActiveCheck(adsBtn, !forceNoAds);
}

void AdsButton::OnClickAds() {
  GameRoot* root = GameRoot::GetInstance();
  KrMaxProp* ads = root ? root->PluginSystem().ADProp.get() : nullptr;
  if (!ads) {
    engine::Log::Warning("AdsButton: no ad facade for \"{}\"", gameObject()->name());
    return;
  }
  // Blocks further taps while the request is open, so one button does not start a second advert
  // before the answer.
  if (engine::Button* button = adsBtn.Get()) button->SetInteractable(false);
  engine::Ref<AdsButton> self(this);
  ads->ShowRewardAD(gameObject(), rewardType, [self](bool earned) {
    AdsButton* button = self.Get();
    if (!button) return;
    // Comes before the check of earned, so a player who left the advert early can tap again.
    if (engine::Button* face = button->adsBtn.Get()) face->SetInteractable(true);
    if (!earned) return;
    // The actions may hide or destroy the screen holding this button; copies keep them alive while they run.
    const KrMaxProp::AdRewardType type = button->rewardType;
    std::function<void()> success = button->OnSuccess;
    std::function<void()> extra = button->OnRewardAds;
    if (success) success();
    if (extra) extra();
    ProjectUtility::UpdateAdWatchMission();
    // Uses the copied placement and a static method, so the report does not need the button after
    // the actions have run.
    SendAdsLog(type);
  });
}

// Ownership is read when the report is made, after the reward actions. Missing data still gives a
// full event: lv is 0 without stage data and mini is -1 without the mini game system.
void AdsButton::SendAdsLog(KrMaxProp::AdRewardType type) {
  if (OwnsNoAds()) return;
  const UserDataSystem* user = GameSystems::Current().UserData;
  const StageData* stage = user && user->mainData ? user->mainData->StageData.get() : nullptr;
  const MiniGameSystem* mini = GameSystems::Current().MiniGameSystem;
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_ads_reward",
                            {KrParameter("stage", int64_t{ProjectUtility::GetLogMainStage()}),
                             KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0}),
                             KrParameter("idx", RewardTypeLogName(type)),
                             KrParameter("mini", int64_t{mini ? mini->GetMiniGameType() : -1})});
}

// Grants without asking the ad facade. The watch is counted for the mission, but no m_ads_reward
// event is sent, even when the face was forced for a player who does not own no-ads.
void AdsButton::OnClickNoAds() {
  std::function<void()> success = OnSuccess;
  std::function<void()> extra = OnRewardNoAds;
  if (success) success();
  if (extra) extra();
  forceNoAds = false;
  ProjectUtility::UpdateAdWatchMission();
}

void AdsButton::OnClickAdsTicket() {
  const engine::BigInteger one(int64_t{1});
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, static_cast<int>(Config::CurrencyID::AdsTicket), one, false))
    return;
  // The price is taken as a reward of minus one ticket, before the reward actions run.
  if (UserDataSystem* user = GameSystems::Current().UserData)
    user->SetReward(Config::TypeCurrency, static_cast<int>(Config::CurrencyID::AdsTicket), -one, true);
  std::function<void()> success = OnSuccess;
  std::function<void()> extra = OnRewardTicket;
  if (success) success();
  if (extra) extra();
  ProjectUtility::UpdateAdWatchMission();
  SendAdsLog(rewardType);
}

}  // namespace Kestrune
