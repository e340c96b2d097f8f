#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The stage missions popup, opened from the HUD's bottom menu. Its missions come with the missions; so far it
// shows its template and closes.
class PopupMission : public UIBase {
  ENGINE_TYPE(PopupMission, UIBase)

 public:
  KR_UI_PATH(PopupMission);
};

}  // namespace Kestrune
