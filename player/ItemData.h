#pragma once

#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

// A stack of items or of boxes.
class ItemData {
 public:
  ItemData(int idx, int count) : ItemIdx(idx), CountProperty(count) {}

  // Row of Item_Data for items; the box index for boxes.
  int ItemIdx = 0;
  // The count that screens subscribe to.
  engine::ObservableValue<int> CountProperty;
  // The count as a plain number; always the value of CountProperty.
  int ItemCount() const { return CountProperty.Value(); }

  // Adds `cnt` (negative to take); the stack never goes below 0 and subscribers never see a negative count.
  void AddCount(int cnt);
};

}  // namespace Kestrune
