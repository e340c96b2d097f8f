#pragma once

// The commands that reach the game and its outside services rather than the scene: a new save and a restart
// on it, the identifiers the services gave this installation, the advert facade, and three fixed answers.

#include <optional>
#include <string>
#include <vector>

#include "testserver/KrCommand.h"
#include "testserver/KrCommandParams.h"

namespace Kestrune {

class KrReloadUserDataParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "reloadUserData";
  // The save file's bytes in Base64.
  std::string userdata;
  KrReloadUserDataParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
  void ReadMembers(const KrJsonReader& reader) override;
};

// "reloadUserData": the bytes, once they decode and pass the save's load check, are staged where the loader
// looks first and the game reloads on them; "Ok" goes out as the teardown starts, before the load.
class KrReloadUserDataCommand : public KrCommand<KrReloadUserDataParams, std::string> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::string Execute() override;
};

class KrGetAppsflyerIDParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "getAppsflyerID";
  KrGetAppsflyerIDParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
};
// The attribution identifier of this installation; data null when there is none.
class KrGetAppsflyerIDCommand : public KrCommand<KrGetAppsflyerIDParams, std::optional<std::string>> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::optional<std::string> Execute() override;
};

class KrGetFirebaseIDParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "getFirebaseID";
  KrGetFirebaseIDParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
};
// The signed-in cloud user's id; "nullReferenceException" with nobody signed in.
class KrGetFirebaseIDCommand : public KrCommand<KrGetFirebaseIDParams, std::string> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::string Execute() override;
};

class KrGetCertificateFingerprintParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "getCertificateFingerprint";
  KrGetCertificateFingerprintParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
};
// The app's signing-certificate fingerprint; data null when the phone bridge has none.
class KrGetCertificateFingerprintCommand
    : public KrCommand<KrGetCertificateFingerprintParams, std::optional<std::string>> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::optional<std::string> Execute() override;
};

class KrGetAdInfoParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "getAdInfo";
  KrGetAdInfoParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
};
// The advert facade's report; "ADProp not found" without a facade.
class KrGetAdInfoCommand : public KrCommand<KrGetAdInfoParams, std::string> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::string Execute() override;
};

class KrShowAdParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "showAd";
  // "rewarded" or "interstitial", in any letter case.
  std::optional<std::string> adType;
  KrShowAdParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
  void ReadMembers(const KrJsonReader& reader) override;
};
// Asks the advert facade for an advert of that type and answers "Ok" at once; "ADProp not found" without one.
class KrShowAdCommand : public KrCommand<KrShowAdParams, std::string> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::string Execute() override;
};

class KrGetIapListParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "getIapList";
  KrGetIapListParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
};
// Always the empty list.
class KrGetIapListCommand : public KrCommand<KrGetIapListParams, std::vector<std::string>> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::vector<std::string> Execute() override { return {}; }
};

class KrGetPurchasePackagesParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "getPurchasePackages";
  KrGetPurchasePackagesParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
};
// Always the empty list, whatever the player bought.
class KrGetPurchasePackagesCommand : public KrCommand<KrGetPurchasePackagesParams, std::vector<int>> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::vector<int> Execute() override { return {}; }
};

class KrOpenPopupMailBoxParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "openPopupMailBox";
  std::string backendUserId;  // not read
  KrOpenPopupMailBoxParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
  void ReadMembers(const KrJsonReader& reader) override;
};
// Does nothing; "Ok".
class KrOpenPopupMailBoxCommand : public KrCommand<KrOpenPopupMailBoxParams, std::string> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::string Execute() override { return "Ok"; }
};

}  // namespace Kestrune
