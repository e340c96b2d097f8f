#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Text;
}  // namespace engine

namespace Kestrune {

// How the chest game is played, naming its ticket.
class PopupHelpinfoMinigameChest : public UIBase {
  ENGINE_TYPE(PopupHelpinfoMinigameChest, UIBase)
  ENGINE_FIELDS(PopupHelpinfoMinigameChest)

 public:
  KR_UI_PATH(PopupHelpinfoMinigameChest);

  engine::Ref<engine::Text> currencyText;

 protected:
  void OnEnable() override;
};

}  // namespace Kestrune
