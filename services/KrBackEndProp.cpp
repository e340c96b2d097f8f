/*
 * Runs the backend's login operations and turns failed answers into message popups. KrBackEndProp
 * starts and polls the SDK and hands it to the BackendLogin singleton, which makes the login
 * calls. The calls go out through Guarded, which pairs each with a time-out and lets one outcome
 * through to the completion. ErrorChecker maps a status code to a localized message and can itself
 * start a token refresh. Update polls nothing until Init has been called.
 */
#include "services/KrBackEndProp.h"

#include <charconv>
#include <utility>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/reactive/FrameTimers.h"
#include "game/GameRoot.h"
#include "services/KrPlatformLoginProp.h"
#include "services/ServiceSettings.h"
#include "services/StandIn.h"
#include "ui/PopupMessage.h"

namespace Kestrune {

namespace {

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }

void ShowMessage(const std::string& title, const std::string& message, std::function<void()> onYes) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const bool withYes = static_cast<bool>(onYes);
  root->UISystem().OpenUI<PopupMessage>([title, message, withYes, onYes = std::move(onYes)](PopupMessage* box) {
    if (!box) return;
    if (withYes) {
      box->ShowOnlyYes(title, message, onYes, PopupMessage::kYesKey);
    } else {
      box->Show(title, message, {}, {}, PopupMessage::kYesKey, PopupMessage::kYesKey);
    }
  });
}

// A backend call that answers once: with the backend's answer, or after the services' time-out as a 408, which
// is shown at once (the caller sees `timedOut` and does not show it again). Answers after that are dropped.
IBackendSdk::Done Guarded(const char* call, IBackendSdk::Done done) {
  struct Pending {
    IBackendSdk::Done done;
    engine::Subscription timer;
    bool answered = false;
  };
  // The timer callback and the returned callback share this state; whichever runs first sets
  // `answered` and the other then does nothing. The flag is a plain bool, so both must run on the
  // same thread.
  auto pending = std::make_shared<Pending>();
  pending->done = std::move(done);
  const std::string name = call;
  pending->timer = engine::FrameTimers::Timer(kServiceTimeoutSeconds, engine::FrameTime::Unscaled)
                       .Subscribe([pending, name](int64_t) {
                         if (pending->answered) return;
                         pending->answered = true;
                         engine::Log::Warning("Backend: {} did not answer in time", name);
                         BackendAnswer timeout = BackendAnswer::Failed("408", "RequestTimeout", "timed out");
                         BackendReturnObjectExtention::ErrorChecker(timeout);
                         timeout.timedOut = true;
                         if (auto d = std::move(pending->done)) d(timeout);
                       });
  return [pending, name](BackendAnswer answer) {
    if (pending->answered) return;
    pending->answered = true;
    pending->timer.Dispose();
    if (!answer.success)
      engine::Log::Warning("Backend: {} failed with status {} {}", name, answer.statusCode, answer.errorCode);
    if (auto d = std::move(pending->done)) d(std::move(answer));
  };
}

}  // namespace

// ---- Error checker

