/*
 * Declares the typed rows and keyed tables of the seasonal event. A row class lists its columns
 * and the KR_TABLE line after it sets the key: an int, or a PairKey made of the first two columns
 * in their declared order. Some tables have the theme in the key, some hold it as an ordinary
 * column and some do not mention it, so check the key before looking up a row for a given theme.
 */
#pragma once

// The seasonal event: themes, facilities, managers, milestones, missions, supplies, boxes and rankings.
// Row classes declare their columns in file order; see data/README.md for the table files.

#include <string>

#include "core/tables/Table.h"

namespace Kestrune {

// Key: box_index.
class Seasonal_Box_RatioData {
  // The ratios are list cells, so the number of entries can differ from box to box; Box_Ratio has
  // one fixed column per manager instead.
  KR_TABLE_ROW(Seasonal_Box_RatioData, (int, box_index), (int, box_type), (int, theme),
               (IntList, seasonal_manager_index), (IntList, box_ratio_type), (IntList, box_ratio_index),
               (IntList, box_ratio), (IntList, reward_count_min), (IntList, reward_count_max))
};
KR_TABLE(Seasonal_Box_Ratio, int)

// Key: level.
class Seasonal_Elixir_SupplyData {
  // No theme column: the same supply levels serve every theme.
  KR_TABLE_ROW(Seasonal_Elixir_SupplyData, (int, level), (int, elixir_count), (int, exp), (int, gem_value))
};
KR_TABLE(Seasonal_Elixir_Supply, int)

// Key: (level, facility_index).
class Seasonal_Facility_EnforceData {
  KR_TABLE_ROW(Seasonal_Facility_EnforceData, (int, level), (int, facility_index), (BigInt, value), (int, need_card),
               (int, need_elixir))
};
KR_TABLE(Seasonal_Facility_Enforce, PairKey)

// Key: (index, theme_index).
class Seasonal_Facility_InfoData {
  // The theme is part of this key, but Seasonal_Facility_Upgrade and Seasonal_Facility_Enforce
  // know a facility by its number alone.
  KR_TABLE_ROW(Seasonal_Facility_InfoData, (int, index), (int, theme_index), (string, name),
               (BigInt, facility_unlock_gold), (int, auto_manager_lv))
};
KR_TABLE(Seasonal_Facility_Info, PairKey)

// Key: facility_index.
class Seasonal_Facility_UpgradeData {
  // One row covers all levels of a facility, since the key has no level; what changes at certain
  // levels sits in the level_step lists.
  KR_TABLE_ROW(Seasonal_Facility_UpgradeData, (int, facility_index), (BigInt, base_income), (IntList, level_step),
               (IntList, level_step_multiple), (IntList, level_step_reward_type), (IntList, level_step_reward_index),
               (IntList, level_step_reward_value), (BigInt, upgrade_base_gold), (int, upgrade_gold_multiple),
               (int, max_level), (int, base_time))
};
KR_TABLE(Seasonal_Facility_Upgrade, int)

// Key: index.
class Seasonal_Manager_InfoData {
  // theme_index is not in the key, so the managers of one theme are found by comparing this column
  // across the rows.
  KR_TABLE_ROW(Seasonal_Manager_InfoData, (int, index), (string, name), (int, theme_index), (int, max_level),
               (int, grade), (int, facility_index), (int, manager_stat_type), (string, stat_type_text),
               (BigInt, auto_activate_gold), (string, icon))
};
KR_TABLE(Seasonal_Manager_Info, int)

// Key: (level, manager_index).
class Seasonal_Manager_UpgradeData {
  // The same layout as Seasonal_Facility_Enforce, with manager_index as the second key: level 3 of
  // manager 7 is (3, 7).
  KR_TABLE_ROW(Seasonal_Manager_UpgradeData, (int, level), (int, manager_index), (BigInt, value), (int, need_card),
               (int, need_elixir))
};
KR_TABLE(Seasonal_Manager_Upgrade, PairKey)

// Key: (index, theme_index).
class Seasonal_Mission_DataData {
  KR_TABLE_ROW(Seasonal_Mission_DataData, (int, index), (int, theme_index), (int, seasonal_mission_type),
               (int, seasonal_object_index), (BigInt, mission_goal), (int, mission_reward_type),
               (int, mission_reward_index), (int, mission_reward_value))
};
KR_TABLE(Seasonal_Mission_Data, PairKey)

// Key: index.
class Seasonal_Mission_TypeData {
  KR_TABLE_ROW(Seasonal_Mission_TypeData, (int, index), (int, goaltype), (string, desc), (int, shortcut),
               (string, icon))
};
KR_TABLE(Seasonal_Mission_Type, int)

// Key: (rank_group, seasonal_theme).
class Seasonal_RankData {
  // rank_need_point is BigInt while the multiplier and margin columns are int, so arithmetic that
  // mixes them has to convert.
  KR_TABLE_ROW(Seasonal_RankData, (int, rank_group), (int, seasonal_theme), (string, rank_hurdle_name),
               (BigInt, rank_need_point), (int, rank_multiple_time), (int, rank_multiple_max),
               (int, rank_multiple_min), (int, rank_day_add_multiple_max), (int, rank_day_add_multiple_min),
               (int, user_ranking_margin))
};
KR_TABLE(Seasonal_Rank, PairKey)

// Key: (index, seasonal_theme).
class Seasonal_Rank_RewardData {
  // This column is reward_idx, not reward_index as in most reward columns, and the row's accessor
  // takes that spelling.
  KR_TABLE_ROW(Seasonal_Rank_RewardData, (int, index), (int, seasonal_theme), (int, reward_type), (int, reward_idx),
               (int, reward_value))
};
KR_TABLE(Seasonal_Rank_Reward, PairKey)

// Key: (theme_index, step).
class Seasonal_StepData {
  // The theme leads this key, while the other pair keys with a theme put it second: step 5 of
  // theme 2 is (2, 5), but mission 5 of theme 2 is (5, 2).
  KR_TABLE_ROW(Seasonal_StepData, (int, theme_index), (int, step), (BigInt, step_target_value),
               (IntList, step_reward_type), (IntList, step_reward_index), (IntList, step_reward_value))
};
KR_TABLE(Seasonal_Step, PairKey)

// Key: theme.
class Seasonal_ThemeData {
  // Other tables hold the theme's number under different column names: theme, theme_index or
  // seasonal_theme.
  KR_TABLE_ROW(Seasonal_ThemeData, (int, theme), (string, name), (string, desc), (string, tutorial_desc),
               (int, start_gold), (string, hud), (string, bgm), (IntList, guest_student_index),
               (int, milestone_method), (string, prefab), (string, bg), (string, bar_icon_image))
};
KR_TABLE(Seasonal_Theme, int)

}  // namespace Kestrune
