#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/StandIn.h"

namespace Kestrune {

// The outside services the hub starts, one interface each. This build ships the local stand-ins below: they
// answer on a later frame as their script says and record what they were asked, for tests to read.

// The phone's in-app review facility.
class IReviewService {
 public:
  virtual ~IReviewService() = default;
  // Prepares a review flow; `done(true)` once one is prepared.
  virtual void RequestReviewFlow(std::function<void(bool)> done) = 0;
  // Launches the prepared flow; `done(false)` when the launch reported an error.
  virtual void LaunchReviewFlow(std::function<void(bool)> done) = 0;
};

// The push messaging service.
class IPushMessaging {
 public:
  virtual ~IPushMessaging() = default;
  virtual void Subscribe(std::function<void(const std::string& token)> tokenReceived,
                         std::function<void(const std::string& message)> messageReceived) = 0;
};

// The cloud SDK's start: its dependency check and its default app instance.
class ICloudSdk {
 public:
  virtual ~ICloudSdk() = default;
  // Answers the dependency status ("available" when all is well).
  virtual void CheckAndFixDependencies(std::function<void(const std::string& status)> done) = 0;
  virtual void FetchDefaultInstance() = 0;
};

// The social sign-in SDK.
class ISocialSdk {
 public:
  virtual ~ISocialSdk() = default;
  virtual bool IsInitialized() const = 0;
  // `completed` once it has started; `hidden(true)` when it hides the game, `hidden(false)` when it shows it again.
  virtual void Init(std::function<void()> completed, std::function<void(bool hidden)> hidden) = 0;
  virtual void ActivateApp() = 0;
};

// What the local stand-ins answer. Tests change it before they create or start the services; the shipped
// build keeps the defaults (everything works).
struct StandInScript {
  StandInAnswer reviewPrepare = StandInAnswer::Success;
  StandInAnswer reviewLaunch = StandInAnswer::Success;
  std::string dependencyStatus = "available";
  StandInAnswer socialInit = StandInAnswer::Success;
  // The phone's API level the bridge reports.
  int apiLevel = 30;
  // The player grants the notification permission.
  bool grantNotificationPermission = true;

  static StandInScript& Current();
  static void Reset();
};

class LocalReviewService final : public IReviewService {
 public:
  void RequestReviewFlow(std::function<void(bool)> done) override;
  void LaunchReviewFlow(std::function<void(bool)> done) override;
  int prepareCount = 0;
  int launchCount = 0;
};

class LocalPushMessaging final : public IPushMessaging {
 public:
  void Subscribe(std::function<void(const std::string&)> tokenReceived,
                 std::function<void(const std::string&)> messageReceived) override;
  int subscribeCount = 0;
};

class LocalCloudSdk final : public ICloudSdk {
 public:
  void CheckAndFixDependencies(std::function<void(const std::string&)> done) override;
  void FetchDefaultInstance() override;
  int dependencyChecks = 0;
  int defaultInstanceFetches = 0;
};

class LocalSocialSdk final : public ISocialSdk, public std::enable_shared_from_this<LocalSocialSdk> {
 public:
  bool IsInitialized() const override { return initialized; }
  void Init(std::function<void()> completed, std::function<void(bool)> hidden) override;
  void ActivateApp() override;
  // What a test uses to make the SDK hide or show the game.
  std::function<void(bool)> hiddenCallback;
  bool initialized = false;
  int activations = 0;
};

// The calls the stand-ins were given this run, as "Service.Call", oldest first: the start order tests read it.
std::vector<std::string>& ServiceCallLog();

}  // namespace Kestrune
