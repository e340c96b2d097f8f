#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// A seasonal manager's details. So far a plain screen with a close button: it knows the manager it was opened
// for; the stats, the arrows and the level-up come with the manager popups.
class PopupSeasonalManagerInfo : public UIBase {
  ENGINE_TYPE(PopupSeasonalManagerInfo, UIBase)

 public:
  KR_UI_PATH(PopupSeasonalManagerInfo);

  int managerIdx = -1;
  int facility = -1;

  void Set(int manager, int facilityValue) {
    managerIdx = manager;
    facility = facilityValue;
  }
};

}  // namespace Kestrune
