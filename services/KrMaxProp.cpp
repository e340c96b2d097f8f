/*
 * Loads, shows and reports rewarded and interstitial ads through an ad SDK. SDK events are posted
 * to the main thread, pass through one subject and end in OnEvent, which updates the load records,
 * answers the waiting rewarded request, queues reloads or reports revenue. A show call goes
 * through InitMax when there is a GameRoot, picks the ready unit with the highest recorded
 * revenue, and otherwise loads one within a time limit. Delayed work checks the alive token before
 * touching the object, and rewarded work also checks that its request is still the current one.
 * Init must run before OnEvent hears anything.
 */
#include "services/KrMaxProp.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include <fmt/format.h>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "engine/base/Dispatcher.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/reactive/ObservableOps.h"
#include "engine/reactive/Subject.h"
#include "engine/scene/GameObject.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/Loading.h"
#include "game/ProjectUtility.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/ABTestSystem.h"
#include "services/AdLoadScheduler.h"
#include "services/AdSdk.h"
#include "services/AttributionSdk.h"
#include "services/KrAnalyticsProp.h"
#include "services/KrAppsflyerProp.h"
#include "services/PluginSystem.h"
#include "services/ServiceSettings.h"
#include "services/UserSegmentSystem.h"
#include "shop/InterstitialSystem.h"
#include "shop/ShopSystem.h"
#include "ui/PopupToastmessage.h"

