/*
 * Registers the minigame and slot machine tables of MinigameTables.h, one line each. The A/B
 * variant of the daily mission data has its own line, because it is a separate table that shares
 * the base table's columns.
 */
#include "core/tables/MinigameTables.h"

namespace Kestrune {

KR_REGISTER_TABLE(Minigame_Chemistry);
KR_REGISTER_TABLE(Minigame_Chest);
KR_REGISTER_TABLE(Minigame_Chest_Ratio);
KR_REGISTER_TABLE(Minigame_Daily_Mission_Allclear_Reward);
KR_REGISTER_TABLE(Minigame_Daily_Mission_Data);
KR_REGISTER_TABLE(AB_Minigame_Daily_Mission_Data);
KR_REGISTER_TABLE(Minigame_Daily_Mission_Type);
KR_REGISTER_TABLE(Minigame_Digkey);
KR_REGISTER_TABLE(Minigame_Digkey_item);
KR_REGISTER_TABLE(Minigame_Info);
KR_REGISTER_TABLE(Minigame_Lucky_Beed);
KR_REGISTER_TABLE(Minigame_Lucky_Beed_Currency);
KR_REGISTER_TABLE(Slot_Machine_Milestone);
KR_REGISTER_TABLE(Slot_Machine_Ratio);

}  // namespace Kestrune
