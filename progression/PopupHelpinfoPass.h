#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// How the magic pass works; a static help popup.
class PopupHelpinfoPass : public UIBase {
  ENGINE_TYPE(PopupHelpinfoPass, UIBase)

 public:
  KR_UI_PATH(PopupHelpinfoPass);
};

// The help of the pass's slot rewards; a static popup that nothing opens.
class PopupHelpinfoMagicPassSlot : public UIBase {
  ENGINE_TYPE(PopupHelpinfoMagicPassSlot, UIBase)

 public:
  KR_UI_PATH(PopupHelpinfoMagicPassSlot);
};

}  // namespace Kestrune