namespace Kestrune {

KrAdInfoData::KrAdInfoData(std::string network, std::string unitId, double revenue) {
  SetData(std::move(network), std::move(unitId), revenue);
}

void KrAdInfoData::SetData(std::string network, std::string unitId, double revenue) {
  Network = std::move(network);
  UnitID = std::move(unitId);
  Revenue = revenue;
  // Stamped on each load, new record or old. Prepare subtracts this time from DateTime::Now(), so
  // both must come from the same clock.
  UpdateTime = engine::DateTime::Now();
}

struct KrMaxProp::State {
  // The SDK's events, moved to the main thread.
  engine::Subject<AdEvent> events{"AdEvents"};
  int sdkListener = 0;
  // The number means nothing; the pointer's lifetime is the signal. Callbacks hold it weakly, so
  // once State is destroyed expired() is true and they return before using `this` or the state.
  std::shared_ptr<int> alive = std::make_shared<int>(0);
  std::unique_ptr<AdLoadScheduler> scheduler;
  engine::Subscription handlers;
  engine::Subscription firstPreparation;
  engine::Subscription preparation;
  // The rewarded request waiting for its answer; a newer request replaces the token.
  std::shared_ptr<int> request;
  engine::Subscription rewardWait;
  engine::Subscription interstitialWait;
  engine::RoutineHandle waitCo;
  engine::Subscription waitTimer;
  engine::RoutineHandle showingCo;
  engine::Subscription showingTimer;
  // Set while the reward event is handled, ahead of the posted answer, so that OnHidden can tell
  // an earned reward from an early close.
  bool rewardEarned = false;
};

namespace {

// Cuts toward zero and never rounds up: 0.01239 becomes 123.9, then 123, then 0.0123, where
// rounding would report 0.0124.
double Truncate4(double value) { return std::trunc(value * 10000.0) / 10000.0; }

std::string UnitSetting(const char* name, const char* fallback) {
  std::string value = ServiceSettings::Get(name);
  return value.empty() ? std::string(fallback) : value;
}

// The pointer leads into the vector, so it must not be kept across an emplace_back, which may move
// the records. Null means the unit has not loaded yet.
KrAdInfoData* Find(std::vector<KrAdInfoData>& list, const std::string& unit) {
  for (auto& info : list)
    if (info.UnitID == unit) return &info;
  return nullptr;
}

const KrAdInfoData* Find(const std::vector<KrAdInfoData>& list, const std::string& unit) {
  for (const auto& info : list)
    if (info.UnitID == unit) return &info;
  return nullptr;
}

void ShowLoading(bool show) {
  GameRoot* root = GameRoot::GetInstance();
  Loading* loading = root ? root->GetLoadingObj(LoadingType::Basic) : nullptr;
  if (!loading) return;
  if (show) loading->Show(false);
  else loading->Hide(true, {});
}

// Runs `action` after `seconds` of game time: on the root's routines when there is a root.
engine::Subscription After(float seconds, std::function<void()> action) {
  // Runs on scaled time, while the load waits and the periodic preparation use unscaled time. The
  // caller keeps the returned subscription, since it is the handle for cancelling the action.
  return engine::FrameTimers::Timer(seconds, engine::FrameTime::Scaled).Subscribe([action](int64_t) { action(); });
}

}  // namespace

KrMaxProp::KrMaxProp(std::shared_ptr<IAdSdk> sdk) : sdk_(std::move(sdk)), state_(std::make_unique<State>()) {
  adRewardUnit_MainId = UnitSetting("KR_AD_REWARDED_UNIT", "local-rewarded");
  adInterstitialUnit_MainId = UnitSetting("KR_AD_INTERSTITIAL_UNIT", "local-interstitial");
  adBannerUnitId = ServiceSettings::Get("KR_AD_BANNER_UNIT");
  std::weak_ptr<int> alive = state_->alive;
  State* state = state_.get();
  // The SDK may speak from any thread: its events reach the game on the main thread only.
  state_->sdkListener = sdk_->SubscribeEvents([alive, state](const AdEvent& event) {
    engine::MainThreadDispatcher::Post([alive, state, event] {
      // Checked when the posted job runs, not when the event arrives: the object may be destroyed
      // in between, and `state` is a raw pointer that is valid only while the token lives.
      if (!alive.expired()) state->events.OnNext(event);
    });
  });
  state_->scheduler = std::make_unique<AdLoadScheduler>(sdk_, state_->events.AsObservable());
}

KrMaxProp::~KrMaxProp() {
  // Stops new events from the SDK. Jobs that were already posted are stopped by the alive token
  // instead.
  if (sdk_) sdk_->UnsubscribeEvents(state_->sdkListener);
}

AdLoadScheduler& KrMaxProp::scheduler() { return *state_->scheduler; }

std::vector<std::string> KrMaxProp::Units(bool rewarded) const {
  // The main unit comes first and the steps follow in their own order. Prepare and OnHidden both
  // rely on this order to decide which unit is queued earlier.
  std::vector<std::string> units{rewarded ? adRewardUnit_MainId : adInterstitialUnit_MainId};
  const auto& steps = rewarded ? adRewardUnit_StepIds : adInterstitialUnit_StepIds;
  units.insert(units.end(), steps.begin(), steps.end());
  return units;
}

void KrMaxProp::Init() {
  std::weak_ptr<int> alive = state_->alive;
  // Subscribed before the early returns below, so ads that are loaded on demand are still
  // recorded, answered and reported when no preparation runs.
  state_->handlers = state_->events.Subscribe([this, alive](const AdEvent& event) {
    if (!alive.expired()) OnEvent(event);
  });
  GameRoot* root = GameRoot::GetInstance();
  // A device with 4095 MB or less gets no preloading. The segment system receives an ECPM of 0
  // once, and the flag then keeps OnLoaded from replacing it with a real revenue.
  if (engine::Device::SystemMemoryMB() <= 4095) {
    if (!setFirstEcpm) {
      setFirstEcpm = true;
      if (root) root->UserSegmentSystem().SetECPM(0);
    }
    return;
  }
  if (root && root->ShopSystem().NoAds.Value()) return;
  auto prepare = [this, alive] {
    if (alive.expired()) return;
    GameRoot* r = GameRoot::GetInstance();
    // Asked again on each run, because the no-ads state may change after Init has passed its own
    // check.
    if (r && r->ShopSystem().NoAds.Value()) return;
    PrepareRewardAds();
    // Interstitials are prepared only while the player has no in-app purchase on record. Missing
    // user data counts as no purchase.
    const UserDataSystem* user = GameSystems::Current().UserData;
    if (!user || user->BuyInappIds.Empty()) PrepareInterstitialAds();
  };
  // The first pass waits for the next frame, and the repeating one takes over 600 seconds later.
  state_->firstPreparation = engine::FrameTimers::NextFrame().Subscribe([prepare](engine::Unit) { prepare(); });
  state_->preparation = engine::FrameTimers::Interval(PERIODIC_REFRESH_INTERVAL, engine::FrameTime::Unscaled)
                            .Subscribe([prepare](int64_t) { prepare(); });
}

namespace {

void Prepare(const std::vector<std::string>& units, const std::vector<KrAdInfoData>& records,
             const std::function<void(const std::string&)>& schedule) {
  const engine::DateTime now = engine::DateTime::Now();
  std::vector<std::pair<engine::DateTime, std::string>> due;
  for (const std::string& unit : units) {
    const KrAdInfoData* info = Find(records, unit);
    // A unit without a record gets the oldest possible time, so it is due on each pass and sorts
    // ahead of units that have loaded.
    const engine::DateTime last = info ? info->UpdateTime : engine::DateTime(0);
    // The age must exceed 600 seconds. A unit that loads 2 seconds after one pass is 598 seconds
    // old at the next, is left alone, and becomes due at the pass after that with an age of 1198.
    if ((now - last).TotalSeconds() > KrMaxProp::PERIODIC_REFRESH_INTERVAL) due.emplace_back(last, unit);
  }
  // The oldest load goes first. The stable sort keeps the order of Units among equal times, so at
  // a first start the main unit is queued before its steps.
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [last, unit] : due) schedule(unit);
}

}  // namespace

