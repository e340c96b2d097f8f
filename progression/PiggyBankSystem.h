#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Signal.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/reactive/Subscription.h"
#include "shop/InAppPurchaseLocation.h"

namespace Kestrune {

class HudPiggyBankButton;
class PiggyBankData;
class Piggy_BankData;
class ShopSystem;
class UserDataSystem;

// The piggy bank: gameplay drops gems into it up to its level's target, and spending gems adds a bonus now and
// then. From the level's minimum on, a real-money purchase breaks it: every stored gem is paid out and the bank
// moves to the next level. A full bank reminds the player with its page once the screen is quiet. Owned by the
// game root; Init may run any number of times. Main thread only.
class PiggyBankSystem {
 public:
  // The gameplay events that put gems into the bank; each one's amount is a Define row.
  enum class FillType {
    ClassLevel = 0, AddObject = 1, Mission = 2, AdWatch = 3, Promote = 4, UseGem = 5, SAddFacility = 6,
    SMission = 7, SMilestone = 8, SFacilityLevel = 9,
  };

  // `userData` must outlive the system.
  explicit PiggyBankSystem(UserDataSystem& userData);
  ~PiggyBankSystem();
  PiggyBankSystem(const PiggyBankSystem&) = delete;
  PiggyBankSystem& operator=(const PiggyBankSystem&) = delete;

  // The gems of each event and of the spending bonus (Define rows of the same names), read by every Init.
  int piggiy_bank_gem_used_01 = 0;
  int piggiy_bank_gem_used_02 = 0;
  int piggiy_bank_gem_used_03 = 0;
  int piggiy_bank_gem_used_04 = 0;
  int piggiy_bank_gem_used_05 = 0;
  // Gems per spending bonus, and the gems to spend for one.
  int piggiy_bank_gem_used_06 = 0;
  int piggiy_bank_gem_used_06_01 = 0;
  int seasonal_piggy_bank_gem_used_01 = 0;
  int seasonal_piggy_bank_gem_used_02 = 0;
  int seasonal_piggy_bank_gem_used_03 = 0;
  int seasonal_piggy_bank_gem_used_04 = 0;

  // Content PiggyBank is open; set by Init and by the opening.
  bool IsContentOpen = false;
  // The highest bank level (10 until Init has read the table).
  int maxLevel = 10;
  // Every Fill asked for, open or not, before it acts.
  engine::Signal<FillType> OnFill;

  // Reads the Define values and the last level; subscribes now when the content is open, else at its opening;
  // shrinks the stored gems to the level's target. A saved level outside the table reads as its nearest level.
  void Init();
  // The gems of one event, while the content is open; flown to the HUD's piggy button when it has one.
  void Fill(FillType type);
  // The gems of `type` and whether they fly.
  int GemsOf(FillType type) const;
  static bool FliesFor(FillType type) { return type != FillType::Promote; }
  // Adds gems at once, up to the target; a bank that has just become full queues its reminder.
  void FillGem(int gem);
  bool IsFullPiggyBank() const;
  // The bank can be broken now: it holds its level's minimum, and the level is below the last.
  bool IsBuyable() const;
  // The level's min_gem; 0 without a row.
  float GetPiggyBankGemMin() const;
  // Pays every stored gem (flying from the screen's centre) and empties the bank; the gems paid.
  int GetRewardToPiggyBankBreak(engine::Vector3 startPos);
  // One level up unless at the last; saves in every case.
  void LevelUp();
  // Marks today's reminder as due, queues the reminder for a full bank in the main mode, refreshes the badge.
  void DailyReset();
  // Takes the running mode's HUD piggy button; keeps the last one when that HUD is not loaded.
  void CheckHudBtn();
  // "m_piggy_bank" from `location`.
  void SendLog(InAppPurchaseLocation location) const;

  // Breaks the bank through the store: refused, with a warning, below the level's minimum or without the
  // level's product. The grant (log, pay-out, level up, badge) runs before the purchase is saved;
  // `onShown` only refreshes a screen.
  void BuyBreak(InAppPurchaseLocation location, std::function<void()> onShown);
  // The payload of a break of the current level from `location`.
  std::string BreakPayload(InAppPurchaseLocation location) const;
  // Registers the break's grant with the shop; a delivery for a level already broken only finishes.
  void RegisterPurchaseGrant(ShopSystem& shop);

  // The player's bank; null without main player data.
  PiggyBankData* userData() const;
  // The Piggy_Bank row of the bank's current level; null when it has none.
  const Piggy_BankData* curTableData() const;
  // The gems that fill the bank at `level` (Piggy_Bank max_gem); -1 when the level has no row.
  static int GetToTargetGem(int level);

 private:
  void ReadDefines();
  void ReadMaxLevel();
  void Subscribe();
  void OnCashChanged(int balance);
  void PlayGetGemEffect(int gemAmount, bool showEffect);
  void QueueReminder();
  bool ReminderDue() const;
  void RefreshBadge() const;

  UserDataSystem& userData_;
  engine::SubscriptionGroup disposables_;
  engine::SubscriptionGroup contentsOpenDispose_;
  engine::Ref<HudPiggyBankButton> hudBtn_;
  int previousCash_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Kestrune
