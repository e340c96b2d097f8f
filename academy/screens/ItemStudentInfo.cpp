/*
 * Fills one grade entry with its picture, pass chance and name. `Set` stores the name key and
 * resets the optional parts to hidden, so `RefreshText`, `SetInfoBtn` and `ShowFx` have to come
 * after it. Later changes of the chance go through `Refresh`.
 */
#include "academy/screens/ItemStudentInfo.h"

#include "academy/screens/PopupHelpinfoSucessPercent.h"
#include "academy/screens/UISuccessRate.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemStudentInfo);
ENGINE_DEFINE_FIELDS(ItemStudentInfo) {
  using I = ItemStudentInfo;
  fields.Add("nameText", &I::nameText)
      .Add("iconImage", &I::iconImage)
      .Add("successRate", &I::successRate)
      .Add("focusFx", &I::focusFx)
      .Add("infoBtn", &I::infoBtn);
}

// The name is only remembered as a key here; the text appears once `RefreshText` looks it up in
// the current language.
void ItemStudentInfo::Set(int studentIdx, const std::string& name, const std::string& icon) {
  sid = studentIdx;
  nameKey = name;
  if (engine::Image* image = iconImage.Get())
    if (Config* config = Config::Instance()) image->SetSprite(config->GetAtlasImg(IconAtlas, icon).get());
  if (UISuccessRate* rate = successRate.Get()) rate->InitPromote();
  // Hidden by default: an entry that offers the help calls `SetInfoBtn` afterwards, and a later
  // `Set` hides the button again.
  KrUtility::SetActiveCheck(infoBtn, false);
  KrUtility::SetActiveCheck(focusFx, false);
}

void ItemStudentInfo::SetInfoBtn() {
  engine::Button* button = infoBtn.Get();
  if (!button) return;
  KrUtility::SetActiveCheck(button, true);
  // Old listeners go first, since a second call would otherwise make one click open the popup
  // twice.
  button->onClick().RemoveAllListeners();
  button->onClick().AddListener([] {
    if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<PopupHelpinfoSucessPercent>();
  });
}

void ItemStudentInfo::RefreshText() {
  if (engine::Text* text = nameText.Get()) text->SetText(LocalizeExtension::GetString(Config::Localize(), nameKey));
}

void ItemStudentInfo::Refresh(int value) {
  if (UISuccessRate* rate = successRate.Get()) rate->ChangeValue(value);
}

void ItemStudentInfo::ShowFx(bool value) { KrUtility::SetActiveCheck(focusFx, value); }

}  // namespace Kestrune