void KrMaxProp::PrepareRewardAds() {
  Prepare(Units(true), dic_RewardedAdInfos, [this](const std::string& unit) { scheduler().Schedule(unit, AdType::Rewarded); });
}

void KrMaxProp::PrepareInterstitialAds() {
  Prepare(Units(false), dic_InterstitialAdInfos,
          [this](const std::string& unit) { scheduler().Schedule(unit, AdType::Interstitial); });
}

std::string KrMaxProp::GetRewardBestRevenueUnitId() const {
  // Only ready units compete, and a tie keeps the earlier record. With A ready at 0.01, B not
  // ready at 0.03 and C ready at 0.02, the answer is C. If none is ready the main unit is
  // returned, so callers must still test readiness before showing.
  const KrAdInfoData* best = nullptr;
  for (const auto& info : dic_RewardedAdInfos)
    if (sdk_->IsRewardedAdReady(info.UnitID) && (!best || info.Revenue > best->Revenue)) best = &info;
  return best ? best->UnitID : adRewardUnit_MainId;
}

std::string KrMaxProp::GetInterstitialBestRevenueUnitId() const {
  // Follows the same rule as the rewarded search, on the interstitial records and with the
  // interstitial main unit as the fallback.
  const KrAdInfoData* best = nullptr;
  for (const auto& info : dic_InterstitialAdInfos)
    if (sdk_->IsInterstitialReady(info.UnitID) && (!best || info.Revenue > best->Revenue)) best = &info;
  return best ? best->UnitID : adInterstitialUnit_MainId;
}

bool KrMaxProp::IsInterstitialReady() const { return sdk_->IsInterstitialReady(GetInterstitialBestRevenueUnitId()); }

// ---- Rewarded

void KrMaxProp::ShowRewardAD(engine::GameObject* context, AdRewardType /*rewardType*/,
                             std::function<void(bool)> OnSuccess) {
  ++rewardRequestCount;
  ShowLoading(true);
  // Exactly one answer per request: the one replaced answers false now, without the toast.
  if (auto replaced = std::exchange(OnRewardResult, nullptr)) replaced(false);
  // Ends the load wait of the replaced request, so its result cannot show an ad for this one.
  state_->rewardWait.Dispose();
  OnRewardResult = std::move(OnSuccess);
  auto request = std::make_shared<int>(0);
  // The token's address identifies the request. It is stored before `step` can run, since each
  // later callback compares its own copy with this one.
  state_->request = request;
  std::weak_ptr<int> alive = state_->alive;
  engine::Ref<engine::GameObject> ctx(context);
  const bool hasContext = context != nullptr;
  auto step = [this, alive, request, ctx, hasContext] {
    // InitMax may run the step later, so the object and the request are both checked here. The
    // alive test must come first, because state_ is gone once it fails.
    if (alive.expired() || state_->request != request) return;
    // A null context means a request without an owner and is allowed. Only a context that was
    // given and has since been destroyed stops the step.
    if (hasContext && !ctx) return;
    RewardShowStep(request, ctx.Get());
  };
  if (GameRoot* root = GameRoot::GetInstance()) root->PluginSystem().InitMax(step);
  else step();
}

