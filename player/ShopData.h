#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/reactive/CoreBlocks.h"
#include "engine/reactive/ObservableList.h"
#include "player/PackageData.h"

namespace Kestrune {

// What the shop keeps: the packages on offer and bought, manager packages, the attendance, step and theme
// packages, the seasonal pairs and the used trials.
class ShopData {
 public:
  engine::ObservableList<std::shared_ptr<PackageData>> ActivePackages;
  // Indices of the packages bought.
  engine::ObservableList<int> PurchasePackages;
  engine::ObservableList<std::shared_ptr<ManagerPackageData>> ManagerPackages;
  std::shared_ptr<AttendancePackageData> attPackData = engine::MakePooledShared<AttendancePackageData>();
  // Step packages by their key.
  std::map<int, std::shared_ptr<StepPackageData>> stepPackData;
  std::shared_ptr<StepPackageData> themePackData = engine::MakePooledShared<StepPackageData>();
  engine::ObservableList<std::shared_ptr<PairPackageData>> PairPackages;
  // Package indices whose trial was used.
  std::vector<int> trialList;
  // Store order ids whose goods were granted, oldest first: a delivery of one of them grants nothing again.
  std::vector<std::string> GrantedOrders;
  static constexpr size_t kGrantedOrdersKept = 100;

  bool IsGrantedOrder(const std::string& orderId) const;
  // Records `orderId` as granted and keeps the newest kGrantedOrdersKept ids, and older ones still in
  // `unfinished` (the store still delivers those, so forgetting them would grant them again).
  void AddGrantedOrder(const std::string& orderId, const std::vector<std::string>& unfinished);

  // The first package on offer with that index; false (and `data` empty) when there is none.
  bool TryGetPackage(int pid, std::shared_ptr<PackageData>& data) const;
  // The first pair package with that package index and pair index.
  bool TryGetPairPackage(int pid, int idx, std::shared_ptr<PairPackageData>& data) const;
};

}  // namespace Kestrune
