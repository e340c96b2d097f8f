#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "testserver/KrCommand.h"
#include "testserver/KrCommandParams.h"

namespace Kestrune {

// What a driver learns of the device, in member order.
struct KrHardwareSpec {
  std::string cpu;
  int cpuCore = 0;
  int systemMemory = 0;  // MB
  std::string graphicsAPI;
  std::string graphicsDeviceName;
  int vram = 0;  // MB
  int maxTextureSize = 0;
  int shaderLevel = 0;
  std::string resolution;  // "{0}x{1}"
  int refreshRate = 0;
  std::string os;
  std::string deviceType;
  std::string deviceModel;
  std::string manufacturer, brand, product, model;
  std::optional<std::string> generation;  // never known

  nlohmann::ordered_json ToJson() const;
};

class KrGetHardwareSpecParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "getHardwareSpec";
  KrGetHardwareSpecParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
};

// "getHardwareSpec": the device's facts, the renderer's (empty or 0 without one) and the screen's.
class KrGetHardwareSpecCommand : public KrCommand<KrGetHardwareSpecParams, KrHardwareSpec> {
 public:
  using KrCommand::KrCommand;

 protected:
  KrHardwareSpec Execute() override;
};

}  // namespace Kestrune
