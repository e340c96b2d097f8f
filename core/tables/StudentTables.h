/*
 * Declares the row layouts and keyed tables for stages and students. A row class fixes the type of
 * each column, and the loader refuses a cell of another form; KR_TABLE then adds the dictionary
 * over those rows. The key is read from the first declared column, or from the first two for
 * PairKey tables, so reordering those columns changes what GetData looks up.
 */
#pragma once

// Stages, map areas, the student route and kinds, promotion, recruiting, marketing, feedback and sudden events.
// Row classes declare their columns in file order; see data/README.md for the table files.

#include <string>

#include "core/tables/Table.h"

namespace Kestrune {

// Key: (index, stage).
class Map_AreaData {
  KR_TABLE_ROW(Map_AreaData, (int, index), (int, stage), (int, type), (int, type_index))
};
// An index may recur under other stages. If a whole (index, stage) pair recurs, GetData returns
// the first row and the later one is found only through DataList.
KR_TABLE(Map_Area, PairKey)

// Key: (level, promote_index).
class PromoteSuccess_Upgrade_ABData {
  KR_TABLE_ROW(PromoteSuccess_Upgrade_ABData, (int, level), (int, promote_index), (int, gem_value),
               (int, promote_success_rate))
};
// Despite its suffix this is a table of its own made with KR_TABLE, not a KR_AB_TABLE variant that
// derives from a base table.
KR_TABLE(PromoteSuccess_Upgrade_AB, PairKey)

// Key: (type, type_index).
class Room_Open_BubbleData {
  KR_TABLE_ROW(Room_Open_BubbleData, (int, type), (int, type_index), (int, bubble_type), (int, bubble_index),
               (int, stage))
};
KR_TABLE(Room_Open_Bubble, PairKey)

// Key: index.
class School_MarketingData {
  KR_TABLE_ROW(School_MarketingData, (int, index), (string, name), (int, time), (int, efficiency_value), (int, type),
               (int, daily_limit), (int, value))
};
KR_TABLE(School_Marketing, int)

// Key: index.
class Stage_InfoData {
  // The integer columns hold 32 bits: 2147483647 loads, 2147483648 is reported as an error.
  KR_TABLE_ROW(Stage_InfoData, (int, index), (string, name), (string, desc), (int, start_gold),
               (int, start_reputation), (int, need_point), (int, need_point_AB), (int, max_reputation), (string, bgm))
};
KR_TABLE(Stage_Info, int)

// Key: index.
class Student_CategoryData {
  KR_TABLE_ROW(Student_CategoryData, (int, index), (string, name), (int, stage), (int, change_location_type),
               (int, change_location), (int, base_percent), (IntList, promote_class_index), (int, before_student),
               (string, prefab))
};
KR_TABLE(Student_Category, int)

// Key: index.
class Student_FeedbackData {
  // ment needs a list even for one text, and each element must be a string.
  KR_TABLE_ROW(Student_FeedbackData, (int, index), (int, feedback_type), (int, feedback_percent), (StringList, ment))
};
KR_TABLE(Student_Feedback, int)

// Key: index.
class Student_Feedback_EfficiencyData {
  // The loader reads the two bounds independently and does not compare them.
  KR_TABLE_ROW(Student_Feedback_EfficiencyData, (int, index), (int, min_efficiency), (int, max_efficiency),
               (int, efficiency_value), (string, efficiency_desc))
};
KR_TABLE(Student_Feedback_Efficiency, int)

// Key: (order, stage).
class Student_OrderData {
  KR_TABLE_ROW(Student_OrderData, (int, order), (int, stage), (int, type), (int, can_skip))
};
KR_TABLE(Student_Order, PairKey)

// Key: (index, stage).
class Student_Order_LogicData {
  KR_TABLE_ROW(Student_Order_LogicData, (int, index), (int, stage), (int, activate), (IntList, progress))
};
KR_TABLE(Student_Order_Logic, PairKey)

// Key: index.
class Student_PromoteData {
  // time_upgrade_gold is one integer but person_upgrade_gold is a list, so a single amount there
  // is written [500], not 500.
  KR_TABLE_ROW(Student_PromoteData, (int, index), (string, name), (int, stage), (int, group_target),
               (int, base_percent), (IntList, promote_class_index), (int, wait_max_person), (int, exp_base_value),
               (int, time_max_level), (int, time_base_value), (int, time_upgrade_value),
               (int, time_base_upgrade_gold), (int, time_upgrade_gold), (int, person_max_level),
               (int, person_base_value), (int, person_upgrade_value), (int, person_base_upgrade_gold),
               (IntList, person_upgrade_gold))
};
KR_TABLE(Student_Promote, int)

// Key: (level, stage).
class Student_RecruitData {
  KR_TABLE_ROW(Student_RecruitData, (int, level), (int, stage), (int, upgrade_need_gold), (int, minute_student))
};
KR_TABLE(Student_Recruit, PairKey)

// Key: (level, student_index).
class Student_Upgrade_RewardData {
  // reward_value_AB is as mandatory as the other columns: without it in the file's column list, no
  // row is read.
  KR_TABLE_ROW(Student_Upgrade_RewardData, (int, level), (int, student_index), (IntList, reward_type),
               (IntList, reward_index), (IntList, reward_value), (IntList, reward_value_AB))
};
KR_TABLE(Student_Upgrade_Reward, PairKey)

// Key: index.
class Sudden_EventData {
  KR_TABLE_ROW(Sudden_EventData, (int, index), (string, title), (string, desc), (int, appearance_percent),
               (int, expect_min_value), (int, expect_max_value), (int, entry_fee), (IntList, currency_index),
               (IntList, reward_value_min), (IntList, reward_value_max), (int, ad_reward), (int, accept_time),
               (int, progress_time), (int, daily_count), (int, student_recruit_count))
};
KR_TABLE(Sudden_Event, int)

}  // namespace Kestrune
