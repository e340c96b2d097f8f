#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/ProjectUtility.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

// The level line, the next step reward and the step rewards of a cleared level, alike on the chest, dig and
// sort boards: their level tables share the step, level and step-reward columns.
namespace MiniGameLevelHeader {

// The step rewards a row carries (its first type above 0), else none.
template <class Row>
std::vector<Config::RewardInfo> StepRewards(const Row& row) {
  std::vector<Config::RewardInfo> rewards;
  if (row.step_reward_type().empty() || row.step_reward_type()[0] <= 0) return rewards;
  const size_t n =
      std::min({row.step_reward_type().size(), row.step_reward_index().size(), row.step_reward_value().size()});
  for (size_t i = 0; i < n; ++i)
    rewards.emplace_back(row.step_reward_type()[i], row.step_reward_index()[i],
                         engine::BigInteger(row.step_reward_value()[i]));
  return rewards;
}

// What the header shows for (step, level): the level line, and the next row of the step paying step rewards.
struct Header {
  std::string levelLine;
  // Empty without a paying row left in the step.
  std::string nextLine;
  std::vector<Config::RewardInfo> nextRewards;
};

template <class Table>
Header Build(const Table& table, int step, int level) {
  Header header;
  int lastLevel = 0;
  bool found = false;
  for (const auto& row : table.DataList()) {
    if (!row || row->minigame_step() != step) continue;
    lastLevel = std::max(lastLevel, row->minigame_level());
    if (found || row->step_reward_type().empty() || row->step_reward_type()[0] <= 0) continue;
    found = true;
    header.nextLine = LocalizeExtension::GetFormat(Config::Localize(), "str_minigame_chest_achievement",
                                                   row->minigame_level());
    header.nextRewards = StepRewards(*row);
  }
  header.levelLine = LocalizeExtension::GetFormat(Config::Localize(), "str_reach_level", level, lastLevel);
  return header;
}

// The next reward's cards: as many as it has, the first copied when short.
inline void FillCards(std::vector<engine::Ref<ItemCardTotal>>& cards, const std::vector<Config::RewardInfo>& rewards) {
  ProjectUtility::CheckItemSize(cards, static_cast<int>(rewards.size()));
  for (size_t i = 0; i < rewards.size() && i < cards.size(); ++i)
    if (ItemCardTotal* card = cards[i].Get()) card->Set(rewards[i]);
}

}  // namespace MiniGameLevelHeader

}  // namespace Kestrune
