#pragma once

#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

class ChildObjectPicker;

// The efficiency bands of the students' satisfaction: one row per band with its range and its bonus, the rows
// made from the template's first one.
class PopupFeedbackEffciency : public UIBase {
  ENGINE_TYPE(PopupFeedbackEffciency, UIBase)
  ENGINE_FIELDS(PopupFeedbackEffciency)

 public:
  KR_UI_PATH(PopupFeedbackEffciency);

  engine::Ref<engine::Button> popupCloseBtn;
  std::vector<engine::Ref<ChildObjectPicker>> itemList;

 protected:
  void Awake() override;
  void OnEnable() override { UIBase::OnEnable(); }
};

}  // namespace Kestrune
