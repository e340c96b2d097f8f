// The offline reward: when the popup shows, what it offers, and the pause stamp it depends on.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "academy/economy/ManagerSystem.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/base/TimeSpan.h"
#include "game/GameRoot.h"
#include "game/PopupOfflineReward.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/ABTestSystem.h"
#include "shop/ShopSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

namespace {

// Null while no main user data is loaded or its stage record is absent; both callers then return
// without doing anything.
StageData* MainStageRecord(GameRoot& root) {
  UserDataSystem& user = root.UserData();
  return user.mainData ? user.mainData->StageData.get() : nullptr;
}

// Whole seconds, truncated, saturated to the int range (an absence past 32 bits).
int WholeSeconds(engine::TimeSpan span) {
  const int64_t seconds = span.Ticks() / engine::TimeSpan::TicksPerSecond;
  if (seconds > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (seconds < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(seconds);
}

float DefineValue(const char* key) {
  const Tables* tables = Tables::Instance();
  return DefineExtension::FValue(tables ? tables->GetTable<Define>() : nullptr, key);
}

// Without a game root the group is -1, which lands in the default branch of the switches below, so
// the standard values apply.
int OfflineGroup() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->ABTestSystem().CheckABTest(ABTestSystem::ABTest::abtest_offline, false) : -1;
}

}  // namespace

int ProjectUtility::GetOfflineMaxTime() {
  // The sum is built in 64 bits and limited only at the return, so the bonuses cannot wrap past
  // the int range on the way.
  int64_t total = OfflineTimeMax;
  if (GameRoot* root = GameRoot::GetInstance()) {
    total += root->ManagerSystem().GetLegendManagerStat(LegendManagerStat::OfflineTime);
    const ShopSystem& shop = root->ShopSystem();
    // The starter bonus needs both packages; one of the two adds nothing. The offline package
    // counts on its own.
    if (shop.IsBuyPackage(ShopSystem::StarterLow) && shop.IsBuyPackage(ShopSystem::StarterHigh))
      total += starter_package_add_offline_time;
    if (shop.IsBuyPackage(ShopSystem::Offline)) total += offline_package_time;
  }
  return static_cast<int>(std::min<int64_t>(total, std::numeric_limits<int>::max()));
}

int ProjectUtility::GetOfflineRewardPercent() {
  switch (OfflineGroup()) {
    case 2: return static_cast<int>(DefineValue("offline_reward_ab_c"));
    case 1: return static_cast<int>(DefineValue("offline_reward_ab_b"));
    default: return 100;
  }
}

int ProjectUtility::GetOfflineRewardADValue() {
  // The result is in thousandths: a table value of 3 returns 3000.
  const char* key = "offline_reward_ad_gold";
  switch (OfflineGroup()) {
    case 2: key = "offline_reward_ad_gold_ab_c"; break;
    case 1: key = "offline_reward_ad_gold_ab_b"; break;
    default: break;
  }
  // The multiplier loses its fraction before it is scaled: 2.5 pays twice.
  return static_cast<int>(DefineValue(key)) * 1000;
}

void ProjectUtility::StampMainPause(engine::DateTime now) {
  GameRoot* root = GameRoot::GetInstance();
  StageData* stage = root ? MainStageRecord(*root) : nullptr;
  if (!stage) return;
  PopupOfflineReward* popup = root->UISystem().GetUI<PopupOfflineReward>();
  // LastLoginTime stays at the start of the unpaid absence, and the pause instant is parked on the
  // root for CheckOfflineReward to pick up.
  if (popup && popup->IsOnOffer()) {
    // The save keeps the absence on offer: a kill in the background offers it again instead of losing it.
    root->offlinePauseTime = now;
    return;
  }
  stage->StampLastLoginTime(now);
}

// True means onClose was handed to the popup or already called; false means it was not and will
// not be called from here. Once a stage record is found, the parked pause instant is cleared
// before the other checks, so a rejected call uses it up too.
bool ProjectUtility::CheckOfflineReward(const std::function<void()>& onClose, bool onPause) {
  GameRoot* root = GameRoot::GetInstance();
  StageData* stage = root ? MainStageRecord(*root) : nullptr;
  if (!stage) return false;
  // A pause instant serves the resume right after it only.
  const engine::DateTime pausedAt = std::exchange(root->offlinePauseTime, engine::DateTime());

  TutorialSystem& tutorial = root->TutorialSystem();
  if (tutorial.isRunTutorial.Value()) return false;
  for (int key : TutorialSystem::StartTutorialArr)
    if (!tutorial.IsClearTuto(key)) return false;
  // Zero ticks means no login stamp exists yet; measuring from it would yield an enormous absence.
  if (stage->LastLoginTime.Ticks() == 0) return false;

  PopupOfflineReward* shown = onPause ? root->UISystem().GetUI<PopupOfflineReward>() : nullptr;
  const bool extend = shown && shown->IsOnOffer();
  // While the popup offers an unpaid absence the pause left LastLoginTime alone: only the time since the pause
  // is new.
  const engine::DateTime begin = extend && pausedAt.Ticks() != 0 ? pausedAt : stage->LastLoginTime;
  // Say LastLoginTime is 10:00, the popup is still on offer, the pause came at 12:10 and the
  // resume at 12:15: diff is 300 seconds, not 8100. A clock that stands before begin gives a
  // negative diff, which the next check rejects.
  const int diff = WholeSeconds(TimeSystem::GetCurTime() - begin);
  const int min = OfflineTimeMin;
  const int max = GetOfflineMaxTime();
  // The maximum is only tested here for being usable; diff goes to the popup uncapped.
  if (min < 2 || diff < min || max < 2) return false;

  // The open popup grows by the new seconds and takes on this caller's onClose as well; no second
  // popup is opened.
  if (extend) {
    shown->OnUIHideAfter.Add(onClose);
    shown->AddTime(diff);
    return true;
  }
  if (GetAcademyReward() <= engine::BigInteger(0)) return false;

  const std::string key = UISystem::GetUIPath<PopupOfflineReward>();
  // With no popup to close, onClose runs at once, so a caller waiting for it still continues.
  if (!engine::AssetStore::Exists(key)) {
    engine::Log::Warning("ProjectUtility: the offline reward popup \"{}\" cannot be loaded; nothing is offered", key);
    if (onClose) onClose();
    return true;
  }
  // diff is captured by value, so the callback stays valid even if it runs after this function has
  // returned.
  root->UISystem().OpenUI<PopupOfflineReward>([diff](PopupOfflineReward* popup) { popup->Set(diff); }, onClose);
  return true;
}

}  // namespace Kestrune
