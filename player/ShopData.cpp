/*
 * Finds packages on offer and remembers which store orders were already granted. A lookup skips
 * null entries and empties `data` on a miss, so a caller's old pointer never survives it.
 */
#include "player/ShopData.h"

#include <algorithm>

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

bool ShopData::IsGrantedOrder(const std::string& orderId) const {
  return std::find(GrantedOrders.begin(), GrantedOrders.end(), orderId) != GrantedOrders.end();
}

void ShopData::AddGrantedOrder(const std::string& orderId, const std::vector<std::string>& unfinished) {
  if (!IsGrantedOrder(orderId)) GrantedOrders.push_back(orderId);
  auto pending = [&](const std::string& id) {
    return std::find(unfinished.begin(), unfinished.end(), id) != unfinished.end();
  };
  // The newest kGrantedOrdersKept stay, and older ones while the store still holds them.
  if (GrantedOrders.size() <= kGrantedOrdersKept) return;
  // With 103 ids held, `older` is 3: only the first three may go, and one of them stays if it is
  // pending.
  const size_t older = GrantedOrders.size() - kGrantedOrdersKept;
  size_t index = 0;
  // The position must advance for each id, so `index++` stands first, ahead of the short circuit.
  std::erase_if(GrantedOrders, [&](const std::string& id) { return index++ < older && !pending(id); });
}

}  // namespace Kestrune
