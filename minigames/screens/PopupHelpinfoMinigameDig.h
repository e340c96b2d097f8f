#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Text;
}  // namespace engine

namespace Kestrune {

// How the dig game is played, naming its ticket.
class PopupHelpinfoMinigameDig : public UIBase {
  ENGINE_TYPE(PopupHelpinfoMinigameDig, UIBase)
  ENGINE_FIELDS(PopupHelpinfoMinigameDig)

 public:
  KR_UI_PATH(PopupHelpinfoMinigameDig);

  engine::Ref<engine::Text> currencyText;

 protected:
  void OnEnable() override;
};

}  // namespace Kestrune
