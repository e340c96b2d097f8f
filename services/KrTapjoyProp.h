#pragma once

#include <functional>

#include "shop/InAppPurchaseLocation.h"

namespace Kestrune {

// The offerwall facade. No offerwall service is reachable from this build: an opening is logged and counted,
// and the close callback is kept for when a service reports the offerwall closed.
class KrTapjoyProp {
 public:
  void ShowOfferwall(InAppPurchaseLocation location, std::function<void()> cb);

  // The openings asked for, and where the last came from.
  int openCount = 0;
  InAppPurchaseLocation lastLocation = InAppPurchaseLocation::none;
  std::function<void()> onClose;
};

}  // namespace Kestrune
