#include "services/KrPlatformLoginProp.h"

#include <utility>

namespace Kestrune {

namespace {
std::optional<CloudUser>& Current() {
  static std::optional<CloudUser> user;
  return user;
}
}  // namespace

const std::optional<CloudUser>& KrPlatformLoginProp::CurrentUser() { return Current(); }

void KrPlatformLoginProp::SetCurrentUser(std::optional<CloudUser> user) { Current() = std::move(user); }

std::optional<std::string> KrPlatformLoginProp::CurrentUserId() {
  if (!Current()) return std::nullopt;
  return Current()->UserId;
}

}  // namespace Kestrune