void KrMaxProp::RewardShowStep(std::shared_ptr<int> request, engine::GameObject* context) {
  try {
    // This may be the main unit as a fallback, hence the readiness test that follows. A ready ad
    // is shown at once; otherwise the same unit is loaded and shown when the load succeeds within
    // 20 seconds.
    const std::string unit = GetRewardBestRevenueUnitId();
    if (sdk_->IsRewardedAdReady(unit)) {
      state_->rewardEarned = false;
      sdk_->ShowRewardedAd(unit);
      // A clearing timer from the previous ad may still be pending. Without this, an ad closed at
      // second 0 and another shown at second 2 would have showingAd cleared at second 4, and the
      // check at second 12 would answer false.
      state_->showingTimer.Dispose();
      showingAd = true;
      StartShowCheck();
      return;
    }
    std::weak_ptr<int> alive = state_->alive;
    engine::Ref<engine::GameObject> ctx(context);
    const bool hasContext = context != nullptr;
    // Tied to the caller: a destroyed context drops the wait, and no show or answer follows.
    state_->rewardWait =
        engine::Timeout(scheduler().ScheduleNow(unit, AdType::Rewarded).Take(1), REWARD_AD_LOADING_TIMEOUT,
                        engine::FrameTime::Unscaled, "no rewarded ad within the wait")
            .Subscribe(
                [this, alive, request, ctx, hasContext, unit](const AdLoadSchedulerResult& result) {
                  // The load can finish after a newer request has taken over; only the current
                  // request may show the ad.
                  if (alive.expired() || state_->request != request) return;
                  if (hasContext && !ctx) return;
                  if (!result.IsSuccess()) {
                    onRewardResult(false);
                    return;
                  }
                  state_->rewardEarned = false;
                  sdk_->ShowRewardedAd(unit);
                },
                {},
                [this, alive, request, ctx, hasContext](const std::string& error) {
                  // Reached when the wait runs out or the load stream fails. The same guards apply
                  // as for a result, so an outdated wait cannot answer a newer request.
                  if (alive.expired() || state_->request != request) return;
                  if (hasContext && !ctx) return;
                  engine::Log::Warning("KrMaxProp: ShowRewardAD: {}", error);
                  onRewardResult(false);
                });
    if (hasContext) {
      // Checked each frame the wait runs: the caller's object going away ends it at once.
      auto watch = std::make_shared<engine::Subscription>();
      *watch = engine::FrameTimers::EveryFrame().Subscribe([this, alive, request, ctx, watch](int64_t) {
        // A newer request starts its own watch, so this one ends without touching the shared
        // callback or the loading indicator.
        if (alive.expired() || state_->request != request) {
          watch->Dispose();
          return;
        }
        if (ctx) return;
        watch->Dispose();
        // Disposed before the callback is dropped, so a load that completes later shows nothing
        // for a caller that no longer exists.
        state_->rewardWait.Dispose();
        // The caller is gone: nobody to answer; the indicator still goes.
        OnRewardResult = nullptr;
        ShowLoading(false);
      });
    }
  } catch (const std::exception& e) {
    // An exception thrown while choosing, showing or queueing still gives the request its answer;
    // otherwise the loading indicator would stay up and the caller would keep waiting.
    engine::Log::Warning("KrMaxProp: ShowRewardAD failed: {}", e.what());
    onRewardResult(false);
  }
}

void KrMaxProp::StartShowCheck() {
  // Both formats share this timer, so a new immediate show restarts the ten seconds.
  state_->waitTimer.Dispose();
  std::weak_ptr<int> alive = state_->alive;
  state_->waitTimer = After(kShowCheckSeconds, [this, alive] {
    if (alive.expired()) return;
    // After an interstitial, or when the request has been answered already, no callback is waiting
    // and this only hides the loading indicator.
    if (!showingAd) onRewardResult(false);
    state_->waitTimer.Dispose();
  });
}

