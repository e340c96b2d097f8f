#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/reactive/Observable.h"
#include "engine/reactive/Subject.h"
#include "services/AdSdk.h"

namespace Kestrune {

// The result of one load: the ad's information on success, the error's on failure.
class AdLoadSchedulerResult {
 public:
  static AdLoadSchedulerResult Success(std::string adUnitId, AdType adType, MaxAdInfo adInfo);
  static AdLoadSchedulerResult Failure(std::string adUnitId, AdType adType, MaxErrorInfo errorInfo);

  const std::string& AdUnitId() const { return adUnitId_; }
  bool IsSuccess() const { return isSuccess_; }
  // Null on failure, and the error null on success.
  const MaxAdInfo* AdInfo() const { return isSuccess_ ? &adInfo_ : nullptr; }
  const MaxErrorInfo* ErrorInfo() const { return isSuccess_ ? nullptr : &errorInfo_; }
  AdType Type() const { return adType_; }

 private:
  AdLoadSchedulerResult() = default;
  std::string adUnitId_;
  bool isSuccess_ = false;
  MaxAdInfo adInfo_;
  MaxErrorInfo errorInfo_;
  AdType adType_ = AdType::Rewarded;
};

// The serial queue of ad loads: one SDK load at a time, requests for the same unit and format merged, urgent
// ones at the head. Each request's observable gives its result once, then completes.
class AdLoadScheduler {
 public:
  struct AdLoadRequest {
    std::string AdUnitId;
    AdType adType = AdType::Rewarded;
    std::shared_ptr<engine::Subject<AdLoadSchedulerResult>> Subject =
        std::make_shared<engine::Subject<AdLoadSchedulerResult>>("AdLoadRequest");
  };

  // `sdk` makes the loads; `events` is the SDK's event stream already on the main thread. A load the SDK never
  // answers fails after `loadTimeLimitSeconds` of real time (the setting KR_AD_LOAD_TIMEOUT, default 30).
  AdLoadScheduler(std::shared_ptr<IAdSdk> sdk, engine::Observable<AdEvent> events);
  ~AdLoadScheduler();
  AdLoadScheduler(const AdLoadScheduler&) = delete;
  AdLoadScheduler& operator=(const AdLoadScheduler&) = delete;

  // The running or queued request of the pair, or a new one at the end.
  engine::Observable<AdLoadSchedulerResult> Schedule(const std::string& adUnitId, AdType adType);
  // The running request of the pair, or the queued one (or a new one) moved to the head.
  engine::Observable<AdLoadSchedulerResult> ScheduleNow(const std::string& adUnitId, AdType adType);

  // The running request; null while idle.
  const AdLoadRequest* CurrentRequest() const { return currentRequest_.get(); }
  // The queued pairs, head first.
  std::vector<std::pair<std::string, AdType>> Queued() const;

  double loadTimeLimitSeconds = 30;

 private:
  std::shared_ptr<AdLoadRequest> GetExistingRequest(const std::string& adUnitId, AdType adType) const;
  void OnInserted();
  void LoadNextAd();
  void Finish(std::shared_ptr<AdLoadRequest> request, const AdLoadSchedulerResult* result,
              const std::string& error);

  std::shared_ptr<IAdSdk> sdk_;
  engine::Observable<AdEvent> events_;
  std::deque<std::shared_ptr<AdLoadRequest>> scheduler_;
  std::shared_ptr<AdLoadRequest> currentRequest_;
  engine::Subscription loadCall_;
  engine::Subscription loadWait_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kestrune
