/*
 * Plays the game backend on the local disk: accounts and posts are JSON files, read whole, changed
 * and written back while one folder lock is held. A call does its work at once and queues its
 * answer; the callbacks run later, inside Poll. A session has two halves: the raw token goes to
 * the secure store and its hash to the account entry, and the token calls compare the two. The
 * nickname and post calls need the user that an earlier login set, and answer "401" without one.
 */
#include "services/BackendSdk.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "engine/base/Log.h"
#include "engine/platform/SecureStore.h"
#include "services/LocalCloudStore.h"
#include "services/SignInServices.h"

namespace Kestrune {

BackendAnswer BackendAnswer::Ok(std::string json) {
  BackendAnswer a;
  a.success = true;
  a.statusCode = "200";
  a.json = std::move(json);
  return a;
}

// The flags, such as isBadAccessToken, stay false even for a "401"; a caller that wants one raised
// sets it on the result.
BackendAnswer BackendAnswer::Failed(std::string status, std::string errorCode, std::string message) {
  BackendAnswer a;
  a.success = false;
  a.statusCode = std::move(status);
  a.errorCode = std::move(errorCode);
  a.message = std::move(message);
  return a;
}

namespace {

// Two lowercase digits per byte, high half first: a byte of 175 gives "af". The 32 bytes of
// SHA-256 make 64 characters.
std::string Sha256Hex(const std::string& text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 15]);
  }
  return out;
}

// Hashing the random bytes turns them into plain hex text, which holds no colon and so fits the
// "id:token" form that StoredSession splits.
std::string NewToken() {
  std::array<unsigned char, 24> bytes{};
  RAND_bytes(bytes.data(), static_cast<int>(bytes.size()));
  std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return Sha256Hex(text);
}

// The accounts file under an exclusive lock of the folder, for the length of one change.
class LockedAccounts {
 public:
  // Loads the file only once the lock is held, so the data can't be older than another holder's
  // last save. Don't create a second one while the first lives in the same call: flock treats the
  // two opened descriptors as rivals, and the second would wait forever, even for the other file.
  explicit LockedAccounts(const std::filesystem::path& folder, const char* name = LocalBackendSdk::kAccountsFile)
      : file_(folder / name) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The lock sits on a file of its own because Save replaces the data file by a rename; a lock
    // on the replaced file would not hold off someone who opens the new one. Accounts and posts
    // share it.
    lock_ = ::open((folder / "backend.lock").c_str(), O_RDWR | O_CREAT, 0600);
    if (lock_ >= 0) ::flock(lock_, LOCK_EX);
    std::ifstream in(file_);
    // With exceptions off, malformed text yields a discarded value, which is no object, so it
    // starts out empty just as an absent file does.
    if (in) data = nlohmann::json::parse(in, nullptr, false);
    if (!data.is_object()) data = nlohmann::json::object();
    if (!data["accounts"].is_object()) data["accounts"] = nlohmann::json::object();
  }
  // Only releases the lock; changes that were not passed to Save are dropped with the object.
  ~LockedAccounts() {
    if (lock_ >= 0) {
      ::flock(lock_, LOCK_UN);
      ::close(lock_);
    }
  }
  // A copy would unlock and close the same descriptor a second time.
  LockedAccounts(const LockedAccounts&) = delete;
  LockedAccounts& operator=(const LockedAccounts&) = delete;

  nlohmann::json& accounts() { return data["accounts"]; }
  // Writes a temporary file beside the real one and renames it over that, so a reader finds either
  // the old text or the new, not half of one. The temporary name is fixed, so this relies on the
  // lock to keep two writers apart. False means that the change was not stored.
  bool Save() {
    const std::filesystem::path temp = file_.string() + ".tmp";
    {
      // The inner block closes the stream, and so flushes it, before the rename.
      std::ofstream out(temp, std::ios::trunc);
      out << data.dump();
      if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, file_, ec);
    return !ec;
  }

  nlohmann::json data;

 private:
  std::filesystem::path file_;
  int lock_ = -1;
};

