#include "academy/world/InGameStudent.h"

#include "core/tables/StudentTables.h"

namespace Kestrune {

int InGameStudent::GetLogicTdIdx() const { return logicData ? logicData->index() : -1; }

}  // namespace Kestrune
