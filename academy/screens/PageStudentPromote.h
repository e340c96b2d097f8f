#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

class PromoteData;
class Student_CategoryData;

// The promotion room's page. So far it knows which room, levels and grades it shows, and closes; its rows and
// upgrades come with the promotion screens.
class PageStudentPromote : public UIBase {
  ENGINE_TYPE(PageStudentPromote, UIBase)
  ENGINE_FIELDS(PageStudentPromote)

 public:
  KR_UI_PATH(PageStudentPromote);

  engine::Ref<engine::Button> popupCloseBtn;
  // The promotion room shown; -1 before Init.
  int roomIdx = -1;
  std::shared_ptr<PromoteData> promoteData;
  std::vector<const Student_CategoryData*> nextGrade;

  void Init(int idx, std::shared_ptr<PromoteData> data, std::vector<const Student_CategoryData*> grades) {
    roomIdx = idx;
    promoteData = std::move(data);
    nextGrade = std::move(grades);
  }

 protected:
  void Awake() override;
};

}  // namespace Kestrune