void KrMaxProp::onRewardResult(bool value) {
  std::weak_ptr<int> alive = state_->alive;
  // The token is taken now and compared when the job runs. If another request arrives in between,
  // this answer is dropped rather than given to the wrong caller.
  std::shared_ptr<int> request = state_->request;
  engine::MainThreadDispatcher::Post([this, alive, request, value] {
    if (alive.expired()) return;
    // A request made since then has its own answer coming.
    if (state_->request != request) return;
    // The first answer empties the callback, so a second one for the same request, such as a late
    // show check, ends here without a toast or another count.
    if (!OnRewardResult) {
      ShowLoading(false);
      return;
    }
    GameRoot* root = GameRoot::GetInstance();
    if (value) {
      if (UserDataSystem* user = GameSystems::Current().UserData)
        user->AddRecordCount(Config::RecordCountKeys::AdWatchCount, 1);
      if (root) {
        root->UserSegmentSystem().SendFastSegment();
        root->InterstitialSystem().ResetTimer();
      }
    } else if (root) {
      const std::string text = LocalizeExtension::GetString(Config::Localize(), "str_toast_no_ads");
      root->UISystem().OpenUI<PopupToastmessage>([text](PopupToastmessage* toast) { toast->Show("", text); }, {},
                                                 false);
    }
    // Emptied before the call. A callback that asks for the next ad can then store its own
    // callback, and ShowRewardAD finds no old one to answer with false.
    auto callback = std::exchange(OnRewardResult, nullptr);
    callback(value);
    ShowLoading(false);
  });
}

// ---- Interstitial

void KrMaxProp::ShowInterstitialAD(engine::GameObject* context, AdInterType /*placement*/) {
  ++interstitialRequestCount;
  std::weak_ptr<int> alive = state_->alive;
  engine::Ref<engine::GameObject> ctx(context);
  const bool hasContext = context != nullptr;
  // An interstitial has no callback and so no request token; the step depends only on this object
  // and on the caller's context.
  auto step = [this, alive, ctx, hasContext] {
    if (alive.expired() || (hasContext && !ctx)) return;
    InterstitialShowStep(ctx.Get());
  };
  if (GameRoot* root = GameRoot::GetInstance()) root->PluginSystem().InitMax(step);
  else step();
}

void KrMaxProp::InterstitialShowStep(engine::GameObject* context) {
  const std::string unit = GetInterstitialBestRevenueUnitId();
  if (sdk_->IsInterstitialReady(unit)) {
    sdk_->ShowInterstitial(unit);
    state_->showingTimer.Dispose();
    showingAd = true;
    StartShowCheck();
    return;
  }
  std::weak_ptr<int> alive = state_->alive;
  engine::Ref<engine::GameObject> ctx(context);
  const bool hasContext = context != nullptr;
  state_->interstitialWait =
      engine::Timeout(scheduler().ScheduleNow(unit, AdType::Interstitial).Take(1), INTERSTITIAL_AD_LOADING_TIMEOUT,
                      engine::FrameTime::Unscaled, "no interstitial within the wait")
          .Subscribe(
              [this, alive, ctx, hasContext, unit](const AdLoadSchedulerResult& result) {
                // A failed load, a timeout or a destroyed context ends quietly: the game goes on
                // without the ad and without a toast.
                if (alive.expired() || (hasContext && !ctx) || !result.IsSuccess()) return;
                sdk_->ShowInterstitial(unit);
              },
              {}, [](const std::string&) {});
}

// ---- The SDK's events

void KrMaxProp::OnEvent(const AdEvent& event) {
  using Kind = AdEvent::Kind;
  if (event.format == AdType::Banner) {
    // Banner revenue counts only after InitializeBannerAds. It is passed as not interstitial, so
    // it leaves the interstitial timer alone.
    if (isBanner && event.kind == Kind::RevenuePaid) OnRevenuePaid(false, event.info);
    return;
  }
  const bool rewarded = event.format == AdType::Rewarded;
  switch (event.kind) {
    case Kind::Loaded: OnLoaded(rewarded, event.info); break;
    case Kind::DisplayFailed:
      if (rewarded) onRewardResult(false);
      // The failed unit is loaded again through ScheduleNow, the call the show steps use, and
      // nobody waits for this result.
      scheduler().ScheduleNow(event.unitId, event.format);
      break;
    case Kind::Hidden: OnHidden(rewarded, event.unitId); break;
    case Kind::RewardReceived:
      if (rewarded) {
        // Set before the answer is posted. If Hidden is handled before that job runs,
        // OnRewardResult is still filled, and this flag alone keeps OnHidden from posting a false
        // answer.
        state_->rewardEarned = true;
        onRewardResult(true);
      }
      break;
    case Kind::RevenuePaid: OnRevenuePaid(!rewarded, event.info); break;
    default: break;
  }
}

