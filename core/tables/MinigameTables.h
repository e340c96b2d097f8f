#pragma once

// The four ticket minigames, their rotation and daily missions, and the slot machine.
// Row classes declare their columns in file order; see data/README.md for the table files.

#include <string>

#include "core/tables/Table.h"

namespace Kestrune {

// Key: (minigame_step, minigame_level).
class Minigame_ChemistryData {
  KR_TABLE_ROW(Minigame_ChemistryData, (int, minigame_step), (int, minigame_level), (int, element_value),
               (IntList, step_reward_type), (IntList, step_reward_index), (IntList, step_reward_value))
};
KR_TABLE(Minigame_Chemistry, PairKey)

// Key: (minigame_step, minigame_level).
class Minigame_ChestData {
  KR_TABLE_ROW(Minigame_ChestData, (int, minigame_step), (int, minigame_level), (int, cell_value),
               (int, lost_bag_value), (int, box_reward_ratio), (IntList, step_reward_type),
               (IntList, step_reward_index), (IntList, step_reward_value))
};
KR_TABLE(Minigame_Chest, PairKey)

// Key: index.
class Minigame_Chest_RatioData {
  KR_TABLE_ROW(Minigame_Chest_RatioData, (int, index), (int, box_reward_type), (int, box_reward_index),
               (int, box_reward_value), (int, reward_ratio))
};
KR_TABLE(Minigame_Chest_Ratio, int)

// Key: index.
class Minigame_Daily_Mission_Allclear_RewardData {
  KR_TABLE_ROW(Minigame_Daily_Mission_Allclear_RewardData, (int, index), (IntList, allclear_reward_type),
               (IntList, allclear_reward_index), (IntList, allclear_reward_value))
};
KR_TABLE(Minigame_Daily_Mission_Allclear_Reward, int)

// Key: (order, daily_mission_set).
class Minigame_Daily_Mission_DataData {
  KR_TABLE_ROW(Minigame_Daily_Mission_DataData, (int, order), (int, daily_mission_set), (int, daily_mission_type),
               (int, daily_mission_goal), (int, mission_reward_type), (int, mission_reward_index),
               (int, mission_reward_value))
};
KR_TABLE(Minigame_Daily_Mission_Data, PairKey)

// The A/B variant of Minigame_Daily_Mission_Data: the same columns, read instead of it by group 1 of its test.
KR_AB_TABLE(AB_Minigame_Daily_Mission_Data, Minigame_Daily_Mission_Data)

// Key: index.
class Minigame_Daily_Mission_TypeData {
  KR_TABLE_ROW(Minigame_Daily_Mission_TypeData, (int, index), (int, goaltype), (string, desc), (int, shortcut))
};
KR_TABLE(Minigame_Daily_Mission_Type, int)

// Key: (minigame_step, minigame_level).
class Minigame_DigkeyData {
  KR_TABLE_ROW(Minigame_DigkeyData, (int, minigame_step), (int, minigame_level), (IntList, dig_item_index),
               (int, cell_value), (IntList, step_reward_type), (IntList, step_reward_index),
               (IntList, step_reward_value))
};
KR_TABLE(Minigame_Digkey, PairKey)

// Key: index.
class Minigame_Digkey_itemData {
  KR_TABLE_ROW(Minigame_Digkey_itemData, (int, index), (string, icon), (IntList, size))
};
KR_TABLE(Minigame_Digkey_item, int)

// Key: minigame_type.
class Minigame_InfoData {
  KR_TABLE_ROW(Minigame_InfoData, (int, minigame_type), (int, minigame_order), (string, name), (string, desc),
               (string, currency_name), (string, currency_icon), (string, hud_icon), (string, prefab),
               (string, bg_img), (string, bgm), (int, package_id), (int, ad_id))
};
KR_TABLE(Minigame_Info, int)

// Key: round.
class Minigame_Lucky_BeedData {
  KR_TABLE_ROW(Minigame_Lucky_BeedData, (int, round), (int, unlucky_beed), (int, fail_beed_percent),
               (IntList, round_reward_type), (IntList, round_reward_index), (IntList, round_reward_value))
};
KR_TABLE(Minigame_Lucky_Beed, int)

// Key: (round, currency_index).
class Minigame_Lucky_Beed_CurrencyData {
  KR_TABLE_ROW(Minigame_Lucky_Beed_CurrencyData, (int, round), (int, currency_index), (IntList, currency_value))
};
KR_TABLE(Minigame_Lucky_Beed_Currency, PairKey)

// Key: milestone.
class Slot_Machine_MilestoneData {
  KR_TABLE_ROW(Slot_Machine_MilestoneData, (int, milestone), (int, exp), (int, reward_type), (int, reward_index),
               (int, reward_value))
};
KR_TABLE(Slot_Machine_Milestone, int)

// Key: order.
class Slot_Machine_RatioData {
  KR_TABLE_ROW(Slot_Machine_RatioData, (int, order), (IntList, match_currency_type), (IntList, match_currency_idx),
               (int, reward_type), (int, reward_idx), (int, reward_value), (int, ratio))
};
KR_TABLE(Slot_Machine_Ratio, int)

}  // namespace Kestrune
