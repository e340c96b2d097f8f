// The WebSocket server over real loopback sockets, driven by a small client in the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "LiveServer.h"
#include "ServerFixture.h"
#include "WsTestClient.h"
#include "engine/testing/HeadlessHost.h"
#include "testserver/KrAutomationWebSocketServer.h"

using Kestrune::KrAutomationWebSocketServer;
using kr_test::Eventually;
using kr_test::WsTestClient;

namespace {

// Everything the four streams publish, as short texts, and whether each came on the main thread.
class StreamRecorder {
 public:
  explicit StreamRecorder(KrAutomationWebSocketServer& server) : mainThread_(std::this_thread::get_id()) {
    server.OnConnectStream.Connect([this](const auto& r) { Add("open " + r.ID); });
    server.OnMessageStream.Connect([this](const auto& r) { Add("message " + r.ID + " " + r.Args.Data); });
    server.OnCloseStream.Connect(
        [this](const auto& r) { Add("close " + r.ID + " " + std::to_string(r.Args.Code) + " " + r.Args.Reason); });
    server.OnErrorStream.Connect([this](const auto& r) { Add("error " + r.ID); });
  }
  bool Has(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
  size_t CountStartingWith(const std::string& prefix) const {
    return static_cast<size_t>(
        std::count_if(events.begin(), events.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
  }
  // The id of the n-th opened connection.
  std::string OpenedId(size_t n) const {
    size_t seen = 0;
    for (const auto& e : events)
      if (e.rfind("open ", 0) == 0 && seen++ == n) return e.substr(5);
    return {};
  }
  std::vector<std::string> events;
  bool offMainThread = false;

 private:
  void Add(std::string event) {
    if (std::this_thread::get_id() != mainThread_) offMainThread = true;
    events.push_back(std::move(event));
  }
  std::thread::id mainThread_;
};

bool Logged(const kr_test::LogCapture& log, const std::string& line, engine::LogType type = engine::LogType::Info) {
  return std::any_of(log.lines.begin(), log.lines.end(), [&](const auto& l) { return l.first == type && l.second == line; });
}
bool LoggedStarting(const kr_test::LogCapture& log, const std::string& prefix, engine::LogType type) {
  return std::any_of(log.lines.begin(), log.lines.end(),
                     [&](const auto& l) { return l.first == type && l.second.rfind(prefix, 0) == 0; });
}

class KrAutomationWebSocketServerTest : public ::testing::Test {
 protected:
  // Connects a client and steps until its open record arrived; returns its connection id.
  std::string Open(WsTestClient& client, KrAutomationWebSocketServer& server, StreamRecorder& recorder) {
    const size_t before = recorder.CountStartingWith("open ");
    EXPECT_EQ(client.Upgrade(server.boundPort()), 101) << client.lastResponse;
    EXPECT_TRUE(Eventually(host, [&] { return recorder.CountStartingWith("open ") > before; }));
    return recorder.OpenedId(before);
  }

  kr_test::QuietConsole quiet;
  engine::HeadlessHost host;
  kr_test::LogCapture log;
};

}  // namespace

TEST_F(KrAutomationWebSocketServerTest, EventsPublishOnTheMainThreadInArrivalOrderAndIdsAreNeverReused) {
  KrAutomationWebSocketServer server("127.0.0.1", 0, "/cmd");
  StreamRecorder recorder(server);
  EXPECT_FALSE(server.IsAlive());
  server.Listen();
  ASSERT_TRUE(server.IsAlive());
  const int port = server.boundPort();
  ASSERT_GT(port, 0);
  EXPECT_EQ(server.uri, "ws://127.0.0.1:" + std::to_string(port));
  EXPECT_TRUE(Logged(log, "WebSocket server started at ws://127.0.0.1:" + std::to_string(port)));

  WsTestClient client;
  ASSERT_EQ(client.Upgrade(port), 101) << client.lastResponse;
  for (const char* text : {"a", "b", "c"}) ASSERT_TRUE(client.SendText(text));
  ASSERT_TRUE(client.SendClose(1000, "bye"));
  auto answer = client.ReadFrame();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->opcode, 8);
  client.Close();  // as drivers do once the closing handshake is over
  // Nothing publishes until the main thread takes the records over in its frame.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(recorder.events.empty());

  ASSERT_TRUE(Eventually(host, [&] { return recorder.CountStartingWith("close ") == 1; }));
  const std::string id = recorder.OpenedId(0);
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"open " + id, "message " + id + " a", "message " + id + " b",
                                                       "message " + id + " c", "close " + id + " 1000 bye"}));
  EXPECT_FALSE(recorder.offMainThread);
  EXPECT_TRUE(Logged(log, "WebSocket service started. Id: " + id));
  EXPECT_TRUE(Logged(log, "KrAutomation WebSocketBehaviour Open, Id: " + id));
  EXPECT_TRUE(Logged(log, "KrAutomation WebSocketBehaviour Close: 1000, bye, Id: " + id));

  // A restart listens again on the port it had, and the next connection gets an id never used before.
  server.Listen();
  EXPECT_EQ(server.boundPort(), port);
  EXPECT_TRUE(Logged(log, "WebSocket server stopped."));
  std::set<std::string> ids{id};
  for (int i = 0; i < 3; ++i) {
    WsTestClient next;
    ids.insert(Open(next, server, recorder));
  }
  EXPECT_EQ(ids.size(), 4u);

  // A close frame without a status reads as 1005.
  WsTestClient quiet;
  const std::string quietId = Open(quiet, server, recorder);
  ASSERT_TRUE(quiet.SendFrame(8, ""));
  ASSERT_TRUE(quiet.ReadFrame());
  quiet.Close();
  EXPECT_TRUE(Eventually(host, [&] { return recorder.Has("close " + quietId + " 1005 "); }));
}

