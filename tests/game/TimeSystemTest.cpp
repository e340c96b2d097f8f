/*
 * Checks how the game clock gets its base time and how it runs on from there. A fetch asks a web
 * address for its Date header and turns that into local time, or falls back to the device clock;
 * afterwards the current time is the base plus the frame time since start-up and a developer
 * offset. Most fetch tests use a fake transport and step frames by hand, while the loopback tests
 * use real sockets and real time. The base and the network settings are static, so tests that
 * compare several fetches reset the base in between. Settings from the environment, countdowns and
 * date parsing are tested here as well.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/FakeWebTransport.h"
#include "game/GameClockTestSupport.h"
#include "game/TimeSystem.h"

namespace Kestrune {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using engine::WebResponse;
using engine::WebResult;

constexpr const char* kUrl = "https://time.test/";

// Derives the status from the result: 200 for success, 500 for a protocol error, and 0 for the
// rest, where no HTTP answer came back.
WebResponse Answer(WebResult result, std::vector<std::pair<std::string, std::string>> headers) {
  WebResponse r;
  r.result = result;
  r.status = result == WebResult::Success ? 200 : result == WebResult::ProtocolError ? 500 : 0;
  r.headers = std::move(headers);
  return r;
}

class TimeSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh fake, so its list of requests starts empty. The fixture keeps its own
    // pointer to set answers and to read what was sent.
    engine::WebRequests::SetTransport(fake);
    TimeSystem::SetNetworkTimeSettings({kUrl, NetworkTimeSettings::kDefaultTimeoutSeconds});
  }

  // Starts the fetch and steps frames until onLoad ran; the number of frames it took.
  int Fetch() {
    loaded = 0;
    clock.runner->StartCoroutine(timeSystem.FetchNetworkTime([this] { ++loaded; }));
    int frames = 0;
    // The limit of 10 frames turns a fetch that never calls back into a failed check instead of an
    // endless loop. A fetch that finishes inside StartCoroutine gives 0 frames.
    while (loaded == 0 && frames < 10) {
      clock.host.Step();
      ++frames;
    }
    EXPECT_EQ(loaded, 1) << "onLoad runs once";
    return frames;
  }

  clocktest::ClockFixture clock;
  std::shared_ptr<engine::FakeWebTransport> fake = std::make_shared<engine::FakeWebTransport>();
  TimeSystem timeSystem;
  int loaded = 0;
};

TEST_F(TimeSystemTest, TheNetworkDateBecomesTheClockInLocalTime) {
  // The base has to be the network date minus the time already run. If the date itself were stored
  // as the base, the clock would be more than four seconds ahead here.
  clock.host.StepSeconds(4.25);  // the app has run a while before the fetch
  fake->SetResponse(kUrl, Answer(WebResult::Success, {{"Date", "Fri, 18 Dec 2026 08:32:08 GMT"}}));
  EXPECT_GE(Fetch(), 1) << "the answer arrives on a later frame";

  const DateTime expected(2026, 12, 18, 17, 32, 8);  // +09:00
  EXPECT_EQ(TimeSystem::GetCurTime(), expected);
  EXPECT_EQ(TimeSystem::GetCurTime().Kind(), engine::DateTimeKind::Local);
  EXPECT_EQ(TimeSystem::TimeUTC(), TimeSystem::standardTime) << "the base as it is, local time";
  EXPECT_LT(TimeSystem::standardTime, expected) << "the base is the instant of app start";

  // Then it runs with the frame clock, not with the device's clock.
  clock.host.StepWithDelta(10.5);
  // The device clock jumps five hours, yet only the 10.5 s of frame time may show in the result.
  clock.device->Advance(TimeSpan(5, 0, 0));
  EXPECT_EQ(TimeSystem::GetCurTime(), expected + TimeSpan::FromSeconds(10.5));

  // The developer offset adds whole seconds.
  TimeSystem::SetEditorTimeSource([] { return 3600; });
  // The offset comes on top of the time already run: 3600 + 10.5 = 3610.5 s.
  EXPECT_EQ(TimeSystem::GetCurTime(), expected + TimeSpan::FromSeconds(3610.5));

  ASSERT_EQ(fake->requests().size(), 1u) << "asked once, never again";
  const engine::WebRequest& sent = fake->requests()[0];
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.url, kUrl);
  EXPECT_TRUE(sent.httpsOnly);
  EXPECT_DOUBLE_EQ(sent.timeoutSeconds, 3.0);
}

TEST_F(TimeSystemTest, EveryOtherAnswerFallsBackToTheDeviceClock) {
  // Apart from the failed request and the missing header, each case spoils one thing about an
  // otherwise usable answer. 18 Dec 2026 is a Friday, so the "Sat" case is well formed and fails
  // only on the weekday check.
  struct Case {
    const char* what;
    WebResponse answer;
  } cases[] = {
      {"a failed request", Answer(WebResult::ConnectionError, {})},
      {"an HTTP error, even with a date",
       Answer(WebResult::ProtocolError, {{"date", "Fri, 18 Dec 2026 08:32:08 GMT"}})},
      {"no date header", Answer(WebResult::Success, {{"Server", "x"}})},
      {"a date without its weekday", Answer(WebResult::Success, {{"date", "18 Dec 2026 08:32:08 GMT"}})},
      {"no GMT at all", Answer(WebResult::Success, {{"date", "Fri, 18 Dec 2026 08:32:08 UTC"}})},
      {"two pieces ending in GMT",
       Answer(WebResult::Success, {{"date", "Fri, 18 Dec 2026 08:32:08 GMT, Sat, 19 Dec 2026 08:32:08 GMT"}})},
      {"a weekday that is not the date's", Answer(WebResult::Success, {{"date", "Sat, 18 Dec 2026 08:32:08 GMT"}})},
      {"a day that does not exist", Answer(WebResult::Success, {{"date", "Fri, 32 Dec 2026 08:32:08 GMT"}})},
      {"an unknown month", Answer(WebResult::Success, {{"date", "Fri, 18 Dek 2026 08:32:08 GMT"}})},
      {"a long header", Answer(WebResult::Success, {{"date", std::string(100000, 'x') + " GMT"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this reset, a base left by the previous case could hide a branch that sets none.
    TimeSystem::standardTime = DateTime();
    fake->SetResponse(kUrl, c.answer);
    clock.host.StepSeconds(1);
    Fetch();
    EXPECT_EQ(TimeSystem::GetCurTime(), clock.DeviceNow());
    EXPECT_NE(TimeSystem::standardTime.Ticks(), 0) << "the base is set in every branch";
    // The device clock stands still during this step, so the two extra seconds can come only from
    // the frame clock. That shows the fallback sets a base once and then runs on it, rather than
    // reading the device on each call.
    clock.host.StepWithDelta(2);
    EXPECT_EQ(TimeSystem::GetCurTime(), clock.DeviceNow() + TimeSpan(0, 0, 2));
  }
}

TEST_F(TimeSystemTest, TheDatePieceIsFoundInsideTheHeader) {
  // The first piece ending in " GMT" is the whole header up to it, so text in front of the date spoils it.
  fake->SetResponse(kUrl, Answer(WebResult::Success, {{"date", "x Fri, 18 Dec 2026 08:32:08 GMT"}}));
  Fetch();
  EXPECT_EQ(TimeSystem::GetCurTime(), clock.DeviceNow());
  // Text after the last " GMT" is not a piece.
  fake->SetResponse(kUrl, Answer(WebResult::Success, {{"DATE", "Fri, 18 Dec 2026 08:32:08 GMT+0"}}));
  // The base from the first fetch is still set, so this also shows that a later fetch replaces it.
  // The header name is in capitals here and in other cases above, so the lookup must ignore case.
  Fetch();
  EXPECT_EQ(TimeSystem::GetCurTime(), DateTime(2026, 12, 18, 17, 32, 8));
}

TEST_F(TimeSystemTest, WithoutAnHttpsAddressTheDeviceServesAtOnce) {
  // StartCoroutine runs the routine up to its first wait. Since onLoad has to run before it
  // returns, an address that isn't https must be turned down before anything is awaited.
  for (const char* url : {"", "http://time.test/", "ftp://time.test/"}) {
    SCOPED_TRACE(url);
    TimeSystem::SetNetworkTimeSettings({url, 3.0});
    TimeSystem::standardTime = DateTime();
    loaded = 0;
    clock.runner->StartCoroutine(timeSystem.FetchNetworkTime([this] { ++loaded; }));
    EXPECT_EQ(loaded, 1) << "no frame waited";
    EXPECT_EQ(TimeSystem::GetCurTime(), clock.DeviceNow());
  }
  // Falling back is not enough: no request may have reached the transport for these addresses.
  EXPECT_TRUE(fake->requests().empty());
  // No onLoad is fine too.
  clock.runner->StartCoroutine(timeSystem.FetchNetworkTime());
}

TEST_F(TimeSystemTest, TheTimeOutIsASettingOfItsOwn) {
  TimeSystem::SetNetworkTimeSettings({kUrl, 0.5});
  Fetch();
  ASSERT_EQ(fake->requests().size(), 1u);
  EXPECT_DOUBLE_EQ(fake->requests()[0].timeoutSeconds, 0.5);
  // The zero is replaced when the settings are stored, so reading them back already gives the
  // default of 3 s.
  TimeSystem::SetNetworkTimeSettings({kUrl, 0});
  EXPECT_DOUBLE_EQ(TimeSystem::GetNetworkTimeSettings().timeoutSeconds, 3.0) << "no request without a time-out";
}

TEST(NetworkTimeSettingsTest, TheEnvironmentGivesTheStartingSettings) {
  // The environment belongs to the whole process. Both variables are cleared first so that the
  // caller's values don't leak in, and again at the end so that later tests don't see these.
  unsetenv(NetworkTimeSettings::kUrlVariable);
  unsetenv(NetworkTimeSettings::kTimeoutVariable);
  NetworkTimeSettings none = NetworkTimeSettings::FromEnvironment();
  EXPECT_EQ(none.url, "") << "no built-in address";
  EXPECT_DOUBLE_EQ(none.timeoutSeconds, 3.0);

  setenv(NetworkTimeSettings::kUrlVariable, "https://time.test/", 1);
  setenv(NetworkTimeSettings::kTimeoutVariable, "1.5", 1);
  NetworkTimeSettings set = NetworkTimeSettings::FromEnvironment();
  EXPECT_EQ(set.url, "https://time.test/");
  EXPECT_DOUBLE_EQ(set.timeoutSeconds, 1.5);
  // A value counts only if the entire text is a number in range. "2s" must not be read as 2, "0"
  // and "-2" are not above zero, and "1e9" parses but is too large. Each falls back to 3 s.
  for (const char* bad : {"", "soon", "0", "-2", "1e9", "2s"}) {
    setenv(NetworkTimeSettings::kTimeoutVariable, bad, 1);
    EXPECT_DOUBLE_EQ(NetworkTimeSettings::FromEnvironment().timeoutSeconds, 3.0) << bad;
  }
  unsetenv(NetworkTimeSettings::kUrlVariable);
  unsetenv(NetworkTimeSettings::kTimeoutVariable);
}

TEST_F(TimeSystemTest, BeforeTheFetchTheClockIsTheDevice) {
  // Zero ticks mark a base that has not been set; until then the current time is read from the
  // device.
  EXPECT_EQ(TimeSystem::standardTime.Ticks(), 0);
  clock.host.StepSeconds(3);
  EXPECT_EQ(TimeSystem::GetCurTime(), clock.DeviceNow());
  // The offset may be negative and also applies without a base: -60 moves the clock back by one
  // minute.
  TimeSystem::SetEditorTimeSource([] { return -60; });
  EXPECT_EQ(TimeSystem::GetCurTime(), clock.DeviceNow() - TimeSpan(0, 1, 0));
}

TEST_F(TimeSystemTest, TheTimeSinceStartUpKeepsItsResolutionAfterLongPlay) {
  // Empty settings make the fetch fall back at once, so the base is set before any frame has been
  // stepped.
  TimeSystem::SetNetworkTimeSettings({});
  clock.runner->StartCoroutine(timeSystem.FetchNetworkTime());
  const DateTime base = TimeSystem::standardTime;
  // Thirty days of play, then a millisecond: a 32-bit float of seconds would move in steps of a quarter second.
  clock.host.StepWithDelta(30.0 * 86400.0);
  const DateTime before = TimeSystem::GetCurTime();
  clock.host.StepWithDelta(0.001);
  EXPECT_EQ((TimeSystem::GetCurTime() - before).Ticks(), TimeSpan::TicksPerMillisecond);
  // Measured from the base, the result must equal the sum of the two steps exactly, so no error
  // may build up over the long run either.
  EXPECT_EQ(TimeSystem::GetCurTime() - base, TimeSpan::FromSeconds(30.0 * 86400.0 + 0.001));
}

TEST_F(TimeSystemTest, CountDownsEmitEachSecondUntilNothingIsLeft) {
  // A quarter second has an exact binary form, so the steps add up to whole seconds without
  // rounding and the end falls on a known frame.
  clock.host.SetFixedDelta(0.25);
  // Counting from 2.5 emits at 0, 1 and 2 s; the next value, -0.5 at 3 s, is not above zero, so
  // the countdown completes instead of emitting it. From 3.0 the value at 3 s is exactly 0, which
  // also ends it.
  struct Case {
    float from;
    std::vector<float> values;
    double completesAfter;
  } cases[] = {{2.5f, {2.5f, 1.5f, 0.5f}, 3.0}, {3.0f, {3.0f, 2.0f, 1.0f}, 3.0}, {1.0f, {1.0f}, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    std::vector<float> seen;
    bool completed = false;
    auto sub = TimeSystem::CreateCountDownObservable(c.from).Subscribe([&](const float& v) { seen.push_back(v); },
                                                                       [&] { completed = true; });
    EXPECT_EQ(seen, std::vector<float>{c.from}) << "the first value at once";
    // Stops one frame short of the end, so the two checks around the next step pin completion to a
    // single frame.
    clock.host.StepSeconds(c.completesAfter - 0.25);
    EXPECT_FALSE(completed);
    clock.host.StepSeconds(0.25);
    EXPECT_TRUE(completed);
    EXPECT_EQ(seen, c.values);
    clock.host.StepSeconds(3);
    EXPECT_EQ(seen, c.values) << "nothing after the end";
  }

  bool completed = false;
  int values = 0;
  auto none = TimeSystem::CreateCountDownObservable(0.0f).Subscribe([&](const float&) { ++values; },
                                                                    [&] { completed = true; });
  // No frame is stepped here, so completion has to come during Subscribe itself.
  EXPECT_TRUE(completed);
  EXPECT_EQ(values, 0) << "a first value not above 0 is not emitted";

  std::vector<float> seen;
  completed = false;
  auto stopped = TimeSystem::CreateCountDownObservable(5.0f).Subscribe([&](const float& v) { seen.push_back(v); },
                                                                       [&] { completed = true; });
  clock.host.StepSeconds(1);
  stopped.Dispose();
  // Six more seconds would carry a countdown from 5 past its end, so the missing values and the
  // missing completion are due to Dispose.
  clock.host.StepSeconds(6);
  EXPECT_EQ(seen, (std::vector<float>{5.0f, 4.0f}));
  EXPECT_FALSE(completed) << "disposing is not completing";
}

TEST(TimeSystemParse, TheUSFormsOfTheDesignData) {
  // A missing time means midnight. In the 12-hour forms 12 AM becomes hour 0, 12:30 PM stays at 12
  // and 9 PM becomes 21. The ".5" is a fraction of a second, so it gives 500 ms, not 5.
  struct Case {
    const char* text;
    DateTime expected;
  } cases[] = {
      {"1/5/2026 9:00:00 AM", DateTime(2026, 1, 5, 9, 0, 0)},
      {"1/19/2026 9:00:00 PM", DateTime(2026, 1, 19, 21, 0, 0)},
      {"12/31/2026 12:00:00 AM", DateTime(2026, 12, 31, 0, 0, 0)},
      {"12/31/2026 12:30:15 PM", DateTime(2026, 12, 31, 12, 30, 15)},
      {"02/02/2026 09:05:00 am", DateTime(2026, 2, 2, 9, 5, 0)},
      {"1/5/2026 9:00 AM", DateTime(2026, 1, 5, 9, 0, 0)},
      {"1/5/2026 21:10:05", DateTime(2026, 1, 5, 21, 10, 5)},
      {"1/5/2026 21:10", DateTime(2026, 1, 5, 21, 10, 0)},
      {"1/5/2026", DateTime(2026, 1, 5)},
      {"  1/5/2026 9:00:00 AM ", DateTime(2026, 1, 5, 9, 0, 0)},
      {"2026-01-05", DateTime(2026, 1, 5)},
      {"2026-01-05 09:30:00", DateTime(2026, 1, 5, 9, 30, 0)},
      {"2026-01-05T09:30:00", DateTime(2026, 1, 5, 9, 30, 0)},
      {"2026-01-05T09:30:00.5", DateTime(2026, 1, 5, 9, 30, 0, 500)},
      {"2026-01-05 09:30", DateTime(2026, 1, 5, 9, 30, 0)},
      {"January 5, 2026", DateTime(2026, 1, 5)},
      {"January 5, 2026 9:00:00 AM", DateTime(2026, 1, 5, 9, 0, 0)},
      {"Monday, January 5, 2026", DateTime(2026, 1, 5)},
      {"Monday, January 5, 2026 9:00 PM", DateTime(2026, 1, 5, 21, 0, 0)},
      {"2/29/2028 1:00:00 AM", DateTime(2028, 2, 29, 1, 0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeSystem::GetConvertUSTimeFromString(c.text), c.expected) << c.text;
  }
  // Zero ticks are the answer for text that can't be read. "13/1/2026" fails because the month
  // comes first, 29 February exists in 2028 but not in 2026, and an hour of 0 or 13 doesn't go
  // with AM or PM. 5 January 2026 is a Monday, so "Tuesday" is refused. The form used by the Date
  // header is not accepted here.
  for (const char* bad : {"", "   ", "hello", "13/1/2026", "2/30/2026", "2/29/2026", "1/5/26x", "1/5/2026 13:00:00 PM",
                          "1/5/2026 0:00:00 AM", "1/5/2026 9:00:00 XM", "Tuesday, January 5, 2026", "5/1/2026/1",
                          "2026-13-01", "1/5/2026 25:00", "Fri, 18 Dec 2026 08:32:08 GMT"}) {
    EXPECT_EQ(TimeSystem::GetConvertUSTimeFromString(bad).Ticks(), 0) << bad;
  }
}

// The real request against loopback: nothing listening, and a listener that takes the connection and never
// answers. Both must fall back to the device clock, the first at once, the second within the time-out.
class TimeSystemLoopback : public ::testing::Test {
 protected:
  // The port in the address stays 0, so the kernel picks a free one, which getsockname then reads
  // back. Returns -1 and leaves `port` as it was if binding or listening fails; otherwise the
  // caller has to close the descriptor.
  static int Listen(uint16_t& port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd, 4) != 0) {
      close(fd);
      return -1;
    }
    socklen_t len = sizeof(addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
  }

  // Seconds from the start of the fetch to onLoad, stepping frames in real time.
  double TimedFetch(const std::string& url, double timeout) {
    TimeSystem::SetNetworkTimeSettings({url, timeout});
    bool done = false;
    const auto start = std::chrono::steady_clock::now();
    clock.runner->StartCoroutine(timeSystem.FetchNetworkTime([&] { done = true; }));
    // The answer depends on real sockets, so the loop is bounded by time rather than by a number
    // of frames. The short sleep gives the request time to proceed between steps.
    while (!done && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      clock.host.Step();
    }
    EXPECT_TRUE(done);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  clocktest::ClockFixture clock;
  TimeSystem timeSystem;
};

TEST_F(TimeSystemLoopback, NoNetworkAndASilentListenerBothFallBackToTheDevice) {
  constexpr double kTimeout = 0.5;
  uint16_t closedPort = 0;
  // Opening and closing a listener yields a port number that was free a moment ago and where
  // nothing listens any more, so connecting to it is refused.
  close(Listen(closedPort));
  const double refused = TimedFetch("https://127.0.0.1:" + std::to_string(closedPort) + "/", kTimeout);
  EXPECT_EQ(TimeSystem::GetCurTime(), clock.DeviceNow());
  EXPECT_LT(refused, kTimeout) << "a refused connection fails at once";

  uint16_t silentPort = 0;
  const int silent = Listen(silentPort);  // the kernel accepts; nobody ever speaks
  ASSERT_GE(silent, 0);
  // Clears the base set by the first fetch, so the check below depends on the second one.
  TimeSystem::standardTime = DateTime();
  const double unanswered = TimedFetch("https://127.0.0.1:" + std::to_string(silentPort) + "/", kTimeout);
  // The listener stays open until the fetch is over; closing it earlier would end the connection
  // and the time-out would not be what is measured.
  close(silent);
  EXPECT_EQ(TimeSystem::GetCurTime(), clock.DeviceNow());
  // The bounds are 0.45 s and 2.5 s: a little slack below for timer differences and more above for
  // a busy machine.
  EXPECT_GE(unanswered, kTimeout * 0.9);
  EXPECT_LT(unanswered, kTimeout + 2.0);

  std::printf("network-time fall-back with a %.1f s time-out: closed port %.4f s, silent listener %.3f s\n",
              kTimeout, refused, unanswered);
  // Puts both measurements into the test report, next to the line printed above.
  RecordProperty("closed_port_seconds", std::to_string(refused));
  RecordProperty("silent_listener_seconds", std::to_string(unanswered));
}

}  // namespace
}  // namespace Kestrune
