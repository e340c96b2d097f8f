#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

// A guide to levelling a manager, with a button to that manager's information. Nothing opens it yet.
class PopupHowToUp : public UIBase {
  ENGINE_TYPE(PopupHowToUp, UIBase)
  ENGINE_FIELDS(PopupHowToUp)

 public:
  KR_UI_PATH(PopupHowToUp);

  engine::Ref<engine::Button> managerBtn;
  engine::Ref<engine::Button> magicStoneBtn;
  // The manager the guide leads to; -1 until Set.
  int idx = -1;

  void Set(int index) { idx = index; }
  void OnClickManager();
  void OnClickMagicStone() { Hide(); }

 protected:
  void Awake() override;
};

}  // namespace Kestrune
