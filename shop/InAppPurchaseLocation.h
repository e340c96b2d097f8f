#pragma once

#include "core/config/EnumNames.h"
#include "engine/assets/FieldsDecl.h"

namespace Kestrune {

// Where an offer screen was opened or a purchase started, passed on for logging.
#define KR_IN_APP_PURCHASE_LOCATION(X) \
  X(none, -1) X(shop, 0) X(popup, 1) X(hud, 2) X(oth_prod, 3) X(banner, 4) X(nomoney, 5) X(top, 6)
KR_ENUM_CLASS(InAppPurchaseLocation, KR_IN_APP_PURCHASE_LOCATION)
KR_ENUM_NAMES(InAppPurchaseLocation, KR_IN_APP_PURCHASE_LOCATION)

// Layouts may name a location ("banner") as well as give its number.
#define KR_IN_APP_PURCHASE_LOCATION_FIELD_NAME(name, value) {#name, InAppPurchaseLocation::name},
ENGINE_ENUM_NAMES(InAppPurchaseLocation, KR_IN_APP_PURCHASE_LOCATION(KR_IN_APP_PURCHASE_LOCATION_FIELD_NAME))
#undef KR_IN_APP_PURCHASE_LOCATION_FIELD_NAME

}  // namespace Kestrune
