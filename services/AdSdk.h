#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kestrune {

// The formats the load queue handles; the banner only raises its own events.
enum class AdType { Rewarded = 0, Interstitial = 1, Banner = 2 };
const char* AdTypeName(AdType type);

// What the SDK tells of a loaded or shown ad.
struct MaxAdInfo {
  std::string AdUnitIdentifier;
  std::string AdFormat;
  std::string NetworkName;
  std::string Placement;
  double Revenue = 0;
};
struct MaxErrorInfo {
  std::string Message;
};

// One SDK event. The SDK may raise it on any thread; whoever handles it moves it to the main thread first.
struct AdEvent {
  enum class Kind { Loaded, LoadFailed, DisplayFailed, Displayed, Clicked, Hidden, RewardReceived, RevenuePaid };
  Kind kind = Kind::Loaded;
  AdType format = AdType::Rewarded;
  std::string unitId;
  MaxAdInfo info;
  MaxErrorInfo error;
};

// What the ad SDK reports once it has started.
struct AdSdkConfiguration {
  std::string countryCode;
};

// The ad mediation SDK.
class IAdSdk {
 public:
  virtual ~IAdSdk() = default;
  virtual void SetSdkKey(const std::string& key) = 0;
  // Starts the SDK; `initialised` runs once, on the main thread, when it has.
  virtual void Initialize(std::function<void(const AdSdkConfiguration&)> initialised) = 0;
  virtual void SetCreativeDebuggerEnabled(bool enabled) = 0;
  virtual AdSdkConfiguration Configuration() const = 0;

  virtual void LoadRewardedAd(const std::string& unitId) = 0;
  virtual void LoadInterstitial(const std::string& unitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& unitId) const = 0;
  virtual bool IsInterstitialReady(const std::string& unitId) const = 0;
  virtual void ShowRewardedAd(const std::string& unitId) = 0;
  virtual void ShowInterstitial(const std::string& unitId) = 0;
  virtual void CreateBanner(const std::string& unitId, int position) = 0;

  // Every event goes to each listener, possibly on another thread.
  virtual int SubscribeEvents(std::function<void(const AdEvent&)> listener) = 0;
  virtual void UnsubscribeEvents(int id) = 0;
};

// The local stand-in. It starts a frame after it is asked, with the country code of the setting
// KR_AD_COUNTRY_CODE. A load answers as the unit's next queued outcome, or as its profile says (KR_LOCAL_ADS:
// "Earned", the default: filled, shown to the end and rewarded; "NotFilled": no fill; "ClosedEarly": filled, and
// hidden without a reward; "NeverStarts": no answer at all), after KR_LOCAL_ADS_DELAY seconds (default 0: the
// next frame). A show raises displayed, revenue paid, reward received (rewarded, "Earned" only) and hidden over
// the following frames. Events come from a worker thread. No advert network is reached, and nothing is shown.
class LocalAdSdk : public IAdSdk, public std::enable_shared_from_this<LocalAdSdk> {
 public:
  enum class Profile { Earned, NotFilled, ClosedEarly, NeverStarts };
  // The outcome of one load.
  struct LoadOutcome {
    bool fill = true;
    double revenue = 0.01;
    std::string network = "LocalNetwork";
    // No answer at all.
    bool silent = false;
  };

  LocalAdSdk();
  ~LocalAdSdk() override;

  void SetSdkKey(const std::string& key) override { sdkKey = key; }
  void Initialize(std::function<void(const AdSdkConfiguration&)> initialised) override;
  void SetCreativeDebuggerEnabled(bool enabled) override;
  AdSdkConfiguration Configuration() const override;

  void LoadRewardedAd(const std::string& unitId) override { Load(AdType::Rewarded, unitId); }
  void LoadInterstitial(const std::string& unitId) override { Load(AdType::Interstitial, unitId); }
  bool IsRewardedAdReady(const std::string& unitId) const override { return IsReady(AdType::Rewarded, unitId); }
  bool IsInterstitialReady(const std::string& unitId) const override { return IsReady(AdType::Interstitial, unitId); }
  void ShowRewardedAd(const std::string& unitId) override { Show(AdType::Rewarded, unitId); }
  void ShowInterstitial(const std::string& unitId) override { Show(AdType::Interstitial, unitId); }
  void CreateBanner(const std::string& unitId, int position) override;

  int SubscribeEvents(std::function<void(const AdEvent&)> listener) override;
  void UnsubscribeEvents(int id) override;

  // The profile of KR_LOCAL_ADS; an unknown name reads as Earned.
  static Profile ProfileFromSetting();
  // Queues the outcome of the unit's next load (ahead of the profile).
  void QueueLoad(AdType type, const std::string& unitId, LoadOutcome outcome);
  // Raises an event as the SDK would (tests: another unit's event, a late answer).
  void Raise(AdEvent event);

  Profile profile = Profile::Earned;
  // Seconds a load takes to answer; the setting KR_LOCAL_ADS_DELAY.
  double loadDelaySeconds = 0;
  std::string sdkKey;
  int initializeCount = 0;
  bool initialised = false;
  bool creativeDebugger = true;
  // The calls it was given, as "LoadRewardedAd unit", "ShowInterstitial unit", ...
  std::vector<std::string> calls;
  int bannerCount = 0;

 private:
  struct Key {
    AdType type;
    std::string unit;
    bool operator<(const Key& o) const { return type != o.type ? type < o.type : unit < o.unit; }
  };
  void Load(AdType type, const std::string& unitId);
  void Show(AdType type, const std::string& unitId);
  bool IsReady(AdType type, const std::string& unitId) const;
  // Raises `events` from a worker thread, `frames` frames from now (one per event after the first).
  void RaiseLater(std::vector<AdEvent> events, double delaySeconds);

  std::map<Key, std::deque<LoadOutcome>> queued_;
  std::map<Key, LoadOutcome> ready_;
  std::mutex listenersMutex_;
  std::map<int, std::function<void(const AdEvent&)>> listeners_;
  int nextListener_ = 1;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kestrune
