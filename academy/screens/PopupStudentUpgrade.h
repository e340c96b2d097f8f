#pragma once

#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Image;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

// The new-student popup: a category of the stage gained its first exp. It shows the category, the one it grew
// from and where it is obtained; closed, it sends the new student's picture flying to the collection button.
class PopupStudentUpgrade : public UIBase {
  ENGINE_TYPE(PopupStudentUpgrade, UIBase)
  ENGINE_FIELDS(PopupStudentUpgrade)

 public:
  KR_UI_PATH(PopupStudentUpgrade);
  static constexpr const char* FlyKey = "UI/Component/Reward_NewStudent";
  static constexpr const char* IconFormat = "Icon_Avatar_Student_00_{0}";

  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> descText;
  engine::Ref<engine::Text> expText;
  std::vector<engine::Ref<engine::Image>> beforeList;
  std::vector<engine::Ref<engine::Image>> afterList;
  engine::Ref<engine::Transform> charTrans;
  bool isEnableTutoEffect = true;

  void Init(int idx, bool tutoEffect);
  void OnHideBefore() override;
};

}  // namespace Kestrune
