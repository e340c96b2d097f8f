/*
 * Copies each event parameter into the analytics SDK's own parameter type, filling the value field
 * that matches the kind SentKind reports, and logs the event through the SDK held by Sdk().
 */
#include "services/KrFirebaseProp.h"

namespace Kestrune {

std::shared_ptr<IAnalyticsSdk>& KrFirebaseProp::Sdk() {
  static std::shared_ptr<IAnalyticsSdk> sdk = std::make_shared<LocalAnalyticsSdk>();
  return sdk;
}

LocalAnalyticsSdk* KrFirebaseProp::LocalSdk() { return dynamic_cast<LocalAnalyticsSdk*>(Sdk().get()); }

void KrFirebaseProp::Event(IngameEventType, const std::string& eventName, const std::vector<KrParameter>* params) {
  std::vector<AnalyticsSdkParameter> converted;
  // Without a list the vector stays empty, so the SDK gets the same call as for an empty list.
  if (params) {
    converted.reserve(params->size());
    for (const KrParameter& p : *params) {
      AnalyticsSdkParameter out;
      out.name = p._key;
      out.kind = p.SentKind();
      switch (out.kind) {
        case KrParameter::Kind::Double: out.doubleValue = p._dvalue; break;
        case KrParameter::Kind::Integer: out.longValue = p._value; break;
        case KrParameter::Kind::Text: out.text = p._strvalue; break;
        case KrParameter::Kind::NullText: break;
      }
      converted.push_back(std::move(out));
    }
  }
  if (auto& sdk = Sdk()) sdk->LogEvent(eventName, converted);
}

}  // namespace Kestrune