// "<id>:<token>" in the secure store.
std::pair<std::string, std::string> StoredSession() {
  const std::optional<std::string> stored = engine::SecureStore::Default().Get(LocalBackendSdk::kTokenName);
  // An absent or colonless entry gives an empty id, which the token calls treat as having no
  // session. "u1:ab12" gives "u1" and "ab12".
  if (!stored) return {};
  const size_t colon = stored->find(':');
  if (colon == std::string::npos) return {};
  return {stored->substr(0, colon), stored->substr(colon + 1)};
}

}  // namespace

LocalBackendSdk::LocalBackendSdk(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path LocalBackendSdk::Folder() const { return folder_.empty() ? LocalCloudStore::Folder() : folder_; }

// Reads the file afresh under the lock, so it also sees accounts that another game folder has
// made.
bool LocalBackendSdk::HasAccount(const std::string& id) const {
  LockedAccounts store(Folder());
  return store.accounts().contains(id);
}

// Queues the answer instead of calling back. By now the call has done its work, so a scripted
// answer changes only what the caller hears: a scripted "404" for ReceivePost still leaves the
// post removed. With `silent` set or no callback, nothing is queued and no scripted answer is used
// up.
void LocalBackendSdk::Answer(Done done, BackendAnswer answer) {
  if (silent || !done) return;
  if (!scripted.empty()) {
    answer = std::move(scripted.front());
    scripted.pop_front();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  ready_.push_back([done = std::move(done), answer = std::move(answer)] { done(answer); });
}

// Takes the whole queue in one swap and runs it with the mutex released. A callback may thus make
// another call, whose Answer locks the same mutex; that new answer waits for the next Poll.
void LocalBackendSdk::Poll() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(ready_);
  }
  for (auto& answer : batch) answer();
}

void LocalBackendSdk::Initialize(Done done) {
  calls.push_back("Backend.Initialize");
  Answer(std::move(done), BackendAnswer::Ok());
}

// Does half of the job: the caller must still put the hash of sessionToken_ into the account's
// "token" and save. An entry holds one hash, so the new token ends the session of the one before.
// If the secure store refuses, the login still counts for this run, but a later run can't resume
// it.
void LocalBackendSdk::StartSession(const std::string& id) {
  user_ = id;
  sessionToken_ = NewToken();
  if (!engine::SecureStore::Default().Set(kTokenName, id + ":" + sessionToken_))
    engine::Log::Warning("Backend: the session token was not kept");
}

// Shared by login and sign-up, which differ only in `create`: sign-up needs the id to be free
// ("409" otherwise), login needs it present with a matching password hash. The identity token is
// checked before the accounts are locked or read.
BackendAnswer LocalBackendSdk::LoginAs(const std::string& id, const std::string& password,
                                       const std::string& identityToken, bool create) {
  if (id.empty()) return BackendAnswer::Failed("400", "UndefinedParameterException", "empty id");
  if (!LocalCloudIdentity::CheckIdentityToken(id, identityToken, Folder()))
    return BackendAnswer::Failed("401", "BadUnauthorizedException", "bad identity token");
  LockedAccounts store(Folder());
  nlohmann::json& accounts = store.accounts();
  const std::string hash = Sha256Hex(password);
  if (create) {
    if (accounts.contains(id)) return BackendAnswer::Failed("409", "DuplicatedParameterException", "account exists");
    accounts[id] = {{"password", hash}, {"token", ""}, {"nickname", ""}};
  } else {
    if (!accounts.contains(id)) return BackendAnswer::Failed("401", "BadUnauthorizedException", "bad customId");
    if (accounts[id].value("password", "") != hash)
      return BackendAnswer::Failed("401", "BadUnauthorizedException", "bad customPassword");
  }
  StartSession(id);
  // Only the hash reaches the accounts file; the token calls hash the stored token again to
  // compare.
  accounts[id]["token"] = Sha256Hex(sessionToken_);
  if (!store.Save()) return BackendAnswer::Failed("500", "ServerErrorException", "accounts not written");
  return BackendAnswer::Ok();
}