void KrMaxProp::OnLoaded(bool rewarded, const MaxAdInfo& info) {
  const std::string& unit = info.AdUnitIdentifier;
  const double revenue = info.Revenue;
  if (rewarded) {
    UserDataSystem* user = GameSystems::Current().UserData;
    // The record count in the user data limits this event to one, while setFirstEcpm limits
    // SetECPM to one call per KrMaxProp object.
    if (user && user->GetRecordCount(Config::RecordCountKeys::SendFirstECPM) == 0) {
      user->AddRecordCount(Config::RecordCountKeys::SendFirstECPM, 1);
      KrAnalyticsProp::AllEvent(IngameEventType::None, "first_ecpm", {KrParameter("ecpm", revenue)});
    }
    if (!setFirstEcpm) {
      setFirstEcpm = true;
      if (GameRoot* root = GameRoot::GetInstance()) root->UserSegmentSystem().SetECPM(revenue);
    }
  }
  // Remembers what the main unit is worth for the "default" value in OnRevenuePaid. Loads of step
  // units leave it unchanged.
  if (unit == (rewarded ? adRewardUnit_MainId : adInterstitialUnit_MainId))
    (rewarded ? rewarded_AdRevenue_Main : interstitial_AdRevenue_Main) = revenue;
  auto& records = rewarded ? dic_RewardedAdInfos : dic_InterstitialAdInfos;
  // A known unit is updated in place, which keeps the list in order of first load. That order
  // settles ties in the best-revenue search and the report.
  if (KrAdInfoData* record = Find(records, unit)) record->SetData(info.NetworkName, unit, revenue);
  else records.emplace_back(info.NetworkName, unit, revenue);
}

void KrMaxProp::OnHidden(bool rewarded, const std::string& unitId) {
  const AdType type = rewarded ? AdType::Rewarded : AdType::Interstitial;
  // Queues at most one other unit, the first that is not ready, and then the closed unit. If main
  // closes while step 1 is ready and steps 2 and 3 are not, step 2 and then main are queued; step
  // 3 waits for a later occasion.
  for (const std::string& unit : Units(rewarded)) {
    const bool ready = rewarded ? sdk_->IsRewardedAdReady(unit) : sdk_->IsInterstitialReady(unit);
    if (unit != unitId && !ready) {
      scheduler().Schedule(unit, type);
      break;
    }
  }
  scheduler().Schedule(unitId, type);
  if (rewarded) {
    // The close itself now settles the request, so the ten-second check has nothing left to
    // decide.
    if (showingAd) state_->waitTimer.Dispose();
    state_->showingTimer.Dispose();
    // Closed before the reward: the waiting caller is told so.
    if (!state_->rewardEarned && OnRewardResult) onRewardResult(false);
    state_->rewardEarned = false;
  }
  std::weak_ptr<int> alive = state_->alive;
  auto clear = [this, alive] {
    // showingAd stays true for a while after the close: 4 seconds for a rewarded ad, 3 for an
    // interstitial.
    if (!alive.expired()) showingAd = false;
  };
  if (rewarded) {
    state_->showingTimer = After(kRewardedShowingSeconds, clear);
  } else {
    // An earlier clearing keeps running beside this one.
    auto extra = std::make_shared<engine::Subscription>();
    *extra = After(kInterstitialShowingSeconds, [clear, extra] {
      // The action holds its own subscription through `extra`, which keeps the handle until the
      // timer fires; disposing it afterwards ends that.
      clear();
      extra->Dispose();
    });
  }
}

