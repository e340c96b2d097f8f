#pragma once

#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Text;
}

namespace Kestrune {

// The toast of a manager's level-up: the promotion room and the class, and each stat before and after. It shows,
// waits and hides by its template's animation.
class PopupToastmessageManagerUp : public UIBase {
  ENGINE_TYPE(PopupToastmessageManagerUp, UIBase)
  ENGINE_FIELDS(PopupToastmessageManagerUp)

 public:
  KR_UI_PATH(PopupToastmessageManagerUp);
  // "{0} {1}": the promotion room, then the class.
  static constexpr const char* TitleFormat = "{0} {1}";
  // "<before> > <after>" per stat.
  static constexpr const char* StatFormat = "{0} > {1}";

  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> successText;
  engine::Ref<engine::Text> seatText;
  engine::Ref<engine::Text> sleepText;
  // What the toast shows: element 0 the stats before, element 1 after.
  std::vector<ManagerStatInfo> shownList;

  void Show(const std::vector<ManagerStatInfo>& list, const std::string& examName, const std::string& className);
  using UIBase::Show;

  // Hidden by its own animation, it still runs the close bookkeeping the screen manager attached, once.
  void OnHideAfter() override;
};

}  // namespace Kestrune
