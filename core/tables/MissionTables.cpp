/*
 * Registers the mission, pass, event, piggy bank and trophy tables of MissionTables.h, one line
 * for each KR_TABLE there; a table added to the header follows the same pairing and gets its line
 * here.
 */
#include "core/tables/MissionTables.h"

namespace Kestrune {

KR_REGISTER_TABLE(Achieve_Type);
KR_REGISTER_TABLE(Content_Mission_Data);
KR_REGISTER_TABLE(Content_Mission_Reward);
KR_REGISTER_TABLE(Content_Mission_Type);
KR_REGISTER_TABLE(Mission_Data);
KR_REGISTER_TABLE(Mission_Slot_Control);
KR_REGISTER_TABLE(Mission_Type);
KR_REGISTER_TABLE(Onetime_Event);
KR_REGISTER_TABLE(Onetime_Event_Reward);
KR_REGISTER_TABLE(Pass_Mission_Data);
KR_REGISTER_TABLE(Pass_Mission_Type);
KR_REGISTER_TABLE(Pass_Rank);
KR_REGISTER_TABLE(Piggy_Bank);
KR_REGISTER_TABLE(Spell_Pass);
KR_REGISTER_TABLE(Trophy_Info);
KR_REGISTER_TABLE(Trophy_Upgrade);

}  // namespace Kestrune
