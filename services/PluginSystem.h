#pragma once

#include <functional>
#include <memory>
#include <string>

#include "player/KrFirebaseDataProp.h"
#include "services/KrMaxProp.h"
#include "services/KrTapjoyProp.h"

namespace Kestrune {

class IAdSdk;
class IAttributionSdk;
class ICloudDocumentStore;
class IStoreProvider;
class ICloudSdk;
class IPushMessaging;
class IReviewService;
class ISocialSdk;
class KrBackEndProp;
class KrPlatformLoginProp;

// The hub of the outside services: owns a facade per service, starts the SDKs in a fixed order, saves and
// schedules the local notifications when the app goes to the background, hides the banner and runs the
// in-app review. This build reaches no outside service: each sits behind an interface whose local stand-in
// the constructor creates (services/README.md).
class PluginSystem {
 public:
  PluginSystem();
  ~PluginSystem();
  PluginSystem(const PluginSystem&) = delete;
  PluginSystem& operator=(const PluginSystem&) = delete;

  // Starts the outside services, once, in their order: the country, the ad SDK, the push banners, the review
  // preparation, the notifications, the cloud copy, push messaging, the cloud SDK's check, the social SDK.
  void Init();
  // Starts the ad SDK on the first call, whose `InitAction` then runs once it has started; a later call runs
  // its action at once, started or not.
  void InitMax(std::function<void()> InitAction);
  // The store page that updates the app: the setting KR_UPDATE_URL, empty when it is not set.
  static std::string UpdateLink();
  // The app's store page, opened when no in-app review can be shown: the setting KR_STORE_URL.
  static std::string googleStoreURL();
  // The country code the ad mediation reports, which the offerwall checks read: the setting
  // KR_AD_COUNTRY_CODE, empty when it is not set.
  static std::string CountryCode();
  // The per-frame step: runs the sign-in's queued work and polls the backend.
  void Update();
  // The app goes to the background (true): once the root has loaded, stamps the current mode's last-login
  // time, saves at once and schedules the local notifications anew. Coming back (false) does nothing here.
  void OnApplicationPause(bool paused);
  // The in-app review when one was prepared at start-up, else (and when its launch fails) the store page.
  void StartReview();
  void HideBanner(bool isDestroy);
  // No part of the game shows a banner or app-open ads.
  void ShowBanner(int /*pos*/) {}
  bool CheckBannerInit() const { return true; }
  void ShowAppOpenAdIfAvailable() {}

  // The social sign-in SDK has started and was told of the app's activation.
  bool IsInitFacebook() const { return isInitFacebook_; }
  // A review flow is prepared.
  bool HasPreparedReview() const { return preparedReview_; }

  // The cloud copy of the save file.
  KrFirebaseDataProp DataProp;
  // The offerwall.
  KrTapjoyProp TapjoyProp;
  // The advert mediation, over the ad SDK below.
  std::unique_ptr<KrMaxProp> ADProp;
  // Platform sign-in and the cloud identity.
  std::unique_ptr<KrPlatformLoginProp> LoginProp;
  // The backend (its mailbox), started by the first screen that needs it.
  std::unique_ptr<KrBackEndProp> BackEndProp;

  // The store behind DataProp. Without one, Init opens the local store in LocalCloudStore::Folder().
  void SetCloudStore(std::shared_ptr<ICloudDocumentStore> store);
  const std::shared_ptr<ICloudDocumentStore>& CloudStore() const { return cloudStore_; }

  // The app store real-money purchases go through: the one given, else the local stand-in, made at the first
  // call.
  IStoreProvider& Store();
  void SetStoreProvider(std::shared_ptr<IStoreProvider> store);
  // The outside services; the local stand-ins unless a test replaced one before Init.
  std::shared_ptr<IReviewService> review;
  std::shared_ptr<IPushMessaging> push;
  std::shared_ptr<ICloudSdk> cloudSdk;
  std::shared_ptr<ISocialSdk> socialSdk;
  std::shared_ptr<IAdSdk> adSdk;
  std::shared_ptr<IAttributionSdk> attribution;

 private:
  void OnMaxInitialised(const std::string& countryCode);

  std::shared_ptr<ICloudDocumentStore> cloudStore_;
  std::shared_ptr<IStoreProvider> store_;
  bool initMax_ = false;
  bool isInitFacebook_ = false;
  bool preparedReview_ = false;
  std::function<void()> firstInitAction_;
  // Answers that come after the hub is gone are dropped.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kestrune