std::string BackendReturnObjectExtention::ErrorChecker(const BackendAnswer& answer) {
  int status = 0;
  const std::string& code = answer.statusCode;
  const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), status);
  // The whole text must be a number: "401" gives 401, while "40x" stops at the x and an empty code
  // fails to parse, so both count as 0 and show nothing.
  if (ec != std::errc() || end != code.data() + code.size()) status = 0;
  if (status < 300) return {};
  constexpr const char* kFallback = "str_backend_nondefined";
  std::string key;
  switch (status) {
    case 400:
      if (Contains(answer.errorCode, "HttpRequestException")) key = "str_bakcend_400_HttpRequestException";
      else if (Contains(answer.errorCode, "UndefinedParameterException")) key = "str_backend_400_UndefinedParameterException";
      else key = kFallback;
      break;
    case 401:
      // Maintenance is tested first, so an answer that also flags a bad token shows the
      // maintenance message and starts no refresh.
      if (answer.isMaintenance || Contains(answer.message, "maintenance")) {
        key = "str_bakcend_401_Maintenance";
      } else if (answer.isBadAccessToken) {
        key = "str_bakcend_401_BadAccessToken";
        // The refresh runs alongside the message. RefreshTheBackendToken does not pass its own
        // failed answer to ErrorChecker, so a refresh refused for a bad token does not start
        // another.
        BackendLogin::Instance().AsyncRefreshTheBackendToken({});
      } else if (Contains(answer.message, "client_date")) {
        key = "str_backend_401_ClientDate";
      } else {
        key = kFallback;
      }
      break;
    case 403:
      if (answer.isTooManyRequests) key = "str_backend_403_ToManyRequest";
      else if (Contains(answer.message, "blocked device")) key = "str_backend_403_Blocked";
      else key = kFallback;
      break;
    case 408: key = "str_backend_408_TimeOut"; break;
    case 424: key = kFallback; break;
    case 429: key = "str_backend_429_Exceeded"; break;
    case 500:
    case 502:
    case 503:
      if (answer.isServerError) key = "str_backend_ServerError";
      break;
    default: break;
  }
  // Statuses without a case, such as 404, also end here; the fallback text is for the cases above
  // that choose it.
  if (key.empty()) return {};
  std::string message = Localized(key);
  // A 424 with the message "failed" shows the localized fallback text followed directly by "424
  // failed".
  if (key == kFallback) message += std::to_string(status) + " " + answer.message;
  ShowMessage(Localized("str_error_title"), message, {});
  return key;
}

// ---- Login operations

BackendLogin& BackendLogin::Instance() {
  static BackendLogin instance;
  return instance;
}

void BackendLogin::CustomLogin(const std::string& id, const std::string& pw, Result done) {
  if (!sdk) {
    if (done) done(false);
    return;
  }
  const std::string token = identityToken ? identityToken(id) : std::string();
  // The callback goes to the SDK, so it holds the SDK weakly and does not keep it alive by itself.
  std::weak_ptr<IBackendSdk> weak = sdk;
  sdk->CustomLogin(id, pw, token, Guarded("CustomLogin", [weak, id, pw, token, done](BackendAnswer answer) {
                     if (answer.success) {
                       if (done) done(true);
                       return;
                     }
                     auto s = weak.lock();
                     // Only a 401 leads on to the sign-up; another failure, a time-out included,
                     // ends the login here.
                     if (answer.statusCode != "401" || !s) {
                       if (done) done(false);
                       return;
                     }
                     // The sign-up has a time-out of its own, so the whole login can last up to
                     // two time-outs. Its success counts as logged in, with no second login call.
                     s->CustomSignUp(id, pw, token, Guarded("CustomSignUp", [done](BackendAnswer signUp) {
                                       if (done) done(signUp.success);
                                     }));
                   }));
}

void BackendLogin::AsyncCustomLogin(const std::string& id, const std::string& pw, std::function<void()> cbAction) {
  CustomLogin(id, pw, [cbAction = std::move(cbAction)](bool ok) {
    if (ok && cbAction) cbAction();
  });
}

void BackendLogin::UpdateNickname(const std::string& nickname) {
  if (!sdk) return;
  sdk->UpdateNickname(nickname, Guarded("UpdateNickname", [](BackendAnswer answer) {
                        if (!answer.timedOut) BackendReturnObjectExtention::ErrorChecker(answer);
                      }));
}

void BackendLogin::PlatformLogin(const std::string& token, FederationType federationType, bool isAutoLogin,
                                 Result done) {
  if (!sdk) {
    if (done) done(false);
    return;
  }
  sdk->FederationLogin(token, federationType, Guarded("PlatformLogin", [isAutoLogin, done](BackendAnswer answer) {
                         // The failure of a manual login is left to the caller, which learns of it
                         // through `done`; KrBackEndProp::PlatformLogin shows its own message.
                         if (!answer.success && isAutoLogin && !answer.timedOut)
                           BackendReturnObjectExtention::ErrorChecker(answer);
                         if (done) done(answer.success);
                       }));
}

