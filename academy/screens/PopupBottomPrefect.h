#pragma once

#include <memory>

#include "academy/screens/PopupBottomBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/core/Object.h"

namespace Kestrune {

class InGameRoomSupervisor;
class SupervisorData;

// The supervisor office's bottom panel, opened by a tap on the office. So far a plain panel that holds the
// office, its route order and its record; the level-up and the houses' list come with the academy screens.
class PopupBottomPrefect : public PopupBottomBase {
  ENGINE_TYPE(PopupBottomPrefect, PopupBottomBase)

 public:
  KR_UI_PATH(PopupBottomPrefect);
  PopupBottomPrefect() : PopupBottomBase(Config::FacilityType::None) {}

  engine::Ref<InGameRoomSupervisor> room;
  int order = 0;
  std::shared_ptr<SupervisorData> userData;

  void Init(InGameRoomSupervisor* office, int roomOrder, std::shared_ptr<SupervisorData> data);
};

}  // namespace Kestrune
