/*
 * Checks the device facts and the application events, both kept in static state that outlives a
 * single test. Facts are read from the system, replaced as a whole and reset again; events are
 * logged by connected handlers and compared in order. The tests therefore reset that state before
 * they rely on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/Device.h"

using engine::Application;
using engine::Device;

TEST(PlatformDevice, FactsComeFromTheSystemUnlessReplaced) {
  Device::ResetFacts();
  EXPECT_GT(Device::SystemMemoryMB(), 0);
  EXPECT_FALSE(Device::OperatingSystem().empty());
  EXPECT_FALSE(Device::DeviceModel().empty());
  EXPECT_FALSE(Device::LocaleCode().empty());

  // SetFacts takes the whole set, so the test starts from the current facts and changes two; the
  // others keep their system values.
  engine::DeviceFacts facts = Device::Facts();
  facts.systemMemoryMB = 3000;
  facts.localeCode = "ko";
  Device::SetFacts(facts);
  Device::SetScreenSize(720, 1280);
  EXPECT_EQ(Device::SystemMemoryMB(), 3000);
  EXPECT_EQ(Device::LocaleCode(), "ko");
  EXPECT_EQ(Device::ScreenWidth(), 720);
  EXPECT_EQ(Device::ScreenHeight(), 1280);
  Device::ResetFacts();
  EXPECT_NE(Device::LocaleCode(), "ko");
}

TEST(PlatformDevice, LocaleCodesFromPosixNames) {
  // The underscore becomes a hyphen, and what follows a dot or an at sign is dropped:
  // "sr_RS@latin" gives "sr-RS". The names that stand for no language, also with an encoding
  // behind them, fall back to "en".
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"en_US.UTF-8", "en-US"}, {"pt_BR", "pt-BR"}, {"ko_KR.eucKR", "ko-KR"}, {"de", "de"},
      {"C", "en"},              {"POSIX", "en"},    {"", "en"},               {"sr_RS@latin", "sr-RS"},
      {"C.UTF-8", "en"},
  };
  for (auto [posix, code] : cases) EXPECT_EQ(Device::LocaleCodeFromPosix(posix), code) << posix;
}

TEST(PlatformApplication, EventsFireOnChangesOnly) {
  Application::ResetForTesting();
  std::vector<std::string> log;
  Application::PauseChanged().Connect([&](bool p) { log.push_back(p ? "pause" : "resume"); });
  Application::FocusChanged().Connect([&](bool f) { log.push_back(f ? "focus" : "blur"); });
  Application::Quitting().Connect([&] { log.push_back("quit"); });
  // The application starts out not paused, so this changes nothing and must leave no entry; the
  // same goes for the second pause below.
  Application::SetPaused(false);
  Application::SetPaused(true);
  Application::SetPaused(true);
  Application::SetFocused(false);
  Application::SetPaused(false);
  Application::SetFocused(true);
  Application::NotifyQuitting();
  // Quitting is announced once, so the log holds a single "quit".
  Application::NotifyQuitting();
  EXPECT_EQ(log, (std::vector<std::string>{"pause", "blur", "resume", "focus", "quit"}));
  EXPECT_FALSE(Application::IsPaused());

  EXPECT_FALSE(Application::IsQuitRequested());
  // Quit sets a request that can be asked for; the process runs on and the reset takes the request
  // back.
  Application::Quit();
  EXPECT_TRUE(Application::IsQuitRequested());
  Application::ResetForTesting();
  EXPECT_FALSE(Application::IsQuitRequested());
}

TEST(PlatformApplication, UrlsAreRecordedAndNotOpenedUnlessAllowed) {
  Application::ResetForTesting();
  // With opening switched off the addresses are still recorded, in call order, and no browser
  // starts on the test machine.
  Application::SetOpenUrlsOnDesktop(false);
  Application::OpenURL("https://example.invalid/faq");
  Application::OpenURL("market://details?id=x");
  EXPECT_EQ(Application::OpenedUrls(),
            (std::vector<std::string>{"https://example.invalid/faq", "market://details?id=x"}));
  Application::SetVersion("1.2.345");
  EXPECT_EQ(Application::Version(), "1.2.345");
  Application::SetVersion("1.0.0");
  Application::ResetForTesting();
  EXPECT_TRUE(Application::OpenedUrls().empty());
}
