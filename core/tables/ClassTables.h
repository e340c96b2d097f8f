/*
 * Declares one row class per table, as a list of typed columns, and ties it to a table whose name
 * is the class name without "Data". The second argument of KR_TABLE is the key type: int where one
 * column identifies a row, PairKey where two do. In every table here the key columns are the
 * leading columns of the row, in key order.
 */
#pragma once

// Admission office, sorting hat, class rooms and their symbols.
// Row classes declare their columns in file order; see data/README.md for the table files.

#include <string>

#include "core/tables/Table.h"

namespace Kestrune {

// Key: (index, stage).
class Admissions_OfficeData {
  KR_TABLE_ROW(Admissions_OfficeData, (int, index), (int, stage), (int, max_level), (int, base_get_gold),
               (IntList, class_add_gold_index), (int, class_add_gold_value), (int, base_upgrade_gold),
               (int, upgrade_gold_multiple), (IntList, multiple_hurdle_level), (IntList, multiple_hurdle_level_value),
               (int, base_time), (int, upgrade_time), (int, max_student), (int, unlock_gold),
               (int, unlock_point_hurdle), (IntList, level_hurdle), (IntList, hurdle_point), (int, build_get_point))
};
KR_TABLE(Admissions_Office, PairKey)

// Key: index.
class Class_InfoData {
  // class_unlock_gold is a BigInt, so it can exceed 2,147,483,647, the limit of the plain int gold
  // columns beside it.
  KR_TABLE_ROW(Class_InfoData, (int, index), (string, class_name), (int, wait_max_person), (int, max_level),
               (int, base_success_percent), (int, base_tuition_gold), (int, add_tuition_gold_level),
               (int, base_upgrade_gold), (int, build_get_point), (int, can_get_point), (BigInt, class_unlock_gold),
               (int, class_unlock_point), (int, manager_index))
};
KR_TABLE(Class_Info, int)

// Key: (seat, class_index).
class Class_SeatData {
  // Both key columns are int, so a swapped pair still looks valid: seat 3 of class 1 is (3, 1),
  // while (1, 3) is seat 1 of class 3.
  KR_TABLE_ROW(Class_SeatData, (int, seat), (int, class_index), (int, upgrade_gold), (int, need_manager_level),
               (int, get_point))
};
KR_TABLE(Class_Seat, PairKey)

// Key: (class_index, class_level).
class Class_SpecialData {
  // Here index is an ordinary column and no part of the key, unlike in Class_Info.
  KR_TABLE_ROW(Class_SpecialData, (int, class_index), (int, class_level), (int, value), (int, index), (string, name),
               (string, desc), (string, stat_desc), (string, icon))
};
KR_TABLE(Class_Special, PairKey)

// Key: (step_level, class_index).
class Class_StepData {
  // The class comes second in this key, but first in that of Class_Special.
  KR_TABLE_ROW(Class_StepData, (int, step_level), (int, class_index), (string, step_name), (int, add_upgrade_gold),
               (BigInt, evolve_gold), (int, plus_earn_gold), (int, get_point), (int, need_point), (int, fail_percent),
               (string, icon))
};
KR_TABLE(Class_Step, PairKey)

// Key: class_index.
class Class_TimeData {
  // One row covers all levels of a class, so max_level is a column and not part of the key.
  KR_TABLE_ROW(Class_TimeData, (int, class_index), (int, max_level), (int, base_upgrade_gold),
               (int, upgrade_gold_multiple), (IntList, multiple_hurdle_level), (IntList, multiple_hurdle_level_value),
               (int, base_time), (int, upgrade_time), (IntList, get_point_level), (IntList, get_point_value))
};
KR_TABLE(Class_Time, int)

// Key: stage.
class Gold_MultipleData {
  // These amounts are float, which holds every whole number exactly only up to 16,777,216.
  KR_TABLE_ROW(Gold_MultipleData, (int, stage), (float, base_upgrade_gold), (float, add_upgrade_gold),
               (float, upgrade_gold))
};
KR_TABLE(Gold_Multiple, int)

// Key: (index, stage).
class Sorting_HatData {
  // Same columns as Admissions_Office without base_get_gold and the two class_add_gold ones, plus
  // change_image_level after unlock_gold.
  KR_TABLE_ROW(Sorting_HatData, (int, index), (int, stage), (int, max_level), (int, base_upgrade_gold),
               (int, upgrade_gold_multiple), (IntList, multiple_hurdle_level), (IntList, multiple_hurdle_level_value),
               (int, base_time), (int, upgrade_time), (int, max_student), (int, unlock_gold),
               (IntList, change_image_level), (int, unlock_point_hurdle), (IntList, level_hurdle),
               (IntList, hurdle_point), (int, build_get_point))
};
KR_TABLE(Sorting_Hat, PairKey)

// Key: index.
class Symbol_InfoData {
  KR_TABLE_ROW(Symbol_InfoData, (int, index), (int, symbol_class), (string, name))
};
KR_TABLE(Symbol_Info, int)

// Key: (level, symbol_index).
class Symbol_UpgradeData {
  // The level leads the key: (2, 5) is level 2 of symbol 5.
  KR_TABLE_ROW(Symbol_UpgradeData, (int, level), (int, symbol_index), (int, symbol_stat_1_value),
               (int, symbol_stat_2_value), (int, symbol_upgrade_gem), (int, required_class_special))
};
KR_TABLE(Symbol_Upgrade, PairKey)

}  // namespace Kestrune
