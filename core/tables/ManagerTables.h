#pragma once

// Managers, legendary managers, magic stones, the magic tree, boxes, items, currencies, content unlocks and local
// notifications.
// Row classes declare their columns in file order; see data/README.md for the table files.

#include <string>

#include "core/tables/Table.h"

namespace Kestrune {

// One manager box: which managers it can give and with what weights. Key: box_index.
class Box_RatioData {
  KR_TABLE_ROW(Box_RatioData, (int, box_index), (int, box_type), (int, category), (int, stage), (int, confirmed_card),
               (int, manager01_ratio), (int, manager02_ratio), (int, manager03_ratio), (int, manager04_ratio),
               (int, manager05_ratio), (int, manager05_ratio_AB), (int, manager06_ratio), (int, manager06_ratio_AB),
               (int, manager07_ratio), (int, manager07_ratio_AB), (int, manager08_ratio), (int, manager08_ratio_AB))
};
KR_TABLE(Box_Ratio, int)

// The look of a box. Key: box_index.
class Box_TypeData {
  KR_TABLE_ROW(Box_TypeData, (int, box_index), (string, name), (string, icon))
};
KR_TABLE(Box_Type, int)

// The unlock rule of one content; the key is the content's number. Key: index.
class Content_OpenData {
  KR_TABLE_ROW(Content_OpenData, (int, index), (int, type), (int, type_value))
};
KR_TABLE(Content_Open, int)

// The presentation of a currency. Key: index.
class CurrencyData {
  KR_TABLE_ROW(CurrencyData, (int, index), (string, currency_name), (string, currency_desc), (string, currency_image))
};
KR_TABLE(Currency, int)

// One item that can be given as a reward (RewardType.Item). Key: index.
class Item_DataData {
  KR_TABLE_ROW(Item_DataData, (int, index), (int, type), (int, value), (string, name), (string, icon))
};
KR_TABLE(Item_Data, int)

// One legendary manager. Key: index.
class Legendary_Manager_InfoData {
  KR_TABLE_ROW(Legendary_Manager_InfoData, (int, index), (string, name), (int, max_level), (int, grade),
               (int, onetime), (int, stat_type), (string, icon))
};
KR_TABLE(Legendary_Manager_Info, int)

// One level of a legendary manager. Key: (level, manager_index).
class Legendary_Manager_UpgradeData {
  KR_TABLE_ROW(Legendary_Manager_UpgradeData, (int, level), (int, manager_index), (int, stat_value),
               (int, stat_value_2), (int, need_card), (int, need_potion))
};
KR_TABLE(Legendary_Manager_Upgrade, PairKey)

// One local notification. Key: index.
class Local_PushData {
  KR_TABLE_ROW(Local_PushData, (int, index), (string, title), (string, desc), (int, order))
};
KR_TABLE(Local_Push, int)

// One level of one magic-stone ability. Key: (level, ability_type).
class MagicStone_AbilityData {
  KR_TABLE_ROW(MagicStone_AbilityData, (int, level), (int, ability_type), (int, value), (int, upgrade_cost),
               (int, upgrade_cost_gem))
};
KR_TABLE(MagicStone_Ability, PairKey)

// One magic-stone ability. Key: index.
class MagicStone_Ability_TypeData {
  KR_TABLE_ROW(MagicStone_Ability_TypeData, (int, index), (string, name), (string, ability_type), (int, category),
               (int, sorting_index), (int, before_index))
};
KR_TABLE(MagicStone_Ability_Type, int)

// One kind of offer of the magic tree. Key: index.
class Magic_TreeData {
  KR_TABLE_ROW(Magic_TreeData, (int, index), (int, percent), (int, currency_index), (IntList, value),
               (int, max_count), (int, daily_count))
};
KR_TABLE(Magic_Tree, int)

// The A/B variant of Magic_Tree: the same columns, read instead of it by group 1 of its test.
KR_AB_TABLE(AB_Magic_Tree, Magic_Tree)

// One manager of the academy. Key: index.
class Manager_InfoData {
  KR_TABLE_ROW(Manager_InfoData, (int, index), (string, name), (int, max_level), (int, grade), (int, stage),
               (int, class_index), (int, stat_type), (string, icon))
};
KR_TABLE(Manager_Info, int)

// One level of a manager. Key: (level, manager_index).
class Manager_UpgradeData {
  KR_TABLE_ROW(Manager_UpgradeData, (int, level), (int, manager_index), (int, stat_1_value), (int, stat_3_value),
               (int, need_card), (int, need_potion))
};
KR_TABLE(Manager_Upgrade, PairKey)

// An example table with no reader. Key: (idx, an explicit second key).
class SampleTableData {
  KR_TABLE_ROW(SampleTableData, (int, idx), (string, name))
};
KR_TABLE(SampleTable, PairKey)

}  // namespace Kestrune
