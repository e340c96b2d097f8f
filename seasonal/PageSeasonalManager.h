#pragma once

#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "ui/FullScreenUI.h"

namespace Kestrune {

class HUDSeasonalBottom;

// The seasonal manager page. So far only its bottom menu, through which the currency bar opens the shop;
// the page's content comes with the seasonal screens.
class PageSeasonalManager : public FullScreenUI {
  ENGINE_TYPE(PageSeasonalManager, FullScreenUI)
  ENGINE_FIELDS(PageSeasonalManager)

 public:
  KR_UI_PATH(PageSeasonalManager);

  engine::Ref<HUDSeasonalBottom> hudBottom;
};

}  // namespace Kestrune
