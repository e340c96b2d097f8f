/*
 * Registers each shop table class with TableFactory during static initialisation, so that Create
 * can build a table from its name alone.
 */
#include "core/tables/ShopTables.h"

namespace Kestrune {

KR_REGISTER_TABLE(Attendance_5day_Package);
KR_REGISTER_TABLE(Endless_Package);
KR_REGISTER_TABLE(Endless_PointReward);
KR_REGISTER_TABLE(InApp_Tier_Data);
KR_REGISTER_TABLE(InApp_Tier_Package);
KR_REGISTER_TABLE(Oneplussix_Package);
KR_REGISTER_TABLE(Package_Data);
KR_REGISTER_TABLE(Shop_Data);
KR_REGISTER_TABLE(Step_Package);
KR_REGISTER_TABLE(Theme_Package);

}  // namespace Kestrune
