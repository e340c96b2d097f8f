#pragma once

#include "core/ui/UIPathAttribute.h"
#include "ui/FullScreenUI.h"

namespace Kestrune {

// The magic stone page, a full-screen page opened from the HUD's bottom menu. Its content comes with the academy
// screens; so far it shows its template and closes.
class PageMagicStoneUse : public FullScreenUI {
  ENGINE_TYPE(PageMagicStoneUse, FullScreenUI)

 public:
  KR_UI_PATH(PageMagicStoneUse);
};

}  // namespace Kestrune
