#pragma once

namespace Kestrune {

class ShopSystem;

// The offer screens of the single, starter, step, 1+6, theme and new-starter packages, and the store's grants
// of the bought steps ("step:<package>:<step>", "theme:<theme>:<step>").
void RegisterPackagePageScreens(ShopSystem& shop);

// The guarded advance of a step offer: the record of `package` (30 or 32) moves from `step` - 1 to `step`, once;
// false when there is no record or the step is not the next one.
bool AdvanceStepPackage(ShopSystem& shop, int package, int step);
// The same for the running theme's record.
bool AdvanceThemePackage(ShopSystem& shop, int theme, int step);
// Whether `step` is the next step of the record (a claim may be made).
bool IsNextStep(const ShopSystem& shop, int package, int step);
bool IsNextThemeStep(const ShopSystem& shop, int theme, int step);

}  // namespace Kestrune
