#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class Class_SpecialData;

// The skill information popup, opened by a skill slot of the class panel with its skill row: the skill's name,
// what it does, the promotion chance it adds and its icon.
class PopupInfoSkill : public UIBase {
  ENGINE_TYPE(PopupInfoSkill, UIBase)
  ENGINE_FIELDS(PopupInfoSkill)

 public:
  KR_UI_PATH(PopupInfoSkill);

  engine::Ref<engine::Button> popupCloseBtn;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> descText;
  engine::Ref<engine::Text> detailText;
  engine::Ref<engine::Image> iconImage;
  // The skill shown; none before Init.
  const Class_SpecialData* td = nullptr;

  void Init(const Class_SpecialData* row);

 protected:
  void Awake() override;
};

}  // namespace Kestrune
