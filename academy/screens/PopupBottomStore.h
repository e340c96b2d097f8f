#pragma once

#include <memory>

#include "academy/screens/PopupBottomBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

class StoreData;

// The store's bottom panel, opened by a tap on the store. So far a plain panel that holds the store it shows;
// times and objects to buy come with the academy screens.
class PopupBottomStore : public PopupBottomBase {
  ENGINE_TYPE(PopupBottomStore, PopupBottomBase)

 public:
  KR_UI_PATH(PopupBottomStore);

  PopupBottomStore() : PopupBottomBase(Config::FacilityType::Store) {}

  std::shared_ptr<StoreData> userData;

  void Init(std::shared_ptr<StoreData> data);
};

}  // namespace Kestrune
