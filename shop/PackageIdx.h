/*
 * Defines the package numbers once, as a macro list that is expanded into both an enum class and
 * its names.
 */
#pragma once

#include "core/config/EnumNames.h"

namespace Kestrune {

// The shop's package numbers, shared by the HUD, the seasonal event and the minigames; 8 to 11 do not exist.
#define KR_PACKAGE_IDX(X)                                                                                          \
  X(None, -1) X(StarterLow, 1) X(StarterHigh, 2) X(Offline, 3) X(NoAds, 4) X(NoAdsSale, 5) X(OneTime1, 6)       \
  X(OneTime2, 7) X(PremiumPass, 12) X(ManagerPackG1_Level3, 13) X(ManagerPackG2_Level3, 14)                     \
  X(ManagerPackG3_Level3, 15) X(SDoubleRevenue, 16) X(SStarterPack, 17) X(SAutomate2, 18) X(SAutomate3, 19)     \
  X(SAutomate4, 20) X(SAutomate5, 21) X(SAutomate6, 22) X(SJumping, 23) X(SSuperJumping, 24) X(SBestPack1, 25) \
  X(SBestPack2, 26) X(SBestPack3, 27) X(SHyperPack, 28) X(SRapidSupport, 29) X(IAAStepPackOne, 30)              \
  X(IAAStepPackTwo, 31) X(OnePlusSixPack, 32) X(IAANewStarter, 33) X(AttendanceFive, 34) X(ThemePack, 35)       \
  X(MiniGameChest, 36) X(MiniGameChemistry, 37) X(MiniGameDigkey, 38) X(MiniGameLuckyBeed, 39)                  \
  X(ManagerPackG1_Level5, 40) X(ManagerPackG2_Level5, 41) X(ManagerPackG3_Level5, 42)                           \
  X(MiniGameEndlessPack1, 43) X(MiniGameEndlessPack2, 44) X(MiniGameEndlessPack3, 45)
// Both macros read the same list, so a number and its name cannot drift apart: X(NoAds, 4) gives
// PackageIdx::NoAds the value 4 in one and its name in the other. The values are written out, so a
// new entry put in the middle does not shift those after it.
KR_ENUM_CLASS(PackageIdx, KR_PACKAGE_IDX)
KR_ENUM_NAMES(PackageIdx, KR_PACKAGE_IDX)

}  // namespace Kestrune
