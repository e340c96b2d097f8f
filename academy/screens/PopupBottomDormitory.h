#pragma once

#include <memory>
#include <utility>

#include "academy/screens/PopupBottomBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

class HouseData;

// A dormitory house's bottom panel, opened by a tap on the house. So far a plain panel that holds the house's
// record and its bed arguments; beds, times and objects to buy come with the academy screens.
class PopupBottomDormitory : public PopupBottomBase {
  ENGINE_TYPE(PopupBottomDormitory, PopupBottomBase)

 public:
  KR_UI_PATH(PopupBottomDormitory);
  PopupBottomDormitory() : PopupBottomBase(Config::FacilityType::House) {}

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
