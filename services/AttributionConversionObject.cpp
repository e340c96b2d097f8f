/*
 * Reduces the attribution SDK's conversion text to a campaign and a media source and hands both to
 * UserSegmentAction; the other callbacks only log.
 */
#include "services/AttributionConversionObject.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(AttributionConversionObject);

void AttributionConversionObject::onConversionDataSuccess(const std::string& conversionData) {
  std::string campaign;
  std::string mediaSource;
  if (!conversionData.empty()) {
    // With exceptions off, unreadable text gives a discarded value that is no object, so both
    // strings stay empty.
    const nlohmann::json map = nlohmann::json::parse(conversionData, nullptr, false);
    if (map.is_object()) {
      // A value that is not text is passed on as its JSON form: the number 42 becomes "42".
      auto text = [](const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); };
      for (const auto& [key, value] : map.items()) {
        if (value.is_null()) continue;
        if (key == "campaign") campaign = text(value);
        if (key == "media_source") mediaSource = text(value);
      }
    }
  }
  // Called even with two empty strings; with no action set, the data is not kept for later.
  if (UserSegmentAction) UserSegmentAction(campaign, mediaSource);
}

void AttributionConversionObject::onConversionDataFail(const std::string& error) {
  engine::Log::Info("Attribution: conversion data failed: {}", error);
}

void AttributionConversionObject::onAppOpenAttribution(const std::string& attributionData) {
  engine::Log::Info("Attribution: app open attribution: {}", attributionData);
}

void AttributionConversionObject::onAppOpenAttributionFailure(const std::string& error) {
  engine::Log::Info("Attribution: app open attribution failed: {}", error);
}

}  // namespace Kestrune
