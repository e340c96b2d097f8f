#include "services/KestruneNative.h"

#include "engine/platform/Application.h"
#include "engine/platform/Device.h"

namespace Kestrune {

std::string KestruneNative::getLocaleCode() { return engine::Device::LocaleCode(); }

std::string KestruneNative::getDeviceName() { return engine::Device::DeviceModel(); }

std::string KestruneNative::GetAndroidBuildText(const std::string& /*field*/) { return {}; }

void KestruneNative::OpenURL(const std::string& url) { engine::Application::OpenURL(url); }

void KestruneNative::Exit() { engine::Application::Quit(); }

namespace {
int gVibrateCount = 0;
}

void KestruneNative::Vibrate() { ++gVibrateCount; }

int KestruneNative::VibrateCount() { return gVibrateCount; }

}  // namespace Kestrune
