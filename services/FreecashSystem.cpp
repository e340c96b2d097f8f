/*
 * Builds the link addresses of the offerwall service, sorts countries into allowed, blocked and
 * boosted, and asks the is_linked endpoint about an account. FreecashConfig supplies campaign, sub
 * and addresses from constants and ServiceSettings; a failed lookup leaves its text in an error
 * string, and the callers stop when that string is not empty. Init stores the account that the
 * overloads without an argument pass on, so it has to run before them. An answer goes from
 * IsLinkedReq, which reads the HTTP body, to SendIsLinkedReq, which signals OnRecvIsLinkedRes and
 * then completes the caller's task.
 */
#include "services/FreecashSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Application.h"
#include "services/KestruneNative.h"
#include "services/KrAppsflyerProp.h"
#include "services/KrRemoteProp.h"
#include "services/ServiceSettings.h"

namespace Kestrune {

namespace {

// Codes are compared exactly, so an entry must be in upper case without spaces. The size is part
// of the type: change it with the list, because a larger size than the entries leaves null
// pointers that the comparison in IsAllowCountryCode would read.
constexpr std::array<const char*, 16> kAllowCountries = {"BE", "PL", "ES", "KR", "AT", "AU", "DE", "JP",
                                                         "NL", "SE", "GB", "US", "IT", "FR", "CA", "CH"};
// This app's row of the service's per-app table.
constexpr const char* kPackageIdentifier = "kr.kestrune.magicacademy";
constexpr const char* kCampaignAos = "freecash_link_kestrune_orvel_song_aos";
constexpr const char* kCampaignIos = "freecash_link_kestrune_orvel_song_ios";

std::string Trim(const std::string& text) {
  // The kept text is the half-open range a to b. " US " ends with a=1 and b=3 and gives "US"; a
  // blank text ends with a equal to b and gives the empty text.
  size_t a = 0, b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  return text.substr(a, b - a);
}

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The remote text of `key` split at "," and ";", trimmed and upper-cased; nothing when the value is only the
// game's own default.
std::vector<std::string> RemoteList(const std::string& key) {
  const auto [text, source] = KrRemoteProp::GetRemoteString(key);
  std::vector<std::string> list;
  if (source == "default" || text.empty()) return list;
  std::string entry;
  // The added comma closes the last entry, which would otherwise never reach the list. "us;
  // kr,,jp" gives US, KR and JP; the blank between the two commas is dropped.
  for (char c : text + ",") {
    if (c == ',' || c == ';') {
      std::string code = Upper(Trim(entry));
      if (!code.empty()) list.push_back(std::move(code));
      entry.clear();
    } else {
      entry += c;
    }
  }
  return list;
}

// Compares exactly, so the caller must bring the code into the trimmed upper-case form that
// RemoteList produces.
bool Holds(const std::vector<std::string>& list, const std::string& code) {
  return std::find(list.begin(), list.end(), code) != list.end();
}

const char* PlatformName() { return FreecashConfig::IsAOS() ? "Android" : FreecashConfig::IsIOS() ? "IPhonePlayer" : "Other"; }

// Uses the steady clock, so a change of the device's time during a request cannot distort the
// elapsed time.
double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A setting of this app's row: empty, with `error` naming it, when the app has no row or the setting is unset.
std::string RowSetting(const char* variable, const char* what, const char* lookup, std::string* error) {
  // An unset package id counts as this app, so only an id that is set and differs loses the row.
  const std::string identifier = ServiceSettings::Get("KR_APP_PACKAGE_ID").empty()
                                     ? std::string(kPackageIdentifier)
                                     : ServiceSettings::Get("KR_APP_PACKAGE_ID");
  const std::string value = identifier == kPackageIdentifier && variable ? ServiceSettings::Get(variable) : "";
  // The error is written on failure and left alone on success. One string can therefore pass
  // through several lookups: an earlier failure survives later successes, and with two failures
  // the later text remains.
  if (value.empty() && error)
    *error = fmt::format("Freecash unknown {} — identifier={}. Add this app id to FreecashConfig.{}.", what, identifier,
                         lookup);
  return value;
}

// The attribution SDK's own id of this installation; empty when it has none or the read fails.
std::string AttributionId() {
  // A failed read must not stop the link: nothing is thrown on to BuildRpUrl, which leaves an
  // empty afid out of the query.
  try {
    return KrAppsflyerProp::GetAppsflyerID().value_or(std::string());
  } catch (const std::exception& e) {
    engine::Log::Warning("[Freecash] Attribution id read failed — error=exception: {}. Continuing with empty afid.",
                         e.what());
  } catch (...) {
    engine::Log::Warning("[Freecash] Attribution id read failed — error=unknown. Continuing with empty afid.");
  }
  return {};
}

std::string NewGuid() {
  // Being static, the generator is seeded once, at the first call. Later calls continue its
  // sequence instead of seeding again from a clock that may not have moved on.
  static engine::Random random(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::string hex;
  for (int i = 0; i < 32; ++i) hex += "0123456789abcdef"[random.Range(0, 16)];
  // Cuts the 32 digits into groups of 8, 4, 4, 4 and 12; the last substr takes everything from
  // position 20.
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

}  // namespace

// ---- FreecashConfig

namespace FreecashConfig {

// The phone bridge answers for the platform; the desktop build plays an Android phone.
bool IsAOS() { return KestruneNative::RuntimePlatform() == "Android"; }
bool IsIOS() { return KestruneNative::RuntimePlatform() == "IPhonePlayer"; }
std::string GetSource() { return "kestrune"; }

std::string GetCampaign(std::string* error) {
  // Applies the same identifier rule as RowSetting, but the campaign is a constant, so no setting
  // can be missing here. The error stays untouched on success.
  const std::string identifier = ServiceSettings::Get("KR_APP_PACKAGE_ID");
  if (!identifier.empty() && identifier != kPackageIdentifier) {
    if (error)
      *error = fmt::format("Freecash unknown campaign — identifier={}. Add this app id to FreecashConfig.GetCampaign.",
                           identifier);
    return {};
  }
  // Every platform other than Android gets the iOS campaign, not only the iPhone.
  return IsAOS() ? kCampaignAos : kCampaignIos;
}

std::string GetSub(std::string* error) {
  return RowSetting(IsAOS() ? "KR_FREECASH_SUB_AOS" : "KR_FREECASH_SUB_IOS", "sub", "GetSub", error);
}

std::string GetS2sBaseUrl(std::string* error) {
  return RowSetting("KR_FREECASH_S2S_URL", "s2s base url", "GetS2sBaseUrl", error);
}

// A secret of the service, so a setting; this app's row has none (unset in the shipped game).
std::string GetRpIntegrationKey(std::string* error) {
  return RowSetting("KR_FREECASH_RP_KEY", "rp integration key", "GetRpIntegrationKey", error);
}

std::string GetLinkPageUrl() { return ServiceSettings::Get("KR_FREECASH_LINK_URL"); }
std::string GetRpBaseUrl() { return ServiceSettings::Get("KR_FREECASH_RP_URL"); }

std::string GetUrlIsLinked(std::string* error) {
  const std::string base = GetS2sBaseUrl(error);
  // An empty base must stay empty; a path alone would look like a usable address. The path starts
  // with a slash, so the setting should end without one.
  return base.empty() ? std::string() : base + "/api/freecash/is_linked";
}

}  // namespace FreecashConfig

// ---- The account and the audience

void FreecashSystem::Init(std::string accountId) {
  // The account and the count are updated before the signal, so a subscriber to OnInit already
  // reads the new values. A second Init replaces the account and signals again. An empty account
  // is accepted here and refused later by the methods that need one.
  account = std::move(accountId);
  ++initCount_;
  engine::Log::Info("[Freecash] Initialized — account={}", Redact(account));
  OnInit.OnNext(engine::Unit{});
}

void FreecashSystem::SetMediaSource(std::string source) {
  mediaSource = std::move(source);
  engine::Log::Info("[Freecash] Media source set — source={}, isFromFreecash={}",
                    mediaSource.empty() ? "<none>" : mediaSource, IsFromFreecashInternal() ? "True" : "False");
}

bool FreecashSystem::IsFromFreecashInternal() const {
  // Looks for the mark anywhere in the text and accepts either case for its first letter only:
  // "x_freecash_int" matches, "FREECASH_INT" does not.
  return mediaSource.find("Freecash_int") != std::string::npos || mediaSource.find("freecash_int") != std::string::npos;
}

bool FreecashSystem::IsAllowCountryCode(const std::string& countryCode) {
  if (countryCode.empty()) return false;
  // The fixed list is checked first, so the remote list is read only for a code found here. "us"
  // already ends at this line, since nothing is upper-cased before the search.
  if (std::find(kAllowCountries.begin(), kAllowCountries.end(), countryCode) == kAllowCountries.end()) return false;
  return !IsBlockedCountry(countryCode);
}

bool FreecashSystem::IsBlockedCountry(const std::string& countryCode) {
  if (countryCode.empty()) return false;
  // Each phone platform has its own remote list. On any other platform the key stays null and no
  // country counts as blocked.
  const char* key = FreecashConfig::IsAOS()   ? "freecash_blocked_countries_android"
                    : FreecashConfig::IsIOS() ? "freecash_blocked_countries_ios"
                                              : nullptr;
  if (!key) return false;
  // Without a value from the remote service the list is empty and nothing is blocked. The code is
  // normalised like the entries, so " kr" meets an entry "KR".
  return Holds(RemoteList(key), Upper(Trim(countryCode)));
}

bool FreecashSystem::IsBoostTargetCountry(const std::string& countryCode) {
  // The block list outranks the boost list: a country in both is not a boost target.
  if (!IsAllowCountryCode(countryCode)) return false;
  return Holds(RemoteList("freecash_boost_countries"), Upper(countryCode));
}

// ---- Log forms and addresses

std::string FreecashSystem::Redact(const std::string& value) {
  if (value.empty()) return "<none>";
  // Short values are hidden whole, because four visible characters would show all or nearly all of
  // them. "abcd" gives "***", while "abcde" gives "abcd***(5)".
  if (value.size() < 5) return "***";
  return fmt::format("{}***({})", value.substr(0, 4), value.size());
}

std::string FreecashSystem::UriHost(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos || scheme == 0) return "<invalid-url>";
  const size_t start = scheme + 3;
  size_t end = url.find_first_of("/?#", start);
  if (end == std::string::npos) end = url.size();
  std::string host = url.substr(start, end - start);
  // User details before the "@" are cut off, so they do not reach the log lines that print this
  // result.
  if (const size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
  // A bracketed IPv6 host has colons of its own, so a text with "]" is kept whole, including a
  // port if there is one.
  if (const size_t colon = host.rfind(':'); colon != std::string::npos && host.find(']') == std::string::npos)
    host = host.substr(0, colon);
  return host.empty() ? "<invalid-url>" : host;
}

std::string FreecashSystem::EscapeDataString(const std::string& value) {
  std::string out;
  // Works byte by byte, so a character of several UTF-8 bytes becomes several escapes: "é" gives
  // "%C3%A9", and "a&b" gives "a%26b". The unsigned type keeps bytes above 127 positive for
  // isalnum and for the two hex digits.
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
      out += static_cast<char>(c);
    else
      out += fmt::format("%{:02X}", c);
  }
  return out;
}

engine::Task<std::string> FreecashSystem::BuildLinkUrl(const std::string& accountId) {
  const auto start = std::chrono::steady_clock::now();
  engine::Log::Info("[Freecash] BuildLinkUrl started — platform={}, account={}", PlatformName(), Redact(accountId));
  // A missing account is a failed task here, whereas BuildRpUrl answers it with a completed task
  // holding the empty text.
  if (accountId.empty()) {
    engine::Log::Warning("[Freecash] BuildLinkUrl aborted — account=<none>. Expected a logged-in user id.");
    return engine::Task<std::string>::FromError("[Freecash] Account is null or empty");
  }
  // One string collects the failures of both lookups. The check of the page fills it only when it
  // is still empty, so an earlier message is not replaced.
  std::string error;
  const std::string campaign = FreecashConfig::GetCampaign(&error);
  const std::string sub = FreecashConfig::GetSub(&error);
  const std::string page = FreecashConfig::GetLinkPageUrl();
  if (page.empty() && error.empty()) error = "Freecash unknown link page — set KR_FREECASH_LINK_URL.";
  if (!error.empty()) {
    engine::Log::Warning("[Freecash] BuildLinkUrl aborted — {}", error);
    return engine::Task<std::string>::FromError(error);
  }
  // Every value is percent-encoded, so an account holding "&" or "#" cannot change the query.
  std::string url = page + "?utm_source=" + EscapeDataString(FreecashConfig::GetSource()) + "&utm_medium=offer";
  // Each pair is added with a leading "&", which works because the address already holds "?" and
  // two parameters. The page setting must therefore have no query of its own. Keys are written as
  // they are, so they must need no escaping.
  auto add = [&url](const char* key, const std::string& value) { url += std::string("&") + key + "=" + EscapeDataString(value); };
  if (FreecashConfig::IsAOS()) {
    engine::Log::Info("[Freecash] Collecting Android device IDs — timeoutSec=5");
    const std::string gaid = KestruneNative::AndroidAdvertisingId();
    const std::string asid = KestruneNative::AndroidAppSetId();
    engine::Log::Info("[Freecash] Android device IDs — gaid={}, asid={}", Redact(gaid), Redact(asid));
    // The list fixes the order of the parameters. An empty id is still sent, as "gaid=", unlike in
    // BuildRpUrl. The account goes out twice, as click_id and as account_id.
    for (const auto& [key, value] : {std::pair{"utm_campaign", campaign}, std::pair{"click_id", accountId},
                                     std::pair{"sub1", sub}, std::pair{"gaid", gaid}, std::pair{"asid", asid},
                                     std::pair{"account_id", accountId}})
      add(key, value);
  } else if (FreecashConfig::IsIOS()) {
    engine::Log::Info("[Freecash] Collecting iOS device IDs — timeoutSec=3");
    const std::string idfa = KestruneNative::IosAdvertisingId();
    // This id stays empty here, so the link carries "idfv=" without a value.
    const std::string idfv;
    engine::Log::Info("[Freecash] iOS device IDs — idfa={}, idfv={}", Redact(idfa), Redact(idfv));
    for (const auto& [key, value] : {std::pair{"utm_campaign", campaign}, std::pair{"click_id", accountId},
                                     std::pair{"sub1", sub}, std::pair{"idfa", idfa}, std::pair{"idfv", idfv},
                                     std::pair{"account_id", accountId}})
      add(key, value);
  }
  engine::Log::Info("[Freecash] BuildLinkUrl completed — host={}, elapsed={:.0f}ms", UriHost(url),
                    MillisecondsSince(start));
  return engine::Task<std::string>::FromResult(url);
}

engine::Task<std::string> FreecashSystem::BuildRpUrl(const std::string& accountId) {
  engine::Log::Info("[Freecash] BuildRpUrl started — platform={}, account={}", PlatformName(), Redact(accountId));
  if (accountId.empty()) {
    engine::Log::Warning("[Freecash] BuildRpUrl aborted — account=<none>. Expected a logged-in user id; check the "
                         "caller's GetAccount.");
    return engine::Task<std::string>::FromResult(std::string());
  }
  // Only ids that have a value are collected, so an empty list means that the phone gave none.
  std::vector<std::pair<std::string, std::string>> ids;
  if (FreecashConfig::IsAOS()) {
    if (std::string gaid = KestruneNative::AndroidAdvertisingId(); !gaid.empty()) ids.emplace_back("gaid", gaid);
    if (std::string asid = KestruneNative::AndroidAppSetId(); !asid.empty()) ids.emplace_back("asid", asid);
  } else if (FreecashConfig::IsIOS()) {
    if (std::string idfa = KestruneNative::IosAdvertisingId(); !idfa.empty()) ids.emplace_back("idfa", idfa);
  }
  // No device id is an expected outcome and gives a completed task with the empty text; a missing
  // setting further down gives a failed task. Callers have to handle both.
  if (ids.empty()) {
    engine::Log::Warning("[Freecash] BuildRpUrl aborted — no device IDs collected (gaid/asid/idfa/idfv all empty). An "
                         "RP magic link requires at least one device id.");
    return engine::Task<std::string>::FromResult(std::string());
  }
  std::string listed;
  for (const auto& [key, value] : ids) listed += (listed.empty() ? "" : ", ") + key + "=" + Redact(value);
  engine::Log::Info("[Freecash] BuildRpUrl device IDs — {} ({} total)", listed, ids.size());
  const std::string afid = AttributionId();
  // All three lookups run before the check, so the message names the last one that failed, not
  // necessarily the first.
  std::string error;
  const std::string integrationKey = FreecashConfig::GetRpIntegrationKey(&error);
  const std::string campaign = FreecashConfig::GetCampaign(&error);
  const std::string sub = FreecashConfig::GetSub(&error);
  const std::string base = FreecashConfig::GetRpBaseUrl();
  if (base.empty() && error.empty()) error = "Freecash unknown RP link base — set KR_FREECASH_RP_URL.";
  if (!error.empty()) {
    engine::Log::Warning("[Freecash] BuildRpUrl aborted — {}", error);
    return engine::Task<std::string>::FromError(error);
  }
  // The click_id is new for every link, unlike in BuildLinkUrl, where it is the account. The
  // device ids are appended after these nine entries.
  std::vector<std::pair<std::string, std::string>> params = {
      {"integrationKey", integrationKey}, {"utm_source", FreecashConfig::GetSource()}, {"utm_medium", "offer"},
      {"utm_campaign", campaign},         {"sub1", sub},                                {"sub2", "popup"},
      {"click_id", NewGuid()},            {"account_id", accountId},                    {"afid", afid}};
  params.insert(params.end(), ids.begin(), ids.end());
  const size_t before = params.size();
  std::string query;
  size_t kept = 0;
  for (const auto& [key, value] : params) {
    // Empty values are left out with their key. With one device id and no afid, ten entries are
    // counted before and nine are kept, logged as "params=9/10".
    if (value.empty()) continue;
    // The count is still 0 for the first kept entry, so that one gets no "&" even when entries
    // before it were skipped.
    query += (kept++ ? "&" : "") + key + "=" + EscapeDataString(value);
  }
  // Logs the host, the counts and the shortened afid but not the query, which holds the
  // integration key and the full device ids.
  engine::Log::Info("[Freecash] BuildRpUrl completed — host={}, params={}/{}, afid={}", UriHost(base), kept, before,
                    Redact(afid));
  return engine::Task<std::string>::FromResult(base + "?" + query);
}

engine::Task<std::string> FreecashSystem::OpenUrl(const std::string& accountId) {
  // The account is captured by value, so the continuation does not depend on the caller's string
  // still existing.
  return BuildLinkUrl(accountId).Then([accountId](const std::string& url) {
    engine::Application::OpenURL(url);
    return accountId;
  });
}

// ---- The is_linked exchange

engine::Task<FreecashSystem::IsLinkedAnswer> FreecashSystem::SendIsLinkedReq(const std::string& accountId) {
  if (accountId.empty()) {
    engine::Log::Warning("[Freecash] IsLinked request aborted — account=<none>. Expected a logged-in user id; check "
                         "FreecashSystem.Init and the caller's GetAccount.");
    return engine::Task<IsLinkedAnswer>::FromError("[Freecash] Account is null or empty");
  }
  std::string error;
  const std::string url = FreecashConfig::GetUrlIsLinked(&error);
  const IsLinkedReqArg body{accountId, FreecashConfig::GetCampaign(&error)};
  if (!error.empty()) {
    // No service address in this build: nothing is sent, and the check reads as not linked.
    static bool said = false;
    // The flag is shared by the whole process: the warning appears once, while each later call
    // still returns a failed task.
    if (!said) engine::Log::Warning("[Freecash] IsLinked request not sent — {}", error);
    said = true;
    return engine::Task<IsLinkedAnswer>::FromError(error);
  }
  engine::Log::Info("[Freecash] IsLinked request — account={}, campaign={}, host={}", Redact(accountId),
                    body.utm_campaign, UriHost(url));
  // The answer is signalled before the task completes, so a subscriber throttled by a frame sees what the
  // caller's continuation did with it.
  engine::Promise<IsLinkedAnswer> done;
  // A plain pointer to the member is captured, so this object must live until the request has
  // ended.
  engine::Subject<bool>* signal = &OnRecvIsLinkedRes;
  IsLinkedReq(url, body).OnComplete([done, signal](const engine::Task<IsLinkedAnswer>& task) mutable {
    // A faulted task passes its error on without signalling, so subscribers hear nothing about it.
    if (task.IsFaulted()) {
      done.Reject(task.Error());
      return;
    }
    // A failed HTTP request also arrives here, with is_linked at its default, and signals false.
    // To tell "not linked" from "not reached", look at result and httpCode in the task's answer.
    const IsLinkedAnswer& answer = task.Result();
    engine::Log::Info("[Freecash] IsLinked result — result={}, code={}, linked={}", engine::WebResultName(answer.result),
                      answer.answer.code, answer.answer.is_linked ? "True" : "False");
    signal->OnNext(answer.answer.is_linked);
    done.Resolve(answer);
  });
  return done.GetTask();
}

engine::Task<FreecashSystem::IsLinkedAnswer> FreecashSystem::IsLinkedReq(const std::string& url,
                                                                         const IsLinkedReqArg& arg) {
  // The number is captured by the continuation, so the log lines of overlapping requests can be
  // matched to their answers.
  const std::string reqId = fmt::format("fc_{}", ++reqCounter);
  const auto start = std::chrono::steady_clock::now();
  nlohmann::ordered_json json;
  json["account_id"] = arg.account_id;
  json["utm_campaign"] = arg.utm_campaign;
  engine::WebRequest request = engine::WebRequest::Post(url, json.dump(), "application/json");
  engine::Log::Info("[Freecash] HTTP request — tag=IsLinkedReq, host={}, reqId={}", UriHost(url), reqId);
  return engine::WebRequests::SendAsync(std::move(request)).Then([reqId, start](const engine::WebResponse& response) {
    IsLinkedAnswer out;
    out.result = response.result;
    out.httpCode = response.status;
    const double elapsed = MillisecondsSince(start);
    // A transport or HTTP failure is returned as a value, not as a failed task; result and
    // httpCode are already filled in and the answer keeps its defaults.
    if (!response.Succeeded()) {
      engine::Log::Warning("[Freecash] HTTP request failed — tag=IsLinkedReq, result={}, httpCode={}, error={}, "
                           "elapsed={:.0f}ms, reqId={}. Check network connectivity and the s2s endpoint availability.",
                           engine::WebResultName(response.result), response.status,
                           response.error.empty() ? "<none>" : response.error, elapsed, reqId);
      return out;
    }
    // The last argument turns exceptions off, so broken JSON comes back as a discarded value,
    // tested next. Valid JSON that is no object, such as "[]", ends the same way.
    const nlohmann::json parsed = nlohmann::json::parse(response.body, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
      engine::Log::Warning("[Freecash] HTTP response parse failed — tag=IsLinkedReq, httpCode={}, bytes={}, "
                           "elapsed={:.0f}ms, reqId={}. Response was not valid JSON for FreecashIsLinkedResArg.",
                           response.status, response.body.size(), elapsed, reqId);
      return out;
    }
    // Picks the type check from the field's own type and assigns only on a match, because get
    // would throw on a wrong type. A missing key or a text "true" for is_linked leaves the field
    // at its default.
    auto read = [&parsed](const char* key, auto& field) {
      const auto it = parsed.find(key);
      using Field = std::decay_t<decltype(field)>;
      if (it == parsed.end()) return;
      if constexpr (std::is_same_v<Field, bool>) {
        if (it->is_boolean()) field = it->template get<bool>();
      } else if constexpr (std::is_same_v<Field, int>) {
        if (it->is_number_integer()) field = it->template get<int>();
      } else {
        if (it->is_string()) field = it->template get<std::string>();
      }
    };
    read("code", out.answer.code);
    read("message", out.answer.message);
    read("is_linked", out.answer.is_linked);
    read("account_id", out.answer.account_id);
    engine::Log::Info("[Freecash] HTTP response — tag=IsLinkedReq, httpCode={}, bytes={}, elapsed={:.0f}ms, reqId={}",
                      response.status, response.body.size(), elapsed, reqId);
    return out;
  });
}

// ---- Opening outside addresses

namespace FreecashUrlOpener {

engine::Observable<engine::Unit> OpenExternal(const std::string& url) {
  using Obs = engine::Observable<engine::Unit>;
  if (url.empty()) {
    engine::Log::Warning("[Freecash.UrlOpener] OpenExternal called with empty URL — nothing to open.");
    // Completes at subscription without giving a value, so a chain waiting for the player's return
    // ends instead of hanging.
    return Obs([](Obs::Next, Obs::Completed completed) {
      if (completed) completed();
      return engine::Subscription();
    });
  }
  engine::Log::Info("[Freecash.UrlOpener] Opening {} in the system browser", FreecashSystem::UriHost(url));
  // The browser opens during this call, not at subscription. The focus handler is connected only
  // when someone subscribes, so subscribe at once: a return before that is missed.
  engine::Application::OpenURL(url);
  return Obs([](Obs::Next next, Obs::Completed completed) {
    // The handler stays connected until the subscription is disposed, so the shared flag keeps a
    // second focus gain from giving another value. Focus losses are ignored and do not set it.
    auto fired = std::make_shared<bool>(false);
    const int id = engine::Application::FocusChanged().Connect([next, completed, fired](bool focused) {
      if (!focused || *fired) return;
      *fired = true;
      if (next) next(engine::Unit{});
      if (completed) completed();
    });
    return engine::Subscription([id] { engine::Application::FocusChanged().Disconnect(id); });
  });
}

}  // namespace FreecashUrlOpener

}  // namespace Kestrune
