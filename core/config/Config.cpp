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
  Tables* current = Tables::Instance();
  if (current != tables_.Get()) {
    localize = nullptr;
    tables_ = current;
  }
  if (!localize && current) localize = current->GetTable<Kestrune::Localize>();
  return localize;
}

}  // namespace Kestrune
