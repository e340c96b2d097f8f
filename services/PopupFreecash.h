#pragma once

#include <string>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The offerwall link's reward popup. So far its frame: a title and a close button, and the place it was opened from;
// the link's offers come with the outside services.
class PopupFreecash : public UIBase {
  ENGINE_TYPE(PopupFreecash, UIBase)

 public:
  KR_UI_PATH(PopupFreecash);

  // Where the popup was opened from ("hud", ...), for the link's logs.
  std::string place;
  void Init(const std::string& from) { place = from; }
};

}  // namespace Kestrune
