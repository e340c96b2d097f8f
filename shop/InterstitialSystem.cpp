/*
 * Counts seconds towards an interval and then asks for the interstitial page. UpdateOneSecond does
 * the counting, OpenInterstitial polls until an advert is loaded, and QueuePage opens the page
 * once no popup is up. The timer field carries the state between them: it counts up from 0, jumps
 * to kRequested while a request is pending, and goes back to 0 when the page closes or the request
 * is given up. Delayed callbacks test alive_ before they touch the object.
 */
#include "shop/InterstitialSystem.h"

#include <utility>

#include "core/tables/Define.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/reactive/FrameTimers.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/PluginSystem.h"
#include "shop/PageInterstitialAds.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

namespace {

// A missing GameRoot answers false, the same as not owning no-ads, so SubscribeNoAds tests for the
// root itself before it relies on this.
bool OwnsNoAds() {
  GameRoot* root = GameRoot::GetInstance();
  return root && root->ShopSystem().NoAds.Value();
}

bool BoughtFromStore() {
  const UserDataSystem* user = GameSystems::Current().UserData;
  return user && !user->BuyInappIds.Empty();
}

bool AnyLoading() {
  GameRoot* root = GameRoot::GetInstance();
  return root && root->IsAnyLoadingActive();
}

}  // namespace

InterstitialSystem::InterstitialSystem() = default;

// A callback that runs later reads false here, or finds the weak pointer expired, and returns
// without using this.
InterstitialSystem::~InterstitialSystem() { *alive_ = false; }

int InterstitialSystem::DefineValue(const char* key, int& cache, int unread, bool& warned) {
  // The value unread marks a cache that was not filled yet. A missing row leaves the mark in
  // place, so the table is asked again on the next call, while the warning is logged only once.
  if (cache != unread) return cache;
  const Tables* tables = Tables::Instance();
  const Define* define = tables ? tables->GetTable<Define>() : nullptr;
  const DefineData* row = define ? define->GetData(key) : nullptr;
  if (!row) {
    if (!warned) engine::Log::Warning("InterstitialSystem: no Define row \"{}\"; interstitials stay off", key);
    warned = true;
    return unread;
  }
  cache = row->value();
  return cache;
}

int InterstitialSystem::wwTimeMax() {
  // A stored value below 1 is turned back into the unread mark, so a row holding 0 is looked up
  // again on every call and only a positive interval stays cached.
  if (interstitial_ww_time_firebase_ < 1) interstitial_ww_time_firebase_ = -1;
  return DefineValue("interstitial_ww_time_firebase", interstitial_ww_time_firebase_, -1, warnedWw_);
}

int InterstitialSystem::tierTimeMax() {
  if (interstitial_uskrjp_time_firebase_ < 1) interstitial_uskrjp_time_firebase_ = -1;
  return DefineValue("interstitial_uskrjp_time_firebase", interstitial_uskrjp_time_firebase_, -1, warnedTier_);
}

bool InterstitialSystem::interstitial_run_firebase() {
  return DefineValue("interstitial_run_firebase", interstitial_run_firebase_value_, -99, warnedRun_) == 1;
}

void InterstitialSystem::SetLocal(Config::Language language) {
  local = language;
  isFirstTier = language == Config::Language::en || language == Config::Language::ko || language == Config::Language::ja;
}

void InterstitialSystem::SetRun(bool value) {
  ++setRunCalls;
  run = OwnsNoAds() ? false : value && !BoughtFromStore();
}

void InterstitialSystem::SubscribeNoAds() {
  GameRoot* root = GameRoot::GetInstance();
  UserDataSystem* user = GameSystems::Current().UserData;
  if (!root || !user || OwnsNoAds() || BoughtFromStore()) {
    run = false;
    noAdsDisposable.Clear();
    return;
  }
  noAdsDisposable.Clear();
  std::weak_ptr<bool> alive = alive_;
  auto stop = [this, alive] {
    const auto live = alive.lock();
    if (!live || !*live) return;
    run = false;
    noAdsDisposable.Clear();
  };
  noAdsDisposable.Add(root->ShopSystem().NoAds.Subscribe([stop](bool noAds) {
    if (noAds) stop();
  }));
  noAdsDisposable.Add(user->BuyInappIds.ObserveAdd().Subscribe([stop](const auto&) { stop(); }));
}

