#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Kestrune {

// The information of a legendary manager. Its pages and upgrade come with the manager screens; so far it
// names the manager and its stat, and closes.
class PopupManagerLegendaryInfo : public UIBase {
  ENGINE_TYPE(PopupManagerLegendaryInfo, UIBase)
  ENGINE_FIELDS(PopupManagerLegendaryInfo)

 public:
  KR_UI_PATH(PopupManagerLegendaryInfo);

  engine::Ref<engine::Button> popupCloseBtn;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> statText;
  int index = 0;

  void Init(int idx);

 protected:
  void Awake() override;
};

}  // namespace Kestrune
