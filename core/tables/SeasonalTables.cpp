/*
 * Registers the seasonal event's tables, one line for each KR_TABLE in SeasonalTables.h; a table
 * added to that header follows the same pairing and gets its line here.
 */
#include "core/tables/SeasonalTables.h"

namespace Kestrune {

KR_REGISTER_TABLE(Seasonal_Box_Ratio);
KR_REGISTER_TABLE(Seasonal_Elixir_Supply);
KR_REGISTER_TABLE(Seasonal_Facility_Enforce);
KR_REGISTER_TABLE(Seasonal_Facility_Info);
KR_REGISTER_TABLE(Seasonal_Facility_Upgrade);
KR_REGISTER_TABLE(Seasonal_Manager_Info);
KR_REGISTER_TABLE(Seasonal_Manager_Upgrade);
KR_REGISTER_TABLE(Seasonal_Mission_Data);
KR_REGISTER_TABLE(Seasonal_Mission_Type);
KR_REGISTER_TABLE(Seasonal_Rank);
KR_REGISTER_TABLE(Seasonal_Rank_Reward);
KR_REGISTER_TABLE(Seasonal_Step);
KR_REGISTER_TABLE(Seasonal_Theme);

}  // namespace Kestrune