bool InterstitialSystem::CheckContentOpen() const {
  const UserDataSystem* user = GameSystems::Current().UserData;
  if (!user || !user->mainData) return false;
  const int stageIdx = user->mainData->CurStageIdx;
  if (stageIdx >= 2) return true;
  if (stageIdx < 1) return false;
  const StageData* stage = user->mainData->StageData.get();
  const auto room = stage ? stage->GetClassData(103) : nullptr;
  return !room || room->isOpen.Value();
}

void InterstitialSystem::SetMaxTime() {
  UserDataSystem* user = GameSystems::Current().UserData;
  if (resetTime.Ticks() == 0 && user) resetTime = user->GetRecordTime(Config::RecordTimeKeys::InterstitialTime);
  const engine::DateTime now = TimeSystem::GetCurTime();
  // The time stored is the moment of the last period change, and the next 09:00 is worked out from
  // it. With 10:00 on Monday stored, 08:00 on Tuesday still gets the remote interval, while 09:00
  // on Tuesday starts a new period with kFirstInterval.
  if (resetTime.Ticks() != 0 && now < ProjectUtility::GetNextResetTime(resetTime, 9)) {
    timerMax = isFirstTier ? tierTimeMax() : wwTimeMax();
    return;
  }
  // The first interstitial of each 09:00 period comes after a minute.
  timerMax = kFirstInterval;
  resetTime = now;
  if (user) user->SetRecordTime(Config::RecordTimeKeys::InterstitialTime, now);
}

void InterstitialSystem::UpdateOneSecond() {
  if (resetTime.Ticks() == 0) SetMaxTime();
  if (!interstitial_run_firebase() || !run || !CheckContentOpen() || AnyLoading()) return;
  // Without its remote interval the tier gets no interstitial.
  if ((isFirstTier ? tierTimeMax() : wwTimeMax()) < 1) return;
  ++timer;
  // With timerMax at 60, ticks 1 to 60 return and tick 61 opens the request. After that the timer
  // stands at 1000 or more, so the first test blocks further requests until something sets it to
  // 0. An interval must stay below 999 to be reached at all.
  if (timer > kRequested - 1 || timer <= timerMax) return;
  OpenInterstitial();
  timer = kRequested;
  timerMax = isFirstTier ? tierTimeMax() : wwTimeMax();
}

void InterstitialSystem::OpenInterstitial() {
  readyWait_.Dispose();
  // The count is shared because the handler cannot change a plain captured int, and copies of the
  // handler must see the same number.
  auto checks = std::make_shared<int>(0);
  std::weak_ptr<bool> alive = alive_;
  readyWait_ = engine::FrameTimers::Interval(1).Subscribe([this, alive, checks](int64_t) {
    const auto live = alive.lock();
    if (!live || !*live) return;
    ++*checks;
    GameRoot* root = GameRoot::GetInstance();
    KrMaxProp* ads = root ? root->PluginSystem().ADProp.get() : nullptr;
    if (ads && ads->IsInterstitialReady()) {
      readyWait_.Dispose();
      // Seconds may have passed since the request, so the conditions are tested again; if one
      // fails, a full new interval starts.
      if (run && CheckContentOpen() && !AnyLoading())
        QueuePage([this, alive] {
          // Resetting on close makes the next interval run from the end of the advert, not from
          // its request.
          if (const auto still = alive.lock(); still && *still) timer = 0;
        });
      else
        timer = 0;
      return;
    }
    if (*checks >= kReadyChecks) {
      readyWait_.Dispose();
      timer = 0;
    }
  });
}

void InterstitialSystem::ShowInterstitial(std::function<void()> callBack) {
  // A refused call drops callBack without running it, so callers must not depend on it to
  // continue.
  if (!run || AnyLoading()) return;
  timer = 0;
  QueuePage(std::move(callBack));
}

void InterstitialSystem::QueuePage(std::function<void()> onClose) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  root->WaitNoPopupCallback(
      [onClose](std::function<void()> next) {
        GameRoot* r = GameRoot::GetInstance();
        if (!r) {
          // With no root left there is no page to call next later, so it is called here and the
          // waiting queue can go on.
          if (next) next();
          return;
        }
        r->UISystem().OpenUI<PageInterstitialAds>([next](PageInterstitialAds* page) { page->Init(next); }, onClose);
      },
      1);
}

bool InterstitialSystem::IsAdsLoad() const { return !OwnsNoAds() && !BoughtFromStore(); }

}  // namespace Kestrune
