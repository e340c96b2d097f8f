/*
 * Lays a row out along x once Start has run, after the base has checked the child count.
 */
#include "core/ui/UIRePositionX.h"

#include "engine/assets/Fields.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(UIRePositionX);
ENGINE_DEFINE_FIELDS(UIRePositionX) { fields.Add("dir", &UIRePositionX::dir); }

void UIRePositionX::UpdatePosition() {
  if (!isInit) return;
  UIRePositionBase::UpdatePosition();
  LayOut(0, dir == E_POS_DIR::RIGHT);
}

}  // namespace Kestrune
