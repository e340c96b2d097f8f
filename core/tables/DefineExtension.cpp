/*
 * Registers the Define table and supplies its helpers. The float lookup and the ratio check
 * forward to the DefineRows templates, while remote configuration takes the raw values out and
 * writes fetched ones back into the same rows, so later lookups read the new numbers.
 */
#include "core/tables/DefineExtension.h"

#include "engine/base/Log.h"

namespace Kestrune {

KR_REGISTER_TABLE(Define);

namespace DefineExtension {

float FValue(const Define* tableData, const std::string& key) { return DefineRows::FValue(tableData, key); }

std::vector<TableError> Validate(const Define& table) { return DefineRows::Validate(table); }

std::vector<std::pair<std::string, int>> RemoteDefaults(const Define& table) {
  std::vector<std::pair<std::string, int>> defaults;
  // Sends the undivided value: a row with value 15 and ratio 10 gives 15, not 1.5.
  for (const std::string& key : table.GetKeys()) defaults.emplace_back(key, table.GetData(key)->value());
  return defaults;
}

int ApplyRemoteValues(Define& table, const std::map<std::string, std::string>& fetched) {
  int written = 0;
  for (const auto& [key, text] : fetched) {
    DefineData* row = table.GetData(key);
    if (!row) continue;
    auto value = ParseIntKey(text);
    // Tests for a failed parse, not for zero, so the text "0" is written like any other number.
    if (!value) {
      engine::Log::Warning("Remote value of Define '{}' is not a 32-bit integer: '{}'; the value {} stays", key, text,
                           row->value());
      continue;
    }
    // The ratio stays, so a fetched 20 over ratio 10 makes FValue return 2.0.
    row->set_value(*value);
    ++written;
  }
  return written;
}

}  // namespace DefineExtension
}  // namespace Kestrune
