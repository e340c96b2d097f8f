#include "player/ShopData.h"

namespace Kestrune {

bool ShopData::TryGetPackage(int pid, std::shared_ptr<PackageData>& data) const {
  for (const auto& package : ActivePackages) {
    if (package && package->Index == pid) {
      data = package;
      return true;
    }
  }
  data.reset();
  return false;
}

bool ShopData::TryGetPairPackage(int pid, int idx, std::shared_ptr<PairPackageData>& data) const {
  for (const auto& package : PairPackages) {
    if (package && package->PackageIndex == pid && package->Index == idx) {
      data = package;
      return true;
    }
  }
  data.reset();
  return false;
}

}  // namespace Kestrune
