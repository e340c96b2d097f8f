#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

class Class_SpecialData;

// The skill information popup, opened by a skill slot of the class panel with its skill row. Its texts come with
// the class skills' screens; so far it knows its skill, shows its template and closes.
class PopupInfoSkill : public UIBase {
  ENGINE_TYPE(PopupInfoSkill, UIBase)
  ENGINE_FIELDS(PopupInfoSkill)

 public:
  KR_UI_PATH(PopupInfoSkill);

  engine::Ref<engine::Button> popupCloseBtn;
  // The skill shown; none before Init.
  const Class_SpecialData* td = nullptr;

  void Init(const Class_SpecialData* row) { td = row; }

 protected:
  void Awake() override;
};

}  // namespace Kestrune
