#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The class-manage popup opened from the manage desk. So far a plain popup; its pages come with the academy
// screens.
class PopupManage : public UIBase {
  ENGINE_TYPE(PopupManage, UIBase)

 public:
  KR_UI_PATH(PopupManage);
};

}  // namespace Kestrune
