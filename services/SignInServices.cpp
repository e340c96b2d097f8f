#include "services/SignInServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include "engine/base/Dispatcher.h"
#include "engine/base/Log.h"
#include "engine/platform/Paths.h"
#include "services/LocalCloudStore.h"
#include "services/PhoneServices.h"

namespace Kestrune {

namespace {

// Two lowercase digits per byte, high half first: the byte 175 becomes "af", and 32 bytes give 64
// characters.
std::string Hex(const unsigned char* data, size_t size) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(kHex[data[i] >> 4]);
    out.push_back(kHex[data[i] & 15]);
  }
  return out;
}

bool KnownProvider(std::string_view provider) {
  return provider == "google" || provider == "apple" || provider == "facebook";
}

// The key the identity tokens are made under: one per cloud folder, made by whichever device comes first.
std::string IdentityKey(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / LocalCloudIdentity::kKeyFile;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // O_EXCL lets just one caller create the file, so two devices starting together cannot each
  // write a key; the loser gets a negative fd and reads below. Mode 0600 limits the file to its
  // owner.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd >= 0) {
    std::array<unsigned char, 32> bytes{};
    RAND_bytes(bytes.data(), static_cast<int>(bytes.size()));
    const std::string key = Hex(bytes.data(), bytes.size());
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::close(fd);
    if (written) return key;
  }
  // Another device made it, perhaps a moment ago: wait for its whole text.
  for (int attempt = 0; attempt < 50; ++attempt) {
    // The file is reopened on each try, as its maker may still be writing. Only a text of 64
    // characters, the hex form of 32 bytes, counts as whole; 50 tries with 2 ms pauses wait about
    // 100 ms.
    std::ifstream in(file);
    std::string key((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (key.size() == 64) return key;
    ::usleep(2000);
  }
  engine::Log::Warning("CloudIdentity: the identity key in {} cannot be read", folder.string());
  return {};
}

}  // namespace

// ---- Platform stand-in

std::string LocalPlatformSignIn::TokenFor(const std::string& provider, const std::string& account) {
  return provider + "." + account;
}

void LocalPlatformSignIn::SignIn(bool interactive, const std::string& nonceHash,
                                 std::function<void(PlatformCredential)> done) {
  // Counters and log are updated before the silent check, so unanswered requests are recorded too.
  ++signIns;
  if (interactive) ++interactiveSignIns;
  lastNonceHash = nonceHash;
  ServiceCallLog().push_back(interactive ? "SignIn.Interactive" : "SignIn.Silent");
  if (silent || !done) return;
  PlatformCredential c;
  // An empty account fails whatever outcome is configured, for interactive sign-ins as well.
  c.outcome = account.empty() ? SignInOutcome::Failed : outcome;
  if (c.outcome == SignInOutcome::Success) {
    c.idToken = TokenFor(provider_, account);
    c.authorizationCode = "code." + account;
    c.user = provider_ + "-user." + account;
    c.appleIdCredential = appleIdCredential;
  }
  engine::MainThreadDispatcher::Post([done = std::move(done), c = std::move(c)] { done(c); });
}

void LocalPlatformSignIn::GetCredentialState(const std::string& /*user*/,
                                             std::function<void(AppleCredentialState)> done) {
  ServiceCallLog().push_back("SignIn.GetCredentialState");
  if (silent || !done) return;
  engine::MainThreadDispatcher::Post([done = std::move(done), state = credentialState] { done(state); });
}

// ---- Identity stand-in

std::optional<std::string> LocalCloudIdentity::UserIdForToken(const std::string& idToken) {
  const size_t dot = idToken.find('.');
  // "google.local" passes; "google." has no account, "local" has no dot, and an unknown provider
  // is refused.
  if (dot == std::string::npos || dot + 1 >= idToken.size() || !KnownProvider(std::string_view(idToken).substr(0, dot)))
    return std::nullopt;
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  EVP_Digest(idToken.data(), idToken.size(), digest.data(), &size, EVP_sha256(), nullptr);
  // The whole token is hashed, provider included, so the same account name under two providers
  // gives two ids. An id is "u" and 27 hex digits, 28 characters; changing this would give
  // existing accounts new ids.
  return "u" + Hex(digest.data(), size).substr(0, 27);
}

std::string LocalCloudIdentity::IdentityToken(const std::string& userId, const std::filesystem::path& cloudFolder) {
  const std::string key = IdentityKey(cloudFolder);
  if (key.empty()) return {};
  std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
  unsigned int size = 0;
  // The key is used as its 64-character hex text, not as the 32 bytes behind it; decoding it first
  // would change every token.
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(userId.data()),
       userId.size(), mac.data(), &size);
  return Hex(mac.data(), size);
}

bool LocalCloudIdentity::CheckIdentityToken(const std::string& userId, const std::string& token,
                                            const std::filesystem::path& cloudFolder) {
  if (userId.empty() || token.empty()) return false;
  const std::string expected = IdentityToken(userId, cloudFolder);
  // The sizes must match first because CRYPTO_memcmp reads the same length from both. Its running
  // time does not depend on where the texts differ.
  return !expected.empty() && expected.size() == token.size() &&
         CRYPTO_memcmp(expected.data(), token.data(), token.size()) == 0;
}

std::optional<CloudUser> LocalCloudIdentity::CurrentUser() const {
  std::ifstream in(engine::Paths::PersistentDataPath() / kUserFile);
  std::string id;
  if (!in || !std::getline(in, id) || id.empty()) return std::nullopt;
  // Only the id is stored, so the token is computed anew on each call.
  return CloudUser{id, IdentityToken(id, LocalCloudStore::Folder())};
}

void LocalCloudIdentity::SignInWithCredential(const CloudCredential& credential,
                                              std::function<void(std::optional<CloudUser>)> done) {
  ++signIns;
  ServiceCallLog().push_back("CloudIdentity.SignIn");
  std::optional<CloudUser> user;
  if (!failSignIn) {
    if (const std::optional<std::string> id = UserIdForToken(credential.idToken)) {
      user = CloudUser{*id, IdentityToken(*id, LocalCloudStore::Folder())};
      // Without a token the sign-in fails before the file is touched, so the user remembered
      // earlier stays.
      if (user->IdToken.empty()) {
        user.reset();
      } else {
        std::ofstream out(engine::Paths::PersistentDataPath() / kUserFile, std::ios::trunc);
        out << *id << '\n';
      }
    }
  }
  if (!done) return;
  engine::MainThreadDispatcher::Post([done = std::move(done), user = std::move(user)] { done(user); });
}

void LocalCloudIdentity::SignOut() {
  ++signOuts;
  std::error_code ec;
  // The error_code overload does not throw, so signing out with nothing stored passes quietly.
  std::filesystem::remove(engine::Paths::PersistentDataPath() / kUserFile, ec);
}

}  // namespace Kestrune
