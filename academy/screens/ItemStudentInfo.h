#pragma once

#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class UISuccessRate;

// One grade a promotion page promotes into: its picture, its name and its pass chance in the exam colours, with
// a highlight for the mission shortcuts and, on the first exam hall, the pass-chance help.
class ItemStudentInfo : public engine::Behaviour {
  ENGINE_TYPE(ItemStudentInfo, engine::Behaviour)
  ENGINE_FIELDS(ItemStudentInfo)

 public:
  static constexpr const char* IconAtlas = "icon_stage";

  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Image> iconImage;
  engine::Ref<UISuccessRate> successRate;
  engine::Ref<engine::GameObject> focusFx;
  // May be absent.
  engine::Ref<engine::Button> infoBtn;
  int sid = 0;
  std::string nameKey;

  void Set(int studentIdx, const std::string& name, const std::string& icon);
  void SetInfoBtn();
  void RefreshText();
  void Refresh(int value);
  void ShowFx(bool value);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
