#pragma once

#include "academy/screens/PopupBottomBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

// The class room's bottom panel. So far it knows its class and opens the class's manager popup; its upgrades
// come with the facility panels.
class PopupBottomClass : public PopupBottomBase {
  ENGINE_TYPE(PopupBottomClass, PopupBottomBase)
  ENGINE_FIELDS(PopupBottomClass)

 public:
  KR_UI_PATH(PopupBottomClass);

  PopupBottomClass() : PopupBottomBase(Config::FacilityType::Class) {}

  engine::Ref<engine::Button> popupCloseBtn;
  // The class shown; -1 before Init.
  int classIdx = -1;

  // Shows class `idx`; when its success value is low, its students near the camera start complaining and a
  // few of them say so at once.
  void Init(int idx);
  // Opens the information popup of the class's manager (its Class_Info row's manager_index); nothing without
  // the row.
  void OnClickManager();

 protected:
  void Awake() override;
};

}  // namespace Kestrune
