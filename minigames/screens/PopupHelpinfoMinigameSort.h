#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Text;
}  // namespace engine

namespace Kestrune {

// How the sort game is played, naming its ticket.
class PopupHelpinfoMinigameSort : public UIBase {
  ENGINE_TYPE(PopupHelpinfoMinigameSort, UIBase)
  ENGINE_FIELDS(PopupHelpinfoMinigameSort)

 public:
  KR_UI_PATH(PopupHelpinfoMinigameSort);

  engine::Ref<engine::Text> currencyText;

 protected:
  void OnEnable() override;
};

}  // namespace Kestrune
