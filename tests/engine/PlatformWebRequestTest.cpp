/*
 * Sends web requests through the real transport to a loopback server, and through a fake one where
 * no network is needed. Send returns at once and the answer is delivered while the host steps, so
 * the fixture's Fetch keeps stepping until it has come. The tests cover the result kinds, refused
 * requests, cancelling and the end of an engine with a request still open. The transport is static
 * state, so it is reset after each test.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/LoopbackServer.h"
#include "engine/platform/FakeWebTransport.h"
#include "engine/platform/WebRequest.h"
#include "engine/testing/HeadlessHost.h"

using engine::WebRequest;
using engine::WebRequests;
using engine::WebResponse;
using engine::WebResult;
using Clock = std::chrono::steady_clock;

namespace {

using loopback::ClosedPort;
using loopback::LoopbackServer;

class PlatformWeb : public ::testing::Test {
 protected:
  // Drops a fake that a test put in, so the next test goes through the real transport again.
  void TearDown() override { WebRequests::SetTransport(nullptr); }

  // Sends and steps frames (in real time) until the answer arrives; nullopt when none came in `limit` seconds.
  std::optional<WebResponse> Fetch(WebRequest request, double limit = 5.0, double* took = nullptr) {
    std::optional<WebResponse> got;
    auto start = Clock::now();
    // The callback writes to a local variable, which the loop below watches; it runs on this
    // thread, during a step.
    WebRequests::Send(std::move(request), [&](const WebResponse& r) { got = r; });
    EXPECT_FALSE(got.has_value()) << "never answered inside Send";
    // The limit ends the wait in real time, so a lost answer shows as an empty result and not as a
    // hanging test.
    while (!got && Clock::now() - start < std::chrono::duration<double>(limit)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      host_.Step();
    }
    if (took) *took = std::chrono::duration<double>(Clock::now() - start).count();
    return got;
  }

  engine::HeadlessHost host_;
};

}  // namespace

TEST_F(PlatformWeb, AClosedPortFailsFastWithAConnectionError) {
  double took = 0;
  auto r = Fetch(WebRequest::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"), 5.0, &took);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->result, WebResult::ConnectionError);
  EXPECT_EQ(r->status, 0);
  EXPECT_FALSE(r->error.empty());
  EXPECT_LT(took, 1.0) << "refused at once, long before the 10 s time-out";
  EXPECT_EQ(WebRequests::Pending(), 0u);
}

TEST_F(PlatformWeb, ASilentServerRunsIntoTheTimeOut) {
  LoopbackServer server;
  WebRequest request = WebRequest::Get(server.Url("/silent"));
  // Far below the default, to keep the test short. The bounds below leave room for a coarse timer
  // on one side and a busy machine on the other.
  request.timeoutSeconds = 0.3;
  double took = 0;
  auto r = Fetch(request, 5.0, &took);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->result, WebResult::ConnectionError);
  EXPECT_NE(r->error.find("timed out"), std::string::npos) << r->error;
  EXPECT_GE(took, 0.25);
  EXPECT_LT(took, 2.0);
}

TEST_F(PlatformWeb, ResponsesCarryStatusHeadersAndBody) {
  LoopbackServer server;
  auto hello = Fetch(WebRequest::Get(server.Url("/hello")));
  ASSERT_TRUE(hello.has_value());
  EXPECT_EQ(hello->result, WebResult::Success) << hello->error;
  EXPECT_EQ(hello->status, 200);
  EXPECT_EQ(hello->body, "hello world");
  // The server sends "X-Test" and "Date", so these lookups show that the case of a header name
  // does not matter.
  EXPECT_EQ(hello->GetHeader("x-test"), "yes");
  EXPECT_EQ(hello->GetHeader("DATE"), "Fri, 18 Dec 2026 08:32:08 GMT");
  EXPECT_FALSE(hello->GetHeader("missing").has_value());
  EXPECT_TRUE(hello->error.empty());

  auto head = Fetch(WebRequest::Head(server.Url("/hello")));
  ASSERT_TRUE(head.has_value());
  EXPECT_EQ(head->result, WebResult::Success);
  // The reply to HEAD announces 11 bytes and sends none, which must count as a success and not as
  // a cut-off body.
  EXPECT_EQ(head->body, "");
  EXPECT_EQ(head->GetHeader("X-Test"), "yes");

  WebRequest post = WebRequest::Post(server.Url("/echo"), R"({"segment":1})", "application/json");
  // Looked up in the server's record at the end of the test, to show that a caller's own headers
  // are sent.
  post.headers.emplace_back("X-Client", "academy");
  auto echoed = Fetch(post);
  ASSERT_TRUE(echoed.has_value());
  EXPECT_EQ(echoed->body, R"(POST:{"segment":1})");

  auto redirected = Fetch(WebRequest::Get(server.Url("/moved")));
  ASSERT_TRUE(redirected.has_value());
  // The redirect is followed within the one request, so the caller sees the 200 of the last page
  // and never the 302.
  EXPECT_EQ(redirected->status, 200);
  EXPECT_EQ(redirected->body, "hello world");
  EXPECT_FALSE(redirected->GetHeader("Location").has_value()) << "headers are those of the last response";

  auto missing = Fetch(WebRequest::Get(server.Url("/nothing")));
  ASSERT_TRUE(missing.has_value());
  // An error status is a protocol error, yet the status and the page's text are still handed over.
  EXPECT_EQ(missing->result, WebResult::ProtocolError);
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->body, "no such page");

  auto broken = Fetch(WebRequest::Get(server.Url("/broken-gzip")));
  ASSERT_TRUE(broken.has_value());
  // The status line says 200 here, but the body cannot be unpacked, which has a result kind of its
  // own.
  EXPECT_EQ(broken->result, WebResult::DataProcessingError);

  auto seen = server.seen();
  ASSERT_GE(seen.size(), 3u);
  // The server records requests in the order it serves them: GET and HEAD of "/hello" come first,
  // so the post is at index 2.
  EXPECT_EQ(seen[2].method, "POST");
  EXPECT_NE(seen[2].headers.find("Content-Type: application/json"), std::string::npos);
  EXPECT_NE(seen[2].headers.find("X-Client: academy"), std::string::npos);
}

TEST_F(PlatformWeb, RequestsThatCannotBeMadeFailAsConnectionErrors) {
  // Neither other schemes nor text that is no address at all may get through; they fail with an
  // answer, not by throwing or staying silent.
  for (const char* url : {"ftp://127.0.0.1/file", "file:///etc/passwd", "not a url"}) {
    auto r = Fetch(WebRequest::Get(url));
    ASSERT_TRUE(r.has_value()) << url;
    EXPECT_EQ(r->result, WebResult::ConnectionError) << url;
  }
  WebRequest injected = WebRequest::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
  // A line break in a value would end the header line and start a header of its own, so the
  // request is refused with its own message.
  injected.headers.emplace_back("X-Bad", "a\r\nHost: elsewhere");
  auto r = Fetch(injected);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->error, "invalid request header");
  WebRequest put = WebRequest::Get("http://127.0.0.1:1/");
  put.method = "PUT";
  r = Fetch(put);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->result, WebResult::ConnectionError);
}

TEST_F(PlatformWeb, AnHttpsOnlyRequestRefusesPlainHttp) {
  LoopbackServer server;
  WebRequest plain = WebRequest::Get(server.Url("/hello"));
  // The same address answers in the test above, so the refusal here comes from this flag.
  plain.httpsOnly = true;
  auto r = Fetch(plain);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->result, WebResult::ConnectionError);
  EXPECT_EQ(r->status, 0);
  EXPECT_TRUE(server.seen().empty()) << "nothing was sent in the clear";
}

TEST_F(PlatformWeb, CancelledRequestsNeverCallBack) {
  LoopbackServer server;
  bool called = false;
  WebRequest slow = WebRequest::Get(server.Url("/silent"));
  // The time-out falls well inside the half second watched below, so a callback that was still
  // attached would be seen.
  slow.timeoutSeconds = 0.2;
  WebRequests::Send(slow, [&](const WebResponse&) { called = true; });
  EXPECT_EQ(WebRequests::Pending(), 1u);
  WebRequests::CancelAll();
  // The count drops at once, without waiting for the transport to finish.
  EXPECT_EQ(WebRequests::Pending(), 0u);
  auto until = Clock::now() + std::chrono::milliseconds(500);
  while (Clock::now() < until) {
    host_.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(called);
}

TEST_F(PlatformWeb, AFakeTransportAnswersOnTheNextFrame) {
  // Shared, because the test reads the recorded requests after handing the fake over.
  auto fake = std::make_shared<engine::FakeWebTransport>();
  WebResponse dated;
  dated.result = WebResult::Success;
  dated.status = 200;
  dated.headers = {{"date", "Fri, 18 Dec 2026 08:32:08 GMT"}};
  fake->SetResponse("https://time.example/", dated);
  WebRequests::SetTransport(fake);

  WebRequest request = WebRequest::Head("https://time.example/");
  request.timeoutSeconds = 0;  // means the default
  engine::Task<WebResponse> task = WebRequests::SendAsync(request);
  // Even a fake that has its answer ready does not complete the task before a frame has passed.
  EXPECT_FALSE(task.IsCompleted());
  host_.Step();
  ASSERT_TRUE(task.IsSucceeded());
  EXPECT_EQ(task.Result().GetHeader("Date"), "Fri, 18 Dec 2026 08:32:08 GMT");
  ASSERT_EQ(fake->requests().size(), 1u);
  // The zero was replaced before the transport got the request, so a transport sees the time-out
  // in force.
  EXPECT_EQ(fake->requests()[0].timeoutSeconds, WebRequest::kDefaultTimeoutSeconds);

  engine::Task<WebResponse> unknown = WebRequests::SendAsync(WebRequest::Get("https://other.example/"));
  host_.Step();
  // An address without a set response fails like a server that cannot be reached.
  EXPECT_EQ(unknown.Result().result, WebResult::ConnectionError);
}

TEST(PlatformWebLifetime, RequestsEndWithTheEngineThatSentThem) {
  LoopbackServer server;
  // Held by the callback too, so the flag stays valid however long the transport keeps the
  // callback.
  auto called = std::make_shared<bool>(false);
  {
    engine::HeadlessHost first;
    WebRequest request = WebRequest::Get(server.Url("/silent"));
    request.timeoutSeconds = 0.2;
    WebRequests::Send(request, [called](const WebResponse&) { *called = true; });
    EXPECT_EQ(WebRequests::Pending(), 1u);
  }
  EXPECT_EQ(WebRequests::Pending(), 0u) << "dropped with its engine";
  // Another engine is stepped past the 0.2 second time-out, since this is where an answer meant
  // for the first one would wrongly arrive.
  engine::HeadlessHost second;
  auto until = Clock::now() + std::chrono::milliseconds(600);
  while (Clock::now() < until) {
    second.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(*called) << "the late answer found no one waiting";
  // This test has no fixture to do it, so it resets the transport itself.
  WebRequests::SetTransport(nullptr);
}
