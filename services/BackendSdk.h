#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

namespace Kestrune {

// A backend answer, as the facade reads it.
struct BackendAnswer {
  bool success = false;
  // Decimal text ("200", "401", "404"); may be anything the backend sends.
  std::string statusCode = "200";
  std::string errorCode;
  std::string message;
  bool isMaintenance = false;
  bool isBadAccessToken = false;
  bool isTooManyRequests = false;
  bool isServerError = false;
  // The body as JSON text.
  std::string json;
  // The caller's wait ran out; the time-out has already been shown.
  bool timedOut = false;

  static BackendAnswer Ok(std::string json = {});
  static BackendAnswer Failed(std::string status, std::string errorCode = {}, std::string message = {});
};

enum class FederationType { Google, Apple };

// The backend game-service SDK. Every call answers once, and only through Poll on the main thread.
class IBackendSdk {
 public:
  using Done = std::function<void(BackendAnswer)>;
  virtual ~IBackendSdk() = default;
  virtual void Initialize(Done done) = 0;
  // Delivers the answers that are ready.
  virtual void Poll() = 0;
  // `identityToken` is the cloud identity's token of the user `id`.
  virtual void CustomLogin(const std::string& id, const std::string& password, const std::string& identityToken,
                           Done done) = 0;
  virtual void CustomSignUp(const std::string& id, const std::string& password, const std::string& identityToken,
                            Done done) = 0;
  virtual void FederationLogin(const std::string& platformToken, FederationType type, Done done) = 0;
  virtual void IsAccessTokenAlive(Done done) = 0;
  virtual void RefreshToken(Done done) = 0;
  virtual void TokenLogin(Done done) = 0;
  virtual void UpdateNickname(const std::string& nickname, Done done) = 0;
  // The logged-in user's posts of a kind: {"postList": [...]}.
  virtual void GetPostList(int postType, Done done) = 0;
  // Receives one post by its "inDate": {"postItems": [...]}; "404" when there is no such post.
  virtual void ReceivePost(int postType, const std::string& inDate, Done done) = 0;
  // The logged-in user's id; empty when nobody is logged in.
  virtual std::string LoggedInUser() const = 0;
};

// The backend stand-in. Accounts live in the cloud folder (beside the cloud copy's store), in one file that two
// game folders may use at once: each change holds a lock on the folder. A custom login needs the cloud
// identity's token of that same user id and the password's hash the account was made with. The access token
// of the session is kept in the player's secure store, so a later run can log in with it.
class LocalBackendSdk final : public IBackendSdk {
 public:
  static constexpr const char* kAccountsFile = "backend_accounts.json";
  static constexpr const char* kTokenName = "BackendAccessToken";

  explicit LocalBackendSdk(std::filesystem::path folder = {});

  void Initialize(Done done) override;
  void Poll() override;
  void CustomLogin(const std::string& id, const std::string& password, const std::string& identityToken,
                   Done done) override;
  void CustomSignUp(const std::string& id, const std::string& password, const std::string& identityToken,
                    Done done) override;
  void FederationLogin(const std::string& platformToken, FederationType type, Done done) override;
  void IsAccessTokenAlive(Done done) override;
  void RefreshToken(Done done) override;
  void TokenLogin(Done done) override;
  void UpdateNickname(const std::string& nickname, Done done) override;
  void GetPostList(int postType, Done done) override;
  void ReceivePost(int postType, const std::string& inDate, Done done) override;
  std::string LoggedInUser() const override { return user_; }

  static constexpr const char* kPostsFile = "backend_posts.json";
  // For tests and administrators: the posts of a user (a JSON array of posts in the list's shape), replacing
  // what the user had.
  static bool WritePostsForTesting(const std::filesystem::path& folder, const std::string& userId,
                                   const std::string& postsJson);

  // The next answers, oldest first, replace what the stand-in would answer (a status code and its flags).
  std::deque<BackendAnswer> scripted;
  // Never answers while set.
  bool silent = false;
  // What it was asked, as "Backend.<Call>".
  std::deque<std::string> calls;
  // The cloud folder it keeps its accounts in.
  std::filesystem::path Folder() const;
  // Whether an account of this id exists (for tests).
  bool HasAccount(const std::string& id) const;

 private:
  void Answer(Done done, BackendAnswer answer);
  BackendAnswer LoginAs(const std::string& id, const std::string& password, const std::string& identityToken,
                        bool create);
  void StartSession(const std::string& id);

  std::filesystem::path folder_;
  std::string user_;
  std::string sessionToken_;
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> ready_;
};

}  // namespace Kestrune
