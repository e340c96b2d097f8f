#pragma once

#include "core/ui/UIPathAttribute.h"
#include "ui/FullScreenUI.h"

namespace Kestrune {

// The magic pass page, a full-screen page. So far its frame: a title and a close button; the pass's ranks and
// missions come with the pass.
class PageMagicPass : public FullScreenUI {
  ENGINE_TYPE(PageMagicPass, FullScreenUI)

 public:
  KR_UI_PATH(PageMagicPass);
};

}  // namespace Kestrune
