#pragma once

#include <functional>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

// A yes/no confirmation with a callback for each answer; each runs at most once per Init, and either answer
// closes the popup.
class PopupUnEquipSkill : public UIBase {
  ENGINE_TYPE(PopupUnEquipSkill, UIBase)
  ENGINE_FIELDS(PopupUnEquipSkill)

 public:
  KR_UI_PATH(PopupUnEquipSkill);

  engine::Ref<engine::Button> YesBtn;
  engine::Ref<engine::Button> NoBtn;
  std::function<void()> onYes;
  std::function<void()> onNo;

  void Init(std::function<void()> OnYes, std::function<void()> OnNo);
  void OnClickYes();
  void OnClickNo();

 protected:
  void Awake() override;
};

}  // namespace Kestrune
