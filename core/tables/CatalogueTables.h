#pragma once

// Every design table of the game apart from the constants and texts (Define, Seasonal_Define, Localize).
#include "core/tables/ClassTables.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/MinigameTables.h"
#include "core/tables/MissionTables.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/StudentTables.h"
