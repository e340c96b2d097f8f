/*
 * Registers, under the same name, each table that ClassTables.h declares with KR_TABLE; the rows
 * and key types are set there.
 */
#include "core/tables/ClassTables.h"

namespace Kestrune {

KR_REGISTER_TABLE(Admissions_Office);
KR_REGISTER_TABLE(Class_Info);
KR_REGISTER_TABLE(Class_Seat);
KR_REGISTER_TABLE(Class_Special);
KR_REGISTER_TABLE(Class_Step);
KR_REGISTER_TABLE(Class_Time);
KR_REGISTER_TABLE(Gold_Multiple);
KR_REGISTER_TABLE(Sorting_Hat);
KR_REGISTER_TABLE(Symbol_Info);
KR_REGISTER_TABLE(Symbol_Upgrade);

}  // namespace Kestrune
