#pragma once

#include <string>
#include <vector>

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

// Announces a class skill that has just unlocked: its icon, its name, and how much more often the students the
// class prepares are promoted. The class panel unlocks the slot once the player closes it.
class PopupGetNewSkill : public UIBase {
  ENGINE_TYPE(PopupGetNewSkill, UIBase)
  ENGINE_FIELDS(PopupGetNewSkill)

 public:
  KR_UI_PATH(PopupGetNewSkill);

  std::vector<engine::Ref<engine::Image>> iconImage;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> descText;
  engine::Ref<engine::Button> closeButton;

  void Init(const Class_SpecialData* td);

  // The name key of the students a class prepares: the first student category promoted through the class, or
  // else the first promotion lane that uses it; empty when neither does.
  static std::string StudentNameKey(int classIdx);

 protected:
  void Awake() override;
};

}  // namespace Kestrune
