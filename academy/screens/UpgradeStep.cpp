/*
 * Wraps the checks, payment, rewards, logs and counters of one upgrade purchase as static calls
 * into the game's systems. A handler runs the checks first, then Pay, then the after-effects,
 * because Pay itself does not test whether the money suffices. No state is kept between the calls.
 */
#include "academy/screens/UpgradeStep.h"

#include "academy/economy/StageSupportManager.h"
#include "core/sound/SoundPlayer.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "player/UserDataSystem.h"
#include "progression/TrophySystem.h"
#include "progression/PiggyBankSystem.h"

namespace Kestrune {

// Multiplies before dividing, so the fraction is lost only once. A price of 999 less 15 % is 999 -
// 14985 / 100 = 999 - 149 = 850; dividing first would cut only 9 * 15 = 135.
engine::BigInteger UpgradeStep::Discounted(const engine::BigInteger& price, int64_t percent) {
  return price - price * engine::BigInteger(percent) / engine::BigInteger(int64_t{100});
}

int UpgradeStep::RoomCostDiscount() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->TrophySystem().GetValueTrophy(TrophySystem::TrophyType::Main_Cost_Room) : 0;
}

bool UpgradeStep::CheckMoney(const engine::BigInteger& price) {
  return ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdMoney, price, true);
}

bool UpgradeStep::CheckFame(int hurdle) {
  return ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdFamePoint, engine::BigInteger(hurdle), true);
}

// Makes the same comparison as CheckFame; the final false is what keeps the help and the toast
// closed.
bool UpgradeStep::HasFame(int hurdle) {
  return ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdFamePoint, engine::BigInteger(hurdle), false);
}

// A payment is a reward of minus the price. A negative price would therefore add money, which is
// why HasPrice belongs before it.
void UpgradeStep::Pay(const engine::BigInteger& price) {
  if (GameRoot* root = GameRoot::GetInstance())
    root->UserData().SetReward(Config::TypeCurrency, Config::IdMoney, -price, true);
}

void UpgradeStep::GainFame(int fame, const engine::Transform* from) {
  if (fame < 1) return;
  // The reward flag makes the effect grant the fame as well, so a handler must not add it a second
  // time. Without a source transform the flight starts at the origin and the gain is unchanged.
  ProjectUtility::PlayGoodsEffect(Config::TypeCurrency, Config::IdFamePoint, engine::BigInteger(fame),
                                  {.startPos = from ? from->position() : engine::Vector3{},
                                   .delayOnEnd = FameEndDelay,
                                   .reward = true});
}

void UpgradeStep::PlayOpenSound() {
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound(OpenSound);
}

void UpgradeStep::FillPiggy() {
  if (GameRoot* root = GameRoot::GetInstance()) root->PiggyBankSystem().Fill(PiggyBankSystem::FillType::AddObject);
}

void UpgradeStep::LogUpgrade(Config::FacilityType type, int idx, int level, int supIdx) {
  if (GameRoot* root = GameRoot::GetInstance()) root->StageSupportManager().SendUpgradeLog(type, idx, level, supIdx);
}

void UpgradeStep::LogSlot(Config::FacilityType type, int idx, int slot) {
  if (GameRoot* root = GameRoot::GetInstance()) root->StageSupportManager().SendSlotLog(type, idx, slot);
}

void UpgradeStep::LogTime(Config::FacilityType type, int idx, int level) {
  if (GameRoot* root = GameRoot::GetInstance()) root->StageSupportManager().SendTimeLog(type, idx, level);
}

void UpgradeStep::UpdateBadge(GameNotificationSystem::NotificationCategory category) {
  // The index -1 addresses the whole category instead of one entry.
  if (GameRoot* root = GameRoot::GetInstance()) root->GameNotification().UpdateNotification(category, -1);
}

void UpgradeStep::CountForMinigame() {
  if (GameRoot* root = GameRoot::GetInstance())
    root->MiniGameSystem().UpdateMission(MiniGameSystem::MiniGameMissionType::Upgrade, engine::BigInteger(1));
}

}  // namespace Kestrune
