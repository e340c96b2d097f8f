#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// Says that every step of a one-time event was claimed; its OK button closes it.
class PopupEventOnetimeClear : public UIBase {
  ENGINE_TYPE(PopupEventOnetimeClear, UIBase)

 public:
  KR_UI_PATH(PopupEventOnetimeClear);
};

}  // namespace Kestrune
