#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/PackageData.h"
#include "savedata/UserData_generated.h"

namespace Kestrune {

class ShopData;
class Tables;

// The shop's record of the save file (root field Shopdata). Read and checked whole before the load changes any
// holder; applied as a new shop holder. Pair packages and the remaining times are not saved: the shop's logic
// rebuilds them.
class ShopRecord {
 public:
  // The record of `shop` (a fresh shop's when null). Purchases are always written; the other lists only when
  // they hold something, the attendance and theme packages when the holder has them.
  static flatbuffers::Offset<Data::ShopData> Write(flatbuffers::FlatBufferBuilder& fbb, const ShopData* shop);

  // The record of `record`, none when it is absent (the load then starts a fresh shop). False, with the reason
  // in `error`, when it breaks a load rule.
  static bool Read(const Data::ShopData* record, std::optional<ShopRecord>& out, std::string& error);

  // Provided, not defaulted: made in place with no arguments (optional::emplace, make_shared), a class whose
  // constructor is not user-provided is zeroed whole before its members' own initialisers run.
  ShopRecord() {}

  // A new shop holder from the record, whose lists and holders it takes (the record is spent). Active packages
  // are made again from index and start ticks, so their end and remaining time follow the design rows and the
  // current time.
  std::shared_ptr<ShopData> Build(const Tables& tables) &&;
  // The shop holder a load leaves: built from `record` (spent) with the loaded design tables, or a fresh shop
  // when the file had no shop record.
  static std::shared_ptr<ShopData> NewHolder(std::optional<ShopRecord>&& record);

  struct ActivePackage {
    int idx = 0;
    int64_t startTicks = 0;
  };
  std::vector<ActivePackage> activePackages;
  std::vector<int> purchasePackages;
  std::vector<int> trialList;
  // Absent in the file (every save before real-money purchases): empty.
  std::vector<std::string> grantedOrders;
  std::vector<std::shared_ptr<ManagerPackageData>> managerPackages;
  // Absent in the file: the new holder's start values.
  std::shared_ptr<AttendancePackageData> attendance;
  std::map<int, std::shared_ptr<StepPackageData>> stepPackages;
  std::shared_ptr<StepPackageData> themePackage;
};

}  // namespace Kestrune
