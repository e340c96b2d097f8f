/*
 * Keeps the game's language in the player data and makes the main font's fall-back order follow
 * it. The player data pointer is shared by the whole program and not owned here; while it is null,
 * reads give English.
 */
#include "game/GameRootLanguage.h"

#include "engine/base/Log.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

namespace {
UserDataSystem* gUserData = nullptr;
}

UserDataSystem* GameRootLanguage::UserData() { return gUserData; }

void GameRootLanguage::SetUserData(UserDataSystem* user) { gUserData = user; }

Config::Language GameRootLanguage::CurrentLanguage() {
  return gUserData ? gUserData->Language : Config::Language::en;
}

void GameRootLanguage::ChangeLanguage(Config::Language lang) {
  // Without player data the choice is not stored, yet the font order still changes.
  if (gUserData) gUserData->Language = lang;
  ApplyFontOrder(lang);
  engine::Log::Info("Lang {}", EnumToString(lang));
}

void GameRootLanguage::ApplyFontOrder(Config::Language lang) {
  if (Config* config = Config::Instance()) config->UpdateFallbackOrder(lang);
}

void GameRootLanguage::SetNativeLocale(std::string_view deviceLocale) {
  // The first non-empty code stays: after "ko", a later "en" is ignored.
  if (LocaleCode.empty()) LocaleCode = deviceLocale;
  if (auto lang = EnumParse<Config::Language>(LocaleCode)) LocalEnum = *lang;
}

void GameRootLanguage::SetNativeLanguage(UserDataSystem& user, std::string_view deviceLocale) {
  if (LocaleCode.empty()) SetNativeLocale(deviceLocale);
  user.Language = LocalEnum;
  ApplyFontOrder(user.Language);
}

}  // namespace Kestrune
