/*
 * Fills the reward cards and grants the same list to the player. Set and ShowOnly both store the
 * list and fit the cards to it, but only Set goes on to GrantAll, so calling it twice grants
 * twice. GrantAll is static and needs no popup, only the player data.
 */
#include "ui/PopupGetReward.h"

#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "player/UserDataSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupGetReward);
ENGINE_DEFINE_FIELDS(PopupGetReward) { fields.Add("itemList", &PopupGetReward::itemList); }

int PopupGetReward::GrantAll(const std::vector<Config::RewardInfo>& rewards, Config::GemLogPlace logPlace,
                             const char* who) {
  UserDataSystem* user = GameSystems::Current().UserData;
  if (!user) {
    engine::Log::Warning("{}: no player data, {} rewards not granted", who, rewards.size());
    return 0;
  }
  int granted = 0;
  for (const Config::RewardInfo& reward : rewards) {
    if (!user->SetReward(reward.type, reward.idx, reward.value, true)) {
      engine::Log::Warning("{}: the reward ({}, {}, {}) was not granted", who, reward.type, reward.idx,
                           reward.value.ToString());
      continue;
    }
    ++granted;
    // Reached only after a successful SetReward: of three rewards with the second refused, two are
    // passed on here and the result is 2.
    ProjectUtility::SendGetGemLogCheck(reward, logPlace);
  }
  return granted;
}

void PopupGetReward::Set(const std::vector<Config::RewardInfo>& rewards, Config::GemLogPlace logPlace) {
  rewardList = rewards;
  place = logPlace;
  // The list and place are stored before this test, so they are replaced even when nothing is
  // shown.
  if (rewardList.empty() || itemList.empty()) return;
  ProjectUtility::CheckItemSize(itemList, static_cast<int>(rewardList.size()));
  // Both sizes bound the loop, so a reward without a card is skipped here, yet GrantAll below
  // still gets the full list.
  for (size_t i = 0; i < rewardList.size() && i < itemList.size(); ++i)
    if (ItemCardTotal* card = itemList[i].Get()) card->Set(rewardList[i]);
  GrantAll(rewardList, place, "PopupGetReward");
}

void PopupGetReward::ShowOnly(const std::vector<Config::RewardInfo>& rewards) {
  rewardList = rewards;
  // Reset, so that the place of an earlier Set does not stay on.
  place = Config::GemLogPlace::none;
  if (rewardList.empty() || itemList.empty()) return;
  ProjectUtility::CheckItemSize(itemList, static_cast<int>(rewardList.size()));
  for (size_t i = 0; i < rewardList.size() && i < itemList.size(); ++i)
    if (ItemCardTotal* card = itemList[i].Get()) card->Set(rewardList[i]);
}

}  // namespace Kestrune
