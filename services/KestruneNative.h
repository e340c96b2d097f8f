#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Kestrune {

// The bridge to the phone's own code. This build has no phone side: the answers come from the engine's device
// facts and the stand-in's script (the API level), and the calls that would reach the phone are recorded.
class KestruneNative {
 public:
  // One call that would have reached the phone side, with its arguments as texts.
  struct Call {
    std::string name;
    std::vector<std::string> args;
  };

  // The device's locale code ("en", "ko-KR", ...), logged.
  static std::string getLocaleCode();
  // The device's country: the region of the locale code, "US" when it has none; logged.
  static std::string getLocaleCountry();
  static std::string getDeviceName();
  // A static text of the phone's build record ("MANUFACTURER", "BRAND", "PRODUCT", "MODEL"); a desktop has no
  // such record, so every text is empty.
  static std::string GetAndroidBuildText(const std::string& field);
  // The app's signing-certificate fingerprint; none on a desktop, which has no signing certificate.
  static std::optional<std::string> getCertificateFingerprint() { return std::nullopt; }
  // A weak phone: an API level below 30, or at most 2 (whole thousands of megabytes) of memory.
  static bool IsLow();
  static void AndroidNotificationChannelCreate();
  static void ClearNotification(const std::vector<int>& pushIDs);
  static void AndroidLocalNotification(int notiId, double remainTime, const std::string& title,
                                       const std::string& context);
  static int getThermalStatus() { return -1; }
  static float getBatteryTemperature() { return 0; }
  static void OpenURL(const std::string& url);
  static void Exit();
  // The platform the game runs as: this build plays an Android phone ("Android"; "IPhonePlayer" for an iPhone).
  static inline std::string platform = "Android";
  static const std::string& RuntimePlatform() { return platform; }
  // The phone's advertising, app-set and iOS advertising ids: a desktop has none, so each is empty unless a test
  // sets it.
  struct DeviceIds {
    std::string gaid, asid, idfa;
  };
  static inline DeviceIds deviceIds;
  static const std::string& AndroidAdvertisingId() { return deviceIds.gaid; }
  static const std::string& AndroidAppSetId() { return deviceIds.asid; }
  static const std::string& IosAdvertisingId() { return deviceIds.idfa; }
  // There is nothing to vibrate on a desktop: the request is recorded.
  static void Vibrate();
  // The vibration requests of this run.
  static int VibrateCount();

  // The calls of this run that would have reached the phone side, oldest first.
  static const std::vector<Call>& Calls();
  static void ClearCalls();
};

}  // namespace Kestrune
