#pragma once

#include "core/ui/UIRePositionBase.h"

namespace Kestrune {

// A row: children side by side, to the right (default) or to the left of the origin.
class UIRePositionX : public UIRePositionBase {
  ENGINE_TYPE(UIRePositionX, UIRePositionBase)
  ENGINE_FIELDS(UIRePositionX)

 public:
  enum class E_POS_DIR { LEFT = 0, RIGHT = 1 };

  E_POS_DIR dir = E_POS_DIR::RIGHT;

  void UpdatePosition() override;
};

ENGINE_ENUM_NAMES(UIRePositionX::E_POS_DIR, {"LEFT", UIRePositionX::E_POS_DIR::LEFT},
                  {"RIGHT", UIRePositionX::E_POS_DIR::RIGHT})

}  // namespace Kestrune
