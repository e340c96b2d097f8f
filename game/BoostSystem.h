#pragma once

#include "engine/base/DateTime.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"

namespace Kestrune {

class Tables;

// The gold boost: a timed multiplier of the income, or a lasting one with the no-ads purchase. The game root
// makes it with the other systems; nothing in the game flow starts it, so it stays inactive.
class BoostSystem {
 public:
  // What the boost reaches in the rest of the game; the game root implements it.
  class Host {
   public:
    virtual ~Host() = default;
    virtual const engine::ObservableValue<bool>& NoAds() = 0;  // ShopSystem.NoAds
    // The main mode's saved end of the boost; the zero date when there is none.
    virtual engine::DateTime& BoostEndTime() = 0;
    virtual void RequestSave() = 0;  // a deferred save of the player data
  };

  // `tables` and `host` must outlive the system.
  BoostSystem(const Tables& tables, Host& host) : tables_(tables), host_(host) {}

  engine::ObservableValue<bool> IsBoost{false};
  engine::ObservableValue<int> RemainBoostTime{0};
  int Multiple = 1;
  int boostTime = 0;     // seconds one activation adds
  int maxBoostTime = 0;  // seconds the boost may lie ahead at most
  bool isNoAds = false;

  // Reads the boost's lengths and follows the no-ads purchase, which turns the boost on for good.
  void Init();
  // Starts the boost, or lengthens the running one by boostTime, up to maxBoostTime ahead.
  void AddEndTime();
  void UpdateOneSeconds();

 private:
  const Tables& tables_;
  Host& host_;
  engine::SubscriptionGroup disposables_;
};

}  // namespace Kestrune
