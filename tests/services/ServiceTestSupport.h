#pragma once

// Shared by the service tests: an engine on a manual clock, fresh stand-ins and records, a persistent folder of
// the test's own, and the warnings logged.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Dispatcher.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/Paths.h"
#include "engine/testing/HeadlessHost.h"
#include "services/KestruneNative.h"
#include "services/KrAnalyticsProp.h"
#include "services/LocalNotification.h"
#include "services/PhoneServices.h"

namespace servicetest {

class ServiceFixture : public ::testing::Test {
 protected:
  ServiceFixture() {
    engine::MainThreadDispatcher::Clear();
    engine::Application::ResetForTesting();
    Kestrune::StandInScript::Reset();
    Kestrune::ServiceCallLog().clear();
    Kestrune::KestruneNative::ClearCalls();
    Kestrune::LocalNotification::ResetForTesting();
    Kestrune::KrAnalyticsProp::ClearRecord();
    // The process id and the test's name keep test processes that run at the same time out of each
    // other's folder.
    folder = std::filesystem::temp_directory_path() /
             ("kr_services_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::Paths::SetPersistentDataPath(folder);
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
      if (type == engine::LogType::Error) errors.push_back(text);
      lines.push_back(text);
    });
  }
  ~ServiceFixture() override {
    // The subscriber captured `this`, so it has to go before the vectors it fills are destroyed.
    engine::Log::Unsubscribe(logId);
    engine::MainThreadDispatcher::Clear();
    engine::Device::ResetFacts();
    engine::Application::ResetForTesting();
    Kestrune::StandInScript::Reset();
    Kestrune::LocalNotification::ResetForTesting();
    engine::Paths::SetPersistentDataPath({});
    std::filesystem::remove_all(folder);
  }

  void Frame(int frames = 1) { host.Step(frames); }
  void Seconds(double seconds) { host.StepSeconds(seconds); }
  bool Warned(const std::string& part) const {
    for (const auto& w : warnings)
      if (w.find(part) != std::string::npos) return true;
    return false;
  }
  // Matches a whole line of any log type, unlike Warned, which accepts a part of a warning.
  bool Logged(const std::string& text) const {
    for (const auto& l : lines)
      if (l == text) return true;
    return false;
  }
  // Replaces the device facts as a whole: a call without memoryMB puts the memory back to 4096.
  static void SetLocale(const std::string& locale, int memoryMB = 4096) {
    engine::DeviceFacts facts;
    facts.localeCode = locale;
    facts.systemMemoryMB = memoryMB;
    engine::Device::SetFacts(facts);
  }

  engine::HeadlessHost host;
  std::filesystem::path folder;
  std::vector<std::string> warnings;
  std::vector<std::string> errors;
  std::vector<std::string> lines;
  int logId = 0;
};

}  // namespace servicetest
