/*
 * Declares the typed rows and keyed tables behind the dormitory's facilities. Each block pairs a
 * row class, which lists its columns as (type, name), with a KR_TABLE line that names the table
 * and its key type. Where one number does not single out a row the key is a PairKey, made of the
 * first two columns in their declared order; elsewhere it is an int. Tables refer to one another
 * only through plain numbers such as house_index, and these declarations do not check that the row
 * referred to exists.
 */
#pragma once

// Dormitory houses and supervisors, cafeteria, library and store.
// Row classes declare their columns in file order; see data/README.md for the table files.

#include <string>

#include "core/tables/Table.h"

namespace Kestrune {

// Key: (index, stage).
class Cafeteria_InfoData {
  KR_TABLE_ROW(Cafeteria_InfoData, (int, index), (int, stage), (string, name), (int, max_student), (int, unlock_gold),
               (int, unlock_point_hurdle), (int, build_get_point))
};
KR_TABLE(Cafeteria_Info, PairKey)

// Key: (table, cafeteria_index).
class Cafeteria_TableData {
  // The table number comes first in the key: table 4 of cafeteria 2 is (4, 2), and (2, 4) asks for
  // another row.
  KR_TABLE_ROW(Cafeteria_TableData, (int, table), (int, cafeteria_index), (int, seat_can_student),
               (int, upgrade_gold), (int, get_point))
};
KR_TABLE(Cafeteria_Table, PairKey)

// Key: cafeteria_index.
class Cafeteria_TimeData {
  // The key has no level, so one row serves a cafeteria at every level. House_Time, Library_Time,
  // Store_Pay_Time and Store_View_Time repeat these columns after their own index, so a change of
  // layout here usually concerns them too.
  KR_TABLE_ROW(Cafeteria_TimeData, (int, cafeteria_index), (int, max_level), (int, base_upgrade_gold),
               (int, upgrade_gold_multiple), (int, base_time), (int, upgrade_time), (IntList, get_point_level),
               (IntList, get_point_value))
};
KR_TABLE(Cafeteria_Time, int)

// Key: (index, the stage of the cafeteria).
class Cafeteria_UpgradeData {
  // The upgrade's index leads and cafeteria_index holds the stage: (3, 2) is upgrade 3 at stage 2.
  KR_TABLE_ROW(Cafeteria_UpgradeData, (int, index), (int, cafeteria_index), (string, name), (string, desc),
               (int, max_level), (IntList, income_gold), (int, unlock_get_point), (IntList, hurdle_point),
               (int, base_upgrade_gold), (int, upgrade_gold_multiple), (int, unlock_gold), (int, unlock_point_hurdle))
};
KR_TABLE(Cafeteria_Upgrade, PairKey)

// Key: (bed, house_index).
class House_BedData {
  // Bed numbers may repeat between houses, since house_index completes the key. The upgrade_gold
  // column is BigInt here but int in Cafeteria_Table and Library_Seat.
  KR_TABLE_ROW(House_BedData, (int, bed), (int, house_index), (BigInt, upgrade_gold), (int, get_point))
};
KR_TABLE(House_Bed, PairKey)

// Key: index.
class House_InfoData {
  // unlock_gold is BigInt here, in Library_Info and in Store_Info, but int in Cafeteria_Info; code
  // shared by the facilities has to cope with both types.
  KR_TABLE_ROW(House_InfoData, (int, index), (string, name), (BigInt, unlock_gold), (int, unlock_point_hurdle),
               (int, build_get_point))
};
KR_TABLE(House_Info, int)

// Key: (index, stage).
class House_SupervisorData {
  // house_index is a list here, so one supervisor can name several houses; in the other house
  // tables it is a single number.
  KR_TABLE_ROW(House_SupervisorData, (int, index), (int, stage), (string, name), (string, desc),
               (IntList, house_index), (int, max_student), (int, max_level), (int, base_upgrade_gold),
               (int, upgrade_gold_multiple), (int, base_time), (int, upgrade_time), (IntList, level_hurdle),
               (IntList, hurdle_point))
};
KR_TABLE(House_Supervisor, PairKey)

// Key: house_index.
class House_TimeData {
  KR_TABLE_ROW(House_TimeData, (int, house_index), (int, max_level), (int, base_upgrade_gold),
               (int, upgrade_gold_multiple), (int, base_time), (int, upgrade_time), (IntList, get_point_level),
               (IntList, get_point_value))
};
KR_TABLE(House_Time, int)

// Key: index.
class House_UpgradeData {
  KR_TABLE_ROW(House_UpgradeData, (int, index), (int, house_index), (string, name), (string, desc), (int, max_level),
               (IntList, income_gold), (int, unlock_get_point), (IntList, hurdle_point), (int, base_upgrade_gold),
               (int, upgrade_gold_multiple), (int, unlock_gold), (int, unlock_point_hurdle))
};
// Keyed by index alone, unlike the upgrade tables of the other facilities. house_index is an
// ordinary column here, so two houses cannot each have their own upgrade 1.
KR_TABLE(House_Upgrade, int)

// Key: (index, stage).
class Library_InfoData {
  KR_TABLE_ROW(Library_InfoData, (int, index), (int, stage), (string, name), (int, max_student),
               (BigInt, unlock_gold), (int, unlock_point_hurdle), (int, build_get_point))
};
KR_TABLE(Library_Info, PairKey)

// Key: (table, library_index).
class Library_SeatData {
  KR_TABLE_ROW(Library_SeatData, (int, table), (int, library_index), (int, upgrade_gold), (int, get_point))
};
KR_TABLE(Library_Seat, PairKey)

// Key: library_index.
class Library_TimeData {
  KR_TABLE_ROW(Library_TimeData, (int, library_index), (int, max_level), (int, base_upgrade_gold),
               (int, upgrade_gold_multiple), (int, base_time), (int, upgrade_time), (IntList, get_point_level),
               (IntList, get_point_value))
};
KR_TABLE(Library_Time, int)

// Key: (index, the stage of the library).
class Library_UpgradeData {
  // The same columns as Cafeteria_Upgrade, with library_index in place of cafeteria_index.
  KR_TABLE_ROW(Library_UpgradeData, (int, index), (int, library_index), (string, name), (string, desc),
               (int, max_level), (IntList, income_gold), (int, unlock_get_point), (IntList, hurdle_point),
               (int, base_upgrade_gold), (int, upgrade_gold_multiple), (int, unlock_gold), (int, unlock_point_hurdle))
};
KR_TABLE(Library_Upgrade, PairKey)

// Key: (index, stage).
class Store_InfoData {
  // max_student follows the gold and point columns here, while Cafeteria_Info and Library_Info
  // have it before them. The order is that of the table file, so it cannot be rearranged to match
  // the others.
  KR_TABLE_ROW(Store_InfoData, (int, index), (int, stage), (string, name), (BigInt, unlock_gold),
               (int, unlock_point_hurdle), (int, build_get_point), (int, max_visitor), (int, max_student),
               (int, max_gold))
};
KR_TABLE(Store_Info, PairKey)

// Key: store_index.
class Store_Pay_TimeData {
  KR_TABLE_ROW(Store_Pay_TimeData, (int, store_index), (int, max_level), (int, base_upgrade_gold),
               (int, upgrade_gold_multiple), (int, base_time), (int, upgrade_time), (IntList, get_point_level),
               (IntList, get_point_value))
};
KR_TABLE(Store_Pay_Time, int)

// Key: (index, store_index).
class Store_UpgradeData {
  // store_index is part of the key, so upgrade 1 can exist once per store, as (1, 1) and (1, 2).
  KR_TABLE_ROW(Store_UpgradeData, (int, index), (int, store_index), (string, name), (string, desc), (int, max_level),
               (IntList, income_gold), (int, unlock_get_point), (IntList, hurdle_point), (int, base_upgrade_gold),
               (int, upgrade_gold_multiple), (int, unlock_gold), (int, unlock_point_hurdle))
};
KR_TABLE(Store_Upgrade, PairKey)

// Key: store_index.
class Store_View_TimeData {
  // Has the same columns and key as Store_Pay_Time, so a store_index fits both tables and the
  // compiler cannot tell a lookup in the wrong one.
  KR_TABLE_ROW(Store_View_TimeData, (int, store_index), (int, max_level), (int, base_upgrade_gold),
               (int, upgrade_gold_multiple), (int, base_time), (int, upgrade_time), (IntList, get_point_level),
               (IntList, get_point_value))
};
KR_TABLE(Store_View_Time, int)

}  // namespace Kestrune
