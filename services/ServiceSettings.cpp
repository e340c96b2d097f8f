/*
 * Reads each outside-service setting from its own environment variable through Get, on every call
 * and without caching.
 */
#include "services/ServiceSettings.h"

#include <cstdlib>

namespace Kestrune::ServiceSettings {

std::string Get(const char* name) {
  const char* value = std::getenv(name);
  // getenv gives null for an unset variable, and a std::string must not be built from null.
  return value ? std::string(value) : std::string();
}

std::string UpdateUrl() { return Get("KR_UPDATE_URL"); }
std::string StoreUrl() { return Get("KR_STORE_URL"); }
std::string AdCountryCode() { return Get("KR_AD_COUNTRY_CODE"); }
std::string AdSdkKey() { return Get("KR_AD_SDK_KEY"); }
std::string AttributionDevKey() { return Get("KR_ATTRIBUTION_DEV_KEY"); }
std::string AppStoreId() { return Get("KR_APP_STORE_ID"); }
std::string AttributionInviteTemplate() { return Get("KR_ATTRIBUTION_INVITE_TEMPLATE"); }

}  // namespace Kestrune::ServiceSettings
