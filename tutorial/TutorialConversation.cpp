/*
 * Fills the tutorial's speech box: Set looks the key up in the localisation table and hands the
 * result to SetCustom, which writes the label and shows or hides the picture and the tail
 * together.
 */
#include "tutorial/TutorialConversation.h"

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(TutorialConversation);
ENGINE_DEFINE_FIELDS(TutorialConversation) {
  fields.Add("imgObj", &TutorialConversation::imgObj)
      .Add("scriptTailObj", &TutorialConversation::scriptTailObj)
      .Add("scriptText", &TutorialConversation::scriptText);
}

void TutorialConversation::Set(const std::string& scriptkey, bool showImg, bool showAni) {
  (void)showAni;
  SetCustom(LocalizeExtension::GetString(Config::Localize(), scriptkey), showImg);
}

void TutorialConversation::SetCustom(const std::string& script, bool showImg) {
  // Without a label the text is dropped, but the picture and tail are still switched.
  if (engine::Text* text = scriptText.Get()) text->SetText(script);
  ShowImage(showImg);
}

void TutorialConversation::ShowImage(bool showImg) {
  KrUtility::SetActiveCheck(imgObj, showImg);
  KrUtility::SetActiveCheck(scriptTailObj, showImg);
}

}  // namespace Kestrune
