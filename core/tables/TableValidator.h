#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/tables/Tables.h"

namespace Kestrune {

// The design-data check that CI runs over data/: every table file loads into its row class, and the rows keep the
// rules that the game's readers take for granted (references that resolve, level and step sequences without gaps,
// reward lists of equal length, fame requirements that can be met, ...). A problem is reported with its table,
// row and column; nothing stops at the first one.

// The table names of a table list file (data/Tables.json), in load order.
bool ReadTableList(const std::filesystem::path& file, std::vector<std::string>& names, std::vector<TableError>& errors);

// Checks loaded tables. Rules whose tables are not in `tables` are skipped, so a partial set can be checked.
std::vector<TableError> ValidateTables(const Tables& tables);

// Reads <dataDir>/Tables.json, loads every listed table from <dataDir>/tables/ into `tables` and checks them:
// every problem found, file and key errors included. Tables the registry has no class for are reported too.
std::vector<TableError> ValidateDataFolder(const std::filesystem::path& dataDir, Tables& tables);

// A date text of the kind the dated tables hold, read as the US culture writes it ("1/19/2026 9:00:00 AM",
// "1/19/2026 21:00", "1/19/2026") or in ISO form ("2026-01-19 09:00:00"). Seconds since 1/1/0001, or nothing.
std::optional<int64_t> ParseDateText(const std::string& text);

}  // namespace Kestrune
