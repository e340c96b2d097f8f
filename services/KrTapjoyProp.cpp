#include "services/KrTapjoyProp.h"

#include "engine/base/Log.h"

namespace Kestrune {

void KrTapjoyProp::ShowOfferwall(InAppPurchaseLocation location, std::function<void()> cb) {
  ++openCount;
  lastLocation = location;
  onClose = std::move(cb);
  engine::Log::Info("Offerwall: opened from {}; no offerwall service in this build", EnumToString(location));
}

}  // namespace Kestrune
