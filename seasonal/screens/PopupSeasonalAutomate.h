#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The automate offer of a facility's manager. So far a plain screen with a close button: it knows the manager
// and the facility it was opened for; the price, the shortcut and the purchase come with the manager popups.
class PopupSeasonalAutomate : public UIBase {
  ENGINE_TYPE(PopupSeasonalAutomate, UIBase)

 public:
  KR_UI_PATH(PopupSeasonalAutomate);

  int managerIdx = -1;
  int facilityIdx = -1;

  void Set(int manager, int facilityValue) {
    managerIdx = manager;
    facilityIdx = facilityValue;
  }
};

}  // namespace Kestrune
