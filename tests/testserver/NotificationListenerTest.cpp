// Listeners for scene loads, scene unloads and the application's pause, added and removed by drivers over the
// runner's queue, and the pushes they send; the "comment" command.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "ServerFixture.h"
#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHost.h"
#include "testserver/KrCommandHandler.h"
#include "testserver/KrCommandRegistry.h"
#include "testserver/KrRunner.h"

using nlohmann::json;

namespace {

// Runs the command handler without a network: the fake transport records what is sent, and the
// host's frames execute what the handler queued on the runner. The handler is declared last and so
// destroyed first, while the transport, the queue and the statistics it was given still exist.
class Listeners : public ::testing::Test {
 protected:
  Listeners() {
    engine::Log::SetConsoleEnabled(false);
    // The pause state is shared by the whole process. Starting unpaused makes SetPaused(true) a
    // real change, and the destructor resets it for the next test.
    engine::Application::SetPaused(false);
    runner = engine::GameObject::Create("KrRunner")->AddComponent<Kestrune::KrRunner>();
    handler = std::make_unique<Kestrune::KrCommandHandler>(*runner->responseQueue(), *runner->gameStats(),
                                                           Kestrune::KrCommandRegistry::Instance());
    Kestrune::KrConnectTransport(*handler, transport);
  }
  ~Listeners() override {
    engine::Application::SetPaused(false);
    engine::Log::SetConsoleEnabled(true);
  }

  // Sends the request from the connection and runs it (one command per frame); the reply's data.
  std::string Ask(const std::string& socket, const json& request) {
    // Exactly one message may be added during the frame, so a missing reply and an unexpected push
    // both fail here.
    const size_t before = transport.sent.size();
    handler->OnMessage(socket, request.dump());
    host.Step();
    EXPECT_EQ(transport.sent.size(), before + 1) << request.dump();
    // EXPECT does not end the function, and back() on an empty list would be undefined. The empty
    // result then also fails the caller's comparison.
    if (transport.sent.size() != before + 1) return {};
    EXPECT_EQ(transport.sent.back().socketID, socket);
    return kr_test::Reply(transport.sent.back().message).json["data"].get<std::string>();
  }
  // The kinds used below are 0 for scene loads, 1 for scene unloads and 2 for the pause. The
  // answer is JSON text, which is why "Ok" is expected with its quotes.
  std::string Listen(const std::string& socket, int kind, const char* command = "addNotificationListener") {
    return Ask(socket, {{"messageId", "l"}, {"commandName", command}, {"notificationType", kind}});
  }
  // The pushes sent since `from`, as "socket command data".
  std::vector<std::string> Pushes(size_t from) const {
    // A push answers no request, so its messageId must be null. Passing a range that contains a
    // reply would fail, since the requests made by Listen carry the id "l".
    std::vector<std::string> out;
    for (size_t i = from; i < transport.sent.size(); ++i) {
      kr_test::Reply r(transport.sent[i].message);
      EXPECT_TRUE(r.json["messageId"].is_null());
      EXPECT_TRUE(r.json["error"].is_null());
      EXPECT_FALSE(r.json["isCompressed"].get<bool>());
      out.push_back(transport.sent[i].socketID + " " + r.json["commandName"].get<std::string>() + " " +
                    r.json["data"].get<std::string>());
    }
    return out;
  }
  // The data is compared as text, so member order and number format count: plain 0 for the
  // integers, 0.0 for the world coordinates.
  static std::string Scene(const std::string& name) {
    return R"({"name":")" + name + R"(","id":0,"x":0,"y":0,"z":0,"mobileY":0,"type":"EngineScene","enabled":true,)"
           R"("worldX":0.0,"worldY":0.0,"worldZ":0.0,"idCamera":0,"transformParentId":0,"transformId":0})";
  }

