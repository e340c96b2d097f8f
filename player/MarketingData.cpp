/*
 * Fills the marketing use counters with two separate observables, both starting at 0.
 */
#include "player/MarketingData.h"

#include "engine/reactive/CoreBlocks.h"

namespace Kestrune {

MarketingData::MarketingData() {
  countList.reserve(2);
  for (int i = 0; i < 2; ++i) countList.push_back(engine::MakePooledShared<engine::ObservableValue<int>>(0));
}

}  // namespace Kestrune
