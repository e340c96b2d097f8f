/*
 * Lays a column out along y once Start has run, after the base has checked the child count.
 */
#include "core/ui/UIRePositionY.h"

#include "engine/assets/Fields.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(UIRePositionY);
ENGINE_DEFINE_FIELDS(UIRePositionY) { fields.Add("dir", &UIRePositionY::dir); }

void UIRePositionY::UpdatePosition() {
  if (!isInit) return;
  UIRePositionBase::UpdatePosition();
  LayOut(1, dir == E_POS_DIR::UP);
}

}  // namespace Kestrune