void LocalBackendSdk::CustomLogin(const std::string& id, const std::string& password, const std::string& identityToken,
                                  Done done) {
  calls.push_back("Backend.CustomLogin");
  Answer(std::move(done), LoginAs(id, password, identityToken, false));
}

void LocalBackendSdk::CustomSignUp(const std::string& id, const std::string& password,
                                   const std::string& identityToken, Done done) {
  calls.push_back("Backend.CustomSignUp");
  Answer(std::move(done), LoginAs(id, password, identityToken, true));
}

void LocalBackendSdk::FederationLogin(const std::string& platformToken, FederationType type, Done done) {
  calls.push_back(type == FederationType::Apple ? "Backend.FederationLogin.Apple" : "Backend.FederationLogin.Google");
  const std::optional<std::string> id = LocalCloudIdentity::UserIdForToken(platformToken);
  if (!id) {
    Answer(std::move(done), BackendAnswer::Failed("401", "BadUnauthorizedException", "bad federation token"));
    return;
  }
  LockedAccounts store(Folder());
  nlohmann::json& accounts = store.accounts();
  // The first federation login makes the account; later ones keep the entry, nickname included,
  // and replace just its token.
  if (!accounts.contains(*id)) accounts[*id] = {{"password", ""}, {"token", ""}, {"nickname", ""}};
  StartSession(*id);
  accounts[*id]["token"] = Sha256Hex(sessionToken_);
  Answer(std::move(done), store.Save() ? BackendAnswer::Ok() : BackendAnswer::Failed("500", "ServerErrorException"));
}

// Only a check: it neither logs the user in nor changes the token.
void LocalBackendSdk::IsAccessTokenAlive(Done done) {
  calls.push_back("Backend.IsAccessTokenAlive");
  const auto [id, token] = StoredSession();
  LockedAccounts store(Folder());
  nlohmann::json& accounts = store.accounts();
  // The order matters: operator[] on an absent id would insert a null entry, and value() throws on
  // null.
  const bool alive = !id.empty() && accounts.contains(id) && accounts[id].value("token", "") == Sha256Hex(token);
  BackendAnswer answer = alive ? BackendAnswer::Ok() : BackendAnswer::Failed("401", "BadUnauthorizedException", "bad accessToken");
  answer.isBadAccessToken = !alive;
  Answer(std::move(done), std::move(answer));
}

// Trades a still valid stored token for a new one. StartSession also sets the user, so success
// logs the player in.
void LocalBackendSdk::RefreshToken(Done done) {
  calls.push_back("Backend.RefreshToken");
  const auto [id, token] = StoredSession();
  LockedAccounts store(Folder());
  nlohmann::json& accounts = store.accounts();
  if (id.empty() || !accounts.contains(id) || accounts[id].value("token", "") != Sha256Hex(token)) {
    Answer(std::move(done), BackendAnswer::Failed("401", "BadUnauthorizedException", "bad refreshToken"));
    return;
  }
  StartSession(id);
  accounts[id]["token"] = Sha256Hex(sessionToken_);
  Answer(std::move(done), store.Save() ? BackendAnswer::Ok() : BackendAnswer::Failed("500", "ServerErrorException"));
}

void LocalBackendSdk::TokenLogin(Done done) {
  calls.push_back("Backend.TokenLogin");
  const auto [id, token] = StoredSession();
  LockedAccounts store(Folder());
  nlohmann::json& accounts = store.accounts();
  if (id.empty() || !accounts.contains(id) || accounts[id].value("token", "") != Sha256Hex(token)) {
    BackendAnswer bad = BackendAnswer::Failed("401", "BadUnauthorizedException", "bad accessToken");
    bad.isBadAccessToken = true;
    Answer(std::move(done), std::move(bad));
    return;
  }
  // The token is kept as it is, unlike in RefreshToken, so there is nothing to save.
  user_ = id;
  sessionToken_ = token;
  Answer(std::move(done), BackendAnswer::Ok());
}

