#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Text;
}

namespace Kestrune {

// The free trial of a package: its title names the one free try.
class PopupFreeTrial : public UIBase {
  ENGINE_TYPE(PopupFreeTrial, UIBase)
  ENGINE_FIELDS(PopupFreeTrial)

 public:
  KR_UI_PATH(PopupFreeTrial);

  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> descText;

  // `pid` is kept for the callers; the text is the same for every package.
  void Init(int pid);
};

}  // namespace Kestrune
