/*
 * Ties each command's parameter class to its handler through a namespace-scope registration
 * object, and holds the bodies of the handlers that do more than give a fixed answer. ReadMembers
 * fills the parameters from the request's JSON, and Execute works from them through CommandParams.
 * Failures leave Execute as exceptions, while a missing advert facade is answered with ordinary
 * text. The user-data reload has the strictest order: decode, check, stage on disk, then restart
 * the game.
 */
#include "testserver/KrGameCommands.h"

#include <filesystem>
#include <span>
#include <stdexcept>

#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/KrFirebaseDataProp.h"
#include "player/UserDataSystem.h"
#include "services/KestruneNative.h"
#include "services/KrAppsflyerProp.h"
#include "services/KrMaxProp.h"
#include "services/KrPlatformLoginProp.h"
#include "services/PluginSystem.h"
#include "testserver/KrAutomationException.h"
#include "testserver/KrCommandRegistry.h"
#include "testserver/KrJsonReader.h"

namespace Kestrune {

namespace {
const KrRegisterCommand reloadUserData(
    KrCommandRegistry::WithCommand<KrReloadUserDataParams, KrReloadUserDataCommand>());
const KrRegisterCommand appsflyerId(KrCommandRegistry::WithCommand<KrGetAppsflyerIDParams, KrGetAppsflyerIDCommand>());
const KrRegisterCommand firebaseId(KrCommandRegistry::WithCommand<KrGetFirebaseIDParams, KrGetFirebaseIDCommand>());
const KrRegisterCommand fingerprint(
    KrCommandRegistry::WithCommand<KrGetCertificateFingerprintParams, KrGetCertificateFingerprintCommand>());
const KrRegisterCommand adInfo(KrCommandRegistry::WithCommand<KrGetAdInfoParams, KrGetAdInfoCommand>());
const KrRegisterCommand showAd(KrCommandRegistry::WithCommand<KrShowAdParams, KrShowAdCommand>());
const KrRegisterCommand iapList(KrCommandRegistry::WithCommand<KrGetIapListParams, KrGetIapListCommand>());
const KrRegisterCommand purchasePackages(
    KrCommandRegistry::WithCommand<KrGetPurchasePackagesParams, KrGetPurchasePackagesCommand>());
const KrRegisterCommand mailBox(KrCommandRegistry::WithCommand<KrOpenPopupMailBoxParams, KrOpenPopupMailBoxCommand>());

constexpr const char* kNoAdProp = "ADProp not found";

// The advert facade of the running game; null when the hub holds none. No game root is the driver's error.
KrMaxProp* AdProp() {
  // The pointer handed back is borrowed from the hub's smart pointer, so callers use it within one
  // Execute and neither keep nor delete it.
  GameRoot* root = GameRoot::GetInstance();
  if (!root) throw PlatformNullReferenceError();
  return root->PluginSystem().ADProp.get();
}

}  // namespace

void KrReloadUserDataParams::ReadMembers(const KrJsonReader& reader) {
  KrCommandParams::ReadMembers(reader);
  reader.Member("userdata", userdata);
}

std::string KrReloadUserDataCommand::Execute() {
  // Nothing is written before the bytes are known to be a save the loader takes: staged unchecked, a bad one
  // would be taken first at the next load and set aside unread.
  std::optional<std::vector<std::uint8_t>> bytes = engine::Base64::Decode(CommandParams->userdata);
  if (!bytes) throw std::runtime_error("The user data is not valid Base64.");
  // The limit applies to the decoded bytes, not to the longer Base64 text, in which every 3 bytes
  // take 4 characters.
  if (bytes->size() > KrFirebaseDataProp::kMaxSaveBytes)
    throw std::runtime_error("The user data is larger than a save can be.");
  if (!KrFirebaseDataProp::PassesLoadCheck(std::span<const std::uint8_t>(*bytes)))
    throw std::runtime_error("The user data is not a save the game can load.");

  GameRoot* root = GameRoot::GetInstance();
  if (!root) throw PlatformNullReferenceError();
  // During start-up a reload would run a second start-up road beside the first.
  if (!GameRoot::LoadComplete) throw CouldNotPerformOperationException("The game has not finished starting.");

  std::filesystem::path staging = root->UserData().GetSaveFilePath();
  // The suffix is joined to the file name without a separator, so a save called "a.dat" is staged
  // beside it as "a.dat.backup".
  staging += ".backup";
  std::string error;
  // The view copies nothing, so `bytes` must outlive the write. The explicit length lets zero
  // bytes inside the save pass through.
  const std::string_view data(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (!engine::AtomicFile::Write(staging, data, 0644, &error))
    throw std::runtime_error("The user data could not be staged: " + error);

  engine::Log::Info("product name {}", engine::Application::ProductName());
  // Reached only once the staged file is written; a failed write throws above and leaves the
  // running game as it was.
  ProjectUtility::ReLoadGame(false);
  return "Ok";
}

std::optional<std::string> KrGetAppsflyerIDCommand::Execute() { return KrAppsflyerProp::GetAppsflyerID(); }

std::string KrGetFirebaseIDCommand::Execute() {
  std::optional<std::string> id = KrPlatformLoginProp::CurrentUserId();
  // An absent id is an error here, whereas the Appsflyer and fingerprint commands pass the empty
  // optional on as their answer.
  if (!id) throw PlatformNullReferenceError();
  return *id;
}

std::optional<std::string> KrGetCertificateFingerprintCommand::Execute() {
  return KestruneNative::getCertificateFingerprint();
}

std::string KrGetAdInfoCommand::Execute() {
  KrMaxProp* ads = AdProp();
  if (!ads) return kNoAdProp;
  std::string info = ads->GetAdInfoLog();
  // An empty report is replaced by a text, so the driver can tell a facade with nothing to say
  // from a blank answer.
  return info.empty() ? "Failed to get ad info" : info;
}

void KrShowAdParams::ReadMembers(const KrJsonReader& reader) {
  KrCommandParams::ReadMembers(reader);
  reader.Member("adType", adType);
}

std::string KrShowAdCommand::Execute() {
  KrMaxProp* ads = AdProp();
  if (!ads) return kNoAdProp;
  // Checked after the facade: a request without adType still gets "ADProp not found" when there is
  // no facade, and throws only when there is one.
  if (!CommandParams->adType) throw PlatformNullReferenceError();
  // A copy, so that lowering the letters leaves the request's own text unchanged.
  std::string type = *CommandParams->adType;
  // ASCII only: the device's locale must not change what the driver's word means.
  for (char& c : type)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (type == "rewarded") {
    ads->ShowRewardAD(nullptr, KrMaxProp::AdRewardType::OfflineBonus, {});
  } else if (type == "interstitial") {
    ads->ShowInterstitialAD(nullptr, KrMaxProp::AdInterType::NextStage);
  } else {
    // Only the letter case is forgiven: "Rewarded" becomes "rewarded" and matches, but "rewarded "
    // with a trailing blank ends here, as does the empty text.
    throw std::runtime_error("Invalid ad type");
  }
  return "Ok";
}

void KrOpenPopupMailBoxParams::ReadMembers(const KrJsonReader& reader) {
  KrCommandParams::ReadMembers(reader);
  reader.Member("backendUserId", backendUserId);
}

}  // namespace Kestrune
