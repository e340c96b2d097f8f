#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Text;
}  // namespace engine

namespace Kestrune {

// How the lucky-bead game is played, naming its ticket.
class PopupHelpinfoMinigameLuckyBeed : public UIBase {
  ENGINE_TYPE(PopupHelpinfoMinigameLuckyBeed, UIBase)
  ENGINE_FIELDS(PopupHelpinfoMinigameLuckyBeed)

 public:
  KR_UI_PATH(PopupHelpinfoMinigameLuckyBeed);

  engine::Ref<engine::Text> currencyText;

 protected:
  void OnEnable() override;
};

}  // namespace Kestrune
