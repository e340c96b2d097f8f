/*
 * Gathers the facts of one record from separate setter calls, decides when it goes out and stores
 * the segment that comes back. Every accepted value reaches CheckDataCount, which calls
 * ShouldSendDataAfter9Am once all nineteen fields are in or thirty seconds pass without a new one.
 * That step posts when isResetSegment is set, and otherwise applies the stored segment again.
 * CheckSegmentResetTime computes the flag, so it has to run before the collection completes.
 * dataReady and setParamCount move together, while alive_ and generation_ guard callbacks that
 * arrive later.
 */
#include "services/UserSegmentSystem.h"

#include <charconv>
#include <cstdlib>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/config/Config.h"
#include "core/tables/Define.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/WebRequest.h"
#include "engine/reactive/FrameTimers.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "services/ServiceSettings.h"

namespace Kestrune {

// ---- The record and the answer

std::string UserSegmentSendData::ToJson() const {
  // ordered_json writes members in insertion order, where the plain json type would sort them by
  // name. dump throws on a string that is not valid UTF-8.
  nlohmann::ordered_json json;
  json["first_ecpm"] = first_ecpm;
  json["campaign"] = campaign;
  json["media_source"] = media_source;
  json["platform"] = platform;
  json["install_date"] = install_date;
  json["country_code"] = country_code;
  json["uuid"] = uuid;
  json["segment"] = segment;
  json["pj"] = pj;
  json["version"] = version;
  json["inapp"] = inapp;
  json["ads"] = ads;
  json["inapp_ids"] = inapp_ids;
  json["pur_date1"] = pur_date1;
  json["pur_date2"] = pur_date2;
  json["pur_date3"] = pur_date3;
  json["ads_date1"] = ads_date1;
  json["ads_date2"] = ads_date2;
  json["ads_date3"] = ads_date3;
  return json.dump();
}

std::optional<UserSegmentResponseData> UserSegmentResponseData::Parse(const std::string& body) {
  // With exceptions off, malformed text gives a discarded value, which is not an object. A member
  // of the wrong type, null included, rejects the whole answer, while a missing one keeps its
  // default: {"success":true} gives segment 20.
  const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  UserSegmentResponseData answer;
  if (auto it = json.find("segment"); it != json.end()) {
    if (!it->is_number_integer()) return std::nullopt;
    answer.segment = it->get<int>();
  }
  if (auto it = json.find("success"); it != json.end()) {
    if (!it->is_boolean()) return std::nullopt;
    answer.success = it->get<bool>();
  }
  if (auto it = json.find("uuid"); it != json.end()) {
    if (!it->is_string()) return std::nullopt;
    answer.uuid = it->get<std::string>();
  }
  return answer;
}

// ---- Collecting

UserSegmentSystem::UserSegmentSystem() = default;

// Releasing alive_ expires the weak copies held by the timer and post callbacks, so a later one
// returns before touching this object.
UserSegmentSystem::~UserSegmentSystem() = default;

// Sets only the flag. A caller that gets true has to call CheckDataCount afterwards, or
// setParamCount falls behind dataReady.
bool UserSegmentSystem::Take(Field field) {
  bool& ready = dataReady[static_cast<size_t>(field)];
  if (ready) return false;
  ready = true;
  return true;
}

#define KR_SEGMENT_SETTER(Name, Type, field)      \
  void UserSegmentSystem::Name(Type value) {      \
    if (!Take(Field::field)) return;              \
    sendData.field = value;                       \
    CheckDataCount();                             \
  }

KR_SEGMENT_SETTER(SetECPM, double, first_ecpm)
KR_SEGMENT_SETTER(SetCampaign, const std::string&, campaign)
KR_SEGMENT_SETTER(SetMediaSource, const std::string&, media_source)
KR_SEGMENT_SETTER(SetCountryCode, const std::string&, country_code)
KR_SEGMENT_SETTER(SetInstallDate, const std::string&, install_date)
KR_SEGMENT_SETTER(SetInappCount, int, inapp)
KR_SEGMENT_SETTER(SetAdsCount, int, ads)
KR_SEGMENT_SETTER(SetUUID, const std::string&, uuid)
KR_SEGMENT_SETTER(SetVersion, const std::string&, version)
KR_SEGMENT_SETTER(SetProject, const std::string&, pj)
KR_SEGMENT_SETTER(SetPlatform, const std::string&, platform)
KR_SEGMENT_SETTER(SetSegment, int, segment)
KR_SEGMENT_SETTER(SetPurDate1, const std::string&, pur_date1)
KR_SEGMENT_SETTER(SetPurDate2, const std::string&, pur_date2)
KR_SEGMENT_SETTER(SetPurDate3, const std::string&, pur_date3)
KR_SEGMENT_SETTER(SetAdsDate1, const std::string&, ads_date1)
KR_SEGMENT_SETTER(SetAdsDate2, const std::string&, ads_date2)
KR_SEGMENT_SETTER(SetAdsDate3, const std::string&, ads_date3)
#undef KR_SEGMENT_SETTER

void UserSegmentSystem::SetInappIds(const std::vector<std::string>& value) {
  // An empty list still claims the field and counts towards the nineteen.
  if (!Take(Field::inapp_ids)) return;
  // An empty list leaves the field as it is.
  if (!value.empty()) sendData.inapp_ids = value;
  CheckDataCount();
}

void UserSegmentSystem::SetUserPurchaseDate(const std::string& p1, const std::string& p2, const std::string& p3) {
  SetPurDate1(p1);
  SetPurDate2(p2);
  SetPurDate3(p3);
}

void UserSegmentSystem::SetUserAdsDate(const std::string& a1, const std::string& a2, const std::string& a3) {
  SetAdsDate1(a1);
  SetAdsDate2(a2);
  SetAdsDate3(a3);
}

// Call once for each newly claimed field. Each call cancels the running timer, so the wait counts
// from the last field: with fields at 0 s and 20 s, the timer fires at 50 s. The nineteenth field
// skips the wait.
void UserSegmentSystem::CheckDataCount() {
  ++setParamCount;
  timeoutDisposable.Dispose();
  if (setParamCount >= kFieldCount) {
    ShouldSendDataAfter9Am();
    return;
  }
  std::weak_ptr<int> alive = alive_;
  timeoutDisposable = engine::FrameTimers::Timer(kSendWaitSeconds, engine::FrameTime::Unscaled)
                          .Subscribe([this, alive](int64_t) {
                            if (!alive.expired()) ShouldSendDataAfter9Am();
                          });
}

// Reads no clock, only the flag left by CheckSegmentResetTime. When nothing is due, the stored
// segment still goes through SetUserSegmentType, so the save request and the change signal happen
// either way once an answer or this path applies it.
void UserSegmentSystem::ShouldSendDataAfter9Am() {
  if (isResetSegment) {
    SendData();
    return;
  }
  SetUserSegmentType(StoredSegment());
}

int UserSegmentSystem::StoredSegment() const {
  const UserDataSystem* user = GameSystems::Current().UserData;
  return user ? static_cast<int>(user->UserSegmentType) : -1;
}

// The order of the tests decides. Segments from 21 up are kept; then one purchase gives 20, even
// for a stored -1, which otherwise stays. After that 16 ads give 10 and 4 to 15 give 8. With 3 or
// fewer, a stored 0 stays 0 and the rest become 5, so stored 8 with 2 ads gives 5.
int UserSegmentSystem::DeriveSegment(int s, int b, int a) {
  if (s >= 21) return s;
  if (b >= 1) return 20;
  if (s == -1) return -1;
  if (a > 15) return 10;
  if (a > 3) return 8;
  if (s == 0) return 0;
  return 5;
}

// Offers the nine fields that the player data and the app can supply; the six dates, first_ecpm,
// campaign, media_source and country_code come through their own setters.
void UserSegmentSystem::Collect(UserDataSystem& user, bool derive) {
  if (user.FirstLoginTime.Ticks() == 0) user.FirstLoginTime = TimeSystem::GetCurTime();
  SetInstallDate(user.FirstLoginTime.ToString("yyyy-MM-dd"));
  const int purchases = user.GetRecordCount(Config::RecordCountKeys::BuyInAppCountTotal);
  const int adsWatched = user.GetRecordCount(Config::RecordCountKeys::AdWatchCount);
  SetInappCount(purchases);
  SetAdsCount(adsWatched);
  SetUUID(user.UserSegmentID);
  SetVersion(engine::Application::Version());
  SetProject(projectName);
  SetInappIds(user.BuyInappIds.Items());
  SetPlatform("aos");
  // Has to come before SetSegment: that can be the nineteenth field, which acts on isResetSegment
  // at once.
  CheckSegmentResetTime();
  const int stored = static_cast<int>(user.UserSegmentType);
  SetSegment(derive ? DeriveSegment(stored, purchases, adsWatched) : stored);
}

void UserSegmentSystem::UserDataLoadDone(UserDataSystem& user) { Collect(user, true); }

void UserSegmentSystem::CheatUserDataLoadDone(UserDataSystem& user) { Collect(user, false); }

void UserSegmentSystem::CheckSegmentResetTime() {
  engine::PreferenceStore& prefs = engine::PreferenceStore::Default();
  const std::optional<int> build = GameRoot::BuildNumber(engine::Application::Version());
  // The stored build defaults to 0, so a first run with a positive build counts as an update. The
  // "0" written here is read back below as a time long past, which takes the ordinary reset path.
  if (build && *build > prefs.GetInt(kLastVersionKey, 0)) {
    prefs.SetInt(kLastVersionKey, *build);
    prefs.SetString(kNextResetTimeKey, "0");
    prefs.Save();
    isResetSegment = true;
  }
  const std::string text = prefs.GetString(kNextResetTimeKey, "0");
  int64_t ticks = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
  // The whole text has to be a number: "12x" stops at the x and is refused, as are empty, negative
  // and overflowing values.
  if (ec != std::errc() || end != text.data() + text.size() || ticks < 0) {
    engine::Log::Warning("UserSegmentSystem: \"{}\" holds \"{}\", not decimal ticks; a send is due", kNextResetTimeKey,
                         text);
    ticks = 0;
  }
  nextResetTime = engine::DateTime(ticks);
  const engine::DateTime now = TimeSystem::GetCurTime();
  if (now >= nextResetTime) {
    isResetSegment = true;
    // At 08:59 the next reset is 09:00 the same day; at 09:00 it is 09:00 tomorrow. The new time
    // is saved before anything is posted, so a failed post does not make the next check due.
    const engine::DateTime today9(now.Year(), now.Month(), now.Day(), 9, 0, 0);
    nextResetTime = now.Hour() <= 8 ? today9 : today9.AddDays(1);
    prefs.SetString(kNextResetTimeKey, std::to_string(nextResetTime.Ticks()));
    prefs.Save();
  } else {
    isResetSegment = false;
  }
}

// ---- Sending

std::string UserSegmentSystem::ServiceUrl() { return ServiceSettings::Get("KR_SEGMENT_URL"); }

// Cancels the wait first, so a direct call is not followed by a second send from the same timer.
// The event goes out even when PostUserSegment finds no address.
void UserSegmentSystem::SendData() {
  timeoutDisposable.Dispose();
  const UserSegmentSendData& d = sendData;
  std::string ids;
  for (const std::string& id : d.inapp_ids) ids += (ids.empty() ? "" : ",") + id;
  KrAnalyticsProp::AllEvent(
      IngameEventType::None, "segment_post",
      {KrParameter("first_ecpm", d.first_ecpm), KrParameter("campaign", d.campaign),
       KrParameter("media_source", d.media_source), KrParameter("install_date", d.install_date),
       KrParameter("uuid", d.uuid), KrParameter("segment", int64_t{d.segment}), KrParameter("version", d.version),
       KrParameter("platform", d.platform), KrParameter("country_code", d.country_code), KrParameter("pj", d.pj),
       KrParameter("inapp", int64_t{d.inapp}), KrParameter("ads", int64_t{d.ads}), KrParameter("inapp_ids", ids),
       KrParameter("pur_date1", d.pur_date1), KrParameter("pur_date2", d.pur_date2),
       KrParameter("pur_date3", d.pur_date3), KrParameter("ads_date1", d.ads_date1),
       KrParameter("ads_date2", d.ads_date2), KrParameter("ads_date3", d.ads_date3)});
  PostUserSegment();
}

void UserSegmentSystem::PostUserSegment() {
  const std::string url = ServiceUrl();
  if (url.empty()) {
    engine::Log::Warning("UserSegmentSystem: no segment service address (KR_SEGMENT_URL); nothing posted");
    return;
  }
  engine::WebRequest request = engine::WebRequest::Post(url, sendData.ToJson(), "application/json");
  const std::string timeout = ServiceSettings::Get("KR_SEGMENT_TIMEOUT");
  // atof gives 0 for text that does not start with a number; without the setting the request keeps
  // its own timeout.
  if (!timeout.empty()) request.timeoutSeconds = std::atof(timeout.c_str());
  std::weak_ptr<int> alive = alive_;
  const int generation = generation_;
  engine::WebRequests::Send(std::move(request), [this, alive, generation](const engine::WebResponse& response) {
    // The alive test comes first because reading generation_ needs the object. A generation raised
    // by DropPendingAnswers since the post makes this answer stale.
    if (alive.expired() || generation != generation_) return;
    if (!response.Succeeded()) {
      engine::Log::Warning("UserSegmentSystem: the segment post ended in {} (status {}): {}",
                           engine::WebResultName(response.result), response.status, response.error);
      return;
    }
    const std::optional<UserSegmentResponseData> answer = UserSegmentResponseData::Parse(response.body);
    if (!answer) {
      engine::Log::Warning("UserSegmentSystem: the segment answer (status {}) is not its JSON", response.status);
      return;
    }
    if (!answer->success) {
      engine::Log::Info("UserSegmentSystem: the segment service answered without success");
      return;
    }
    HandleSegmentResponse(*answer);
    KrAnalyticsProp::AllEvent(IngameEventType::None, "segment_response_json", {KrParameter("jsonText", response.body)});
  });
}

// The report goes out before the checks. A player without an id takes the one in the answer, so
// the comparison then holds; for others, an answer under a different id leaves the segment alone.
void UserSegmentSystem::HandleSegmentResponse(const UserSegmentResponseData& answer) {
  KrAnalyticsProp::AllEvent(IngameEventType::None, "segment_response",
                            {KrParameter("uuid", answer.uuid), KrParameter("segment", int64_t{answer.segment}),
                             KrParameter("success", std::string("success"))});
  UserDataSystem* user = GameSystems::Current().UserData;
  if (!user) return;
  if (user->UserSegmentID.empty()) {
    user->UserSegmentID = answer.uuid;
    user->Save(false);
  }
  if (user->UserSegmentID == answer.uuid) SetUserSegmentType(answer.segment);
}

void UserSegmentSystem::SetUserSegmentType(int type) {
  if (UserDataSystem* user = GameSystems::Current().UserData) {
    // Read before the overwrite; storing the same segment again makes PrevSegmentType equal to the
    // current one.
    PrevSegmentType = user->UserSegmentType;
    user->UserSegmentType = static_cast<SegmentType>(type);
    user->Save(false);
  }
  ProjectUtility::SetSegmentChange();
}

// Releases flags only: old values stay in sendData until a setter replaces them. The cleared reset
// time takes effect at the next CheckSegmentResetTime.
void UserSegmentSystem::ClearUserDataParam() {
  // Not flushed here: the next save flushes the preferences.
  engine::PreferenceStore::Default().SetString(kNextResetTimeKey, "0");
  for (Field field : {Field::install_date, Field::uuid, Field::version, Field::segment, Field::pj, Field::platform,
                      Field::inapp, Field::ads, Field::inapp_ids, Field::pur_date1, Field::pur_date2, Field::pur_date3,
                      Field::ads_date1, Field::ads_date2, Field::ads_date3}) {
    bool& ready = dataReady[static_cast<size_t>(field)];
    // Skipping fields that were not set keeps setParamCount equal to the number of ready flags.
    if (!ready) continue;
    ready = false;
    if (setParamCount > 0) --setParamCount;
  }
}

// ---- The predicates

namespace {
const DefineData* DefineRow(const char* key) {
  const Tables* tables = Tables::Instance();
  const Define* define = tables ? tables->GetTable<Define>() : nullptr;
  return define ? define->GetData(key) : nullptr;
}
}  // namespace

// Value 2 turns this on for everyone, 1 for ids whose first character code is odd: "a" (97) is in,
// "b" (98) is out. Without the unsigned cast a negative char could leave -1, which never equals 1.
bool UserSegmentSystem::IsFastSegment() const {
  const DefineData* row = DefineRow("fast_segment");
  if (!row) return false;
  if (row->value() == 2) return true;
  if (row->value() != 1) return false;
  const UserDataSystem* user = GameSystems::Current().UserData;
  if (!user || user->UserSegmentID.empty()) return false;
  return static_cast<unsigned char>(user->UserSegmentID[0]) % 2 == 1;
}

// Releasing comes first, or Take would refuse the fresh values. From a full nineteen, fifteen are
// released and Collect claims nine again: 4 + 9 = 13, so the record waits for the timer.
void UserSegmentSystem::SendFastSegment() {
  if (!IsFastSegment()) return;
  UserDataSystem* user = GameSystems::Current().UserData;
  if (!user) return;
  ClearUserDataParam();
  UserDataLoadDone(*user);
}

bool UserSegmentSystem::IsIAASegment() const { return CheckIAASegment(StoredSegment()); }

bool UserSegmentSystem::IsInterstitialSegment() const { return CheckInterstitialSegment(StoredSegment()); }

bool UserSegmentSystem::IsAdsTestSegment() const {
  switch (StoredSegment()) {
    case 3: case 4: case 6: case 7: case 19: case 22: case 24: return true;
    default: return false;
  }
}

// The row's value is the highest segment admitted: 5 would admit 0 to 5. Without player data the
// segment is -1, which fails the lower bound.
bool UserSegmentSystem::IsOfferWallSegment() const {
  const DefineData* row = DefineRow("offerwall_segment");
  const int segment = StoredSegment();
  return row && segment >= 0 && segment <= row->value();
}

}  // namespace Kestrune
