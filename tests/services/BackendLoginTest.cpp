/*
 * Exercises the backend login through KrBackEndProp against a LocalBackendSdk that records its
 * calls. A test signs a cloud user in, requests a login or token operation, steps frames with
 * Poll, then compares the completions that ran with the calls recorded. The signed-in user, the
 * cloud folder and the password variable are shared by the whole process, so the fixture sets them
 * before a test and resets them after it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ServiceTestSupport.h"
#include "services/BackendSdk.h"
#include "services/KrBackEndProp.h"
#include "services/KrPlatformLoginProp.h"
#include "services/LocalCloudStore.h"
#include "services/SignInServices.h"

namespace Kestrune {
namespace {

using Type = KrPlatformLoginProp::LoginPlatformType;

class BackendLoginTest : public servicetest::ServiceFixture {
 protected:
  BackendLoginTest() {
    // The folder has to be set before SignedIn runs, because identity tokens are made from
    // LocalCloudStore::Folder().
    LocalCloudStore::SetFolder(folder / "cloud");
    setenv("KR_BACKEND_CUSTOM_PASSWORD", "test-password", 1);
    KrPlatformLoginProp::SetCurrentUser(std::nullopt);
  }
  ~BackendLoginTest() override {
    unsetenv("KR_BACKEND_CUSTOM_PASSWORD");
    KrPlatformLoginProp::SetCurrentUser(std::nullopt);
    LocalCloudStore::SetFolder({});
  }
  // The backend answers only through the facade's poll.
  void Poll(KrBackEndProp& backend, int frames = 3) {
    // The frame comes first so that work posted to it is done when Update polls. Three turns are
    // enough for an initialisation, a refused login and the sign-up after it.
    for (int i = 0; i < frames; ++i) {
      Frame();
      backend.Update();
    }
  }
  // A cloud user signed in through the identity stand-in.
  CloudUser SignedIn(const std::string& account) {
    const std::string id = *LocalCloudIdentity::UserIdForToken(LocalPlatformSignIn::TokenFor("google", account));
    CloudUser user{id, LocalCloudIdentity::IdentityToken(id, LocalCloudStore::Folder())};
    KrPlatformLoginProp::SetCurrentUser(user);
    return user;
  }
  // GoogleTest builds a new fixture for each test, so calls starts empty and can be compared
  // whole.
  std::shared_ptr<LocalBackendSdk> sdk = std::make_shared<LocalBackendSdk>();
};

// Custom logins wait for the initialisation, the later replacing the earlier; the first login of an id signs
// it up ("401") and runs the completion once; a later run logs in to the same account.
TEST_F(BackendLoginTest, ACustomLoginWaitsForInitialisationAndSignsUpOnce) {
  const CloudUser user = SignedIn("local");
  KrBackEndProp backend(sdk);
  EXPECT_FALSE(backend.IsLogin()) << "before initialisation";
  EXPECT_TRUE(backend.doUpdate());
  int first = 0, second = 0;
  // CustomLogin starts the initialisation itself, without a call to Init. The second request finds
  // it under way and adds no call, so the count stays at 1.
  backend.CustomLogin("someone", [&] { ++first; });
  backend.CustomLogin(user.UserId, [&] { ++second; });
  EXPECT_EQ(sdk->calls.size(), 1u) << "one initialisation request";
  Poll(backend);
  EXPECT_TRUE(backend.isInit());
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(std::vector<std::string>(sdk->calls.begin(), sdk->calls.end()),
            (std::vector<std::string>{"Backend.Initialize", "Backend.CustomLogin", "Backend.CustomSignUp"}));
  EXPECT_TRUE(backend.IsLogin());
  EXPECT_TRUE(sdk->HasAccount(user.UserId));

  auto later = std::make_shared<LocalBackendSdk>();
  KrBackEndProp next(later);
  int again = 0;
  next.CustomLogin(user.UserId, [&] { ++again; });
  Poll(next);
  EXPECT_EQ(again, 1);
  EXPECT_EQ(later->calls.back(), "Backend.CustomLogin") << "no second sign-up";
}

// A user id alone does not log in: the backend wants that user's identity token.
TEST_F(BackendLoginTest, AnotherPlayersIdWithoutTheirTokenIsRefused) {
  // The owner signs up first, so the refusal below cannot come from an id without an account.
  const CloudUser victim = SignedIn("victim");
  {
    KrBackEndProp backend(sdk);
    int done = 0;
    backend.CustomLogin(victim.UserId, [&] { ++done; });
    Poll(backend);
    ASSERT_EQ(done, 1);
  }
  // This changes the current user, and the next login then pairs the first user's id with another
  // user's token.
  SignedIn("attacker");
  auto other = std::make_shared<LocalBackendSdk>();
  KrBackEndProp backend(other);
  int done = 0;
  backend.CustomLogin(victim.UserId, [&] { ++done; });
  Poll(backend);
  // A refused login does not run the completion, so a caller waiting on it gets no signal there.
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(backend.IsLogin());
  EXPECT_TRUE(errors.empty());
}

// The error checker's table: the message key shown for a status, its flags and its message.
TEST_F(BackendLoginTest, TheErrorCheckerPicksTheMessageByStatus) {
  struct Case {
    const char* status;
    const char* errorCode;
    const char* message;
    bool maintenance, badToken, tooMany, serverError;
    const char* key;
  };
  // Keys are compared letter by letter, so both prefixes, str_bakcend_ and str_backend_, must stay
  // as they stand. Status and flag count together: 503 with the server flag gives
  // str_backend_ServerError, while 503 without it and 501 with it give an empty key.
  const Case cases[] = {
      {"200", "", "", false, false, false, false, ""},
      {"abc", "", "", false, false, false, false, ""},
      {"400", "HttpRequestException: x", "", false, false, false, false, "str_bakcend_400_HttpRequestException"},
      {"400", "UndefinedParameterException", "", false, false, false, false, "str_backend_400_UndefinedParameterException"},
      {"400", "Other", "", false, false, false, false, "str_backend_nondefined"},
      {"401", "", "server maintenance", false, false, false, false, "str_bakcend_401_Maintenance"},
      {"401", "", "", false, true, false, false, "str_bakcend_401_BadAccessToken"},
      {"401", "", "bad client_date", false, false, false, false, "str_backend_401_ClientDate"},
      {"401", "", "", false, false, false, false, "str_backend_nondefined"},
      {"403", "", "", false, false, true, false, "str_backend_403_ToManyRequest"},
      {"403", "", "blocked device", false, false, false, false, "str_backend_403_Blocked"},
      {"408", "", "", false, false, false, false, "str_backend_408_TimeOut"},
      {"424", "", "", false, false, false, false, "str_backend_nondefined"},
      {"429", "", "", false, false, false, false, "str_backend_429_Exceeded"},
      {"503", "", "", false, false, false, true, "str_backend_ServerError"},
      {"503", "", "", false, false, false, false, ""},
      {"501", "", "", false, false, false, true, ""},
  };
  // ErrorChecker receives only the answer, so this facade is what links it to sdk. It must stay
  // alive through the loop although no later line names it.
  KrBackEndProp backend(sdk);
  for (const Case& c : cases) {
    BackendAnswer a = BackendAnswer::Failed(c.status, c.errorCode, c.message);
    // The flags are set by hand, independent of the status, so one status can be tried with and
    // without its flag.
    a.isMaintenance = c.maintenance;
    a.isBadAccessToken = c.badToken;
    a.isTooManyRequests = c.tooMany;
    a.isServerError = c.serverError;
    // Calls pile up over the rows, so each row is measured by its own difference.
    const size_t callsBefore = sdk->calls.size();
    EXPECT_EQ(BackendReturnObjectExtention::ErrorChecker(a), c.key) << c.status << " " << c.errorCode << c.message;
    // Only a bad access token starts a refresh.
    EXPECT_EQ(sdk->calls.size() - callsBefore, c.badToken ? 1u : 0u) << c.status;
  }
}

// Token operations: a stored session logs in again; a bad token is refreshed and the login tried once more;
// an unanswered call ends as a time-out.
TEST_F(BackendLoginTest, TheTokenLoginRefreshesABadTokenAndASilentBackendTimesOut) {
  const CloudUser user = SignedIn("local");
  KrBackEndProp backend(sdk);
  // This login leaves the session that the token operations below rely on, as they are given no
  // user id.
  backend.CustomLogin(user.UserId, {});
  Poll(backend);
  ASSERT_TRUE(backend.IsLogin());

  std::vector<bool> alive;
  backend.IsBackendTokenAlive([&](bool ok) { alive.push_back(ok); });
  Poll(backend);
  EXPECT_EQ(alive, std::vector<bool>{true});

  BackendAnswer bad = BackendAnswer::Failed("401");
  bad.isBadAccessToken = true;
  // The scripted answer is used up by the first TokenLogin; the refresh and the second login then
  // get ordinary answers. Three calls in a row are why Poll runs six frames here.
  sdk->scripted.push_back(bad);
  int loggedIn = 0;
  backend.BackendTokenLogin([&] { ++loggedIn; });
  Poll(backend, 6);
  EXPECT_EQ(loggedIn, 1);
  // Only the last three are compared, since calls still holds the earlier initialisation, login
  // and token check.
  EXPECT_EQ(std::vector<std::string>(sdk->calls.end() - 3, sdk->calls.end()),
            (std::vector<std::string>{"Backend.TokenLogin", "Backend.RefreshToken", "Backend.TokenLogin"}));

  sdk->silent = true;
  std::vector<bool> late;
  backend.IsBackendTokenAlive([&](bool ok) { late.push_back(ok); });
  Poll(backend);
  EXPECT_TRUE(late.empty());
  // Three frames left the request pending, and 11 seconds take it past its limit. The time-out
  // also arrives through Update and counts as a token that is not alive.
  Seconds(11);
  backend.Update();
  EXPECT_EQ(late, std::vector<bool>{false});
  EXPECT_TRUE(Warned("IsAccessTokenAlive did not answer in time"));
}

// The federation login uses the platform's token and type; without a token it asks the player to sign in again.
TEST_F(BackendLoginTest, TheFederationLoginNeedsThePlatformToken) {
  KrBackEndProp backend(sdk);
  // Initialising first leaves the missing token as the reason for the false answer, which comes
  // within the call, before any poll.
  backend.Init();
  Poll(backend);
  KrPlatformLoginProp login;
  std::vector<bool> answers;
  backend.PlatformLogin(login, {}, [&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(answers, std::vector<bool>{false}) << "signed out: no token";
  EXPECT_TRUE(Logged("is not login"));

  login.InitPlatformLogin();
  login.Login(Type::Google, {});
  // Poll drives only the backend, so the platform login needs its own loop.
  for (int i = 0; i < 3; ++i) {
    Frame();
    login.Update();
  }
  ASSERT_TRUE(login.IsLogin());
  backend.PlatformLogin(login, {}, [&](bool ok) { answers.push_back(ok); });
  Poll(backend);
  // The list keeps the earlier false, so the same facade logs in after having refused once.
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  EXPECT_EQ(sdk->calls.back(), "Backend.FederationLogin.Google");
}

}  // namespace
}  // namespace Kestrune
