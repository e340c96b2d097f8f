/*
 * Carries the settings between the popup's controls and the player's data. Awake sets the switches
 * from the stored options, fills the language list and wires the controls, and OnShowBefore
 * selects the current language again at each show. The switch handlers store the option and ask
 * for a save, while a language choice goes through ProjectUtility::ChangeLanguage. Without player
 * data the switches start on and their handlers do nothing.
 */
#include "ui/PopupOption.h"

#include <string>
#include <vector>

#include "core/config/EnumNames.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/UserDataSystem.h"
#include "services/PopupDataSave.h"
#include "ui/PageFAQ.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupOption);
ENGINE_DEFINE_FIELDS(PopupOption) {
  fields.Add("VibToggle", &PopupOption::VibToggle)
      .Add("SoundToggle", &PopupOption::SoundToggle)
      .Add("MusicToggle", &PopupOption::MusicToggle)
      .Add("langRoot", &PopupOption::langRoot)
      .Add("langDropdown", &PopupOption::langDropdown)
      .Add("mailBtn", &PopupOption::mailBtn)
      .Add("saveBtn", &PopupOption::saveBtn)
      .Add("versionInfo", &PopupOption::versionInfo)
      .Add("popupCloseBtn", &PopupOption::popupCloseBtn);
}

namespace {
// Null when there is no game root, so callers must test it before use.
UserDataSystem* User() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->UserData() : nullptr;
}
}  // namespace

void PopupOption::Awake() {
  UIBase::Awake();
  engine::Ref<PopupOption> self(this);
  // Wraps a member function as a listener. The generic arguments fit a button click with none, a
  // switch with its bool and the drop-down with its index; the Ref test drops an event that comes
  // after the popup is gone.
  auto call = [self](auto method) {
    return [self, method](auto... args) {
      if (PopupOption* popup = self.Get()) (popup->*method)(args...);
    };
  };
  UserDataSystem* user = User();
  // The switches start from the options; the vibration switch is wired like the other two.
  struct Switch {
    engine::Toggle* toggle;
    bool on;
    void (PopupOption::*handler)(bool);
  };
  for (const Switch& s : {Switch{SoundToggle.Get(), user ? user->Effect : true, &PopupOption::OnClickEffect},
                          Switch{MusicToggle.Get(), user ? user->Bgm : true, &PopupOption::OnClickBGM},
                          Switch{VibToggle.Get(), user ? user->Vib : true, &PopupOption::OnClickVibration}}) {
    if (!s.toggle) continue;
    // Set without notifying, so that showing the stored value does not run the handler, which
    // would store and save it again.
    s.toggle->SetIsOnWithoutNotify(s.on);
    s.toggle->onValueChanged().AddListener(call(s.handler));
  }
  if (engine::Button* button = saveBtn.Get()) button->onClick().AddListener(call(&PopupOption::OnClickDataSave));
  if (engine::Button* button = mailBtn.Get()) button->onClick().AddListener(call(&PopupOption::OnClickMail));
  if (engine::Button* button = popupCloseBtn.Get()) button->onClick().AddListener(call(&PopupOption::Hide));

  KrUtility::SetActiveCheck(langRoot, true);
  if (engine::Dropdown* dropdown = langDropdown.Get()) {
    std::vector<std::string> labels;
    for (Config::Language lang : kLanguages)
      labels.push_back(LocalizeExtension::GetString(Config::Localize(),
                                                    std::string("str_popup_option_language_") + EnumToString(lang)));
    // Entries already in the drop-down are cleared first, so that entry i is the label of
    // kLanguages[i], as OnClickSelectLang and IndexOf assume.
    dropdown->ClearOptions();
    dropdown->AddOptions(labels);
    dropdown->onValueChanged().AddListener(call(&PopupOption::OnClickSelectLang));
  }
  if (engine::Text* text = versionInfo.Get()) text->SetText("version : " + engine::Application::Version());
}

void PopupOption::OnShowBefore() {
  UIBase::OnShowBefore();
  SetLang();
}

void PopupOption::OnClickEffect(bool on) {
  UserDataSystem* user = User();
  if (!user) return;
  user->Effect = on;
  // The sound player keeps a flag of its own beside the stored option, so both are set for the
  // switch to act at once.
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->soundon = on;
  user->Save(false);
}

void PopupOption::OnClickBGM(bool on) {
  UserDataSystem* user = User();
  if (!user) return;
  user->Bgm = on;
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->BgmSwitch(on);
  user->Save(false);
}

void PopupOption::OnClickVibration(bool on) {
  UserDataSystem* user = User();
  if (!user) return;
  user->Vib = on;
  user->Save(false);
}

void PopupOption::OnClickSelectLang(int index) {
  // Entry 0 can be left out of the range because the fallback is already its language, English.
  // Index 2 gives Japanese; 7 or -1 gives English.
  const bool known = index >= 1 && index < static_cast<int>(std::size(kLanguages));
  ProjectUtility::ChangeLanguage(known ? kLanguages[index] : Config::Language::en);
}

int PopupOption::IndexOf(Config::Language lang) {
  for (int i = 0; i < static_cast<int>(std::size(kLanguages)); ++i)
    if (kLanguages[i] == lang) return i;
  return 0;
}

void PopupOption::SetLang() {
  UserDataSystem* user = User();
  // Without notifying, or selecting the entry would call OnClickSelectLang and change the language
  // from here. Without player data it selects English.
  if (engine::Dropdown* dropdown = langDropdown.Get())
    dropdown->SetValueWithoutNotify(IndexOf(user ? user->Language : Config::Language::en));
}

void PopupOption::OnClickDataSave() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<PopupDataSave>();
}

void PopupOption::OnClickMail() {
  if (GameRoot* root = GameRoot::GetInstance())
    root->UISystem().OpenUI<PageFAQ>([](PageFAQ* page) { page->ShowFAQ(); });
}

}  // namespace Kestrune