bool BackendLogin::IsLogin() const { return sdk && !sdk->LoggedInUser().empty(); }

void BackendLogin::IsAccessTokenAlive(Result done) {
  if (!sdk) {
    if (done) done(false);
    return;
  }
  sdk->IsAccessTokenAlive(Guarded("IsAccessTokenAlive", [done](BackendAnswer answer) {
    // A bad token makes ErrorChecker start a refresh, but `done(false)` follows at once and does
    // not wait for its result.
    if (!answer.success && !answer.timedOut) BackendReturnObjectExtention::ErrorChecker(answer);
    if (done) done(answer.success);
  }));
}

void BackendLogin::RefreshTheBackendToken(Result done) {
  if (!sdk) {
    if (done) done(false);
    return;
  }
  sdk->RefreshToken(Guarded("RefreshTheBackendToken", [done](BackendAnswer answer) {
    if (done) done(answer.success);
  }));
}

void BackendLogin::BackEndTokenLogin(Result done) {
  if (!sdk) {
    if (done) done(false);
    return;
  }
  std::weak_ptr<IBackendSdk> weak = sdk;
  sdk->TokenLogin(Guarded("BackEndTokenLogin", [this, weak, done](BackendAnswer answer) {
    // Only a bad access token leads to a retry: the token is refreshed once, the login repeated
    // once, and the second answer is final. The raw `this` in the callback relies on the object
    // being the static from Instance().
    if (answer.success || !answer.isBadAccessToken || !weak.lock()) {
      if (done) done(answer.success);
      return;
    }
    RefreshTheBackendToken([this, weak, done](bool refreshed) {
      auto s = weak.lock();
      if (!refreshed || !s) {
        if (done) done(false);
        return;
      }
      s->TokenLogin(Guarded("BackEndTokenLogin", [done](BackendAnswer again) {
        if (done) done(again.success);
      }));
    });
  }));
}

void BackendLogin::AsyncBackEndTokenLogin(std::function<void()> cbAction) {
  BackEndTokenLogin([cbAction = std::move(cbAction)](bool ok) {
    if (ok && cbAction) cbAction();
  });
}

void BackendLogin::AsyncRefreshTheBackendToken(std::function<void()> cbAction) {
  RefreshTheBackendToken([cbAction = std::move(cbAction)](bool ok) {
    if (ok && cbAction) cbAction();
  });
}

// ---- The facade

KrBackEndProp::KrBackEndProp(std::shared_ptr<IBackendSdk> sdk)
    : sdk_(sdk ? std::move(sdk) : std::make_shared<LocalBackendSdk>()) {
  BackendLogin& login = BackendLogin::Instance();
  login.sdk = sdk_;
  login.identityToken = [](const std::string& id) {
    const std::optional<CloudUser>& user = KrPlatformLoginProp::CurrentUser();
    // The token is used only when it belongs to the id being logged in; for another id the login
    // carries an empty one.
    return user && user->UserId == id ? user->IdToken : std::string();
  };
}

KrBackEndProp::~KrBackEndProp() {
  BackendLogin& login = BackendLogin::Instance();
  // If a newer facade has put in its own SDK, this one leaves it in place.
  if (login.sdk == sdk_) login.sdk.reset();
}

std::string KrBackEndProp::CustomPassword() { return ServiceSettings::Get("KR_BACKEND_CUSTOM_PASSWORD"); }

