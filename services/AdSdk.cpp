/*
 * Answers ad loads and shows inside the process, with frame timers spacing the events. A load
 * takes its outcome from the unit's queue, or else from the profile, and a fill waits in ready_
 * until a show uses it up. Loads and shows both build AdEvents for RaiseLater, which hands them
 * one by one to Raise and so to the listeners. The object must be owned by a shared_ptr:
 * Initialize and RaiseLater hold it weakly, and without an owner neither delivers anything.
 */
#include "services/AdSdk.h"

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <utility>

#include "engine/base/Dispatcher.h"
#include "engine/reactive/FrameTimers.h"
#include "services/AdMediationDebugger.h"
#include "services/PhoneServices.h"
#include "services/ServiceSettings.h"

namespace Kestrune {

const char* AdTypeName(AdType type) {
  switch (type) {
    case AdType::Rewarded: return "Rewarded";
    case AdType::Interstitial: return "Interstitial";
    case AdType::Banner: return "Banner";
  }
  return "Unknown";
}

LocalAdSdk::LocalAdSdk() : profile(ProfileFromSetting()) {
  const std::string delay = ServiceSettings::Get("KR_LOCAL_ADS_DELAY");
  // Text that is no number reads as 0, and a negative delay is raised to 0, so "-2" behaves like
  // no delay.
  if (!delay.empty()) loadDelaySeconds = std::max(0.0, std::atof(delay.c_str()));
}

LocalAdSdk::~LocalAdSdk() = default;

LocalAdSdk::Profile LocalAdSdk::ProfileFromSetting() {
  const std::string name = ServiceSettings::Get("KR_LOCAL_ADS");
  if (name == "NotFilled") return Profile::NotFilled;
  if (name == "ClosedEarly") return Profile::ClosedEarly;
  if (name == "NeverStarts") return Profile::NeverStarts;
  return Profile::Earned;
}

void LocalAdSdk::Initialize(std::function<void(const AdSdkConfiguration&)> done) {
  ++initializeCount;
  ServiceCallLog().push_back("AdSdk.Initialize");
  // The configuration is taken now, not when the task runs. If the SDK is destroyed before then,
  // done is not called.
  engine::MainThreadDispatcher::Post([weak = weak_from_this(), done = std::move(done), configuration = Configuration()] {
    auto self = weak.lock();
    if (!self) return;
    self->initialised = true;
    ServiceCallLog().push_back("AdSdk.Initialised");
    if (done) done(configuration);
  });
}

void ShowMediationDebugger(IAdSdk& sdk) {
  if (dynamic_cast<LocalAdSdk*>(&sdk)) ServiceCallLog().push_back("AdSdk.ShowMediationDebugger");
}

void LocalAdSdk::SetCreativeDebuggerEnabled(bool enabled) {
  creativeDebugger = enabled;
  ServiceCallLog().push_back("AdSdk.SetCreativeDebuggerEnabled");
}

AdSdkConfiguration LocalAdSdk::Configuration() const { return {ServiceSettings::AdCountryCode()}; }

void LocalAdSdk::QueueLoad(AdType type, const std::string& unitId, LoadOutcome outcome) {
  queued_[{type, unitId}].push_back(std::move(outcome));
}

// Each load uses up one queued outcome; with none left, the profile decides. NotFilled gives fill
// false and so a LoadFailed event with "no fill". A silent outcome returns before an event is
// made, which leaves the caller to its own time limit.
void LocalAdSdk::Load(AdType type, const std::string& unitId) {
  calls.push_back(std::string(type == AdType::Rewarded ? "LoadRewardedAd " : "LoadInterstitial ") + unitId);
  LoadOutcome outcome;
  auto& queue = queued_[{type, unitId}];
  if (!queue.empty()) {
    outcome = queue.front();
    queue.pop_front();
  } else {
    outcome.fill = profile != Profile::NotFilled;
    outcome.silent = profile == Profile::NeverStarts;
  }
  if (outcome.silent) return;
  AdEvent event;
  event.format = type;
  event.unitId = unitId;
  if (outcome.fill) {
    event.kind = AdEvent::Kind::Loaded;
    event.info = {unitId, AdTypeName(type), outcome.network, "", outcome.revenue};
  } else {
    event.kind = AdEvent::Kind::LoadFailed;
    event.error.Message = "no fill";
  }
  RaiseLater({event}, loadDelaySeconds);
}

bool LocalAdSdk::IsReady(AdType type, const std::string& unitId) const { return ready_.count({type, unitId}) > 0; }

// A fill serves one show: its entry is erased before the events go out, so a second show without a
// new load answers DisplayFailed. A rewarded ad raises four events on four frames; an
// interstitial, or a rewarded ad under ClosedEarly, raises three, without RewardReceived.
void LocalAdSdk::Show(AdType type, const std::string& unitId) {
  calls.push_back(std::string(type == AdType::Rewarded ? "ShowRewardedAd " : "ShowInterstitial ") + unitId);
  auto it = ready_.find({type, unitId});
  AdEvent base;
  base.format = type;
  base.unitId = unitId;
  if (it == ready_.end()) {
    base.kind = AdEvent::Kind::DisplayFailed;
    base.error.Message = "not ready";
    RaiseLater({base}, 0);
    return;
  }
  base.info = {unitId, AdTypeName(type), it->second.network, "", it->second.revenue};
  ready_.erase(it);
  std::vector<AdEvent> events;
  for (AdEvent::Kind kind : {AdEvent::Kind::Displayed, AdEvent::Kind::RevenuePaid, AdEvent::Kind::RewardReceived,
                             AdEvent::Kind::Hidden}) {
    if (kind == AdEvent::Kind::RewardReceived && (type != AdType::Rewarded || profile == Profile::ClosedEarly))
      continue;
    AdEvent e = base;
    e.kind = kind;
    events.push_back(e);
  }
  RaiseLater(std::move(events), 0);
}

void LocalAdSdk::CreateBanner(const std::string& unitId, int /*position*/) {
  ++bannerCount;
  calls.push_back("CreateBanner " + unitId);
}

int LocalAdSdk::SubscribeEvents(std::function<void(const AdEvent&)> listener) {
  std::lock_guard<std::mutex> lock(listenersMutex_);
  listeners_[nextListener_] = std::move(listener);
  return nextListener_++;
}

void LocalAdSdk::UnsubscribeEvents(int id) {
  std::lock_guard<std::mutex> lock(listenersMutex_);
  listeners_.erase(id);
}

void LocalAdSdk::Raise(AdEvent event) {
  // The listeners are copied under the lock and called outside it, so a listener may subscribe or
  // unsubscribe without blocking on listenersMutex_.
  std::vector<std::function<void(const AdEvent&)>> targets;
  {
    std::lock_guard<std::mutex> lock(listenersMutex_);
    for (const auto& [id, listener] : listeners_) targets.push_back(listener);
  }
  // As the SDK does: from a thread of its own.
  std::thread([&targets, &event] {
    // The join keeps targets and event alive for the thread, which holds them by reference. It
    // also blocks the caller until the listeners return, so a listener must not wait for the
    // calling thread.
    for (const auto& listener : targets) listener(event);
  }).join();
}

void LocalAdSdk::RaiseLater(std::vector<AdEvent> events, double delaySeconds) {
  // One event a frame, the first after the delay (the next frame at the least).
  std::weak_ptr<LocalAdSdk> weak = weak_from_this();
  // The queue and the subscription are shared with the callbacks because they are needed after
  // this call returns.
  auto pending = std::make_shared<std::deque<AdEvent>>(events.begin(), events.end());
  auto ticker = std::make_shared<engine::Subscription>();
  auto start = [weak, pending, ticker] {
    *ticker = engine::FrameTimers::EveryFrame().Subscribe([weak, pending, ticker](int64_t) {
      auto self = weak.lock();
      // Once the SDK is gone, the events still pending are dropped.
      if (!self || pending->empty()) {
        ticker->Dispose();
        return;
      }
      AdEvent event = pending->front();
      pending->pop_front();
      // Ready from the moment the SDK tells of the fill.
      if (event.kind == AdEvent::Kind::Loaded)
        self->ready_[{event.format, event.unitId}] = {true, event.info.Revenue, event.info.NetworkName, false};
      self->Raise(std::move(event));
      if (pending->empty()) ticker->Dispose();
    });
  };
  if (delaySeconds <= 0) {
    start();
    return;
  }
  auto delay = std::make_shared<engine::Subscription>();
  *delay = engine::FrameTimers::Timer(delaySeconds, engine::FrameTime::Unscaled).Subscribe([start, delay](int64_t) {
    start();
    delay->Dispose();
  });
}

}  // namespace Kestrune
