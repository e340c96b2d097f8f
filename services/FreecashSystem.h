#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/WebRequest.h"
#include "engine/reactive/MainThreadTask.h"
#include "engine/reactive/Subject.h"

namespace Kestrune {

// The offerwall link service: the player opens the service's account-link page; once the service reports the
// account as linked, the game pays a one-time reward. Holds the account and the install's media source, the
// audience rules (the sixteen countries, the remote block and boost lists) and the service's addresses and its
// is_linked exchange. Nothing is saved; main thread only.
class FreecashSystem {
 public:
  struct IsLinkedReqArg {
    std::string account_id;
    std::string utm_campaign;
  };
  // Every code but 0 is a failed request; a key missing from an answer keeps its default.
  struct IsLinkedResArg {
    int code = 0;
    std::string message;
    bool is_linked = false;
    std::string account_id;
  };
  struct IsLinkedAnswer {
    IsLinkedResArg answer;
    engine::WebResult result = engine::WebResult::ConnectionError;
    long httpCode = 0;
  };

  engine::Subject<engine::Unit> OnInit;
  // Signalled with `is_linked` after each completed exchange (a failed one too), before its task completes.
  engine::Subject<bool> OnRecvIsLinkedRes;
  engine::Observable<engine::Unit> OnInitObservable() const { return OnInit.AsObservable(); }
  engine::Observable<bool> OnRecvIsLinkedResObservable() const { return OnRecvIsLinkedRes.AsObservable(); }

  std::string account;
  std::string mediaSource;
  // Numbers the requests of the process: fc_1, fc_2, ...
  static inline int64_t reqCounter = 0;

  void Init(std::string accountId);
  void SetMediaSource(std::string source);
  bool IsFromFreecashInternal() const;
  const std::string& Account() const { return account; }
  // How often Init ran this run.
  int InitCount() const { return initCount_; }

  // One of the sixteen countries (matched exactly) and not blocked.
  static bool IsAllowCountryCode(const std::string& countryCode);
  // In the platform's remote block list (only a value that came from the remote service counts).
  static bool IsBlockedCountry(const std::string& countryCode);
  // Allowed and in the remote boost list.
  static bool IsBoostTargetCountry(const std::string& countryCode);

  // "<none>" for nothing, "***" below five characters, else the first four, "***(" the length ")".
  static std::string Redact(const std::string& value);
  // The host of an absolute address, else "<invalid-url>".
  static std::string UriHost(const std::string& url);
  // Percent-encodes every character but the unreserved ones (RFC 3986).
  static std::string EscapeDataString(const std::string& value);

  // The link page address; fails without an account or without the page's setting.
  static engine::Task<std::string> BuildLinkUrl(const std::string& accountId);
  // The RP link, or the empty text when it cannot be built (no account, no device id).
  engine::Task<std::string> BuildRpUrl() const { return BuildRpUrl(account); }
  static engine::Task<std::string> BuildRpUrl(const std::string& accountId);
  // Opens the link page outside the game; completes with the account.
  engine::Task<std::string> OpenUrl() const { return OpenUrl(account); }
  static engine::Task<std::string> OpenUrl(const std::string& accountId);
  // Asks the service whether the account is linked; fails without an account or without the endpoint's setting.
  engine::Task<IsLinkedAnswer> SendIsLinkedReq() { return SendIsLinkedReq(account); }
  engine::Task<IsLinkedAnswer> SendIsLinkedReq(const std::string& accountId);
  static engine::Task<IsLinkedAnswer> IsLinkedReq(const std::string& url, const IsLinkedReqArg& arg);

 private:
  int initCount_ = 0;
};

// The per-app settings of the link service, looked up by the app's package identifier (a setting). The offer
// numbers and the addresses are settings too; a missing one fails the lookup with the text naming it.
namespace FreecashConfig {
bool IsAOS();
bool IsIOS();
std::string GetSource();
// Empty, with `error` set, when the running app has no row or the setting is missing.
std::string GetCampaign(std::string* error = nullptr);
std::string GetSub(std::string* error = nullptr);
std::string GetS2sBaseUrl(std::string* error = nullptr);
std::string GetRpIntegrationKey(std::string* error = nullptr);
std::string GetLinkPageUrl();
std::string GetRpBaseUrl();
std::string GetUrlIsLinked(std::string* error = nullptr);
}  // namespace FreecashConfig

// Opens an outside address; the observable gives one value at the next focus gain after it.
namespace FreecashUrlOpener {
engine::Observable<engine::Unit> OpenExternal(const std::string& url);
}  // namespace FreecashUrlOpener

}  // namespace Kestrune
