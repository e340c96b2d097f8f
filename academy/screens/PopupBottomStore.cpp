#include "academy/screens/PopupBottomStore.h"

#include <utility>

#include "engine/core/TypeRegistry.h"
#include "player/StoreData.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupBottomStore);

void PopupBottomStore::Init(std::shared_ptr<StoreData> data) {
  userData = std::move(data);
  MissionGuideOn(userData ? userData->idx : -1);
  RunActionOnInit();
}

}  // namespace Kestrune
