#include "core/config/Config.h"

#include "core/tables/Localize.h"
#include "core/tables/Tables.h"

namespace Kestrune {

void Config::RewardInfoList::Add(int t, int i, const engine::BigInteger& v) {
  // Reward lists hold a handful of entries; a scan keeps the first-added order for free.
  for (RewardInfo& info : container) {
    if (info.IsSameKey(t, i)) {
      info.value += v;
      return;
    }
  }
  container.emplace_back(t, i, v);
}

Config::WaitObject& Config::WaitForSeconds(float seconds) {
  auto it = waitForSeconds.find(seconds);
  if (it == waitForSeconds.end()) it = waitForSeconds.emplace(seconds, engine::WaitForSeconds(seconds)).first;
  return it->second;
}

Kestrune::Localize* Config::Localize() {
  if (!localize && tables_) localize = tables_->GetTable<Kestrune::Localize>();
  return localize;
}

void Config::UseTables(const Tables* tables) {
  if (tables != tables_) localize = nullptr;
  tables_ = tables;
}

}  // namespace Kestrune
