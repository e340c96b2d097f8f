#pragma once

#include <string>

namespace Kestrune {

// The build's settings for the outside services: addresses, keys and unit ids. They come from the environment,
// read here and nowhere else, so that no key or address is written into the code or the data. Each answers the
// empty text when its variable is unset (the services README lists them).
namespace ServiceSettings {

// The store page that updates the app (KR_UPDATE_URL).
std::string UpdateUrl();
// The app's store page, opened when no in-app review can be shown (KR_STORE_URL).
std::string StoreUrl();
// The country code the ad SDK's configuration reports (KR_AD_COUNTRY_CODE).
std::string AdCountryCode();
// The ad SDK key (KR_AD_SDK_KEY).
std::string AdSdkKey();
// The attribution SDK's developer key, the app's store id given to it and its invite-link template
// (KR_ATTRIBUTION_DEV_KEY, KR_APP_STORE_ID, KR_ATTRIBUTION_INVITE_TEMPLATE).
std::string AttributionDevKey();
std::string AppStoreId();
std::string AttributionInviteTemplate();
// Any other setting by its variable's name.
std::string Get(const char* name);

}  // namespace ServiceSettings

}  // namespace Kestrune
