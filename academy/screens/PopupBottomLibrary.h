#pragma once

#include <memory>

#include "academy/screens/PopupBottomBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

class LibraryData;

// The library's bottom panel, opened by a tap on the library. So far a plain panel that holds the library it
// shows; seats, times and objects to buy come with the academy screens.
class PopupBottomLibrary : public PopupBottomBase {
  ENGINE_TYPE(PopupBottomLibrary, PopupBottomBase)

 public:
  KR_UI_PATH(PopupBottomLibrary);

  PopupBottomLibrary() : PopupBottomBase(Config::FacilityType::Library) {}

  std::shared_ptr<LibraryData> userData;

  void Init(std::shared_ptr<LibraryData> data) {
    userData = std::move(data);
    MissionGuideOn(-1);
    RunActionOnInit();
  }
};

}  // namespace Kestrune
