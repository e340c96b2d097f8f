/*
 * Turns events and purchases into ordered text maps and passes them to the attribution SDK held by
 * Sdk(). Events are converted parameter by parameter, while a purchase is rebuilt from five
 * positional arguments plus the player's current game state. The SDK pointer may be empty, in
 * which case the calls return without sending.
 */
#include "services/KrAppsflyerProp.h"

#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "services/ABTestSystem.h"
#include "services/AttributionSdk.h"
#include "services/KrPlatformLoginProp.h"

namespace Kestrune {

std::shared_ptr<IAttributionSdk>& KrAppsflyerProp::Sdk() {
  static std::shared_ptr<IAttributionSdk> sdk = std::make_shared<LocalAttributionSdk>();
  return sdk;
}

// Null when another implementation is set or the pointer is empty, so callers must check it.
LocalAttributionSdk* KrAppsflyerProp::LocalSdk() { return dynamic_cast<LocalAttributionSdk*>(Sdk().get()); }

std::optional<std::string> KrAppsflyerProp::GetAppsflyerID() {
  const auto& sdk = Sdk();
  return sdk ? sdk->GetDeviceId() : std::nullopt;
}

void KrAppsflyerProp::Event(IngameEventType, const std::string& eventName, const std::vector<KrParameter>* params) {
  auto& sdk = Sdk();
  if (!sdk) return;
  // A null list reaches the SDK as null and an empty one as a pointer to an empty map, so the two
  // stay distinct.
  if (!params) {
    sdk->SendEvent(eventName, nullptr);
    return;
  }
  KrTextMap values;
  values.reserve(params->size());
  for (const KrParameter& p : *params) values.push_back(p.ConvertToKeyValuePair());
  sdk->SendEvent(eventName, &values);
}

void KrAppsflyerProp::EventWithParameter(const std::string& eventName, const KrTextMap& values) {
  if (auto& sdk = Sdk()) sdk->SendEvent(eventName, &values);
}

void KrAppsflyerProp::InAppPurchaseEvent(const std::vector<std::optional<std::string>>& args) {
  auto& sdk = Sdk();
  if (!sdk) return;
  // A caller that bypasses KrAnalyticsProp may pass fewer than five values; the missing ones read
  // as none.
  auto arg = [&args](size_t i) -> std::optional<std::string> { return i < args.size() ? args[i] : std::nullopt; };
  const std::optional<std::string> currency = arg(0);
  sdk->SetCurrencyCode(currency);

  GameRoot* root = GameRoot::GetInstance();
  const UserDataSystem* user = root ? &root->UserData() : nullptr;
  const StageData* stage = user && user->mainData ? user->mainData->StageData.get() : nullptr;
  KrTextMap values;
  values.emplace_back("af_currency", currency);
  values.emplace_back("stage", std::to_string(ProjectUtility::GetLogMainStage()));
  values.emplace_back("lv", std::to_string(stage ? stage->FamePoint.Value() : 0));
  values.emplace_back("af_revenue", arg(2));
  values.emplace_back("af_order_id", arg(3));
  values.emplace_back("af_content_id", arg(1));
  values.emplace_back("idx", arg(4));
  values.emplace_back("af_quantity", "1");
  values.emplace_back("af_content_type", "InApp");
  values.emplace_back("uuid", user ? user->UserSegmentID : std::string());
  values.emplace_back("segment", std::to_string(user ? static_cast<int>(user->UserSegmentType) : -1));
  // The chain ends with `seasonalData` because the next line dereferences it. Outside the seasonal
  // game "s_id" is still sent, as an empty text.
  const bool seasonal = root && root->CurGameType == GameType::Seasonal && user && user->seasonalData;
  values.emplace_back("s_id", seasonal ? std::to_string(user->seasonalData->count) : std::string());
  values.emplace_back("user_id", KrPlatformLoginProp::CurrentUserId().value_or(std::string()));
  values.emplace_back("mini", std::to_string(root ? root->MiniGameSystem().GetMiniGameType() : -1));
  // The map is a plain list, so a test parameter whose key is already present adds a second entry
  // and does not replace the first.
  if (root)
    for (const KrParameter& p : root->ABTestSystem().ABTestParameters) values.push_back(p.ConvertToKeyValuePair());
  sdk->SendEvent("af_purchase", &values);
}

}  // namespace Kestrune
