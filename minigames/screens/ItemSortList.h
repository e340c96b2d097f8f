#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace Kestrune {

class ItemSortBottle;

// A line of bottles on the sort board: a logged attempt, or the row being filled. A bottle's place among its
// siblings is its position in the line.
class ItemSortList : public engine::Behaviour {
  ENGINE_TYPE(ItemSortList, engine::Behaviour)
  ENGINE_FIELDS(ItemSortList)

 public:
  std::vector<engine::Ref<ItemSortBottle>> itemList;

  // An attempt: each element at its position, passed where it matches `correct`; -1 shows nothing.
  void SetLog(const std::vector<int>& correct, const std::vector<int>& answer);
  // The row: filled slots tappable, locked ones passed, empty ones an empty bottle; `curSelect` plays its change.
  void SetSelect(const std::vector<int>& select, const std::vector<int>& locked, int curSelect);
  // Blinks `element`'s bottle at `position` until the next SetSelect.
  void ShowHint(int position, int element);
  ItemSortBottle* Bottle(int element) const;
  // The bottle at a place of the line (among the shown and hidden ones).
  ItemSortBottle* AtPlace(int place) const;

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
