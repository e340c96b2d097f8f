#pragma once

#include <functional>
#include <memory>
#include <string>

#include "services/BackendSdk.h"

namespace Kestrune {

class KrPlatformLoginProp;

// Turns a failed backend answer into the common message popup, by its status code.
namespace BackendReturnObjectExtention {
// The localized key of the message shown for `answer`, "str_backend_nondefined" for the fallback, or empty when
// nothing is shown. A bad access token also starts a token refresh.
std::string ErrorChecker(const BackendAnswer& answer);
}  // namespace BackendReturnObjectExtention

// The backend's login operations. None waits on the main thread: the backend answers only through the
// facade's per-frame poll, so each takes a completion, run once with the outcome; a call the backend leaves
// unanswered ends after the services' time-out as a failure, shown as a time-out.
class BackendLogin {
 public:
  using Result = std::function<void(bool)>;
  static BackendLogin& Instance();

  // Logs in, or on "401" signs up with the same id and password; `done(true)` when either succeeded.
  void CustomLogin(const std::string& id, const std::string& pw, Result done);
  // The same; `cbAction` runs only on success.
  void AsyncCustomLogin(const std::string& id, const std::string& pw, std::function<void()> cbAction);
  void UpdateNickname(const std::string& nickname);
  void PlatformLogin(const std::string& token, FederationType federationType, bool isAutoLogin, Result done);
  bool IsLogin() const;
  void IsAccessTokenAlive(Result done);
  void BackEndTokenLogin(Result done);
  void RefreshTheBackendToken(Result done);
  void AsyncBackEndTokenLogin(std::function<void()> cbAction);
  void AsyncRefreshTheBackendToken(std::function<void()> cbAction);

  // The SDK it calls; the hub's backend facade sets it.
  std::shared_ptr<IBackendSdk> sdk;
  // The identity token the custom login carries (the current cloud user's).
  std::function<std::string(const std::string& id)> identityToken;
};

// The backend facade: started by the first screen that needs it, polled every frame once started.
class KrBackEndProp {
 public:
  explicit KrBackEndProp(std::shared_ptr<IBackendSdk> sdk = {});
  ~KrBackEndProp();
  KrBackEndProp(const KrBackEndProp&) = delete;
  KrBackEndProp& operator=(const KrBackEndProp&) = delete;

  void Init();
  bool CheckInit();
  // Deferred until initialised; a later call replaces an earlier one still waiting.
  void CustomLogin(const std::string& id, std::function<void()> cbAction);
  bool IsLogin();
  void IsBackendTokenAlive(std::function<void(bool)> done);
  void RefreshTheBackendToken(std::function<void(bool)> done);
  void BackendTokenLogin(std::function<void()> cbAction);
  // Federation login with the platform token of `login`; `done(false)` and a message when there is none.
  void PlatformLogin(const KrPlatformLoginProp& login, std::function<void()> logout, std::function<void(bool)> done);
  // Once initialised: refreshes the mailbox and its red dot, then `cbAction`. Nothing before.
  void CheckPost(std::function<void()> cbAction);
  // The per-frame step.
  void Update();
  void ExceptionEvent(const std::exception&) {}

  bool isInit() const { return isInit_; }
  bool doUpdate() const { return doUpdate_; }
  IBackendSdk& Sdk() { return *sdk_; }

  // The custom-login password (the setting KR_BACKEND_CUSTOM_PASSWORD).
  static std::string CustomPassword();

 private:
  void InitResult(const BackendAnswer& answer);

  std::shared_ptr<IBackendSdk> sdk_;
  bool doUpdate_ = false;
  bool isInit_ = false;
  bool initRequested_ = false;
  std::function<void()> initAction;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kestrune
