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
  if (gUserData) gUserData->Language = lang;
  engine::Log::Info("Lang {}", EnumToString(lang));
}

void GameRootLanguage::SetNativeLocale(std::string_view deviceLocale) {
  if (LocaleCode.empty()) LocaleCode = deviceLocale;
  if (auto lang = EnumParse<Config::Language>(LocaleCode)) LocalEnum = *lang;
}

void GameRootLanguage::SetNativeLanguage(UserDataSystem& user, std::string_view deviceLocale) {
  if (LocaleCode.empty()) SetNativeLocale(deviceLocale);
  user.Language = LocalEnum;
}

}  // namespace Kestrune