void LocalBackendSdk::UpdateNickname(const std::string& nickname, Done done) {
  calls.push_back("Backend.UpdateNickname");
  if (user_.empty()) {
    Answer(std::move(done), BackendAnswer::Failed("401", "BadUnauthorizedException", "not logged in"));
    return;
  }
  LockedAccounts store(Folder());
  store.accounts()[user_]["nickname"] = nickname;
  Answer(std::move(done), store.Save() ? BackendAnswer::Ok() : BackendAnswer::Failed("500", "ServerErrorException"));
}

// ---- Posts (kept per user in their own file, changed under the same lock)

bool LocalBackendSdk::WritePostsForTesting(const std::filesystem::path& folder, const std::string& userId,
                                           const std::string& postsJson) {
  // Text that is malformed or no array is turned down before the lock is taken, leaving the user's
  // posts untouched.
  nlohmann::json posts = nlohmann::json::parse(postsJson, nullptr, false);
  if (!posts.is_array()) return false;
  LockedAccounts store(folder, kPostsFile);
  store.data[userId] = std::move(posts);
  return store.Save();
}

void LocalBackendSdk::GetPostList(int postType, Done done) {
  calls.push_back("Backend.GetPostList");
  if (user_.empty()) {
    Answer(std::move(done), BackendAnswer::Failed("401", "BadUnauthorizedException", "not logged in"));
    return;
  }
  nlohmann::json list = nlohmann::json::array();
  // Other kinds than 0 have no store here and answer an empty list, which is still a success.
  if (postType == 0) {
    LockedAccounts store(Folder(), kPostsFile);
    if (store.data.contains(user_) && store.data[user_].is_array()) list = store.data[user_];
  }
  Answer(std::move(done), BackendAnswer::Ok(nlohmann::json{{"postList", list}}.dump()));
}

// Removes the first post whose "inDate" matches and answers its items. The removal is saved before
// success is queued, so a post can't be received again after its items were handed out; a failed
// save answers "500" without items.
void LocalBackendSdk::ReceivePost(int postType, const std::string& inDate, Done done) {
  calls.push_back("Backend.ReceivePost");
  if (user_.empty()) {
    Answer(std::move(done), BackendAnswer::Failed("401", "BadUnauthorizedException", "not logged in"));
    return;
  }
  LockedAccounts store(Folder(), kPostsFile);
  nlohmann::json& posts = store.data[user_];
  if (postType == 0 && posts.is_array()) {
    for (auto it = posts.begin(); it != posts.end(); ++it) {
      if (!it->is_object() || it->value("inDate", "") != inDate) continue;
      // The items are built as copies because `found` points into the post that is erased below.
      // Each one keeps just "item" and "itemCount"; an entry that is no object becomes {}, so the
      // count stays the same.
      nlohmann::json items = nlohmann::json::array();
      if (auto found = it->find("items"); found != it->end() && found->is_array())
        for (const auto& item : *found) {
          nlohmann::json received = nlohmann::json::object();
          if (item.is_object()) {
            if (item.contains("item")) received["item"] = item["item"];
            if (item.contains("itemCount")) received["itemCount"] = item["itemCount"];
          }
          items.push_back(std::move(received));
        }
      // Erasing makes `it` invalid, so every path from here returns instead of going on with the
      // loop.
      posts.erase(it);
      if (!store.Save()) {
        Answer(std::move(done), BackendAnswer::Failed("500", "ServerErrorException"));
        return;
      }
      Answer(std::move(done), BackendAnswer::Ok(nlohmann::json{{"postItems", items}}.dump()));
      return;
    }
  }
  Answer(std::move(done), BackendAnswer::Failed("404", "NotFoundException", "post not found"));
}

}  // namespace Kestrune
