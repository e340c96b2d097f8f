#pragma once

#include "core/ui/UIRePositionBase.h"

namespace Kestrune {

// A column: children one above the other, downwards (default) or upwards from the origin.
class UIRePositionY : public UIRePositionBase {
  ENGINE_TYPE(UIRePositionY, UIRePositionBase)
  ENGINE_FIELDS(UIRePositionY)

 public:
  enum class E_POS_DIR { DOWN = 0, UP = 1 };

  E_POS_DIR dir = E_POS_DIR::DOWN;

  void UpdatePosition() override;
};

ENGINE_ENUM_NAMES(UIRePositionY::E_POS_DIR, {"DOWN", UIRePositionY::E_POS_DIR::DOWN},
                  {"UP", UIRePositionY::E_POS_DIR::UP})

}  // namespace Kestrune
