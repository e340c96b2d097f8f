#include "player/MarketingData.h"

namespace Kestrune {

MarketingData::MarketingData() {
  for (int i = 0; i < 2; ++i) countList.push_back(std::make_shared<engine::ObservableValue<int>>(0));
}

}  // namespace Kestrune
