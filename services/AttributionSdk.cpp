/*
 * Records the attribution calls in its fields and, after Start, delivers the conversion text
 * through the main thread dispatcher. Init has to come before Start, which takes the callback
 * object that Init stored.
 */
#include "services/AttributionSdk.h"

#include <stdexcept>

#include "engine/base/Dispatcher.h"
#include "engine/scene/GameObject.h"
#include "services/AttributionConversionObject.h"
#include "services/PhoneServices.h"

namespace Kestrune {

void LocalAttributionSdk::Init(const std::string& key, const std::string& id, engine::GameObject* callbacks) {
  devKey = key;
  appId = id;
  callbackObject = callbacks;
  ++initCount;
  ServiceCallLog().push_back("Attribution.Init");
}

void LocalAttributionSdk::Start() {
  ++startCount;
  ServiceCallLog().push_back("Attribution.Start");
  // The object and the text are captured now, so a conversionText set after Start is not
  // delivered. The object is resolved only when the task runs, and without one, or without a
  // receiver component on it, nothing happens.
  engine::MainThreadDispatcher::Post([target = callbackObject, text = conversionText] {
    engine::GameObject* object = target.Get();
    if (!object) return;
    if (auto* receiver = object->GetComponent<AttributionConversionObject>()) receiver->onConversionDataSuccess(text);
  });
}

void LocalAttributionSdk::SetAppInviteOneLinkID(const std::string& templateId) {
  inviteTemplate = templateId;
  ServiceCallLog().push_back("Attribution.SetAppInviteOneLinkID");
}

void LocalAttributionSdk::SetCustomerUserId(const std::string& userId) {
  customerUserId = userId;
  ServiceCallLog().push_back("Attribution.SetCustomerUserId");
}

void LocalAttributionSdk::SendEvent(const std::string& name, const KrTextMap* values) {
  // At the limit the oldest event makes room for the new one. A null map is stored as none,
  // distinct from an empty map.
  if (events.size() >= KrAnalyticsProp::RecordLimit) events.erase(events.begin());
  events.push_back({name, values ? std::optional<KrTextMap>(*values) : std::nullopt});
}

std::optional<std::string> LocalAttributionSdk::GetDeviceId() const {
  if (deviceIdFails) throw std::runtime_error("the attribution bridge did not answer");
  return deviceId;
}

}  // namespace Kestrune
