#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/DateTime.h"
#include "engine/reactive/Subscription.h"
#include "services/SegmentType.h"

namespace Kestrune {

class UserDataSystem;

// The record posted to the segment service, in the order its JSON members go out.
struct UserSegmentSendData {
  double first_ecpm = 0;
  std::string campaign;
  std::string media_source;
  std::string platform;
  std::string install_date;
  std::string country_code;
  std::string uuid;
  int segment = 20;
  std::string pj;
  std::string version;
  int inapp = 0;
  int ads = 0;
  std::vector<std::string> inapp_ids;
  std::string pur_date1, pur_date2, pur_date3;
  std::string ads_date1, ads_date2, ads_date3;

  // The JSON object, members in the order above ("first_ecpm" a number, "inapp_ids" an array).
  std::string ToJson() const;
};

// The service's answer; absent members read as segment 20, success false, uuid empty.
struct UserSegmentResponseData {
  int segment = 20;
  bool success = false;
  std::string uuid;
  // None when the text is not a JSON object of that shape.
  static std::optional<UserSegmentResponseData> Parse(const std::string& body);
};

// The player's segmentation: nineteen facts about the player and the install are collected (each first value
// of a run wins) and posted at most once a day, after the 09:00 reset or an app update, to the segment service
// (a setting; the shipped game has none and posts nothing). The service's segment is stored in the player data.
class UserSegmentSystem {
 public:
  // The preference holding the next moment a send is due, as decimal ticks; "0" makes one due.
  static constexpr const char* kNextResetTimeKey = "segment_next_reset_time";
  // The preference holding the build number that last forced a send.
  static constexpr const char* kLastVersionKey = "segment_last_version";
  // The wait after the last field before the record goes out, in seconds.
  static constexpr double kSendWaitSeconds = 30;

  // The fields, in the order of their ready flags.
  enum class Field {
    first_ecpm, campaign, media_source, install_date, uuid, segment, version, platform, country_code, pj, inapp,
    ads, inapp_ids, pur_date1, pur_date2, pur_date3, ads_date1, ads_date2, ads_date3, Count
  };
  static constexpr int kFieldCount = static_cast<int>(Field::Count);

  UserSegmentSystem();
  ~UserSegmentSystem();
  UserSegmentSystem(const UserSegmentSystem&) = delete;
  UserSegmentSystem& operator=(const UserSegmentSystem&) = delete;

  // The setters: the first value of a run is kept, later ones are ignored until ClearUserDataParam.
  void SetECPM(double value);
  void SetCampaign(const std::string& value);
  void SetMediaSource(const std::string& value);
  void SetCountryCode(const std::string& value);
  void SetInstallDate(const std::string& value);
  void SetInappCount(int value);
  void SetAdsCount(int value);
  void SetUUID(const std::string& value);
  void SetVersion(const std::string& value);
  void SetProject(const std::string& value);
  void SetInappIds(const std::vector<std::string>& value);
  void SetPlatform(const std::string& value);
  void SetSegment(int value);
  void SetPurDate1(const std::string& value);
  void SetPurDate2(const std::string& value);
  void SetPurDate3(const std::string& value);
  void SetAdsDate1(const std::string& value);
  void SetAdsDate2(const std::string& value);
  void SetAdsDate3(const std::string& value);
  void SetUserPurchaseDate(const std::string& p1, const std::string& p2, const std::string& p3);
  void SetUserAdsDate(const std::string& a1, const std::string& a2, const std::string& a3);

  // After the save is loaded: collects what the player data holds and the segment to send.
  void UserDataLoadDone(UserDataSystem& user);
  // The same, sending the stored segment unchanged.
  void CheatUserDataLoadDone(UserDataSystem& user);
  // Whether a send is due: after an app update, or once the stored reset time has come (then moved to the
  // next 09:00).
  void CheckSegmentResetTime();
  void CheckDataCount();
  void ShouldSendDataAfter9Am();
  void SendData();
  void PostUserSegment();
  void HandleSegmentResponse(const UserSegmentResponseData& answer);
  // Stores the player's segment (a deferred save is requested), then lets the game rebuild what depends on it.
  void SetUserSegmentType(int type);
  // Makes the collection start again: a send becomes due and fifteen fields are released (the first eCPM, the
  // campaign, the media source and the country code keep theirs).
  void ClearUserDataParam();
  // A run's player data is going away (a reload): answers still on their way are dropped.
  void DropPendingAnswers() { ++generation_; }

  bool IsFastSegment() const;
  // After a rewarded ad or a purchase: collected again at once and sent 30 seconds later, when fast.
  void SendFastSegment();
  bool IsIAASegment() const;
  static bool CheckIAASegment(int segment) { return segment >= 0 && segment <= 20; }
  bool IsInterstitialSegment() const;
  static bool CheckInterstitialSegment(int segment) { return segment >= 0 && segment <= 8; }
  bool IsAdsTestSegment() const;
  bool IsOfferWallSegment() const;

  // The segment to send for a stored segment, purchases and ads watched.
  static int DeriveSegment(int stored, int purchases, int adsWatched);
  // The segment service's address (the setting KR_SEGMENT_URL); empty for none.
  static std::string ServiceUrl();

  bool IsReady(Field field) const { return dataReady[static_cast<size_t>(field)]; }

  std::string projectName = "class";
  UserSegmentSendData sendData;
  int setParamCount = 0;
  engine::DateTime nextResetTime;
  bool isResetSegment = false;
  // The segment before the last SetUserSegmentType.
  SegmentType PrevSegmentType = SegmentType::NewUser;
  std::array<bool, kFieldCount> dataReady{};

 private:
  // Claims a field for its first value; false when it is already set.
  bool Take(Field field);
  void Collect(UserDataSystem& user, bool derive);
  int StoredSegment() const;

  engine::Subscription timeoutDisposable;
  int generation_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kestrune
