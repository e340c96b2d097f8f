#pragma once

#include "core/ui/UIPathAttribute.h"
#include "ui/FullScreenUI.h"

namespace Kestrune {

// The manager page, a full-screen page opened from the HUD's bottom menu. Its content comes with the academy
// screens; so far it shows its template and closes.
class PageManager : public FullScreenUI {
  ENGINE_TYPE(PageManager, FullScreenUI)

 public:
  KR_UI_PATH(PageManager);
};

}  // namespace Kestrune
