#pragma once

#include "core/config/Config.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
class Dropdown;
class GameObject;
class Text;
class Toggle;
}  // namespace engine

namespace Kestrune {

// The settings: sound effects, music and vibration switches, the display language among seven, the account and
// cloud-save popup, the FAQ and support page, and the app's version. Every change goes into the player's
// options and reaches the save file with the next deferred save.
class PopupOption : public UIBase {
  ENGINE_TYPE(PopupOption, UIBase)
  ENGINE_FIELDS(PopupOption)

 public:
  KR_UI_PATH(PopupOption);

  // The languages of the drop-down, by index.
  static constexpr Config::Language kLanguages[] = {Config::Language::en, Config::Language::ko,   Config::Language::ja,
                                                    Config::Language::es, Config::Language::ptbr, Config::Language::tw,
                                                    Config::Language::ru};

  engine::Ref<engine::Toggle> VibToggle;
  engine::Ref<engine::Toggle> SoundToggle;
  engine::Ref<engine::Toggle> MusicToggle;
  engine::Ref<engine::GameObject> langRoot;
  engine::Ref<engine::Dropdown> langDropdown;
  engine::Ref<engine::Button> mailBtn;
  engine::Ref<engine::Button> saveBtn;
  engine::Ref<engine::Text> versionInfo;
  engine::Ref<engine::Button> popupCloseBtn;

  void OnClickEffect(bool on);
  void OnClickBGM(bool on);
  void OnClickVibration(bool on);
  // The language of drop-down entry `index`; an index outside the table gives English.
  void OnClickSelectLang(int index);
  // The drop-down shows the player's language; one outside the table shows entry 0.
  void SetLang();
  void OnClickDataSave();
  // Opens the FAQ and support page and shows its FAQ.
  void OnClickMail();
  void OnShowBefore() override;

  // The drop-down entry of a language; 0 for one outside the table.
  static int IndexOf(Config::Language lang);

 protected:
  void Awake() override;
};

}  // namespace Kestrune
