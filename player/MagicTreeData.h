#pragma once

#include <array>

#include "core/config/Config.h"
#include "engine/base/DateTime.h"

namespace Kestrune {

// The magic tree: when its rewards refresh next, and the three rewards on offer.
class MagicTreeData {
 public:
  engine::DateTime refreshTime;
  std::array<Config::RewardInfo, 3> rewardList;
};

}  // namespace Kestrune
