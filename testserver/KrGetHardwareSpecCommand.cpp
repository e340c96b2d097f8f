/*
 * Collects facts about the device, its graphics and its screen into one record, and turns that
 * record into the JSON sent back. Execute only reads from the engine and the Android bridge, and
 * ToJson works on the finished record alone.
 */
#include "testserver/KrGetHardwareSpecCommand.h"

#include <nlohmann/json.hpp>

#include "engine/base/CompositeFormatter.h"
#include "engine/input/Screen.h"
#include "engine/platform/Device.h"
#include "engine/render/RenderSystem.h"
#include "services/KestruneNative.h"
#include "testserver/KrCommandRegistry.h"

namespace Kestrune {

namespace {
const KrRegisterCommand registration(
    KrCommandRegistry::WithCommand<KrGetHardwareSpecParams, KrGetHardwareSpecCommand>());
}  // namespace

nlohmann::ordered_json KrHardwareSpec::ToJson() const {
  // The ordered type keeps the keys in the order they are inserted, so the order of these lines is
  // the order in the answer.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["cpu"] = cpu;
  j["cpuCore"] = cpuCore;
  j["systemMemory"] = systemMemory;
  j["graphicsAPI"] = graphicsAPI;
  j["graphicsDeviceName"] = graphicsDeviceName;
  j["vram"] = vram;
  j["maxTextureSize"] = maxTextureSize;
  j["shaderLevel"] = shaderLevel;
  j["resolution"] = resolution;
  j["refreshRate"] = refreshRate;
  j["os"] = os;
  j["deviceType"] = deviceType;
  j["deviceModel"] = deviceModel;
  j["manufacturer"] = manufacturer;
  j["brand"] = brand;
  j["product"] = product;
  j["model"] = model;
  // The key is present even without a value, as null, so the answer has the same set of keys every
  // time.
  j["generation"] = generation ? nlohmann::ordered_json(*generation) : nlohmann::ordered_json(nullptr);
  return j;
}

KrHardwareSpec KrGetHardwareSpecCommand::Execute() {
  KrHardwareSpec facts;
  facts.cpu = engine::Device::ProcessorType();
  facts.cpuCore = engine::Device::ProcessorCount();
  facts.systemMemory = engine::Device::SystemMemoryMB();
  // Without a renderer these four fields keep the record's initial values and the rest is still
  // reported.
  if (const engine::RenderSystem* renderer = engine::RenderSystem::Current()) {
    facts.graphicsAPI = renderer->graphicsApi();
    facts.graphicsDeviceName = renderer->graphicsDeviceName();
    facts.maxTextureSize = renderer->maxTextureSize();
    facts.refreshRate = renderer->refreshRate();
  }
  // Width comes first: 1080 by 2400 gives "1080x2400".
  facts.resolution = engine::CompositeFormatter::Format("{0}x{1}", engine::Screen::width(), engine::Screen::height());
  facts.os = engine::Device::OperatingSystem();
  facts.deviceType = engine::Device::DeviceType();
  facts.deviceModel = engine::Device::DeviceModel();
  // The names passed are those of the fields of Android's Build class and must match them exactly.
  facts.manufacturer = KestruneNative::GetAndroidBuildText("MANUFACTURER");
  facts.brand = KestruneNative::GetAndroidBuildText("BRAND");
  facts.product = KestruneNative::GetAndroidBuildText("PRODUCT");
  facts.model = KestruneNative::GetAndroidBuildText("MODEL");
  return facts;
}

}  // namespace Kestrune