TEST_F(KrAutomationWebSocketServerTest, RepliesKeepTheirOrderAndOneToAClosedConnectionIsDropped) {
  KrAutomationWebSocketServer server("127.0.0.1", 0, "/cmd");
  StreamRecorder recorder(server);
  server.Listen();
  WsTestClient client;
  const std::string id = Open(client, server, recorder);
  // Far more than one write in flight: they queue per connection.
  for (int i = 0; i < 200; ++i) server.Send(id, "r" + std::to_string(i) + std::string(static_cast<size_t>(i) * 50, '.'));
  for (int i = 0; i < 200; ++i) {
    auto frame = client.ReadFrame();
    ASSERT_TRUE(frame) << i;
    EXPECT_EQ(frame->opcode, 1);
    EXPECT_EQ(frame->payload, "r" + std::to_string(i) + std::string(static_cast<size_t>(i) * 50, '.'));
  }

  client.Close();  // vanishes without a close frame
  ASSERT_TRUE(Eventually(host, [&] { return recorder.Has("close " + id + " 1006 "); }));
  server.Send(id, "late");
  ASSERT_TRUE(Eventually(host, [&] {
    return LoggedStarting(log, "The connection " + id + " is gone", engine::LogType::Warning);
  }));

  WsTestClient newer;
  const std::string newerId = Open(newer, server, recorder);
  EXPECT_NE(newerId, id);
  server.Send(newerId, "hello");
  auto frame = newer.ReadFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->payload, "hello") << "the late reply never reaches the newer connection";
}

TEST_F(KrAutomationWebSocketServerTest, AMessageOverTheLimitClosesItsConnectionWith1009AndTheServerGoesOn) {
  Kestrune::KrAutomationWebSocketServerOptions options;
  options.maxMessageBytes = 1024;
  KrAutomationWebSocketServer server("127.0.0.1", 0, "/cmd", options);
  StreamRecorder recorder(server);
  server.Listen();
  WsTestClient client;
  const std::string id = Open(client, server, recorder);
  ASSERT_TRUE(client.SendText(std::string(1024, 'a')));
  ASSERT_TRUE(Eventually(host, [&] { return recorder.CountStartingWith("message ") == 1; }));
  ASSERT_TRUE(client.SendText(std::string(1025, 'b')));
  auto frame = client.ReadFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->opcode, 8);
  EXPECT_EQ(frame->closeCode(), 1009);
  client.Close();
  ASSERT_TRUE(Eventually(host, [&] { return recorder.Has("close " + id + " 1009 "); }));
  EXPECT_TRUE(recorder.Has("error " + id));
  EXPECT_EQ(recorder.CountStartingWith("message "), 1u);
  // The driver's doing: a warning, never an error line.
  EXPECT_TRUE(LoggedStarting(log, "KrAutomation WebSocketBehaviour Error: ", engine::LogType::Warning));
  EXPECT_FALSE(LoggedStarting(log, "KrAutomation WebSocketBehaviour Error: ", engine::LogType::Error));

  EXPECT_TRUE(server.IsAlive());
  WsTestClient other;
  const std::string otherId = Open(other, server, recorder);
  server.Send(otherId, "still here");
  auto reply = other.ReadFrame();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->payload, "still here");
}

