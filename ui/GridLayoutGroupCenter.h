#pragma once

#include "engine/ui/GridLayoutGroup.h"

namespace Kestrune {

// A grid layout group whose last line along the start axis, when it is short, is aligned as a line of its own:
// with a centred alignment, the last cards of a reward popup sit centred under the full rows. A full last line
// gives the grid group's own layout.
class GridLayoutGroupCenter : public engine::GridLayoutGroup {
  ENGINE_TYPE(GridLayoutGroupCenter, engine::GridLayoutGroup)

 public:
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

}  // namespace Kestrune
