/*
 * Pairs each row class, which lists the columns, with a keyed table class that KR_TABLE derives
 * from Table. The loader matches file columns by name but takes the key text from the first
 * declared column, or from the first two under PairKey, so the key columns must stay in front.
 * Load then turns those texts into the dictionary that GetData searches.
 */
#pragma once

// The shop, its packages and the step, attendance, theme, tier and endless offers.
// Row classes declare their columns in file order; see data/README.md for the table files.

#include <string>

#include "core/tables/Table.h"

namespace Kestrune {

// Key: day.
class Attendance_5day_PackageData {
  KR_TABLE_ROW(Attendance_5day_PackageData, (int, day), (IntList, reward_type), (IntList, reward_idx),
               (IntList, reward_value))
};
KR_TABLE(Attendance_5day_Package, int)

// Key: (step, theme).
class Endless_PackageData {
  KR_TABLE_ROW(Endless_PackageData, (int, step), (int, theme), (int, repeat), (int, step_type), (string, product_id),
               (int, earn_point), (IntList, reward_type), (IntList, reward_idx), (IntList, reward_value))
};
// Both halves are ints, so a swapped pair still compiles: GetData({3, 1}) here means step 3 of
// theme 1.
KR_TABLE(Endless_Package, PairKey)

// Key: reward_step.
class Endless_PointRewardData {
  KR_TABLE_ROW(Endless_PointRewardData, (int, reward_step), (int, repeat), (int, require_point),
               (IntList, reward_type), (IntList, reward_idx), (IntList, reward_value))
};
KR_TABLE(Endless_PointReward, int)

// Key: index.
class InApp_Tier_DataData {
  KR_TABLE_ROW(InApp_Tier_DataData, (int, index), (string, product_id), (int, price))
};
// KR_TABLE appends Data to the table name to find the row class, hence the doubled ending of
// InApp_Tier_DataData.
KR_TABLE(InApp_Tier_Data, int)

// Key: step.
class InApp_Tier_PackageData {
  // The reward columns are single integers here, so a cell such as [1, 2] is refused.
  KR_TABLE_ROW(InApp_Tier_PackageData, (int, step), (int, step_type), (string, product_id), (int, reward_type),
               (int, reward_idx), (int, reward_value))
};
KR_TABLE(InApp_Tier_Package, int)

// Key: step.
class Oneplussix_PackageData {
  KR_TABLE_ROW(Oneplussix_PackageData, (int, step), (int, step_type), (string, product_id), (IntList, reward_type),
               (IntList, reward_idx), (IntList, reward_value))
};
KR_TABLE(Oneplussix_Package, int)

// Key: index.
class Package_DataData {
  KR_TABLE_ROW(Package_DataData, (int, index), (IntList, reward_type), (IntList, reward_idx), (IntList, reward_value),
               (int, time), (string, name), (string, desc), (string, prefab), (int, show_efficiency),
               (int, show_discount), (int, double_discount))
};
KR_TABLE(Package_Data, int)

// Key: index.
class Shop_DataData {
  KR_TABLE_ROW(Shop_DataData, (int, index), (int, reward_type), (int, reward_index), (int, reward_value),
               (int, price_type), (int, price), (int, price_AB), (string, product_id), (string, image),
               (int, daily_limit), (int, weekly_limit), (int, show_efficiency))
};
KR_TABLE(Shop_Data, int)

// Key: step.
class Step_PackageData {
  KR_TABLE_ROW(Step_PackageData, (int, step), (int, step_type), (string, product_id), (IntList, reward_type),
               (IntList, reward_idx), (IntList, reward_value))
};
KR_TABLE(Step_Package, int)

// Key: (theme, step).
class Theme_PackageData {
  // The loader takes both dates as plain text and does not check their form.
  KR_TABLE_ROW(Theme_PackageData, (int, theme), (int, step), (int, step_type), (string, product_id),
               (string, start_date), (string, end_date), (string, bg_img), (IntList, reward_type),
               (IntList, reward_idx), (IntList, reward_value))
};
// The theme comes first, the reverse of Endless_Package: GetData({3, 1}) means theme 3, step 1.
KR_TABLE(Theme_Package, PairKey)

}  // namespace Kestrune
