// The handler as the executable sets it up: runner and handler in the persistent scene, a real server on an
// ephemeral loopback port, a driver speaking WebSocket.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>

#include "LiveServer.h"
#include "ServerFixture.h"
#include "WsTestClient.h"
#include "engine/base/Dispatcher.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "testserver/KrCommandHandler.h"
#include "testserver/KrResponseQueue.h"
#include "testserver/KrRunner.h"
#include "testserver/KrRuntimeCommunicationHandler.h"

using engine::GameObject;
using Kestrune::KrRunner;
using Kestrune::KrRuntimeCommunicationHandler;
using kr_test::Eventually;
using kr_test::WsTestClient;

namespace {

// A runner (unless told otherwise) and an enabled handler on an ephemeral port, in the current engine.
KrRuntimeCommunicationHandler* MakeHandler(const kr_test::ScratchFolder& folder, bool withRunner = true) {
  // The runner is optional so that the start without one can be tested. The caller may still
  // change any field after this returns, since nothing starts before the first frame.
  if (withRunner) GameObject::Create("KrRunner")->AddComponent<KrRunner>();
  auto* handler = GameObject::Create("Handler")->AddComponent<KrRuntimeCommunicationHandler>();
  handler->enabled = true;
  // Port 0 lets the system pick a free port, so a test reads the real number from
  // Server->boundPort() once a frame has run.
  handler->port = 0;
  handler->portFile = folder.File("port");
  return handler;
}

// rfind with position 0 can match only at the start of the line, so this is a prefix test. The log
// type must match as well.
bool LoggedWith(const kr_test::LogCapture& log, const std::string& prefix, engine::LogType type) {
  return std::any_of(log.lines.begin(), log.lines.end(),
                     [&](const auto& l) { return l.first == type && l.second.rfind(prefix, 0) == 0; });
}

class KrRuntimeCommunicationHandlerTest : public ::testing::Test {
 protected:
  KrRuntimeCommunicationHandler* Make(bool withRunner = true) {
    KrRuntimeCommunicationHandler* handler = MakeHandler(folder, withRunner);
    runner = KrRunner::Instance();
    return handler;
  }
  // Matches the whole line and ignores its type; LoggedStarting is for lines whose end varies or
  // whose type matters.
  bool Logged(const std::string& line) const {
    return std::any_of(log.lines.begin(), log.lines.end(), [&](const auto& l) { return l.second == line; });
  }
  bool LoggedStarting(const std::string& prefix, engine::LogType type) const { return LoggedWith(log, prefix, type); }
  // The next reply on the client, stepping frames meanwhile.
  std::optional<nlohmann::ordered_json> NextReply(WsTestClient& client) {
    // Frames must run during the wait, because a queued command is executed, and its reply sent,
    // only inside a frame. Both a timeout and a failed read give nullopt, which the caller has to
    // assert on; text that is not JSON makes parse throw and so fails the test.
    if (!Eventually(host, [&] { return client.Readable(); })) return std::nullopt;
    auto frame = client.ReadFrame();
    if (!frame) return std::nullopt;
    return nlohmann::ordered_json::parse(frame->payload);
  }

  // Members are destroyed in reverse order: the log capture first, then the host, then the folder,
  // and the console comes back last. What the host tears down can thus still log quietly while the
  // folder exists.
  kr_test::QuietConsole quiet;
  kr_test::ScratchFolder folder;
  engine::HeadlessHost host;
  kr_test::LogCapture log;
  KrRunner* runner = nullptr;
};

}  // namespace

TEST_F(KrRuntimeCommunicationHandlerTest, DisabledOpensNoPortWritesNoFileAndLogsNoStartLine) {
  KrRuntimeCommunicationHandler* handler = Make();
  // Has to be set before the first step, as that is when an enabled handler starts its server.
  handler->enabled = false;
  host.Step(3);
  EXPECT_EQ(handler->Server, nullptr);
  EXPECT_EQ(handler->commandHandler, nullptr);
  EXPECT_FALSE(handler->startFailed());
  EXPECT_FALSE(std::filesystem::exists(handler->portFile));
  EXPECT_FALSE(LoggedStarting("WebSocket server started at ", engine::LogType::Info));
  handler->OnApplicationQuit();  // nothing to stop
  EXPECT_FALSE(Logged("WebSocket server stopped."));
}

TEST_F(KrRuntimeCommunicationHandlerTest, ServesADriverAndWritesTheBoundPort) {
  KrRuntimeCommunicationHandler* handler = Make();
  // A single frame is enough: the server is up, the start line logged and the port file written
  // when Step returns.
  host.Step();
  ASSERT_TRUE(handler->Server && handler->Server->IsAlive());
  const int port = handler->Server->boundPort();
  EXPECT_TRUE(Logged("WebSocket server started at ws://127.0.0.1:" + std::to_string(port)));
  EXPECT_EQ(kr_test::ReadWholeFile(handler->portFile), std::to_string(port) + "\n");
  EXPECT_EQ(handler->path, "/cmd");

  WsTestClient client;
  ASSERT_EQ(client.Upgrade(port, "/cmd"), 101);
  ASSERT_TRUE(client.SendText(R"({"messageId":"7","commandName":"getCurrentScene"})"));
  auto reply = NextReply(client);
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)["messageId"], "7");
  EXPECT_TRUE((*reply)["error"].is_null());
  // The data member is a string that itself holds JSON, hence the second parse.
  EXPECT_EQ(nlohmann::json::parse((*reply)["data"].get<std::string>())["type"], "EngineScene");
}

