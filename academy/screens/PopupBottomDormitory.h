#pragma once

#include <memory>
#include <utility>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

class HouseData;

// A dormitory house's bottom panel, opened by a tap on the house. So far a plain panel that holds the house's
// record and its bed arguments; beds, times and objects to buy come with the academy screens.
class PopupBottomDormitory : public UIBase {
  ENGINE_TYPE(PopupBottomDormitory, UIBase)

 public:
  KR_UI_PATH(PopupBottomDormitory);

  std::shared_ptr<HouseData> userData;
  bool isBunkBed = false;
  int bedType = -1;

  void Init(std::shared_ptr<HouseData> data, bool bunkBed, int type) {
    userData = std::move(data);
    isBunkBed = bunkBed;
    bedType = type;
  }
};

}  // namespace Kestrune
