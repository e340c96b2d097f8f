#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The one-time event page. So far its frame: a title and a close button; the event's pieces, feeding and rewards
// come with the event.
class PageOnetimeEvent : public UIBase {
  ENGINE_TYPE(PageOnetimeEvent, UIBase)

 public:
  KR_UI_PATH(PageOnetimeEvent);

  PageOnetimeEvent() { uiType = UIBaseType::Page; }
};

}  // namespace Kestrune
