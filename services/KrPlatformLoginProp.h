#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Kestrune {

// A user of the cloud identity service.
struct CloudUser {
  std::string UserId;
  // The identity token the service gave this user; the backend's custom login carries it.
  std::string IdToken;
};

struct SignInPlatforms;

// Platform sign-in (Google, Apple, the social SDK) and, with the platform's credential, sign-in to the cloud
// identity service, whose user is the player's account: it names the cloud copy, logs in to the backend and
// is shown in the data-save popup. The hub owns one; the current cloud user is the program's (static), read by
// the cloud copy at each request. Callbacks run on the main thread.
class KrPlatformLoginProp {
 public:
  enum class LoginPlatformType { None = 0, Google = 1, Facebook = 2, Apple = 3 };

  static constexpr const char* LoginPlatformKey = "LoginPlatform";
  static constexpr const char* AppleUserIdKey = "AppleUserId";
  static constexpr const char* GoogleTokenKey = "GoogleTokenKey";
  static constexpr const char* AppleTokenKey = "AppleTokenKey";

  using UserCallback = std::function<void(std::optional<CloudUser>)>;

  // `isInitFacebook` tells whether the social SDK has started (the hub's flag).
  explicit KrPlatformLoginProp(std::function<bool()> isInitFacebook = {});
  ~KrPlatformLoginProp();
  KrPlatformLoginProp(const KrPlatformLoginProp&) = delete;
  KrPlatformLoginProp& operator=(const KrPlatformLoginProp&) = delete;

  // None when nobody is signed in.
  static const std::optional<CloudUser>& CurrentUser();
  // Sign-in stores the user here, sign-out clears it.
  static void SetCurrentUser(std::optional<CloudUser> user);
  // The current user's id; none when nobody is signed in.
  static std::optional<std::string> CurrentUserId();

  // The start-up restore of the last sign-in, silently; then the user the identity service remembers.
  void InitPlatformLogin();
  // Interactive sign-in; `callback` gets the cloud user, or none when it failed.
  void Login(LoginPlatformType loginType, UserCallback callback);
  // Cloud sign-in with a platform credential: the identity token first, and for Apple the raw nonce and the
  // authorization code.
  void SignInFirebase(LoginPlatformType loginType, UserCallback callback, std::vector<std::string> args);
  static void HandleSignInWithUser(std::optional<CloudUser> user, const UserCallback& callback);
  // Signs out; the stored platform stays, so the next start-up signs in again silently.
  void Logout();
  // The platform identity token for the backend's federation login; empty when there is none.
  std::string GetToken() const;
  // Does nothing; the root calls it before "launch".
  static void LoginGameCenter() {}

  // A nonce of `length` characters from a cryptographically secure source; throws std::invalid_argument
  // ("Expected nonce to have positive length") below 1.
  static std::string GenerateRandomString(int length);
  // The same, drawing its random bytes from `draw` (16 at a time); tests feed it chosen bytes.
  static std::string GenerateRandomString(int length, const std::function<void(unsigned char*, size_t)>& draw);
  // SHA-256 of the text, as 64 lower-case hex digits.
  static std::string GenerateSHA256NonceFromRawNonce(const std::string& rawNonce);
  static const char* PlatformName(LoginPlatformType type);

  // The per-frame step: runs the queued actions, oldest first.
  void Update();
  // Queues work for the main thread; safe from any thread.
  void Enqueue(std::function<void()> action);

  bool IsLogin() const { return isLogin_; }
  LoginPlatformType LoginPlatform() const { return loginPlatform_; }
  // Whether the Apple sign-in manager exists (only on an iPhone).
  bool HasAppleManager() const { return appleManager_; }
  // The services it signs in with; tests replace them before InitPlatformLogin.
  SignInPlatforms& Platforms() { return *platforms_; }

  std::string platformToken;

 private:
  void Restore(LoginPlatformType type);

  std::function<bool()> isInitFacebook_;
  std::unique_ptr<SignInPlatforms> platforms_;
  bool isLogin_ = false;
  LoginPlatformType loginPlatform_ = LoginPlatformType::None;
  bool appleManager_ = false;
  std::mutex queueMutex_;
  std::deque<std::function<void()>> actionQueue_;
  // Answers that come after the facade is gone are dropped.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kestrune
