#pragma once

// Design tables built in memory, row by row, for the curve and economy tests; and the shipped tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/tables/CatalogueTables.h"
#include "core/tables/TableValidator.h"
#include "core/tables/Tables.h"

namespace Kestrune::curvetest {

// Appends a row keyed by `key` (and `second` for a pair-keyed table). Call Load() on the table once filled.
template <class T>
typename T::Row& AddRow(T& table, int key) {
  table.FirstKey().push_back(std::to_string(key));
  return *static_cast<typename T::Row*>(table.AppendRow());
}
template <class T>
typename T::Row& AddRow(T& table, int key, int second) {
  table.FirstKey().push_back(std::to_string(key));
  table.SecondKey().push_back(std::to_string(second));
  return *static_cast<typename T::Row*>(table.AppendRow());
}

inline std::filesystem::path DataDir() { return std::filesystem::path(KR_SOURCE_DIR) / "data"; }

// The shipped design tables, loaded and checked once per test program.
inline const Tables& ShippedTables() {
  static Tables tables;
  static const bool loaded = [] {
    for (const TableError& e : ValidateDataFolder(DataDir(), tables)) ADD_FAILURE() << e.ToString();
    return true;
  }();
  (void)loaded;
  return tables;
}

}  // namespace Kestrune::curvetest
