/*
 * Signs the player in through Apple, Google or Facebook and exchanges the platform's token for a
 * cloud user. InitPlatformLogin restores an earlier sign-in silently and Login runs an interactive
 * one; both pass through SignInFirebase to HandleSignInWithUser, which sets the current user. The
 * platform login (isLogin_, loginPlatform_, platformToken) is kept apart from the cloud user,
 * which all instances share. Stored values are written by queued actions, so Update must be called
 * regularly for them to reach the stores.
 */
#include "services/KrPlatformLoginProp.h"

#include <array>
#include <stdexcept>
#include <utility>

#include <openssl/rand.h>
#include <openssl/sha.h>

#include "engine/base/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SecureStore.h"
#include "services/ServiceSettings.h"
#include "services/SignInServices.h"

namespace Kestrune {

namespace {
// One user for the whole process, created on first use. The reference is writable, and
// SetCurrentUser goes through it.
std::optional<CloudUser>& Current() {
  static std::optional<CloudUser> user;
  return user;
}

// 64 distinct characters; a random byte below 64 picks one.
constexpr std::string_view kNonceAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";
// GenerateRandomString uses a random byte as an index, with this size as its limit.
static_assert(kNonceAlphabet.size() == 64);

using Type = KrPlatformLoginProp::LoginPlatformType;

std::optional<Type> ParsePlatform(const std::string& text) {
  // Compares with PlatformName, so reading and naming cannot drift apart. The match is exact:
  // "google" gives nullopt, while "None" gives Type::None.
  for (Type t : {Type::None, Type::Google, Type::Facebook, Type::Apple})
    if (text == KrPlatformLoginProp::PlatformName(t)) return t;
  return std::nullopt;
}

void WriteSecret(const char* name, const std::string& value) {
  // A failed write is only logged, by name and without the value. GetToken can still fall back on
  // the token held in memory.
  if (!engine::SecureStore::Default().Set(name, value))
    engine::Log::Warning("KrPlatformLoginProp: the secure store did not keep \"{}\"", name);
}

void WritePreference(const char* key, const std::string& value) {
  engine::PreferenceStore& prefs = engine::PreferenceStore::Default();
  prefs.SetString(key, value);
  prefs.Save();
}
}  // namespace

KrPlatformLoginProp::KrPlatformLoginProp(std::function<bool()> isInitFacebook)
    : isInitFacebook_(std::move(isInitFacebook)), platforms_(std::make_unique<SignInPlatforms>()) {}

KrPlatformLoginProp::~KrPlatformLoginProp() = default;

const std::optional<CloudUser>& KrPlatformLoginProp::CurrentUser() { return Current(); }

void KrPlatformLoginProp::SetCurrentUser(std::optional<CloudUser> user) { Current() = std::move(user); }

std::optional<std::string> KrPlatformLoginProp::CurrentUserId() {
  if (!Current()) return std::nullopt;
  return Current()->UserId;
}

// These names are also the stored form of the platform. Login writes "Apple" and "Google" as
// literals, so changing a name here would leave stored sign-ins unreadable at the next start.
const char* KrPlatformLoginProp::PlatformName(LoginPlatformType type) {
  switch (type) {
    case Type::Google: return "Google";
    case Type::Facebook: return "Facebook";
    case Type::Apple: return "Apple";
    case Type::None: break;
  }
  return "None";
}

// ---- Nonces

std::string KrPlatformLoginProp::GenerateRandomString(int length,
                                                      const std::function<void(unsigned char*, size_t)>& draw) {
  if (length < 1) throw std::invalid_argument("Expected nonce to have positive length");
  std::string result;
  result.reserve(static_cast<size_t>(length));
  std::array<unsigned char, 16> batch{};
  // Ends only when enough bytes below 64 have come. A `draw` that never supplies one would keep
  // this loop running for good.
  while (result.size() < static_cast<size_t>(length)) {
    draw(batch.data(), batch.size());
    for (unsigned char byte : batch) {
      if (result.size() == static_cast<size_t>(length)) break;
      // Larger bytes are dropped, not folded back: 10 gives 'A', 63 gives '_' and 64 is skipped.
      // About one byte in four is used, so 32 characters take roughly eight batches of 16.
      if (byte < kNonceAlphabet.size()) result.push_back(kNonceAlphabet[byte]);
    }
  }
  return result;
}

std::string KrPlatformLoginProp::GenerateRandomString(int length) {
  return GenerateRandomString(length, [](unsigned char* out, size_t n) {
    // RAND_bytes returns 1 on success. With any other result the buffer cannot be relied on, so no
    // nonce is made from it.
    if (RAND_bytes(out, static_cast<int>(n)) != 1) throw std::runtime_error("no secure random bytes");
  });
}

std::string KrPlatformLoginProp::GenerateSHA256NonceFromRawNonce(const std::string& rawNonce) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(rawNonce.data()), rawNonce.size(), digest.data());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(digest.size() * 2);
  for (unsigned char b : digest) {
    // The high half of the byte comes first: 0xA7 becomes "a7". The 32-byte digest gives 64
    // lowercase characters.
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

// ---- Start-up restore

void KrPlatformLoginProp::InitPlatformLogin() {
  SignInPlatforms& p = *platforms_;
  // Restore and Login both test this before an Apple sign-in, so it is set before anything is
  // restored.
  appleManager_ = p.iPhone;
  engine::PreferenceStore& prefs = engine::PreferenceStore::Default();
  if (prefs.HasKey(LoginPlatformKey)) {
    const std::string stored = prefs.GetString(LoginPlatformKey, "None");
    engine::Log::Info("LoginPlatformKey : {}", stored);
    // An unknown stored name is skipped, and the start goes on without a restore.
    if (const std::optional<Type> type = ParsePlatform(stored)) Restore(*type);
  }
  // Takes the user the cloud identity already knows. A restore that completes later replaces it
  // through HandleSignInWithUser.
  SetCurrentUser(p.identity ? p.identity->CurrentUser() : std::nullopt);
}

void KrPlatformLoginProp::Restore(LoginPlatformType type) {
  SignInPlatforms& p = *platforms_;
  std::weak_ptr<int> alive = alive_;
  // Nobody waits for a restore, so the callback does nothing; HandleSignInWithUser still sets the
  // current user.
  const auto ignore = [](std::optional<CloudUser>) {};
  switch (type) {
    case Type::Apple: {
      if (!appleManager_ || !p.apple) {
        engine::Log::Warning("KrPlatformLoginProp: a stored Apple sign-in is skipped: no Apple sign-in on this platform");
        return;
      }
      engine::PreferenceStore& prefs = engine::PreferenceStore::Default();
      // With a stored Apple user id only the credential's state is asked for. No cloud sign-in
      // follows, and GetToken relies on the token stored earlier.
      if (prefs.HasKey(AppleUserIdKey)) {
        p.apple->GetCredentialState(prefs.GetString(AppleUserIdKey), [this, alive](AppleCredentialState state) {
          if (alive.expired()) return;
          if (state == AppleCredentialState::Authorized) {
            isLogin_ = true;
            loginPlatform_ = Type::Apple;
          } else if (state != AppleCredentialState::Error) {
            engine::Log::Warning("KrPlatformLoginProp: the stored Apple credential is no longer valid; signed out");
            engine::PreferenceStore::Default().DeleteKey(AppleUserIdKey);
            engine::PreferenceStore::Default().Save();
          }
        });
        return;
      }
      // Apple receives the hash and the cloud identity the raw nonce, so the token can be matched
      // to this very request.
      const std::string rawNonce = GenerateRandomString(32);
      p.apple->SignIn(false, GenerateSHA256NonceFromRawNonce(rawNonce),
                      [this, alive, rawNonce, ignore](PlatformCredential c) {
                        if (alive.expired() || c.outcome != SignInOutcome::Success || !c.appleIdCredential) return;
                        platformToken = c.idToken;
                        loginPlatform_ = Type::Apple;
                        isLogin_ = true;
                        // The strings are copied into the action, because the credential is gone
                        // by the time Update runs it.
                        Enqueue([user = c.user, token = c.idToken] {
                          WritePreference(AppleUserIdKey, user);
                          WriteSecret(AppleTokenKey, token);
                        });
                        SignInFirebase(Type::Apple, ignore, {c.idToken, rawNonce, c.authorizationCode});
                      });
      return;
    }
    case Type::Facebook: {
      if (!isInitFacebook_ || !isInitFacebook_() || !p.facebook) return;
      p.facebook->SignIn(false, {}, [this, alive, ignore](PlatformCredential c) {
        if (alive.expired() || c.outcome != SignInOutcome::Success) return;
        SignInFirebase(Type::Facebook, ignore, {c.idToken});
      });
      return;
    }
    case Type::Google: {
      if (!p.google) return;
      p.google->SignIn(false, {}, [this, alive, ignore](PlatformCredential c) {
        if (alive.expired() || c.outcome != SignInOutcome::Success) return;
        SignInFirebase(Type::Google, ignore, {c.idToken});
        loginPlatform_ = Type::Google;
        platformToken = c.idToken;
        isLogin_ = true;
        Enqueue([token = c.idToken] { WriteSecret(GoogleTokenKey, token); });
      });
      return;
    }
    case Type::None: return;
  }
}

// ---- Interactive sign-in

void KrPlatformLoginProp::Login(LoginPlatformType loginType, UserCallback callback) {
  SignInPlatforms& p = *platforms_;
  std::weak_ptr<int> alive = alive_;
  switch (loginType) {
    case Type::Apple: {
      if (!appleManager_ || !p.apple) {
        engine::Log::Warning("KrPlatformLoginProp: no Apple sign-in on this platform");
        // Queued, so the caller gets its answer from Update and not from inside its own call to
        // Login.
        Enqueue([callback] {
          if (callback) callback(std::nullopt);
        });
        return;
      }
      const std::string rawNonce = GenerateRandomString(32);
      p.apple->SignIn(true, GenerateSHA256NonceFromRawNonce(rawNonce),
                      [this, alive, rawNonce, callback](PlatformCredential c) {
                        if (alive.expired()) return;
                        if (c.outcome != SignInOutcome::Success) {
                          if (callback) callback(std::nullopt);
                          return;
                        }
                        if (!c.appleIdCredential) return;
                        SignInFirebase(Type::Apple, callback, {c.idToken, rawNonce, c.authorizationCode});
                        platformToken = c.idToken;
                        loginPlatform_ = Type::Apple;
                        isLogin_ = true;
                        // The platform name is written only after a successful interactive
                        // sign-in. It is what InitPlatformLogin looks for at the next start.
                        Enqueue([user = c.user, token = c.idToken] {
                          WritePreference(AppleUserIdKey, user);
                          WritePreference(LoginPlatformKey, "Apple");
                          WriteSecret(AppleTokenKey, token);
                        });
                      });
      return;
    }
    case Type::Facebook: {
      if (!isInitFacebook_ || !isInitFacebook_() || !p.facebook) return;
      p.facebook->SignIn(true, {}, [this, alive, callback](PlatformCredential c) {
        if (alive.expired() || c.outcome != SignInOutcome::Success) return;
        SignInFirebase(Type::Facebook, callback, {c.idToken});
      });
      return;
    }
    case Type::Google: {
      if (!p.google) return;
      p.google->SignIn(true, {}, [this, alive, callback](PlatformCredential c) {
        if (alive.expired()) return;
        if (c.outcome != SignInOutcome::Success) {
          Enqueue([callback] {
            if (callback) callback(std::nullopt);
          });
          return;
        }
        // These fields record the platform sign-in, whatever the cloud answers: if the cloud
        // sign-in fails, isLogin_ stays true while the current user is empty.
        loginPlatform_ = Type::Google;
        isLogin_ = true;
        SignInFirebase(Type::Google, callback, {c.idToken});
        platformToken = c.idToken;
        Enqueue([token = c.idToken] {
          WriteSecret(GoogleTokenKey, token);
          WritePreference(LoginPlatformKey, "Google");
        });
      });
      return;
    }
    case Type::None: return;
  }
}

// ---- Cloud sign-in

void KrPlatformLoginProp::SignInFirebase(LoginPlatformType loginType, UserCallback callback,
                                         std::vector<std::string> args) {
  ICloudIdentity* identity = platforms_->identity.get();
  // Without a cloud identity the attempt ends as a failed one, so the callback still gets its
  // answer.
  if (!identity) {
    HandleSignInWithUser(std::nullopt, callback);
    return;
  }
  CloudCredential credential;
  credential.platform = loginType;
  // The arguments are read by position: the id token, then for Apple the raw nonce and the
  // authorization code, which travels as accessToken. Callers must keep this order.
  if (!args.empty()) credential.idToken = args[0];
  if (loginType == Type::Apple) {
    if (args.size() > 1) credential.rawNonce = args[1];
    if (args.size() > 2) credential.accessToken = args[2];
  }
  // Captures the callback and not `this`, so the answer can be handled even after this object is
  // destroyed.
  identity->SignInWithCredential(credential, [callback](std::optional<CloudUser> user) {
    HandleSignInWithUser(std::move(user), callback);
  });
}

void KrPlatformLoginProp::HandleSignInWithUser(std::optional<CloudUser> user, const UserCallback& callback) {
  engine::Log::Info("handlesgin with");
  // Cleared first, so a failed attempt also signs out whoever was signed in before. On success the
  // new user is set before the callback runs, and the callback can read CurrentUser.
  SetCurrentUser(std::nullopt);
  if (!user) {
    engine::Log::Warning("KrPlatformLoginProp: the cloud sign-in failed; signed out");
    if (callback) callback(std::nullopt);
    return;
  }
  SetCurrentUser(user);
  if (callback) callback(user);
}

// ---- Token and sign-out

std::string KrPlatformLoginProp::GetToken() const {
  if (!isLogin_) {
    engine::Log::Info("is not login");
    return {};
  }
  engine::Log::Info("login platform : {}", PlatformName(loginPlatform_));
  const char* key = nullptr;
  const char* missing = nullptr;
  if (loginPlatform_ == Type::Apple) {
    key = AppleTokenKey;
    missing = "apple token is null";
  } else if (loginPlatform_ == Type::Google) {
    key = GoogleTokenKey;
    missing = "google token is null";
  } else {
    // Only Apple and Google have a token key here; for any other platform the result is empty.
    return {};
  }
  // The stored token wins. If the store has none, for example while its write is still queued, the
  // token from this session is returned, which may itself be empty.
  if (std::optional<std::string> stored = engine::SecureStore::Default().Get(key); stored && !stored->empty())
    return *stored;
  engine::Log::Info("{}", missing);
  return platformToken;
}

void KrPlatformLoginProp::Logout() {
  if (ICloudIdentity* identity = platforms_->identity.get()) identity->SignOut();
  SetCurrentUser(std::nullopt);
  // From here on GetToken returns an empty string, whatever the secure store holds.
  isLogin_ = false;
  loginPlatform_ = Type::None;
}

// ---- The main-thread queue

void KrPlatformLoginProp::Enqueue(std::function<void()> action) {
  // Update calls each action without testing it, and calling an empty std::function throws, so
  // empty ones are turned away here.
  if (!action) return;
  std::lock_guard<std::mutex> lock(queueMutex_);
  actionQueue_.push_back(std::move(action));
}

void KrPlatformLoginProp::Update() {
  for (;;) {
    std::function<void()> action;
    {
      std::lock_guard<std::mutex> lock(queueMutex_);
      if (actionQueue_.empty()) return;
      // Taken out under the lock but run after it is released. An action may therefore call
      // Enqueue itself, which would otherwise lock the same mutex twice. What it adds runs in this
      // same pass, in order of arrival.
      action = std::move(actionQueue_.front());
      actionQueue_.pop_front();
    }
    action();
  }
}

}  // namespace Kestrune
