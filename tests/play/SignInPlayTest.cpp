// Sign-in as a player meets it on the shipped data: the local Google account signs in, a relaunch of the same
// folder restores it silently with the same user, and a second device sharing the cloud folder signing in with
// the same account is the same user, whose backend account it then logs in to.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "services/KrBackEndProp.h"
#include "services/KrPlatformLoginProp.h"
#include "services/LocalCloudStore.h"
#include "services/PluginSystem.h"

namespace Kestrune {
namespace {

using Type = KrPlatformLoginProp::LoginPlatformType;

std::optional<CloudUser> SignIn(GameRoot& root, const std::function<void(int)>& step) {
  std::optional<CloudUser> got;
  bool answered = false;
  root.PluginSystem().LoginProp->Login(Type::Google, [&](std::optional<CloudUser> user) {
    got = std::move(user);
    answered = true;
  });
  for (int i = 0; i < 10 && !answered; ++i) step(1);
  return got;
}

class SignInPlay : public ::testing::Test {
 protected:
  SignInPlay() { setenv("KR_BACKEND_CUSTOM_PASSWORD", "play-password", 1); }
  ~SignInPlay() override {
    unsetenv("KR_BACKEND_CUSTOM_PASSWORD");
    KrPlatformLoginProp::SetCurrentUser(std::nullopt);
  }
};

TEST_F(SignInPlay, TheLocalAccountSignsInIsRestoredAtRelaunchAndIsOneUserOnTwoDevices) {
  boottest::TempFolder folder{"kr_sign_in_play"};
  boottest::BootSettings first;
  first.player = folder.path() / "player";
  std::optional<CloudUser> user;
  {
    boottest::GameBoot game(first);
    ASSERT_TRUE(game.Boot());
    EXPECT_FALSE(KrPlatformLoginProp::CurrentUser()) << "nobody is signed in before the player asks";
    user = SignIn(*game.root(), [&](int n) { game.host.Step(n); });
    ASSERT_TRUE(user);
    EXPECT_EQ(KrPlatformLoginProp::CurrentUserId(), user->UserId);
    // The backend account of that user: signed up at the first login.
    KrBackEndProp& backend = *game.root()->PluginSystem().BackEndProp;
    int loggedIn = 0;
    backend.CustomLogin(user->UserId, [&] { ++loggedIn; });
    ASSERT_TRUE(game.host.StepUntil([&] { return loggedIn > 0; }, 30));
    EXPECT_TRUE(backend.IsLogin());
  }
  const std::filesystem::path cloud = first.player.parent_path() / "player_cloud";

  // A relaunch of the same folder signs in again without a screen, as the same user.
  KrPlatformLoginProp::SetCurrentUser(std::nullopt);
  {
    boottest::GameBoot game(first);
    ASSERT_TRUE(game.Boot());
    game.host.Step(5);
    KrPlatformLoginProp& login = *game.root()->PluginSystem().LoginProp;
    EXPECT_TRUE(login.IsLogin());
    EXPECT_EQ(login.LoginPlatform(), Type::Google);
    EXPECT_EQ(KrPlatformLoginProp::CurrentUserId(), user->UserId);
    EXPECT_FALSE(login.GetToken().empty());
  }

  // A second device: its own player folder, the same cloud folder.
  KrPlatformLoginProp::SetCurrentUser(std::nullopt);
  boottest::BootSettings second;
  second.player = folder.path() / "second" / "player";
  boottest::GameBoot other(second);
  LocalCloudStore::SetFolder(cloud);
  ASSERT_TRUE(other.Boot());
  EXPECT_FALSE(KrPlatformLoginProp::CurrentUser());
  const std::optional<CloudUser> same = SignIn(*other.root(), [&](int n) { other.host.Step(n); });
  ASSERT_TRUE(same);
  EXPECT_EQ(same->UserId, user->UserId);
  KrBackEndProp& secondBackend = *other.root()->PluginSystem().BackEndProp;
  int secondLogin = 0;
  secondBackend.CustomLogin(same->UserId, [&] { ++secondLogin; });
  ASSERT_TRUE(other.host.StepUntil([&] { return secondLogin > 0; }, 30));
  EXPECT_EQ(static_cast<LocalBackendSdk&>(secondBackend.Sdk()).calls.back(), "Backend.CustomLogin")
      << "the account the first device made, logged in to, not made again";
}

}  // namespace
}  // namespace Kestrune
