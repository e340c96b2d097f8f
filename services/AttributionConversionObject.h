#pragma once

#include <functional>
#include <string>

#include "engine/scene/Component.h"

namespace Kestrune {

// The attribution SDK's callbacks on the game root's attribution object: the install's conversion data gives
// the campaign and the media source, which the service hub passes on.
class AttributionConversionObject : public engine::Behaviour {
  ENGINE_TYPE(AttributionConversionObject, engine::Behaviour)

 public:
  // Given (campaign, media source); set by the hub once the ad SDK has started.
  std::function<void(const std::string&, const std::string&)> UserSegmentAction;

  // The conversion data as the SDK's text: a JSON object whose "campaign" and "media_source" are taken (an
  // absent or null value reads as empty); empty or unreadable text gives two empty strings.
  void onConversionDataSuccess(const std::string& conversionData);
  void onConversionDataFail(const std::string& error);
  void onAppOpenAttribution(const std::string& attributionData);
  void onAppOpenAttributionFailure(const std::string& error);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
