/*
 * Registers the cafeteria, house, library and store tables that FacilityTables.h declares, one
 * line for each KR_TABLE there. A table added to the header follows the same pairing and gets its
 * line here.
 */
#include "core/tables/FacilityTables.h"

namespace Kestrune {

KR_REGISTER_TABLE(Cafeteria_Info);
KR_REGISTER_TABLE(Cafeteria_Table);
KR_REGISTER_TABLE(Cafeteria_Time);
KR_REGISTER_TABLE(Cafeteria_Upgrade);
KR_REGISTER_TABLE(House_Bed);
KR_REGISTER_TABLE(House_Info);
KR_REGISTER_TABLE(House_Supervisor);
KR_REGISTER_TABLE(House_Time);
KR_REGISTER_TABLE(House_Upgrade);
KR_REGISTER_TABLE(Library_Info);
KR_REGISTER_TABLE(Library_Seat);
KR_REGISTER_TABLE(Library_Time);
KR_REGISTER_TABLE(Library_Upgrade);
KR_REGISTER_TABLE(Store_Info);
KR_REGISTER_TABLE(Store_Pay_Time);
KR_REGISTER_TABLE(Store_Upgrade);
KR_REGISTER_TABLE(Store_View_Time);

}  // namespace Kestrune
