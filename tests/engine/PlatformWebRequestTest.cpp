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

#include "engine/platform/FakeWebTransport.h"
#include "engine/platform/WebRequest.h"
#include "engine/testing/HeadlessHost.h"

using engine::WebRequest;
using engine::WebRequests;
using engine::WebResponse;
using engine::WebResult;
using Clock = std::chrono::steady_clock;

namespace {

int ListenOnLoopback(uint16_t& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd, 16) != 0) {
    close(fd);
    return -1;
  }
  socklen_t len = sizeof(addr);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

// A port on 127.0.0.1 where nothing listens: bound once, then closed.
uint16_t ClosedPort() {
  uint16_t port = 0;
  int fd = ListenOnLoopback(port);
  close(fd);
  return port;
}

// A tiny HTTP/1.1 server on 127.0.0.1 for the transport's real paths. Each connection gets one answer and is
// closed; "/silent" is accepted and never answered.
class LoopbackServer {
 public:
  struct Seen {
    std::string method, path, headers, body;
  };

  LoopbackServer() {
    fd_ = ListenOnLoopback(port_);
    thread_ = std::thread([this] { Run(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    for (int c : silent_) close(c);
    close(fd_);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<Seen> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      Serve(c);
    }
  }

  void Serve(int c) {
    std::string data;
    char buf[4096];
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    while (true) {
      pollfd p{c, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) break;
      ssize_t n = recv(c, buf, sizeof(buf), 0);
      if (n <= 0) break;
      data.append(buf, static_cast<size_t>(n));
      if (headerEnd == std::string::npos) {
        headerEnd = data.find("\r\n\r\n");
        if (headerEnd != std::string::npos) {
          auto cl = data.find("Content-Length: ");
          if (cl != std::string::npos && cl < headerEnd) contentLength = std::stoul(data.substr(cl + 16));
        }
      }
      if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
    }
    Seen s;
    auto sp1 = data.find(' ');
    auto sp2 = data.find(' ', sp1 + 1);
    s.method = data.substr(0, sp1);
    s.path = data.substr(sp1 + 1, sp2 - sp1 - 1);
    if (headerEnd != std::string::npos) {
      s.headers = data.substr(0, headerEnd);
      s.body = data.substr(headerEnd + 4);
    }
    {
      std::lock_guard lock(mutex_);
      seen_.push_back(s);
    }
    std::string response;
    if (s.path == "/silent") {
      silent_.push_back(c);
      return;
    } else if (s.path == "/hello") {
      response = Reply("200 OK", "X-Test: yes\r\nDate: Fri, 18 Dec 2026 08:32:08 GMT\r\n", "hello world", s.method);
    } else if (s.path == "/echo") {
      response = Reply("200 OK", "", s.method + ":" + s.body, s.method);
    } else if (s.path == "/broken-gzip") {
      response = Reply("200 OK", "Content-Encoding: gzip\r\n", "this is not gzip at all", s.method);
    } else if (s.path == "/moved") {
      response = Reply("302 Found", "Location: /hello\r\n", "", s.method);
    } else {
      response = Reply("404 Not Found", "", "no such page", s.method);
    }
    send(c, response.data(), response.size(), MSG_NOSIGNAL);
    close(c);
  }

  static std::string Reply(const std::string& status, const std::string& headers, const std::string& body,
                           const std::string& method) {
    std::string r = "HTTP/1.1 " + status + "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\n" + headers + "\r\n";
    if (method != "HEAD") r += body;
    return r;
  }

  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Seen> seen_;
  std::vector<int> silent_;
};

class PlatformWeb : public ::testing::Test {
 protected:
  void TearDown() override { WebRequests::SetTransport(nullptr); }

  // Sends and steps frames (in real time) until the answer arrives; nullopt when none came in `limit` seconds.
  std::optional<WebResponse> Fetch(WebRequest request, double limit = 5.0, double* took = nullptr) {
    std::optional<WebResponse> got;
    auto start = Clock::now();
    WebRequests::Send(std::move(request), [&](const WebResponse& r) { got = r; });
    EXPECT_FALSE(got.has_value()) << "never answered inside Send";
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
  EXPECT_EQ(hello->GetHeader("x-test"), "yes");
  EXPECT_EQ(hello->GetHeader("DATE"), "Fri, 18 Dec 2026 08:32:08 GMT");
  EXPECT_FALSE(hello->GetHeader("missing").has_value());
  EXPECT_TRUE(hello->error.empty());

  auto head = Fetch(WebRequest::Head(server.Url("/hello")));
  ASSERT_TRUE(head.has_value());
  EXPECT_EQ(head->result, WebResult::Success);
  EXPECT_EQ(head->body, "");
  EXPECT_EQ(head->GetHeader("X-Test"), "yes");

  WebRequest post = WebRequest::Post(server.Url("/echo"), R"({"segment":1})", "application/json");
  post.headers.emplace_back("X-Client", "academy");
  auto echoed = Fetch(post);
  ASSERT_TRUE(echoed.has_value());
  EXPECT_EQ(echoed->body, R"(POST:{"segment":1})");

  auto redirected = Fetch(WebRequest::Get(server.Url("/moved")));
  ASSERT_TRUE(redirected.has_value());
  EXPECT_EQ(redirected->status, 200);
  EXPECT_EQ(redirected->body, "hello world");
  EXPECT_FALSE(redirected->GetHeader("Location").has_value()) << "headers are those of the last response";

  auto missing = Fetch(WebRequest::Get(server.Url("/nothing")));
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->result, WebResult::ProtocolError);
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->body, "no such page");

  auto broken = Fetch(WebRequest::Get(server.Url("/broken-gzip")));
  ASSERT_TRUE(broken.has_value());
  EXPECT_EQ(broken->result, WebResult::DataProcessingError);

  auto seen = server.seen();
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[2].method, "POST");
  EXPECT_NE(seen[2].headers.find("Content-Type: application/json"), std::string::npos);
  EXPECT_NE(seen[2].headers.find("X-Client: academy"), std::string::npos);
}

