#pragma once

#include <memory>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

class LibraryData;

// The library's bottom panel, opened by a tap on the library. So far a plain panel that holds the library it
// shows; seats, times and objects to buy come with the academy screens.
class PopupBottomLibrary : public UIBase {
  ENGINE_TYPE(PopupBottomLibrary, UIBase)

 public:
  KR_UI_PATH(PopupBottomLibrary);

  std::shared_ptr<LibraryData> userData;

  void Init(std::shared_ptr<LibraryData> data) { userData = std::move(data); }
};

}  // namespace Kestrune
