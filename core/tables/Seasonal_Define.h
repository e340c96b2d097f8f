#pragma once

#include <string>

#include "core/tables/Table.h"

namespace Kestrune {

// A tunable constant of the seasonal event, shaped like a Define row.
class Seasonal_DefineData {
  KR_TABLE_ROW(Seasonal_DefineData, (string, index), (int, ratio), (int, value))
};
KR_TABLE(Seasonal_Define, std::string)

}  // namespace Kestrune
