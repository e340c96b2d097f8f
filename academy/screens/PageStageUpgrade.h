#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The stage upgrade page (moving on to the next stage).
class PageStageUpgrade : public UIBase {
  ENGINE_TYPE(PageStageUpgrade, UIBase)

 public:
  static constexpr UIPathAttribute UIPath{"UI/Page/PageStageUpgrade"};
};

}  // namespace Kestrune
