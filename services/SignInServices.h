#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/KrPlatformLoginProp.h"

namespace Kestrune {

// The platform sign-in SDKs (Google, Apple, the social SDK) and the cloud identity service, one interface
// each. The shipped build signs in through the local stand-ins below: a platform stand-in answers with its
// configured account, and the identity stand-in turns a credential into a user id of its own.

enum class SignInOutcome { Success, Cancelled, Failed };

// What a platform sign-in hands back.
struct PlatformCredential {
  SignInOutcome outcome = SignInOutcome::Failed;
  // The platform's identity token, the authorization code (Apple) and the platform's user identifier.
  std::string idToken;
  std::string authorizationCode;
  std::string user;
  // Apple answers with other kinds of credential too (a stored password); only an Apple ID credential counts.
  bool appleIdCredential = true;
};

enum class AppleCredentialState { Authorized, Revoked, NotFound, Error };

class IPlatformSignIn {
 public:
  virtual ~IPlatformSignIn() = default;
  // A sign-in: silent (no screen shown, the remembered account) or interactive. `nonceHash` is the SHA-256
  // form of the raw nonce an Apple request carries; empty elsewhere. `done` runs once, on the main thread.
  virtual void SignIn(bool interactive, const std::string& nonceHash, std::function<void(PlatformCredential)> done) = 0;
  // Apple only: the state of a stored user's credential.
  virtual void GetCredentialState(const std::string& user, std::function<void(AppleCredentialState)> done) = 0;
};

// A credential for the cloud identity service.
struct CloudCredential {
  KrPlatformLoginProp::LoginPlatformType platform = KrPlatformLoginProp::LoginPlatformType::None;
  std::string idToken;
  std::string rawNonce;
  std::string accessToken;
};

class ICloudIdentity {
 public:
  virtual ~ICloudIdentity() = default;
  // The user the service remembers from an earlier run, or none.
  virtual std::optional<CloudUser> CurrentUser() const = 0;
  // `done` runs once on the main thread: the signed-in user, or none when the sign-in failed.
  virtual void SignInWithCredential(const CloudCredential& credential,
                                    std::function<void(std::optional<CloudUser>)> done) = 0;
  virtual void SignOut() = 0;
};

// The platform stand-in: answers on the next frame with its account, or as scripted.
class LocalPlatformSignIn final : public IPlatformSignIn {
 public:
  // `provider` names the platform in the tokens it makes ("google", "apple", "facebook").
  explicit LocalPlatformSignIn(std::string provider) : provider_(std::move(provider)) {}
  void SignIn(bool interactive, const std::string& nonceHash, std::function<void(PlatformCredential)> done) override;
  void GetCredentialState(const std::string& user, std::function<void(AppleCredentialState)> done) override;

  // The account the stand-in signs in with, and how it answers; a silent sign-in with no account fails.
  std::string account = "local";
  SignInOutcome outcome = SignInOutcome::Success;
  bool appleIdCredential = true;
  bool silent = false;  // stays silent: never answers
  AppleCredentialState credentialState = AppleCredentialState::Authorized;
  // What it was asked.
  int signIns = 0;
  int interactiveSignIns = 0;
  std::string lastNonceHash;

  // The token the stand-in makes for an account: "<provider>.<account>".
  static std::string TokenFor(const std::string& provider, const std::string& account);

 private:
  std::string provider_;
};

// The identity stand-in. A user id is derived from the platform and account the credential names, so the same
// account always gives the same id, on any device; the current user is remembered in the persistent folder.
// Each user also gets an identity token, a keyed hash of the user id under a key kept in the cloud folder, which
// the backend stand-in checks before it lets anyone log in as that user.
class LocalCloudIdentity final : public ICloudIdentity {
 public:
  static constexpr const char* kUserFile = "cloud_identity_user.txt";
  static constexpr const char* kKeyFile = "identity.key";

  std::optional<CloudUser> CurrentUser() const override;
  void SignInWithCredential(const CloudCredential& credential,
                            std::function<void(std::optional<CloudUser>)> done) override;
  void SignOut() override;

  // The user id a platform token of the stand-ins gives; none for a token they did not make.
  static std::optional<std::string> UserIdForToken(const std::string& idToken);
  // The identity token of a user id, under the key in `cloudFolder` (made there at the first call).
  static std::string IdentityToken(const std::string& userId, const std::filesystem::path& cloudFolder);
  // Whether `token` is the identity token of `userId`.
  static bool CheckIdentityToken(const std::string& userId, const std::string& token,
                                 const std::filesystem::path& cloudFolder);

  bool failSignIn = false;
  int signIns = 0;
  int signOuts = 0;
};

// The sign-in services the facade uses; the local stand-ins unless a test replaced one before start-up.
struct SignInPlatforms {
  std::shared_ptr<IPlatformSignIn> google = std::make_shared<LocalPlatformSignIn>("google");
  std::shared_ptr<IPlatformSignIn> apple = std::make_shared<LocalPlatformSignIn>("apple");
  std::shared_ptr<IPlatformSignIn> facebook = std::make_shared<LocalPlatformSignIn>("facebook");
  std::shared_ptr<ICloudIdentity> identity = std::make_shared<LocalCloudIdentity>();
  // The phone the game runs on: Android unless a test plays an iPhone (only there is Apple sign-in managed).
  bool iPhone = false;
};

}  // namespace Kestrune