TEST_F(PlatformWeb, RequestsThatCannotBeMadeFailAsConnectionErrors) {
  for (const char* url : {"ftp://127.0.0.1/file", "file:///etc/passwd", "not a url"}) {
    auto r = Fetch(WebRequest::Get(url));
    ASSERT_TRUE(r.has_value()) << url;
    EXPECT_EQ(r->result, WebResult::ConnectionError) << url;
  }
  WebRequest injected = WebRequest::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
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
  slow.timeoutSeconds = 0.2;
  WebRequests::Send(slow, [&](const WebResponse&) { called = true; });
  EXPECT_EQ(WebRequests::Pending(), 1u);
  WebRequests::CancelAll();
  EXPECT_EQ(WebRequests::Pending(), 0u);
  auto until = Clock::now() + std::chrono::milliseconds(500);
  while (Clock::now() < until) {
    host_.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(called);
}

TEST_F(PlatformWeb, AFakeTransportAnswersOnTheNextFrame) {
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
  EXPECT_FALSE(task.IsCompleted());
  host_.Step();
  ASSERT_TRUE(task.IsSucceeded());
  EXPECT_EQ(task.Result().GetHeader("Date"), "Fri, 18 Dec 2026 08:32:08 GMT");
  ASSERT_EQ(fake->requests().size(), 1u);
  EXPECT_EQ(fake->requests()[0].timeoutSeconds, WebRequest::kDefaultTimeoutSeconds);

  engine::Task<WebResponse> unknown = WebRequests::SendAsync(WebRequest::Get("https://other.example/"));
  host_.Step();
  EXPECT_EQ(unknown.Result().result, WebResult::ConnectionError);
}

TEST(PlatformWebLifetime, RequestsEndWithTheEngineThatSentThem) {
  LoopbackServer server;
  auto called = std::make_shared<bool>(false);
  {
    engine::HeadlessHost first;
    WebRequest request = WebRequest::Get(server.Url("/silent"));
    request.timeoutSeconds = 0.2;
    WebRequests::Send(request, [called](const WebResponse&) { *called = true; });
    EXPECT_EQ(WebRequests::Pending(), 1u);
  }
  EXPECT_EQ(WebRequests::Pending(), 0u) << "dropped with its engine";
  engine::HeadlessHost second;
  auto until = Clock::now() + std::chrono::milliseconds(600);
  while (Clock::now() < until) {
    second.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(*called) << "the late answer found no one waiting";
  WebRequests::SetTransport(nullptr);
}
