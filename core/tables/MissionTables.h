#pragma once

// Stage and content missions, trophies, the pass, one-time events and the piggy bank.
// Row classes declare their columns in file order; see data/README.md for the table files.

#include <string>

#include "core/tables/Table.h"

namespace Kestrune {

// One kind of achievement counted for trophies. Key: index.
class Achieve_TypeData {
  KR_TABLE_ROW(Achieve_TypeData, (int, index), (string, desc), (int, goal_save_type))
};
KR_TABLE(Achieve_Type, int)

// One content mission of a stage, in order. Key: (order, stage).
class Content_Mission_DataData {
  KR_TABLE_ROW(Content_Mission_DataData, (int, order), (int, stage), (int, content_mission_type),
               (int, content_mission_object_index), (int, content_mission_goal), (int, mission_reward_type),
               (int, mission_reward_index), (int, mission_reward_value))
};
KR_TABLE(Content_Mission_Data, PairKey)

// A step reward of the stage's content missions. Key: (order, stage).
class Content_Mission_RewardData {
  KR_TABLE_ROW(Content_Mission_RewardData, (int, order), (int, stage), (int, content_mission_reward_count),
               (int, content_mission_reward_type), (int, content_mission_reward_index),
               (int, content_mission_reward_value))
};
KR_TABLE(Content_Mission_Reward, PairKey)

// One kind of content mission. Key: index.
class Content_Mission_TypeData {
  KR_TABLE_ROW(Content_Mission_TypeData, (int, index), (int, goaltype), (string, desc), (int, shortcut))
};
KR_TABLE(Content_Mission_Type, int)

// One stage mission in a mission slot. Key: (slot, order).
class Mission_DataData {
  KR_TABLE_ROW(Mission_DataData, (int, slot), (int, order), (int, stage), (int, mission_type),
               (int, mission_object_index), (BigInt, mission_goal), (int, mission_reward_type),
               (int, mission_reward_index), (int, mission_reward_value))
};
KR_TABLE(Mission_Data, PairKey)

// A rule that enables a mission slot. Key: slot.
class Mission_Slot_ControlData {
  KR_TABLE_ROW(Mission_Slot_ControlData, (int, slot), (int, target_slot), (int, target_slot_index))
};
KR_TABLE(Mission_Slot_Control, int)

// One kind of stage mission. Key: index.
class Mission_TypeData {
  KR_TABLE_ROW(Mission_TypeData, (int, index), (int, goaltype), (string, desc), (int, shortcut))
};
KR_TABLE(Mission_Type, int)

// One one-time point event. Key: index.
class Onetime_EventData {
  KR_TABLE_ROW(Onetime_EventData, (int, index), (string, name), (int, need_currency_index), (int, theme_index))
};
KR_TABLE(Onetime_Event, int)

// One level of the one-time event's board. Key: level.
class Onetime_Event_RewardData {
  KR_TABLE_ROW(Onetime_Event_RewardData, (int, level), (int, mission_count), (int, step), (string, text),
               (int, shop_index), (IntList, reward_type), (IntList, reward_index), (IntList, reward_value))
};
KR_TABLE(Onetime_Event_Reward, int)

// Pass missions. Key: (order, stage).
class Pass_Mission_DataData {
  KR_TABLE_ROW(Pass_Mission_DataData, (int, order), (int, stage), (int, passmission_type),
               (int, passmission_object_index), (IntList, passmission_goal), (int, reward_pass_exp_value))
};
KR_TABLE(Pass_Mission_Data, PairKey)

// Kinds of pass mission. Key: index.
class Pass_Mission_TypeData {
  KR_TABLE_ROW(Pass_Mission_TypeData, (int, index), (string, desc))
};
KR_TABLE(Pass_Mission_Type, int)

// One rank of a stage's pass. Key: (rank_value, stage).
class Pass_RankData {
  KR_TABLE_ROW(Pass_RankData, (int, rank_value), (int, stage), (int, rankup_pass_exp), (int, is_ad_reward),
               (int, rank_reward_basic_type), (int, rank_reward_basic_index), (int, rank_reward_basic_value),
               (int, rank_reward_premium_type), (int, rank_reward_premium_index), (int, rank_reward_premium_value))
};
KR_TABLE(Pass_Rank, PairKey)

// One level of the piggy bank. Key: level.
class Piggy_BankData {
  KR_TABLE_ROW(Piggy_BankData, (int, level), (int, min_gem), (int, max_gem), (int, level_reward),
               (IntList, reward_type), (IntList, reward_index), (IntList, reward_count), (int, shop_index))
};
KR_TABLE(Piggy_Bank, int)

// Pass ranks of another kind. Key: rank_value.
class Spell_PassData {
  KR_TABLE_ROW(Spell_PassData, (int, rank_value), (int, pass_rank), (int, rankup_pass_spell), (int, is_ad_reward),
               (int, rank_reward_basic_type), (int, rank_reward_basic_index), (int, rank_reward_basic_value),
               (int, rank_reward_premium_type), (int, rank_reward_premium_index), (int, rank_reward_premium_value))
};
KR_TABLE(Spell_Pass, int)

// One trophy. Key: index.
class Trophy_InfoData {
  KR_TABLE_ROW(Trophy_InfoData, (int, index), (string, name), (string, icon), (int, achieve_type),
               (BigInt, achieve_goal), (int, trophy_stat_type), (string, trophy_stat_desc), (string, stat_method))
};
KR_TABLE(Trophy_Info, int)

// One level of a trophy. Key: (level, trophy_index).
class Trophy_UpgradeData {
  KR_TABLE_ROW(Trophy_UpgradeData, (int, level), (int, trophy_index), (int, trophy_stat_value), (int, need_item_cost))
};
KR_TABLE(Trophy_Upgrade, PairKey)

}  // namespace Kestrune
