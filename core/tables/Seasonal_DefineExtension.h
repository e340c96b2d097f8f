#pragma once

#include <string>
#include <vector>

#include "core/tables/DefineExtension.h"
#include "core/tables/Seasonal_Define.h"

namespace Kestrune::Seasonal_DefineExtension {

// The seasonal event's constant `key`: value / ratio as a 32-bit float, 0 when no row has that key.
float FValue(const Seasonal_Define* tableData, const std::string& key);
// The data check of the table: every row whose ratio is 0, by row and column.
std::vector<TableError> Validate(const Seasonal_Define& table);

}  // namespace Kestrune::Seasonal_DefineExtension