void KrBackEndProp::Init() {
  // Set before Initialize, because the answer arrives through Poll, which Update skips while this
  // is false.
  doUpdate_ = true;
  // One Initialize at a time: calls made while it is pending return here. InitResult clears the
  // flag, so a failed start can be tried again.
  if (initRequested_) return;
  initRequested_ = true;
  // The answer can come after the facade is destroyed. `alive_` dies with it, so the expired weak
  // pointer tells the callback not to touch `this`.
  std::weak_ptr<int> alive = alive_;
  try {
    sdk_->Initialize(Guarded("Initialize", [this, alive](BackendAnswer answer) {
      if (alive.expired()) return;
      InitResult(answer);
    }));
  } catch (const std::exception& e) {
    initRequested_ = false;
    engine::Log::Warning("Backend: Initialize threw: {}", e.what());
  }
}

void KrBackEndProp::InitResult(const BackendAnswer& answer) {
  initRequested_ = false;
  // This must be true before the waiting action runs, or CustomLogin would find the facade not
  // ready and queue itself again.
  if (answer.success) isInit_ = true;
  // The slot is emptied before the action runs, so the action can queue a new one. After a failed
  // start the waiting login is dropped and its callback does not run.
  auto action = std::move(initAction);
  initAction = {};
  if (answer.success && action) action();
}

bool KrBackEndProp::CheckInit() {
  if (isInit_) return true;
  Init();
  // Read again because Initialize may answer during the call; otherwise this check returns false
  // and a later one succeeds once the answer is in.
  return isInit_;
}

void KrBackEndProp::CustomLogin(const std::string& id, std::function<void()> cbAction) {
  if (!isInit_) {
    initAction = [this, id, cbAction] { CustomLogin(id, cbAction); };
    Init();
    return;
  }
  const std::string password = CustomPassword();
  if (password.empty()) engine::Log::Warning("Backend: the custom-login password (KR_BACKEND_CUSTOM_PASSWORD) is not set");
  BackendLogin::Instance().AsyncCustomLogin(id, password, std::move(cbAction));
}

bool KrBackEndProp::IsLogin() {
  if (!CheckInit()) return false;
  return BackendLogin::Instance().IsLogin();
}

void KrBackEndProp::IsBackendTokenAlive(std::function<void(bool)> done) {
  if (!CheckInit()) {
    if (done) done(false);
    return;
  }
  BackendLogin::Instance().IsAccessTokenAlive(std::move(done));
}

void KrBackEndProp::RefreshTheBackendToken(std::function<void(bool)> done) {
  if (!CheckInit()) {
    if (done) done(false);
    return;
  }
  BackendLogin::Instance().RefreshTheBackendToken(std::move(done));
}

void KrBackEndProp::BackendTokenLogin(std::function<void()> cbAction) {
  // Unlike the calls above, this neither starts the initialisation nor reports back when the
  // facade is not ready.
  if (!isInit_) return;
  BackendLogin::Instance().AsyncBackEndTokenLogin(std::move(cbAction));
}

void KrBackEndProp::PlatformLogin(const KrPlatformLoginProp& login, std::function<void()> logout,
                                  std::function<void(bool)> done) {
  if (!CheckInit()) {
    if (done) done(false);
    return;
  }
  const std::string token = login.GetToken();
  if (token.empty()) {
    // `logout` is tied to the message's yes button, but `done(false)` is called right away without
    // waiting for it.
    ShowMessage("", Localized("str_platform_relogin"), std::move(logout));
    if (done) done(false);
    return;
  }
  const FederationType type = login.LoginPlatform() == KrPlatformLoginProp::LoginPlatformType::Apple
                                  ? FederationType::Apple
                                  : FederationType::Google;
  BackendLogin::Instance().PlatformLogin(token, type, false,
                                         [logout = std::move(logout), done = std::move(done)](bool ok) {
                                           if (!ok) ShowMessage("", Localized("str_backend_login_failed"), logout);
                                           if (done) done(ok);
                                         });
}

void KrBackEndProp::Update() {
  if (doUpdate_) sdk_->Poll();
}

}  // namespace Kestrune
