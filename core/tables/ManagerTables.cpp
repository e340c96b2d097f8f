/*
 * Registers the tables of ManagerTables.h, one line each. AB_Magic_Tree is registered under its
 * own name beside Magic_Tree, although it is declared with KR_AB_TABLE and has no row class of its
 * own.
 */
#include "core/tables/ManagerTables.h"

namespace Kestrune {

KR_REGISTER_TABLE(Box_Ratio);
KR_REGISTER_TABLE(Box_Type);
KR_REGISTER_TABLE(Content_Open);
KR_REGISTER_TABLE(Currency);
KR_REGISTER_TABLE(Item_Data);
KR_REGISTER_TABLE(Legendary_Manager_Info);
KR_REGISTER_TABLE(Legendary_Manager_Upgrade);
KR_REGISTER_TABLE(Local_Push);
KR_REGISTER_TABLE(MagicStone_Ability);
KR_REGISTER_TABLE(MagicStone_Ability_Type);
KR_REGISTER_TABLE(Magic_Tree);
KR_REGISTER_TABLE(AB_Magic_Tree);
KR_REGISTER_TABLE(Manager_Info);
KR_REGISTER_TABLE(Manager_Upgrade);
KR_REGISTER_TABLE(SampleTable);

}  // namespace Kestrune
