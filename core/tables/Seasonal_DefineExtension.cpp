/*
 * Registers the seasonal constants table during static initialisation and forwards its value
 * lookup and its data check to the shared DefineRows functions.
 */
#include "core/tables/Seasonal_DefineExtension.h"

namespace Kestrune {

KR_REGISTER_TABLE(Seasonal_Define);

namespace Seasonal_DefineExtension {

float FValue(const Seasonal_Define* tableData, const std::string& key) { return DefineRows::FValue(tableData, key); }

std::vector<TableError> Validate(const Seasonal_Define& table) { return DefineRows::Validate(table); }

}  // namespace Seasonal_DefineExtension
}  // namespace Kestrune