TEST_F(KrRuntimeCommunicationHandlerTest, RequestsFromTwoConnectionsRunOnePerFrameInArrivalOrder) {
  KrRuntimeCommunicationHandler* handler = Make();
  host.Step();
  const int port = handler->Server->boundPort();
  WsTestClient a, b;
  ASSERT_EQ(a.Upgrade(port), 101);
  ASSERT_EQ(b.Upgrade(port), 101);
  // The connections alternate, so a queue served connection by connection would answer a0, a1, b0,
  // b1 and fail.
  const char* order[] = {"a0", "b0", "a1", "b1"};
  for (const char* id : order) {
    WsTestClient& client = id[0] == 'a' ? a : b;
    ASSERT_TRUE(client.SendText(std::string(R"({"commandName":"getCurrentScene","messageId":")") + id + "\"}"));
    // One at a time, so that the arrival order is the sending order.
    const size_t before = runner->responseQueue()->GetCount();
    // Bounds the wait: a message that never arrives ends the loop, and the count check below fails
    // instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (runner->responseQueue()->GetCount() == before && std::chrono::steady_clock::now() < deadline) {
      engine::MainThreadDispatcher::Drain();  // hands the messages over without running a frame
    }
  }
  // No frame has run since the first request was sent, so all four still wait.
  ASSERT_EQ(runner->responseQueue()->GetCount(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    host.Step();
    // After the first step (i = 0) three requests are left, after the fourth (i = 3) none.
    EXPECT_EQ(runner->responseQueue()->GetCount(), 3 - i) << "one command per frame";
    WsTestClient& client = order[i][0] == 'a' ? a : b;
    // No frame is stepped during this wait, so the reply has to come from the frame just run.
    ASSERT_TRUE(client.Readable(5000)) << order[i];
    auto frame = client.ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(nlohmann::json::parse(frame->payload)["messageId"], order[i]);
  }
}

TEST_F(KrRuntimeCommunicationHandlerTest, AtApplicationQuitTheServerStopsAndLaterSendsAreDropped) {
  // The quit state belongs to the whole process. It is cleared before the test and again at its
  // end, so that neither earlier nor later tests share it.
  engine::Application::ResetForTesting();
  KrRuntimeCommunicationHandler* handler = Make();
  host.Step();
  engine::Application::NotifyQuitting();
  // Stopping keeps the Server and commandHandler objects, so both pointers can still be used after
  // the quit.
  EXPECT_FALSE(handler->Server->IsAlive());
  EXPECT_TRUE(Logged("WebSocket server stopped."));
  // Taken so that the last line is known to come from the Send below and not from the shutdown.
  const size_t before = log.lines.size();
  handler->commandHandler->Send("conn-1", "{}");
  ASSERT_GT(log.lines.size(), before);
  EXPECT_EQ(log.lines.back(), std::make_pair(engine::LogType::Warning, std::string("The connection is already closed.")));
  host.Step(2);  // frames go on
  engine::Application::ResetForTesting();
}

TEST(KrRuntimeCommunicationHandler, AServerThatCannotStartIsReportedAndLeavesNothingRunning) {
  kr_test::QuietConsole quiet;
  kr_test::ScratchFolder folder;
  struct Case {
    const char* what;
    bool withRunner;
    std::string host;
    bool portTaken;
    bool portFileInMissingFolder;
    const char* reason;
  };
  // Each row spoils one thing in a setup that would otherwise start. The reason is only the fixed
  // part of the message, leaving out the port or path that varies.
  const Case cases[] = {
      {"no runner", false, "127.0.0.1", false, false, "there is no KrRunner"},
      {"any address", true, "0.0.0.0", false, false, "loopback address only"},
      {"a LAN address", true, "192.168.1.20", false, false, "loopback address only"},
      {"port in use", true, "127.0.0.1", true, false, "cannot listen at ws://127.0.0.1:"},
      {"port file", true, "127.0.0.1", false, true, "cannot write "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::HeadlessHost host;  // a new engine: a new runner each time
    kr_test::LogCapture log;
    // Built in every round but listening only for the "port in use" row. It lives to the end of
    // the round, so the port stays occupied while the handler tries to start.
    Kestrune::KrAutomationWebSocketServer taken("127.0.0.1", 0, "/cmd");
    if (c.portTaken) taken.Listen();
    KrRuntimeCommunicationHandler* handler = MakeHandler(folder, c.withRunner);
    handler->host = c.host;
    if (c.portTaken) handler->port = taken.boundPort();
    // The folder "missing" is never created, so the file cannot be opened for writing. Server is
    // expected to be null here too, although the port to be written is known only after binding.
    if (c.portFileInMissingFolder) handler->portFile = folder.File("missing/port");
    host.Step();
    EXPECT_TRUE(handler->startFailed());
    EXPECT_EQ(handler->Server, nullptr);
    EXPECT_TRUE(LoggedWith(log, "The test server could not start: ", engine::LogType::Error));
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(),
                            [&](const auto& l) { return l.second.find(c.reason) != std::string::npos; }))
        << c.reason;
  }
}