  engine::HeadlessHost host;
  Kestrune::KrRunner* runner = nullptr;
  kr_test::FakeTransport transport;
  std::unique_ptr<Kestrune::KrCommandHandler> handler;
};

TEST_F(Listeners, OnePauseListenerForTheServerPushesTrueThenFalseToTheLastConnection) {
  EXPECT_EQ(Listen("s1", 2), "\"Ok\"");
  // There is one listener per kind and not one per connection: this call takes the pushes over
  // from s1, which gets none below.
  EXPECT_EQ(Listen("s2", 2), "\"Ok\"");
  const size_t from = transport.sent.size();
  // Pushes go out during SetPaused itself; no frame is stepped before they are checked.
  engine::Application::SetPaused(true);
  engine::Application::SetPaused(false);
  EXPECT_EQ(Pushes(from), (std::vector<std::string>{"s2 notifyApplicationPaused true",
                                                     "s2 notifyApplicationPaused false"}));

  // Removed by any connection; a kind that does not exist is answered "Ok" and changes nothing.
  EXPECT_EQ(Listen("s1", 7, "removeNotificationListener"), "\"Ok\"");
  EXPECT_EQ(Listen("s1", 7), "\"Ok\"");
  engine::Application::SetPaused(true);
  // Counted from the earlier mark, which lies before the first two pushes: 2 pushes + 2 replies +
  // 1 push = 5.
  EXPECT_EQ(transport.sent.size() - from, 2u + 2u + 1u) << "the two replies, then the push";
  EXPECT_EQ(Pushes(transport.sent.size() - 1), (std::vector<std::string>{"s2 notifyApplicationPaused true"}));
  // s1 removes the listener although s2 was the last to add it.
  EXPECT_EQ(Listen("s1", 2, "removeNotificationListener"), "\"Ok\"");
  const size_t after = transport.sent.size();
  engine::Application::SetPaused(false);
  EXPECT_EQ(transport.sent.size(), after);
}

TEST_F(Listeners, SceneKindsAreIndependentAndALoadPushesTheUnloadThenTheLoad) {
  engine::SceneManager& scenes = host.engine().scenes();
  scenes.LoadScene("First");
  EXPECT_EQ(Listen("s1", 1), "\"Ok\"");
  // Removing a kind that was not added is still answered "Ok" and must leave the unload listener
  // in place.
  EXPECT_EQ(Listen("s1", 0, "removeNotificationListener"), "\"Ok\"");
  size_t from = transport.sent.size();
  scenes.LoadScene("Second");
  EXPECT_EQ(Pushes(from), (std::vector<std::string>{"s1 notifyUnloadScene " + Scene("First")}));

  EXPECT_EQ(Listen("s1", 0), "\"Ok\"");
  // Marked again after the reply to Listen, so that only pushes follow.
  from = transport.sent.size();
  scenes.LoadScene("Third");
  // The unload names the scene being left and comes before the load of the new one; comparing the
  // vectors checks that order.
  EXPECT_EQ(Pushes(from), (std::vector<std::string>{"s1 notifyUnloadScene " + Scene("Second"),
                                                     "s1 notifyLoadScene " + Scene("Third")}));
}

TEST_F(Listeners, AListenerOutlivingItsDispatcherSendsNothing) {
  EXPECT_EQ(Listen("s1", 2), "\"Ok\"");
  // The pause listener was added through this handler and may still be registered once it is gone.
  // The pause below must neither reach the transport nor touch the destroyed object.
  handler.reset();
  const size_t from = transport.sent.size();
  engine::Application::SetPaused(true);
  EXPECT_EQ(transport.sent.size(), from);
}

TEST_F(Listeners, CommentsAreAnsweredOkWhetherOrNotStatisticsRun) {
  // The quotes and the comma in the comment check that such text passes through the request's JSON
  // unharmed.
  EXPECT_EQ(Ask("s1", {{"messageId", "c"}, {"commandName", "comment"}, {"comment", "a \"quoted\", text"}}),
            "\"Ok\"");
}

}  // namespace
