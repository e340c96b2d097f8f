#pragma once

#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "ui/FullScreenUI.h"

namespace Kestrune {

class HUDSeasonalBottom;

// The seasonal facility page. So far only its bottom menu, through which the currency bar opens the shop;
// the page's content comes with the seasonal screens.
class PageSeasonalFacility : public FullScreenUI {
  ENGINE_TYPE(PageSeasonalFacility, FullScreenUI)
  ENGINE_FIELDS(PageSeasonalFacility)

 public:
  KR_UI_PATH(PageSeasonalFacility);

  engine::Ref<HUDSeasonalBottom> hudBottom;
};

}  // namespace Kestrune
