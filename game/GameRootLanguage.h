#pragma once

#include <string>
#include <string_view>

#include "core/config/Config.h"

namespace Kestrune {

class UserDataSystem;

// The language side of the game root: which player data the texts follow, the device-locale rule of the first
// launch and the language switch. It stands apart until the game root exists, which then takes it over.
class GameRootLanguage {
 public:
  // The player data of the running game, whose language every text lookup reads; null until the game root has
  // made its player data and handed it over.
  static UserDataSystem* UserData();
  static void SetUserData(UserDataSystem* user);
  // The language texts are shown in now: the player's, or English while there is no player data.
  static Config::Language CurrentLanguage();
  // The options' language switch: the player's language becomes `lang` (the next save keeps it) and the main
  // font's fall-backs follow it.
  static void ChangeLanguage(Config::Language lang);
  // The main font's fall-backs follow `lang`: at every start with the stored language, and on each change.
  static void ApplyFontOrder(Config::Language lang);

  // The device's locale code, read once; empty until then.
  std::string LocaleCode;
  // The language chosen from LocaleCode; English until a code names another.
  Config::Language LocalEnum = Config::Language::en;

  // When no locale code is known yet, takes `deviceLocale` as it. A code that is exactly the name of a language
  // (case-sensitive, "ko", "ptbr") selects it; any other code leaves LocalEnum as it is.
  void SetNativeLocale(std::string_view deviceLocale);
  // First launch (and a restart at stage 1): the device's language becomes the player's, and the main font's
  // fall-backs follow it.
  void SetNativeLanguage(UserDataSystem& user, std::string_view deviceLocale);
};

}  // namespace Kestrune
