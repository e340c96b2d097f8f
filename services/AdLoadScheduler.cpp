/*
 * Runs ad loads one at a time from a queue. Schedule appends a request and ScheduleNow puts it in
 * front; both return the observable of its Subject, and callers asking for the same unit and type
 * share one request. LoadNextAd moves the front request into currentRequest_, listens for the
 * answer and makes the SDK call on the next frame. A success, a failure and a timeout all end in
 * Finish, which publishes the result, frees the running slot and starts the next load.
 */
#include "services/AdLoadScheduler.h"

#include <cstdlib>
#include <utility>

#include "engine/base/Log.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/reactive/ObservableOps.h"
#include "services/ServiceSettings.h"

namespace Kestrune {

AdLoadSchedulerResult AdLoadSchedulerResult::Success(std::string adUnitId, AdType adType, MaxAdInfo adInfo) {
  AdLoadSchedulerResult r;
  r.adUnitId_ = std::move(adUnitId);
  r.adType_ = adType;
  r.isSuccess_ = true;
  r.adInfo_ = std::move(adInfo);
  return r;
}

// Fills errorInfo_ only, as Success fills adInfo_ only, so a reader must test IsSuccess before
// choosing which of the two to use.
AdLoadSchedulerResult AdLoadSchedulerResult::Failure(std::string adUnitId, AdType adType, MaxErrorInfo errorInfo) {
  AdLoadSchedulerResult r;
  r.adUnitId_ = std::move(adUnitId);
  r.adType_ = adType;
  r.isSuccess_ = false;
  r.errorInfo_ = std::move(errorInfo);
  return r;
}

AdLoadScheduler::AdLoadScheduler(std::shared_ptr<IAdSdk> sdk, engine::Observable<AdEvent> events)
    : sdk_(std::move(sdk)), events_(std::move(events)) {
  const std::string limit = ServiceSettings::Get("KR_AD_LOAD_TIMEOUT");
  // An empty, non-numeric or non-positive setting leaves the limit at its default, because atof
  // yields 0 for text that does not start with a number.
  if (!limit.empty() && std::atof(limit.c_str()) > 0) loadTimeLimitSeconds = std::atof(limit.c_str());
}

AdLoadScheduler::~AdLoadScheduler() = default;

std::shared_ptr<AdLoadScheduler::AdLoadRequest> AdLoadScheduler::GetExistingRequest(const std::string& adUnitId,
                                                                                    AdType adType) const {
  for (const auto& request : scheduler_)
    if (request->AdUnitId == adUnitId && request->adType == adType) return request;
  return nullptr;
}

engine::Observable<AdLoadSchedulerResult> AdLoadScheduler::Schedule(const std::string& adUnitId, AdType adType) {
  // The running request has already left the queue, so it is compared separately; joining it
  // avoids a second load of the same ad.
  if (currentRequest_ && currentRequest_->AdUnitId == adUnitId && currentRequest_->adType == adType)
    return currentRequest_->Subject->AsObservable();
  if (auto existing = GetExistingRequest(adUnitId, adType)) return existing->Subject->AsObservable();
  auto request = std::make_shared<AdLoadRequest>();
  request->AdUnitId = adUnitId;
  request->adType = adType;
  scheduler_.push_back(request);
  auto observable = request->Subject->AsObservable();
  OnInserted();
  return observable;
}

engine::Observable<AdLoadSchedulerResult> AdLoadScheduler::ScheduleNow(const std::string& adUnitId, AdType adType) {
  if (currentRequest_ && currentRequest_->AdUnitId == adUnitId && currentRequest_->adType == adType)
    return currentRequest_->Subject->AsObservable();
  std::shared_ptr<AdLoadRequest> request = GetExistingRequest(adUnitId, adType);
  if (request) {
    // Moving the waiting request keeps its Subject, so those already subscribed still get the
    // answer. With A, B, C waiting, asking for C now gives C, A, B; a load already running is not
    // interrupted.
    std::erase(scheduler_, request);
  } else {
    request = std::make_shared<AdLoadRequest>();
    request->AdUnitId = adUnitId;
    request->adType = adType;
  }
  scheduler_.push_front(request);
  auto observable = request->Subject->AsObservable();
  OnInserted();
  return observable;
}

std::vector<std::pair<std::string, AdType>> AdLoadScheduler::Queued() const {
  std::vector<std::pair<std::string, AdType>> out;
  for (const auto& request : scheduler_) out.emplace_back(request->AdUnitId, request->adType);
  return out;
}

void AdLoadScheduler::OnInserted() {
  // While another load runs the new request only waits, and Finish picks it up later.
  if (!currentRequest_) LoadNextAd();
}

void AdLoadScheduler::LoadNextAd() {
  if (scheduler_.empty()) {
    engine::Log::Warning("[KrMaxProp] AdLoadscheduler: No ad unit id to load");
    return;
  }
  if (currentRequest_) {
    engine::Log::Warning("[KrMaxProp] AdLoadscheduler: Ad unit id already loading");
    return;
  }
  // Taken off the queue before it starts, so Queued lists waiting requests only and both
  // scheduling methods must look at currentRequest_ as well.
  currentRequest_ = scheduler_.front();
  scheduler_.pop_front();
  std::shared_ptr<AdLoadRequest> request = currentRequest_;
  const std::string unit = request->AdUnitId;
  const AdType type = request->adType;
  // Any other type has no load call below, so it ends here as an error without reaching the SDK,
  // and Finish goes on to the next request.
  if (type != AdType::Rewarded && type != AdType::Interstitial) {
    Finish(request, nullptr, "Unsupported ad type: " + std::to_string(static_cast<int>(type)));
    return;
  }

  // The answer is listened for from now on, so the load call of the next frame cannot be missed.
  auto loaded = events_
                    .Where([unit, type](const AdEvent& e) {
                      // Matching format, unit and kind together keeps an answer for another ad
                      // from finishing this request.
                      return e.format == type && e.unitId == unit && e.kind == AdEvent::Kind::Loaded;
                    })
                    .Select([type](const AdEvent& e) { return AdLoadSchedulerResult::Success(e.unitId, type, e.info); });
  auto failed = events_
                    .Where([unit, type](const AdEvent& e) {
                      return e.format == type && e.unitId == unit && e.kind == AdEvent::Kind::LoadFailed;
                    })
                    .Select([type](const AdEvent& e) { return AdLoadSchedulerResult::Failure(e.unitId, type, e.error); });
  // The callbacks below capture a raw this; alive_ belongs to the scheduler, so an expired pointer
  // tells them to return before touching any member.
  std::weak_ptr<int> alive = alive_;
  // Take(1) ends the wait at the first answer of either kind. The limit counts unscaled time, so
  // slowing or pausing game time does not stretch it.
  loadWait_ = engine::Timeout(engine::Merge(loaded, failed).Take(1), loadTimeLimitSeconds, engine::FrameTime::Unscaled,
                              "the load did not answer in time")
                  .Subscribe(
                      [this, alive, request](const AdLoadSchedulerResult& result) {
                        if (alive.expired()) return;
                        if (result.IsSuccess()) {
                          engine::Log::Info("[KrMaxProp] 광고 로드 성공: {}, 타입: {}, 네트워크: {}", result.AdUnitId(),
                                            AdTypeName(result.Type()), result.AdInfo()->NetworkName);
                        } else {
                          engine::Log::Info("[KrMaxProp] 광고 로드 실패: {}, 타입: {}, 에러: {}", result.AdUnitId(),
                                            AdTypeName(result.Type()), result.ErrorInfo()->Message);
                        }
                        Finish(request, &result, {});
                      },
                      {},
                      [this, alive, request, unit, type](const std::string& error) {
                        if (alive.expired()) return;
                        engine::Log::Warning("[KrMaxProp] AdLoadscheduler: {} ({}) failed: {}", unit, AdTypeName(type),
                                             error);
                        // A late answer for it is no longer listened to; the queue goes on.
                        const AdLoadSchedulerResult failure = AdLoadSchedulerResult::Failure(unit, type, {error});
                        Finish(request, &failure, {});
                      });
  // Captures the SDK, unit and type by value and not the scheduler, so the delayed call uses no
  // scheduler member.
  loadCall_ = engine::FrameTimers::NextFrame().Subscribe([sdk = sdk_, unit, type](engine::Unit) {
    if (type == AdType::Interstitial) sdk->LoadInterstitial(unit);
    else sdk->LoadRewardedAd(unit);
  });
}

// The request is passed by value so it stays alive after currentRequest_ is reset.
void AdLoadScheduler::Finish(std::shared_ptr<AdLoadRequest> request, const AdLoadSchedulerResult* result,
                             const std::string& error) {
  // Subscribers see the result while the request is still the running one; the next load starts after.
  if (result) {
    // A failed or timed-out load also arrives as a value followed by completion, so subscribers
    // must test IsSuccess; only an unsupported type reaches them through OnError.
    request->Subject->OnNext(*result);
    request->Subject->OnCompleted();
  } else {
    request->Subject->OnError(error);
  }
  // Only the request that holds the running slot may free it; otherwise finishing an older one
  // would end the wait of the load that took its place.
  if (currentRequest_ != request) return;
  currentRequest_.reset();
  // The wait may be the one delivering this very result: it is ended, not destroyed, here.
  loadWait_.Dispose();
  // Checked here because LoadNextAd logs a warning for an empty queue, which is the normal end of
  // a batch.
  if (!scheduler_.empty()) LoadNextAd();
}

}  // namespace Kestrune
