#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace Kestrune {

// The information popup of one manager. So far it only knows which manager it shows and closes; its pages
// come with the manager screens.
class PopupManagerInfo : public UIBase {
  ENGINE_TYPE(PopupManagerInfo, UIBase)
  ENGINE_FIELDS(PopupManagerInfo)

 public:
  KR_UI_PATH(PopupManagerInfo);

  engine::Ref<engine::Button> popupCloseBtn;
  // The highlight on the stat slots: the class panel's seat-manager button shows it after opening the popup.
  engine::Ref<engine::GameObject> abilityFx;
  // The manager shown; -1 before Init.
  int managerIdx = -1;

  void Init(int idx);

 protected:
  void Awake() override;
};

}  // namespace Kestrune
