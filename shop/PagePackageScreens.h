#pragma once

namespace Kestrune {

class ShopSystem;

// The offer screens of the single and starter packages.
void RegisterPackagePageScreens(ShopSystem& shop);

}  // namespace Kestrune
