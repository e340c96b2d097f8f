#pragma once

#include <vector>

#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

class PiggyBankData {
 public:
  engine::ObservableValue<int> levelProp{1};
  // Gems saved in the bank.
  engine::ObservableValue<int> saveGemProp{0};
  std::vector<int> rewardList;
};

}  // namespace Kestrune
