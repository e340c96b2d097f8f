#pragma once

// Design tables built in memory, row by row, for the curve and economy tests; and the shipped tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/tables/CatalogueTables.h"
#include "core/tables/Define.h"
#include "core/tables/Localize.h"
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

// The table T of `tables`, made empty and added on first use.
template <class T>
T& TableOf(Tables& tables) {
  if (T* t = tables.GetTableForce<T>()) return *t;
  auto t = std::make_shared<T>();
  tables.tableList.push_back(t);
  return *t;
}
// A Define row reading value / ratio.
inline void DefineRow(Tables& tables, const std::string& key, int ratio, int value) {
  auto& t = TableOf<Define>(tables);
  t.FirstKey().push_back(key);
  auto& r = *static_cast<DefineData*>(t.AppendRow());
  r.set_index(key), r.set_ratio(ratio), r.set_value(value);
}
// A text with its English only.
inline void TextRow(Tables& tables, const std::string& key, const std::string& en) {
  auto& t = TableOf<Localize>(tables);
  t.FirstKey().push_back(key);
  auto& r = *static_cast<LocalizeData*>(t.AppendRow());
  r.set_idx(key), r.set_en(en);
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
