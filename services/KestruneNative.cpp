/*
 * Answers questions about the phone from engine::Device and the scripted API level, and records
 * calls meant for the phone in one shared list, which Calls shows and ClearCalls empties. OpenURL
 * and Exit go to the engine's Application instead and leave no record.
 */
#include "services/KestruneNative.h"

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "services/PhoneServices.h"

namespace Kestrune {

namespace {
int gVibrateCount = 0;
std::vector<KestruneNative::Call>& CallLog() {
  // Created at first use, so the order in which static objects start does not matter.
  static std::vector<KestruneNative::Call> calls;
  return calls;
}
}  // namespace

std::string KestruneNative::getLocaleCode() {
  std::string code = engine::Device::LocaleCode();
  engine::Log::Info("cur Locale is {}", code);
  return code;
}

std::string KestruneNative::getLocaleCountry() {
  const std::string& code = engine::Device::LocaleCode();
  const size_t dash = code.find_first_of("-_");
  // "ko-KR" has its dash at 2 and gives "KR"; "en" and "en-" both give "US".
  std::string country = dash == std::string::npos || dash + 1 >= code.size() ? "US" : code.substr(dash + 1);
  engine::Log::Info("cur Country is {}", country);
  return country;
}

std::string KestruneNative::getDeviceName() { return engine::Device::DeviceModel(); }

std::string KestruneNative::GetAndroidBuildText(const std::string& /*field*/) { return {}; }

bool KestruneNative::IsLow() {
  // The division drops the remainder: 2999 MB counts as 2 and is low, 3000 MB counts as 3.
  return StandInScript::Current().apiLevel < 30 || engine::Device::SystemMemoryMB() / 1000 <= 2;
}

void KestruneNative::AndroidNotificationChannelCreate() { CallLog().push_back({"createNotificationChannel", {}}); }

void KestruneNative::ClearNotification(const std::vector<int>& pushIDs) {
  Call call{"clearNotification", {}};
  for (int id : pushIDs) call.args.push_back(std::to_string(id));
  CallLog().push_back(std::move(call));
}

void KestruneNative::AndroidLocalNotification(int notiId, double remainTime, const std::string& title,
                                              const std::string& context) {
  // The recorded order differs from the parameters: the time comes last, cut to whole seconds, so
  // 12.9 is kept as "12".
  CallLog().push_back({"callNotification",
                       {std::to_string(notiId), title, context, std::to_string(static_cast<int32_t>(remainTime))}});
}

void KestruneNative::OpenURL(const std::string& url) { engine::Application::OpenURL(url); }

void KestruneNative::Exit() { engine::Application::Quit(); }

void KestruneNative::Vibrate() {
  ++gVibrateCount;
  CallLog().push_back({"vibrate", {"1"}});
}

int KestruneNative::VibrateCount() { return gVibrateCount; }

const std::vector<KestruneNative::Call>& KestruneNative::Calls() { return CallLog(); }

// Leaves the vibration count as it is.
void KestruneNative::ClearCalls() { CallLog().clear(); }

}  // namespace Kestrune
