#pragma once

#include <functional>
#include <memory>
#include <string>

#include "player/KrFirebaseDataProp.h"
#include "services/KrMaxProp.h"
#include "services/KrTapjoyProp.h"

namespace Kestrune {

class ICloudDocumentStore;
class IStoreProvider;

// The hub of the outside services. For now it starts the cloud copy of the save file; the other services (ads,
// analytics, messaging, notifications) join it as they are built.
class PluginSystem {
 public:
  PluginSystem();
  ~PluginSystem();
  PluginSystem(const PluginSystem&) = delete;
  PluginSystem& operator=(const PluginSystem&) = delete;

  // Starts the outside services: opens the cloud store, unless one was given, wires the cloud copy to it and to
  // the signed-in user, and sets it up.
  void Init();
  // Starts the ad mediation on the first call and runs `callback` once it has started; later calls run it at
  // once. No mediation service is reachable from this build, so it counts as started at once.
  void InitMax(std::function<void()> callback);
  // The store page that updates the app: the setting KR_UPDATE_URL, empty when it is not set.
  static std::string UpdateLink();
  // The country code the ad mediation reports, which the offerwall checks read: the setting
  // KR_AD_COUNTRY_CODE, empty when it is not set.
  static std::string CountryCode();
  // The per-frame step: polls the sign-in and backend services, none of which is reachable from this build.
  void Update() {}
  // The app goes to the background (true): once the root has loaded, stamps the current mode's last-login
  // time, saves at once and schedules the local notifications anew. Coming back (false) does nothing here.
  void OnApplicationPause(bool paused);

  // The cloud copy of the save file.
  KrFirebaseDataProp DataProp;
  // The offerwall.
  KrTapjoyProp TapjoyProp;
  // The advert mediation; empty until the ad facade is built (nothing creates it yet).
  std::unique_ptr<KrMaxProp> ADProp;

  // The store behind DataProp. Without one, Init opens the local store in LocalCloudStore::Folder().
  void SetCloudStore(std::shared_ptr<ICloudDocumentStore> store);
  const std::shared_ptr<ICloudDocumentStore>& CloudStore() const { return cloudStore_; }

  // The app store real-money purchases go through: the one given, else the local stand-in, made at the first
  // call.
  IStoreProvider& Store();
  void SetStoreProvider(std::shared_ptr<IStoreProvider> store);

 private:
  std::shared_ptr<ICloudDocumentStore> cloudStore_;
  std::shared_ptr<IStoreProvider> store_;
  bool maxStarted_ = false;
};

}  // namespace Kestrune
