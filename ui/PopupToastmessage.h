#pragma once

#include <string>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Text;
}

namespace Kestrune {

// A toast with a title line and a description. It shows, waits and hides by its template's animation.
class PopupToastmessage : public UIBase {
  ENGINE_TYPE(PopupToastmessage, UIBase)
  ENGINE_FIELDS(PopupToastmessage)

 public:
  KR_UI_PATH(PopupToastmessage);

  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> desc;

  void Show(const std::string& _title, const std::string& _desc);
  // An empty title hides the title line. The image name is not used.
  void Show(const std::string& _title, const std::string& _desc, const std::string& _renovateImgName);
  using UIBase::Show;

  // A toast hidden by its own animation still runs the close bookkeeping the screen manager attached to
  // OnUIHide, once.
  void OnHideAfter() override;
};

}  // namespace Kestrune