TEST_F(KrAutomationWebSocketServerTest, AnUpgradeNotCompletedInTimeIsClosed) {
  Kestrune::KrAutomationWebSocketServerOptions options;
  options.handshakeTimeout = std::chrono::milliseconds(200);
  KrAutomationWebSocketServer server("127.0.0.1", 0, "/cmd", options);
  server.Listen();
  WsTestClient silent, partial;
  ASSERT_TRUE(silent.ConnectTcp(server.boundPort()));
  ASSERT_TRUE(partial.ConnectTcp(server.boundPort()));
  ASSERT_TRUE(partial.SendRaw("GET /cmd HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(silent.WaitForEnd(5000));
  EXPECT_TRUE(partial.WaitForEnd(5000));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
  ASSERT_TRUE(Eventually(host, [&] {
    return Logged(log, "WebSocket upgrade not completed within 200 ms: connection closed.", engine::LogType::Warning);
  }));
}

TEST_F(KrAutomationWebSocketServerTest, RefusedUpgradesAreAnsweredOverHttpAndOpenNothing) {
  Kestrune::KrAutomationWebSocketServerOptions options;
  options.token = "t0ken-value";
  KrAutomationWebSocketServer server("127.0.0.1", 0, "/cmd", options);
  StreamRecorder recorder(server);
  server.Listen();
  const int port = server.boundPort();
  const std::string good = "Authorization: Bearer t0ken-value\r\n";
  struct Case {
    std::string path, headers, host;
    int status;
  };
  const std::vector<Case> cases = {
      {"/cmd", "", "", 401},
      {"/cmd", "Authorization: Bearer wrong\r\n", "", 401},
      {"/cmd", good + "Origin: http://127.0.0.1\r\n", "", 403},
      {"/cmd", good, "evil.example:" + std::to_string(port), 403},
      {"/other", good, "", 404},
  };
  for (const Case& c : cases) {
    WsTestClient client;
    EXPECT_EQ(client.Upgrade(port, c.path, c.headers, c.host), c.status) << c.path << " " << c.headers;
    if (c.status == 401) {
      EXPECT_NE(client.lastResponse.find("WWW-Authenticate: Bearer"), std::string::npos);
    }
    EXPECT_TRUE(client.WaitForEnd(5000)) << "a refused request's connection is closed";
  }
  {
    // A plain request to the service path is not an upgrade.
    WsTestClient client;
    ASSERT_TRUE(client.ConnectTcp(port));
    EXPECT_EQ(client.Request("GET /cmd HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + good + "\r\n"),
              426);
    EXPECT_TRUE(client.WaitForEnd(5000));
  }
  WsTestClient accepted;
  ASSERT_EQ(accepted.Upgrade(port, "/cmd", good), 101);
  ASSERT_TRUE(Eventually(host, [&] { return recorder.CountStartingWith("open ") == 1; }));
  for (int i = 0; i < 5; ++i) host.Step();
  EXPECT_EQ(recorder.CountStartingWith("open "), 1u) << "only the accepted upgrade became a connection";
  for (const auto& [type, line] : log.lines) EXPECT_EQ(line.find("t0ken-value"), std::string::npos) << line;
  EXPECT_TRUE(LoggedStarting(log, "WebSocket upgrade refused (426)", engine::LogType::Warning));
}

TEST_F(KrAutomationWebSocketServerTest, OneConnectionPastTheCapIsRefusedAndTheOthersGoOn) {
  Kestrune::KrAutomationWebSocketServerOptions options;
  EXPECT_EQ(options.maxConnections, 64u);
  options.maxConnections = 2;
  KrAutomationWebSocketServer server("127.0.0.1", 0, "/cmd", options);
  StreamRecorder recorder(server);
  server.Listen();
  WsTestClient first, second;
  const std::string firstId = Open(first, server, recorder);
  const std::string secondId = Open(second, server, recorder);

  WsTestClient third;
  EXPECT_EQ(third.Upgrade(server.boundPort()), 503) << third.lastResponse;
  EXPECT_TRUE(third.WaitForEnd(5000));
  // The I/O thread's log lines reach subscribers in the main thread's frames.
  EXPECT_TRUE(Eventually(host, [&] {
    return Logged(log, "WebSocket upgrade refused (503): the server already holds its 2 connections.",
                  engine::LogType::Warning);
  }));
  for (int i = 0; i < 5; ++i) host.Step();
  EXPECT_EQ(recorder.CountStartingWith("open "), 2u);
  for (auto [client, id] : {std::pair{&first, firstId}, std::pair{&second, secondId}}) {
    server.Send(id, "still " + id);
    auto frame = client->ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload, "still " + id);
  }

  // A place comes free once a connection has closed.
  first.Close();
  ASSERT_TRUE(Eventually(host, [&] { return recorder.Has("close " + firstId + " 1006 "); }));
  WsTestClient fourth;
  Open(fourth, server, recorder);
  EXPECT_EQ(recorder.CountStartingWith("open "), 3u);
}

TEST_F(KrAutomationWebSocketServerTest, StopSendsWhatWasQueuedClosesWith1001AndLaterSendsAreDropped) {
  KrAutomationWebSocketServer server("127.0.0.1", 0, "/cmd");
  StreamRecorder recorder(server);
  server.Listen();
  const int port = server.boundPort();
  WsTestClient client;
  const std::string id = Open(client, server, recorder);
  for (int i = 0; i < 50; ++i) server.Send(id, "m" + std::to_string(i));

  // The client answers the server's close frame from another thread while Stop waits for it.
  std::vector<std::string> received;
  int closeCode = 0;
  std::thread reader([&] {
    while (auto frame = client.ReadFrame()) {
      if (frame->opcode == 8) {
        closeCode = frame->closeCode();
        client.SendClose(closeCode);
        client.WaitForEnd(5000);
        client.Close();
        break;
      }
      received.push_back(frame->payload);
    }
  });
  server.Stop();
  reader.join();
  EXPECT_FALSE(server.IsAlive());
  EXPECT_TRUE(Logged(log, "WebSocket server stopped."));
  ASSERT_EQ(received.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(received[static_cast<size_t>(i)], "m" + std::to_string(i));
  EXPECT_EQ(closeCode, 1001);
  ASSERT_TRUE(Eventually(host, [&] { return recorder.Has("close " + id + " 1001 "); }));
  EXPECT_FALSE(recorder.Has("error " + id)) << "the server's own close is no connection error";

  server.Send(id, "after");
  EXPECT_TRUE(Logged(log, "The connection is already closed.", engine::LogType::Warning));
  WsTestClient late;
  EXPECT_FALSE(late.ConnectTcp(port)) << "nothing listens any more";
}

TEST_F(KrAutomationWebSocketServerTest, ListenRefusesOtherHostsAndAPortInUse) {
  for (const char* host : {"0.0.0.0", "192.168.0.10", "localhost", "example.org", "127.0.0.2"}) {
    KrAutomationWebSocketServer server(host, 0, "/cmd");
    EXPECT_THROW(server.Listen(), std::runtime_error) << host;
    EXPECT_FALSE(server.IsAlive());
  }
  KrAutomationWebSocketServer first("127.0.0.1", 0, "/cmd");
  first.Listen();
  KrAutomationWebSocketServer second("127.0.0.1", first.boundPort(), "/cmd");
  try {
    second.Listen();
    ADD_FAILURE() << "two servers on one port";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(std::to_string(first.boundPort())), std::string::npos) << e.what();
  }
  EXPECT_FALSE(second.IsAlive());
  EXPECT_TRUE(first.IsAlive());
}

TEST_F(KrAutomationWebSocketServerTest, ListensOnIpv6LoopbackWithTheAddressInBrackets) {
  KrAutomationWebSocketServer server("::1", 0, "/cmd");
  try {
    server.Listen();
  } catch (const std::runtime_error& e) {
    GTEST_SKIP() << "no IPv6 loopback here: " << e.what();
  }
  EXPECT_EQ(server.uri, "ws://[::1]:" + std::to_string(server.boundPort()));
}

TEST_F(KrAutomationWebSocketServerTest, RecordsStillOnTheirWayAreDroppedWhenTheServerGoes) {
  StreamRecorder* recorder = nullptr;
  {
    KrAutomationWebSocketServer server("127.0.0.1", 0, "/cmd");
    StreamRecorder r(server);
    recorder = &r;
    server.Listen();
    WsTestClient client;
    ASSERT_EQ(client.Upgrade(server.boundPort()), 101);
    for (int i = 0; i < 20; ++i) client.SendText("x");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(r.events.empty());
  }
  (void)recorder;
  // The records posted meanwhile find the server gone (AddressSanitizer would see a use after free).
  for (int i = 0; i < 5; ++i) host.Step();
}
