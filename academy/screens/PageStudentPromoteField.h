#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

class PromoteData;
struct PromoteInfo;
class Student_CategoryData;

// The promotion field's page. So far it knows which page it shows and what of each lane (its levels and grades),
// and closes; its rows and upgrades come with the promotion screens.
class PageStudentPromoteField : public UIBase {
  ENGINE_TYPE(PageStudentPromoteField, UIBase)
  ENGINE_FIELDS(PageStudentPromoteField)

 public:
  KR_UI_PATH(PageStudentPromoteField);

  engine::Ref<engine::Button> popupCloseBtn;
  // What the page shows of one lane.
  struct Lane {
    int index = 0;
    std::shared_ptr<PromoteData> data;
    std::vector<const Student_CategoryData*> nextGrade;
    std::string roomName;
  };

  // The page of lanes shown; -1 before Init.
  int pageIdx = -1;
  std::vector<Lane> lanes;

  void Init(int idx, const std::vector<PromoteInfo>& promoteList);

 protected:
  void Awake() override;
};

}  // namespace Kestrune
