#pragma once

#include <string>

#include "core/tables/Table.h"

namespace Kestrune {

// A tunable constant of the main game: `value` / `ratio` (ratio 1 for whole numbers, never 0).
class DefineData {
  KR_TABLE_ROW(DefineData, (string, index), (int, ratio), (int, value))
};
KR_TABLE(Define, std::string)

}  // namespace Kestrune
