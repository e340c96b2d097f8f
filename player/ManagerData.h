#pragma once

#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

// One manager, of the academy or of a seasonal event.
class ManagerData {
 public:
  ManagerData() = default;
  explicit ManagerData(int index) : idx(index) {}

  // Row of Manager_Info or Seasonal_Manager_Info.
  int idx = -1;
  // 0 while the manager is not owned.
  engine::ObservableValue<int> level{0};
  // Cards held towards the next level.
  engine::ObservableValue<int> count{0};

  // The manager system has an upgrade row for (idx, level) below the last level, the cards reach its
  // need_card and the player's potions its need_potion.
  bool CanLevelUp() const;
};

}  // namespace Kestrune
