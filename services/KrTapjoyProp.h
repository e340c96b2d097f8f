#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "shop/InAppPurchaseLocation.h"

namespace Kestrune {

// The offerwall SDK, a platform library: a wall of partner offers and a currency balance the SDK keeps for the
// player. Its answers come through the listener's callbacks, on the main thread.
class IOfferwallSdk {
 public:
  struct Listener {
    std::function<void()> connectSuccess;
    std::function<void(int, const std::string&)> connectFailure;
    std::function<void(int, const std::string&)> connectWarning;
    std::function<void(const std::string& placement)> requestSuccess;
    std::function<void(const std::string& placement, const std::string& error)> requestFailure;
    std::function<void(const std::string& placement)> contentReady;
    std::function<void(const std::string& placement)> contentShow;
    std::function<void(const std::string& placement)> contentDismiss;
    std::function<void(const std::string& placement)> onClick;
    std::function<void(const std::string& placement, const std::string& request, const std::string& product)>
        purchaseRequest;
    std::function<void(const std::string& placement, const std::string& request, const std::string& item, int)>
        rewardRequest;
    std::function<void(const std::string& currency, int balance)> awardCurrency;
    std::function<void(const std::string& error)> awardCurrencyFailure;
    std::function<void(const std::string& currency, int balance)> spendCurrency;
    std::function<void(const std::string& error)> spendCurrencyFailure;
    std::function<void(const std::string& currency, int balance)> currencyBalance;
    std::function<void(const std::string& error)> currencyBalanceFailure;
    std::function<void(const std::string& currency, int amount)> earnedCurrency;
  };
  virtual ~IOfferwallSdk() = default;
  // Subscribes (a null listener unsubscribes) every callback at once.
  virtual void SetListener(std::shared_ptr<Listener> listener) = 0;
  virtual void Connect(const std::string& sdkKey, const std::map<std::string, std::string>& flags) = 0;
  virtual void CreatePlacement(const std::string& name) = 0;
  virtual void RequestContent(const std::string& placement) = 0;
  virtual bool IsContentAvailable(const std::string& placement) const = 0;
  virtual void ShowContent(const std::string& placement) = 0;
  virtual void GetCurrencyBalance() = 0;
  virtual void SpendCurrency(int amount) = 0;
  virtual void ShowDefaultEarnedCurrencyAlert() = 0;
  virtual void ActionRequestCompleted(const std::string& request) = 0;
};

// The offerwall SDK's local stand-in: connect succeeds, a request succeeds with content, a show is followed by a
// dismissal, the balance is `balance` (0 unless a test sets it) and spends succeed or fail as `spendSucceeds`
// says; every callback comes on a later frame.
class LocalOfferwallSdk : public IOfferwallSdk {
 public:
  void SetListener(std::shared_ptr<Listener> listener) override { listener_ = std::move(listener); }
  void Connect(const std::string& sdkKey, const std::map<std::string, std::string>& flags) override;
  void CreatePlacement(const std::string& name) override { placements_[name] = true; }
  void RequestContent(const std::string& placement) override;
  bool IsContentAvailable(const std::string& placement) const override { return placements_.count(placement) > 0; }
  void ShowContent(const std::string& placement) override;
  void GetCurrencyBalance() override;
  void SpendCurrency(int amount) override;
  void ShowDefaultEarnedCurrencyAlert() override { ++alerts; }
  void ActionRequestCompleted(const std::string&) override { ++completedRequests; }

  int balance = 0;
  bool spendSucceeds = true;
  std::string connectedKey;
  int shows = 0;
  int alerts = 0;
  int completedRequests = 0;

 private:
  void Later(std::function<void(Listener&)> call);
  std::shared_ptr<Listener> listener_;
  std::map<std::string, bool> placements_;
};

// The game's facade over the offerwall SDK: connects it at start-up, opens the placement the player's segment
// chooses and pays the SDK's balance in gems, each unit once. Owned by the hub for the whole run.
class KrTapjoyProp {
 public:
  static constexpr const char* kCurrencyLogName = "offerwall";

  KrTapjoyProp();
  ~KrTapjoyProp();
  KrTapjoyProp(const KrTapjoyProp&) = delete;
  KrTapjoyProp& operator=(const KrTapjoyProp&) = delete;

  // Subscribes the SDK's callbacks and connects it; once.
  void InitConnect();
  // "offerwall_adroas_aos" for 0 <= segment <= Define "offerwall_segment" (20 without the row), else
  // "offerwall_aos".
  std::string GetPlacementName() const;
  // The same rule for a segment (-1: none yet) and the Define threshold (null: no such row).
  static bool IsSegmentPlacement(int segment, const int* threshold);
  void InitOfferwall();
  void ShowOfferwall(InAppPurchaseLocation location, std::function<void()> cb);
  void UpdateReward();
  // Unsubscribes the callbacks.
  void Disconnect();

  // The SDK; the local stand-in unless a test gives another (before InitConnect).
  void SetSdk(std::shared_ptr<IOfferwallSdk> sdk) { sdk_ = std::move(sdk); }
  IOfferwallSdk& Sdk() const { return *sdk_; }

  std::string offerwallPlacement;
  std::string output;
  bool contentIsReadyForPlacement = false;
  bool isConnected = false;
  std::string sdkKey;
  std::string offerwallPlacementName = "offerwall_aos";
  std::string offerwallSegmentPlacementName = "offerwall_adroas_aos";
  std::function<void()> _offerwallCB;

  // The openings asked for, and where the last came from.
  int openCount = 0;
  InAppPurchaseLocation lastLocation = InAppPurchaseLocation::none;

  // Handlers of the SDK's callbacks.
  void HandlePlacementRequestSuccess(const std::string& placement);
  void HandlePlacementContentDismiss(const std::string& placement);
  void HandleGetCurrencyBalanceResponse(const std::string& currency, int balance);
  void HandleSpendCurrencyResponse(const std::string& currency, int balance);
  void HandleSpendCurrencyResponseFailure(const std::string& error);

 private:
  std::shared_ptr<IOfferwallSdk> sdk_;
  std::shared_ptr<IOfferwallSdk::Listener> listener_;
  bool connectStarted_ = false;
  // The balance asked to be spent and not yet answered: paid only once its spend succeeds.
  int pendingSpend_ = 0;
};

}  // namespace Kestrune
