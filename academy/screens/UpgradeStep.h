#pragma once

#include <cstdint>

// The steps every upgrade button of the facility panels is made of. A handler lists its steps in its own order
// and stops at the first check that fails, with nothing changed:
//
//   if (!UpgradeStep::HasPrice(price) || !UpgradeStep::CheckMoney(price) || !UpgradeStep::CheckFame(hurdle))
//     return;
//   UpgradeStep::Pay(price);
//   ... raise ...
//   UpgradeStep::CountForMinigame();
//
// Without a game root every step does nothing (and the checks fail).

#include "core/config/Config.h"
#include "engine/base/BigInteger.h"
#include "ui/GameNotificationSystem.h"

namespace engine {
class Transform;
}

namespace Kestrune {

struct UpgradeStep {
  // The fame flight of an added slot or object leaves this long after landing.
  static constexpr float FameEndDelay = 0.5f;
  static constexpr const char* OpenSound = "OpenObject";

  // A price less `percent` % (the trophies' and legendary managers' cuts), in whole money.
  static engine::BigInteger Discounted(const engine::BigInteger& price, int64_t percent);
  // The room-cost trophy's cut, in percent; 0 without a game.
  static int RoomCostDiscount();
  // Guard: a price below 0 is nothing to buy.
  static bool HasPrice(const engine::BigInteger& price) { return price >= engine::BigInteger(0); }
  // Money check: short money opens the quick buy for what is missing.
  static bool CheckMoney(const engine::BigInteger& price);
  // Fame check against a hurdle, which is not spent: short fame opens the fame help or its toast.
  static bool CheckFame(int hurdle);
  // Whether the stage's fame covers `hurdle`, with no screen.
  static bool HasFame(int hurdle);
  // Payment of the price from the stage's money, the HUD following.
  static void Pay(const engine::BigInteger& price);
  // Fame gain of `fame` (nothing below 1): granted at once and flown from `from` to the HUD's fame counter.
  static void GainFame(int fame, const engine::Transform* from);
  // Sound and piggy: for upgrades that add something (a slot, an object, a table or seat).
  static void PlayOpenSound();
  static void FillPiggy();
  // Room logs; each is sent only on the first stage.
  static void LogUpgrade(Config::FacilityType type, int idx, int level, int supIdx);
  static void LogSlot(Config::FacilityType type, int idx, int slot);
  static void LogTime(Config::FacilityType type, int idx, int level);
  // Badge: every entry of the panel's object category.
  static void UpdateBadge(GameNotificationSystem::NotificationCategory category);
  // Minigame: one bought upgrade for the daily missions; the last step of every handler.
  static void CountForMinigame();
};

}  // namespace Kestrune