void KrMaxProp::OnRevenuePaid(bool interstitial, const MaxAdInfo& info) {
  GameRoot* root = GameRoot::GetInstance();
  if (interstitial && root) root->InterstitialSystem().ResetTimer();
  const std::string& unit = info.AdUnitIdentifier;
  const double revenue = info.Revenue;
  const UserDataSystem* user = GameSystems::Current().UserData;
  // User data, main data and stage data may each be absent; the level is then reported as 0.
  const StageData* stage = user && user->mainData ? user->mainData->StageData.get() : nullptr;
  std::vector<KrParameter> params;
  params.emplace_back("ad_format", info.AdFormat);
  params.emplace_back("ad_source", info.NetworkName);
  params.emplace_back("value", Truncate4(revenue));
  params.emplace_back("currency", std::string("USD"));
  params.emplace_back("stage", int64_t{ProjectUtility::GetLogMainStage()});
  params.emplace_back("lv", int64_t{stage ? stage->FamePoint.Value() : 0});
  auto contains = [&unit](const std::string& main, const std::vector<std::string>& steps) {
    return unit == main || std::find(steps.begin(), steps.end(), unit) != steps.end();
  };
  auto addDefault = [&](double& mainRevenue, const std::string& main) {
    // "default" is the main unit's loaded revenue until the main unit is paid, and then the
    // impression's own revenue until main loads again. With main loaded at 0.03125, a step paid at
    // 0.0625 reports 0.0312. Main's own impression reports 0.0312 too and sets -1, so the next
    // step at 0.0625 reports 0.0625.
    const double m = mainRevenue >= 0 ? mainRevenue : revenue;
    params.emplace_back("default", Truncate4(m));
    if (unit == main) mainRevenue = -1;
  };
  if (!interstitial && contains(adRewardUnit_MainId, adRewardUnit_StepIds))
    addDefault(rewarded_AdRevenue_Main, adRewardUnit_MainId);
  if (contains(adInterstitialUnit_MainId, adInterstitialUnit_StepIds))
    addDefault(interstitial_AdRevenue_Main, adInterstitialUnit_MainId);
  params.emplace_back("uuid", user ? user->UserSegmentID : std::string());
  params.emplace_back("segment", int64_t{user ? static_cast<int>(user->UserSegmentType) : -1});
  if (root)
    for (const KrParameter& p : root->ABTestSystem().ABTestParameters) params.push_back(p);
  // The parameters are moved away here, so the attribution record below is built from `info`
  // alone.
  KrAnalyticsProp::AllEvent(IngameEventType::None, "ad_impression", std::move(params));

  const std::string country = sdk_->Configuration().countryCode;
  IAttributionSdk::AdRevenue record;
  record.monetizationNetwork = info.NetworkName;
  record.mediationNetwork = kAdPlatform;
  record.currency = "USD";
  // Passed on in full, unlike the analytics values, which are cut to four decimals.
  record.revenue = revenue;
  record.parameters = {{"country", country},         {"ad_unit", unit},
                       {"ad_type", info.AdFormat},    {"placement", info.Placement},
                       {"ad_platform", kAdPlatform},  {"ad_source", info.NetworkName},
                       {"currency", "USD"},           {"ad_country_code", country},
                       {"af_currency", "USD"}};
  if (auto& attribution = KrAppsflyerProp::Sdk()) attribution->LogAdRevenue(record);
}

// ---- Banner and report

void KrMaxProp::InitializeBannerAds(int position) {
  sdk_->CreateBanner(adBannerUnitId, position);
  // Opens the gate in OnEvent for the banner's revenue events.
  isBanner = true;
}

std::string KrMaxProp::GetAdInfoLog() const {
  auto lines = [this](const std::vector<KrAdInfoData>& records, const char* head, bool rewarded) {
    std::vector<const KrAdInfoData*> sorted;
    for (const auto& r : records) sorted.push_back(&r);
    // Sorts pointers, so the records keep their order. The highest revenue comes first, and equal
    // ones stay in order of first load.
    std::stable_sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return a->Revenue > b->Revenue; });
    std::string out;
    for (const KrAdInfoData* r : sorted) {
      // Asked of the SDK as the report is written, while the revenue and the time come from the
      // last load.
      const bool ready = rewarded ? sdk_->IsRewardedAdReady(r->UnitID) : sdk_->IsInterstitialReady(r->UnitID);
      out += fmt::format("{}| ID: {:<15} | Network: {:<10} | Revenue: {:.6f} | Ready: {} | Update: {}\n", head, r->UnitID,
                         r->Network, r->Revenue, ready ? "True" : "False", r->UpdateTime.ToString("HH:mm:ss"));
    }
    return out;
  };
  std::string log = "[KrMaxProp] === Rewarded Ads Info ===\n";
  log += lines(dic_RewardedAdInfos, "Rewarded ", true);
  log += "\n[KrMaxProp] === Interstitial Ads Info ===\n";
  log += lines(dic_InterstitialAdInfos, "Inter    ", false);
  return log;
}

}  // namespace Kestrune
