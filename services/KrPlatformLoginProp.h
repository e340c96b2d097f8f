#pragma once

#include <optional>
#include <string>

namespace Kestrune {

// A user of the cloud identity service.
struct CloudUser {
  std::string UserId;
};

// Platform sign-in. For now only the signed-in cloud user, which the cloud copy reads at each call; signing in
// through the platform comes with the rest of the outside services. Main thread only.
class KrPlatformLoginProp {
 public:
  // None when nobody is signed in.
  static const std::optional<CloudUser>& CurrentUser();
  // Sign-in stores the user here, sign-out clears it.
  static void SetCurrentUser(std::optional<CloudUser> user);
  // The current user's id; none when nobody is signed in.
  static std::optional<std::string> CurrentUserId();

  // No platform sign-in is reachable from this build: set-up and the launch sign-in leave nobody signed in.
  static void InitPlatformLogin() {}
  static void LoginGameCenter() {}
};

}  // namespace Kestrune
