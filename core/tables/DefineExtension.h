#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/tables/Define.h"

namespace Kestrune {

namespace DefineRows {
// What the constants tables share: rows of (index, ratio, value).

// value / ratio in single precision; 0 for a missing key, and for a row whose ratio is 0 (a data error that
// Validate reports, never a division by zero).
template <class TTable>
float FValue(const TTable* tableData, const std::string& key) {
  const auto* row = tableData ? tableData->GetData(key) : nullptr;
  if (!row || row->ratio() == 0) return 0.0f;
  return static_cast<float>(row->value()) / static_cast<float>(row->ratio());
}

template <class TTable>
std::vector<TableError> Validate(const TTable& table) {
  std::vector<TableError> errors;
  const auto& rows = table.DataList();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i]->ratio() == 0)
      errors.push_back({table.TableName(), static_cast<int>(i), "ratio",
                        "'" + rows[i]->index() + "' has ratio 0; the divisor of a constant must not be 0"});
  }
  return errors;
}
}  // namespace DefineRows

namespace DefineExtension {

// The main game's constant `key`: value / ratio as a 32-bit float, 0 when no row has that key.
float FValue(const Define* tableData, const std::string& key);
// The data check of the table: every row whose ratio is 0, by row and column.
std::vector<TableError> Validate(const Define& table);

// Remote configuration may write over Define values at start-up. The defaults it is given: each key with its
// value, in table order.
std::vector<std::pair<std::string, int>> RemoteDefaults(const Define& table);
// Writes each fetched value whose key names a Define row into that row's value. Only 32-bit integer text is
// taken; anything else is logged as a warning and leaves the row as it was. Keys that name no row are not
// constants of ours and are skipped. Returns the number of rows written.
int ApplyRemoteValues(Define& table, const std::map<std::string, std::string>& fetched);

}  // namespace DefineExtension
}  // namespace Kestrune
