#pragma once

#include <optional>
#include <string>

namespace Kestrune {

// The bridge to the phone's own code, answered from the engine's device facts on this build.
class KestruneNative {
 public:
  // The device's locale code ("en", "ko-KR", ...).
  static std::string getLocaleCode();
  static std::string getDeviceName();
  // A static text of the phone's build record ("MANUFACTURER", "BRAND", "PRODUCT", "MODEL"); a desktop has no
  // such record, so every text is empty.
  static std::string GetAndroidBuildText(const std::string& field);
  // The app's signing-certificate fingerprint; none on a desktop, which has no signing certificate.
  static std::optional<std::string> getCertificateFingerprint() { return std::nullopt; }
  static void OpenURL(const std::string& url);
  static void Exit();
  // There is nothing to vibrate on a desktop: the request is only counted.
  static void Vibrate();
  // The vibration requests of this run.
  static int VibrateCount();
};

}  // namespace Kestrune
