#pragma once

#include <memory>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

class StoreData;

// The store's bottom panel, opened by a tap on the store. So far a plain panel that holds the store it shows;
// times and objects to buy come with the academy screens.
class PopupBottomStore : public UIBase {
  ENGINE_TYPE(PopupBottomStore, UIBase)

 public:
  KR_UI_PATH(PopupBottomStore);

  std::shared_ptr<StoreData> userData;

  void Init(std::shared_ptr<StoreData> data) { userData = std::move(data); }
};

}  // namespace Kestrune
