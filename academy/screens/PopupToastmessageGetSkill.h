#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/tween/Tween.h"

namespace engine {
class Text;
}  // namespace engine

namespace Kestrune {

class Class_SpecialData;
class Student_CategoryData;

// The toast after a new class skill: the students' promotion chance rolls from its old value to its new one,
// stays a moment, and the toast hides itself.
class PopupToastmessageGetSkill : public UIBase {
  ENGINE_TYPE(PopupToastmessageGetSkill, UIBase)
  ENGINE_FIELDS(PopupToastmessageGetSkill)

 public:
  KR_UI_PATH(PopupToastmessageGetSkill);

  static constexpr float kRollSeconds = 0.25f;
  static constexpr float kHoldSeconds = 0.3f;

  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> valueText;
  const Student_CategoryData* std = nullptr;  // never set
  const Class_SpecialData* td = nullptr;
  // The promotion chance after and before the skill.
  int end = 0;
  int start = 0;

  void Init(int _start, int _end, const Class_SpecialData* _td);
  void OnShowAfter() override;

 protected:
  void OnDisable() override;

 private:
  engine::Sequence roll_;
};

}  // namespace Kestrune
