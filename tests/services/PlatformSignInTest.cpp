#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ServiceTestSupport.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SecureStore.h"
#include "services/KrPlatformLoginProp.h"
#include "services/LocalCloudStore.h"
#include "services/SignInServices.h"

namespace Kestrune {
namespace {

using Type = KrPlatformLoginProp::LoginPlatformType;

class PlatformSignInTest : public servicetest::ServiceFixture {
 protected:
  PlatformSignInTest() {
    LocalCloudStore::SetFolder(folder / "cloud");
    KrPlatformLoginProp::SetCurrentUser(std::nullopt);
  }
  ~PlatformSignInTest() override {
    KrPlatformLoginProp::SetCurrentUser(std::nullopt);
    LocalCloudStore::SetFolder({});
  }
  // A device: its own persistent folder under the test's, the cloud folder shared.
  void UseDevice(const std::string& name) {
    const std::filesystem::path device = folder / name;
    std::filesystem::create_directories(device);
    engine::Paths::SetPersistentDataPath(device);
  }
  LocalPlatformSignIn& Google(KrPlatformLoginProp& p) { return static_cast<LocalPlatformSignIn&>(*p.Platforms().google); }
  LocalPlatformSignIn& Apple(KrPlatformLoginProp& p) { return static_cast<LocalPlatformSignIn&>(*p.Platforms().apple); }
  // Lets the stand-ins answer and the queue run.
  void Settle(KrPlatformLoginProp& p) {
    for (int i = 0; i < 3; ++i) {
      Frame();
      p.Update();
    }
  }
  std::optional<CloudUser> LoginWith(KrPlatformLoginProp& p, Type type, int* calls = nullptr) {
    std::optional<CloudUser> got;
    int count = 0;
    p.Login(type, [&](std::optional<CloudUser> user) {
      got = std::move(user);
      ++count;
    });
    Settle(p);
    if (calls) *calls = count;
    return got;
  }
};

TEST_F(PlatformSignInTest, NoncesUseTheAlphabetAndSkipBytesOfSixtyFourAndAbove) {
  EXPECT_THROW(
      {
        try {
          KrPlatformLoginProp::GenerateRandomString(0);
        } catch (const std::invalid_argument& e) {
          EXPECT_STREQ(e.what(), "Expected nonce to have positive length");
          throw;
        }
      },
      std::invalid_argument);
  const std::string nonce = KrPlatformLoginProp::GenerateRandomString(32);
  EXPECT_EQ(nonce.size(), 32u);
  for (char c : nonce) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << c;

  // A batch of bytes mostly 64 or above gives two characters; further batches are drawn until the length is met.
  int batches = 0;
  const std::string fed = KrPlatformLoginProp::GenerateRandomString(5, [&](unsigned char* out, size_t n) {
    ++batches;
    std::fill(out, out + n, static_cast<unsigned char>(200));
    out[3] = 0;
    out[9] = 63;
  });
  EXPECT_EQ(fed, "0_0_0");
  EXPECT_EQ(batches, 3);

  const std::string hash = KrPlatformLoginProp::GenerateSHA256NonceFromRawNonce("abc");
  EXPECT_EQ(hash, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// The interactive Google sign-in: the cloud user comes to the callback once, the platform and token are kept
// (the token only in the secure store), and the same account on another device gives the same user id.
TEST_F(PlatformSignInTest, AGoogleSignInKeepsThePlatformAndTheTokenAndOneAccountIsOneUser) {
  UseDevice("phone");
  std::string firstId;
  {
    KrPlatformLoginProp login;
    login.InitPlatformLogin();
    EXPECT_FALSE(KrPlatformLoginProp::CurrentUser());
    int calls = 0;
    const std::optional<CloudUser> user = LoginWith(login, Type::Google, &calls);
    ASSERT_TRUE(user);
    EXPECT_EQ(calls, 1);
    firstId = user->UserId;
    EXPECT_FALSE(firstId.empty());
    EXPECT_EQ(KrPlatformLoginProp::CurrentUserId(), firstId);
    EXPECT_TRUE(login.IsLogin());
    EXPECT_EQ(login.LoginPlatform(), Type::Google);
    EXPECT_EQ(engine::PreferenceStore::Default().GetString(KrPlatformLoginProp::LoginPlatformKey), "Google");
    const auto stored = engine::SecureStore::Default().Get(KrPlatformLoginProp::GoogleTokenKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(login.GetToken(), *stored);
    EXPECT_FALSE(engine::PreferenceStore::Default().HasKey(KrPlatformLoginProp::GoogleTokenKey));
  }
  KrPlatformLoginProp::SetCurrentUser(std::nullopt);
  UseDevice("tablet");
  KrPlatformLoginProp other;
  other.InitPlatformLogin();
  const std::optional<CloudUser> again = LoginWith(other, Type::Google);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->UserId, firstId);
  Google(other).account = "someone-else";
  EXPECT_NE(LoginWith(other, Type::Google)->UserId, firstId);
}

// Failures answer none: a cancelled Google sign-in (from the queue), a failed cloud sign-in (no user left).
TEST_F(PlatformSignInTest, ACancelOrAFailedCloudSignInAnswersNoneAndLeavesNobodySignedIn) {
  UseDevice("phone");
  KrPlatformLoginProp login;
  login.InitPlatformLogin();
  Google(login).outcome = SignInOutcome::Cancelled;
  int calls = 0;
  EXPECT_FALSE(LoginWith(login, Type::Google, &calls));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(login.IsLogin());

  Google(login).outcome = SignInOutcome::Success;
  static_cast<LocalCloudIdentity&>(*login.Platforms().identity).failSignIn = true;
  EXPECT_FALSE(LoginWith(login, Type::Google, &calls));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(KrPlatformLoginProp::CurrentUser());
  EXPECT_TRUE(Warned("cloud sign-in failed"));
}

// The start-up restore by the stored platform, and the token by platform.
TEST_F(PlatformSignInTest, TheStartUpRestoresTheStoredSignInSilently) {
  UseDevice("phone");
  std::string id;
  {
    KrPlatformLoginProp login;
    login.InitPlatformLogin();
    id = LoginWith(login, Type::Google)->UserId;
    login.Logout();
    EXPECT_FALSE(login.IsLogin());
    EXPECT_EQ(login.GetToken(), "") << "signed out";
    EXPECT_FALSE(KrPlatformLoginProp::CurrentUser());
  }
  // The stored values stay: the next start signs in without a screen.
  KrPlatformLoginProp next;
  next.InitPlatformLogin();
  EXPECT_TRUE(Logged("LoginPlatformKey : Google"));
  Settle(next);
  EXPECT_EQ(Google(next).interactiveSignIns, 0);
  EXPECT_EQ(Google(next).signIns, 1);
  EXPECT_TRUE(next.IsLogin());
  EXPECT_EQ(KrPlatformLoginProp::CurrentUserId(), id);

  // Facebook restores only the cloud user, and only once the social SDK has started; its token is never given.
  KrPlatformLoginProp::SetCurrentUser(std::nullopt);
  engine::PreferenceStore::Default().SetString(KrPlatformLoginProp::LoginPlatformKey, "Facebook");
  engine::PreferenceStore::Default().Save();
  bool socialStarted = false;
  KrPlatformLoginProp facebook([&] { return socialStarted; });
  facebook.InitPlatformLogin();
  Settle(facebook);
  EXPECT_EQ(static_cast<LocalPlatformSignIn&>(*facebook.Platforms().facebook).signIns, 0);
  socialStarted = true;
  KrPlatformLoginProp facebook2([&] { return socialStarted; });
  facebook2.InitPlatformLogin();
  Settle(facebook2);
  EXPECT_FALSE(facebook2.IsLogin());
  EXPECT_TRUE(KrPlatformLoginProp::CurrentUser());
  EXPECT_EQ(facebook2.GetToken(), "");

  // An unparsable platform is ignored; the identity's remembered user still comes back.
  engine::PreferenceStore::Default().SetString(KrPlatformLoginProp::LoginPlatformKey, "Myspace");
  engine::PreferenceStore::Default().Save();
  KrPlatformLoginProp odd;
  odd.InitPlatformLogin();
  Settle(odd);
  EXPECT_FALSE(odd.IsLogin());
  EXPECT_TRUE(KrPlatformLoginProp::CurrentUser());
}

// Apple: only on an iPhone. Elsewhere a stored Apple sign-in is skipped with a warning; on an iPhone the stored
// user's credential state decides, and a revoked one is forgotten.
TEST_F(PlatformSignInTest, AppleSignInOnlyOnAnIPhoneAndARevokedCredentialIsForgotten) {
  UseDevice("phone");
  engine::PreferenceStore& prefs = engine::PreferenceStore::Default();
  prefs.SetString(KrPlatformLoginProp::LoginPlatformKey, "Apple");
  prefs.SetString(KrPlatformLoginProp::AppleUserIdKey, "apple-user.local");
  prefs.Save();
  {
    KrPlatformLoginProp android;
    android.InitPlatformLogin();
    Settle(android);
    EXPECT_FALSE(android.IsLogin());
    EXPECT_TRUE(Warned("Apple sign-in is skipped"));
    EXPECT_EQ(Apple(android).signIns, 0);
  }
  struct Case {
    AppleCredentialState state;
    bool signedIn;
    bool userKept;
  };
  for (const Case& c : {Case{AppleCredentialState::Authorized, true, true}, Case{AppleCredentialState::Error, false, true},
                        Case{AppleCredentialState::Revoked, false, false}}) {
    prefs.SetString(KrPlatformLoginProp::AppleUserIdKey, "apple-user.local");
    prefs.Save();
    KrPlatformLoginProp phone;
    phone.Platforms().iPhone = true;
    Apple(phone).credentialState = c.state;
    phone.InitPlatformLogin();
    Settle(phone);
    EXPECT_EQ(phone.IsLogin(), c.signedIn) << static_cast<int>(c.state);
    EXPECT_EQ(prefs.HasKey(KrPlatformLoginProp::AppleUserIdKey), c.userKept) << static_cast<int>(c.state);
    EXPECT_FALSE(KrPlatformLoginProp::CurrentUser()) << "no cloud sign-in on this path";
  }

  // Without a stored user: a quick login with the hashed nonce, the user and token stored, a cloud sign-in.
  KrPlatformLoginProp phone;
  phone.Platforms().iPhone = true;
  phone.InitPlatformLogin();
  Settle(phone);
  EXPECT_EQ(Apple(phone).lastNonceHash.size(), 64u);
  EXPECT_TRUE(phone.IsLogin());
  EXPECT_EQ(phone.LoginPlatform(), Type::Apple);
  EXPECT_EQ(prefs.GetString(KrPlatformLoginProp::AppleUserIdKey), "apple-user.local");
  EXPECT_EQ(phone.GetToken(), LocalPlatformSignIn::TokenFor("apple", "local"));
  EXPECT_TRUE(KrPlatformLoginProp::CurrentUser());
}

// The queue is filled from any thread and drained, oldest first, on the main thread.
TEST_F(PlatformSignInTest, TheActionQueueTakesWorkFromManyThreadsAndRunsItInOrderPerThread) {
  KrPlatformLoginProp login;
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> ran{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        login.Enqueue([&, t, i] {
          seen[static_cast<size_t>(t)].push_back(i);
          ++ran;
        });
    });
  while (ran < kThreads * kEach) login.Update();
  for (auto& w : workers) w.join();
  login.Update();
  for (const auto& list : seen) {
    ASSERT_EQ(list.size(), static_cast<size_t>(kEach));
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
  }
}

}  // namespace
}  // namespace Kestrune
