// The only translation unit that includes Boost.Beast: it is slow to compile, so nothing else may.
#include "testserver/KrWebSocketListener.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <deque>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <utility>

#include "engine/base/Log.h"
#include "testserver/KrUpgradePolicy.h"

namespace Kestrune {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using error_code = beast::error_code;

// Ids are never reused within a run, across listeners too: a reply meant for a connection that closed can
// never reach a newer one.
std::string NextConnectionId() {
  // Atomic because listeners run separate I/O threads that may all draw from this one counter;
  // fetch_add returns the old value, so the first id is "conn-1" and the next "conn-2".
  static std::atomic<std::uint64_t> next{1};
  return "conn-" + std::to_string(next.fetch_add(1));
}

// How long Stop waits for the closing handshakes before it drops what is left.
constexpr std::chrono::milliseconds StopGrace{2000};

class BeastListener;

// One TCP connection: first the upgrade request, then the WebSocket. Lives on the I/O thread only.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(BeastListener& owner, tcp::socket socket, std::string id)
      : owner_(owner), ws_(std::move(socket)), id_(std::move(id)) {}

  const std::string& id() const { return id_; }
  void Run();
  void Queue(std::string message);
  void Shutdown();

 private:
  // The normal path is Handshake, Open, Closing, Done. A refused or failed upgrade goes from
  // Handshake straight to Done, and a close begun by the driver goes from Open to Done. Handlers
  // that complete late look at this to see whether their result still matters.
  enum class State { Handshake, Open, Closing, Done };

  void OnRequest(error_code ec);
  void Refuse(int status, const std::string& reason);
  void OnAccept(error_code ec);
  void ReadNext();
  void OnRead(error_code ec);
  void WriteNext();
  void OnWrite(error_code ec);
  void StartClose();
  void ReportError(const error_code& ec);
  void ReportClose(std::uint16_t code, std::string reason, bool clean);
  void Finish();
  std::chrono::milliseconds HandshakeTimeLeft() const;

  BeastListener& owner_;  // joins the I/O thread before it goes, so it outlives every handler that runs
  // The HTTP stage reads and writes on the lowest layer of this same stream, so the socket never
  // has to be handed over when the upgrade is accepted.
  websocket::stream<beast::tcp_stream> ws_;
  std::string id_;
  State state_ = State::Handshake;
  std::chrono::steady_clock::time_point acceptedAt_ = std::chrono::steady_clock::now();
  beast::flat_buffer httpBuffer_;
  // Stays filled after the read, because the policy check, the accept and Refuse all use the
  // parsed request.
  std::optional<http::request_parser<http::empty_body>> parser_;
  // A member rather than a local of Refuse, since the asynchronous write needs the response to
  // outlive the call that starts it.
  http::response<http::string_body> refusal_;
  beast::flat_buffer messageBuffer_;
  std::deque<std::string> writes_;
  // True while an async_write is pending; Beast allows only one at a time, so Queue and Shutdown
  // test it before they start anything.
  bool writing_ = false;
  bool closeRequested_ = false;
  bool errorReported_ = false;
  bool closeReported_ = false;
  bool admitted_ = false;  // holds one of the listener's connection places
  std::shared_ptr<KrWebSocketConnectionEvents> events_;
};

class BeastListener final : public KrWebSocketListener {
 public:
  BeastListener(KrWebSocketListenerConfig config, SessionFactory factory)
      : config_(std::move(config)), factory_(std::move(factory)), acceptor_(ioc_), stopTimer_(ioc_) {}
  // The thread must be joined before the members go, as its handlers use them through raw
  // references and this.
  ~BeastListener() override { Stop(); }

  int Start() override;
  void Stop() override;
  bool IsListening() const override { return listening_.load(); }
  void Send(const std::string& id, std::string message) override;

  // I/O thread only.
  const KrWebSocketListenerConfig& config() const { return config_; }
  const KrUpgradePolicy& policy() const { return *policy_; }
  std::shared_ptr<KrWebSocketConnectionEvents> MakeEvents(const std::string& id) { return factory_(id); }
  // Takes one of the maxConnections places for an upgrade about to be accepted; false when all are held.
  bool Admit();
  void Release() { --admitted_; }
  void Forget(const std::string& id);

 private:
  void Accept();
  void BeginShutdown();
  void RunLoop();

  KrWebSocketListenerConfig config_;
  SessionFactory factory_;
  net::io_context ioc_;  // declared first: destroyed last, after every handler it still holds
  tcp::acceptor acceptor_;
  net::steady_timer stopTimer_;
  // Keeps run() from returning when no handler is pending; BeginShutdown drops it so that the loop
  // can end.
  std::optional<net::executor_work_guard<net::io_context::executor_type>> work_;
  // Built in Start and not in the constructor, because the policy needs the port actually bound.
  std::optional<KrUpgradePolicy> policy_;
  // Weak on purpose: a session is owned by its own pending handlers, and an entry here neither
  // keeps it alive nor delays its end.
  std::unordered_map<std::string, std::weak_ptr<Session>> sessions_;
  // Upgrades accepted and not yet finished (I/O thread only); connections still sending their upgrade request
  // are not counted, the handshake time limit bounds those.
  std::size_t admitted_ = 0;
  std::thread thread_;
  std::atomic<bool> listening_{false};
  bool stopping_ = false;
};

// ---- Session ----

std::chrono::milliseconds Session::HandshakeTimeLeft() const {
  // The time since the connection was accepted counts against the limit. With a limit of 5000 ms
  // and 1200 ms used, 3800 ms are left; with 6000 ms used the difference is -1000 and the result
  // is 1 ms, so the caller gets a positive timeout whatever happened before.
  const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - acceptedAt_);
  return std::max(std::chrono::milliseconds(1), owner_.config().handshakeTimeout - used);
}

void Session::Run() {
  parser_.emplace();
  // A header beyond 16384 bytes ends the read with an error, which OnRequest logs before it
  // finishes the session.
  parser_->header_limit(16 * 1024);
  // Set before the read it bounds. It is not lifted until an upgrade is accepted, so the same
  // deadline also covers writing a refusal.
  beast::get_lowest_layer(ws_).expires_after(owner_.config().handshakeTimeout);
  // The handler's shared pointer is what keeps the session alive while it waits; every
  // asynchronous call of this class captures self for that reason.
  http::async_read(beast::get_lowest_layer(ws_), httpBuffer_, *parser_,
                   [self = shared_from_this()](error_code ec, std::size_t) { self->OnRequest(ec); });
}

void Session::OnRequest(error_code ec) {
  // A peer that closes without sending a request, or a read cancelled by our own shutdown, is
  // ordinary and ends without a log line.
  if (ec) {
    if (ec == beast::error::timeout) {
      engine::Log::Warning("WebSocket upgrade not completed within {} ms: connection closed.",
                           owner_.config().handshakeTimeout.count());
    } else if (ec != http::error::end_of_stream && ec != net::error::operation_aborted) {
      engine::Log::Warning("WebSocket upgrade request could not be read: {}", ec.message());
    }
    Finish();
    return;
  }
  if (state_ != State::Handshake) return;  // stopped meanwhile
  const auto& req = parser_->get();
  // The views point into the header fields held by parser_. They are good only as long as the
  // parsed request is, which suffices because Check runs before anything else touches it.
  KrUpgradeRequest request;
  request.target = std::string_view(req.target().data(), req.target().size());
  request.hostCount = static_cast<int>(req.count(http::field::host));
  if (auto it = req.find(http::field::host); it != req.end())
    request.host = std::string_view(it->value().data(), it->value().size());
  request.hasOrigin = req.count(http::field::origin) > 0;
  request.authorizationCount = static_cast<int>(req.count(http::field::authorization));
  if (auto it = req.find(http::field::authorization); it != req.end())
    request.authorization = std::string_view(it->value().data(), it->value().size());

  KrUpgradeVerdict verdict = owner_.policy().Check(request);
  // Tested after the policy, so a request the policy turns down gets the policy's status, and 426
  // goes only to one that passed it but is not an upgrade.
  if (verdict.status == 0 && !websocket::is_upgrade(req)) {
    verdict = {426, "the request is not a WebSocket upgrade"};
  }
  // The place is taken last, once nothing else can refuse the request, so that a refused upgrade
  // never occupies one. admitted_ remembers it for Finish.
  if (verdict.status == 0) {
    admitted_ = owner_.Admit();
    if (!admitted_) {
      verdict = {503, "the server already holds its " + std::to_string(owner_.config().maxConnections) +
                          " connections"};
    }
  }
  if (verdict.status != 0) {
    Refuse(verdict.status, verdict.reason);
    return;
  }

  // The WebSocket stream has its own timers from here on; leaving the TCP stream's deadline armed
  // would cut the open connection off when it expired.
  beast::get_lowest_layer(ws_).expires_never();
  websocket::stream_base::timeout timeouts{};
  // Only what the request left over, so that reading the request and answering it share one limit
  // instead of getting a full one each.
  timeouts.handshake_timeout = HandshakeTimeLeft();
  timeouts.idle_timeout = websocket::stream_base::none();  // a driver may stay quiet for as long as it likes
  timeouts.keep_alive_pings = false;
  ws_.set_option(timeouts);
  // A longer message fails the read with message_too_big, which OnRead reports as close code 1009.
  ws_.read_message_max(owner_.config().maxMessageBytes);
  // Each queued message goes out as a single frame.
  ws_.auto_fragment(false);
  ws_.async_accept(req, [self = shared_from_this()](error_code e) { self->OnAccept(e); });
}

// The detailed reason goes to the log only; the client sees the status and its standard phrase. A
// 401 carries the body "Unauthorized" and a newline, 13 bytes in all.
void Session::Refuse(int status, const std::string& reason) {
  engine::Log::Warning("WebSocket upgrade refused ({}): {}.", status, reason);
  const auto& req = parser_->get();
  refusal_ = {};
  refusal_.version(req.version());
  refusal_.result(static_cast<unsigned>(status));
  refusal_.set(http::field::content_type, "text/plain");
  refusal_.set(http::field::connection, "close");
  if (status == 401) refusal_.set(http::field::www_authenticate, "Bearer");
  if (status == 426) {
    refusal_.set(http::field::upgrade, "websocket");
    refusal_.set(http::field::sec_websocket_version, "13");
  }
  refusal_.body() = std::string(refusal_.reason()) + "\n";
  refusal_.keep_alive(false);
  // Computes Content-Length from the body, so it has to follow the assignment of the body.
  refusal_.prepare_payload();
  // The result of the write is ignored because the connection ends either way. Shutting down the
  // sending side tells the client that the answer is complete.
  http::async_write(beast::get_lowest_layer(ws_), refusal_, [self = shared_from_this()](error_code, std::size_t) {
    error_code ignored;
    beast::get_lowest_layer(self->ws_).socket().shutdown(tcp::socket::shutdown_send, ignored);
    self->Finish();
  });
}

void Session::OnAccept(error_code ec) {
  if (ec) {
    if (ec != net::error::operation_aborted) engine::Log::Warning("WebSocket handshake failed: {}", ec.message());
    Finish();
    return;
  }
  if (state_ != State::Handshake) return;
  state_ = State::Open;
  // From now on the limit applies to the closing handshake.
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = owner_.config().handshakeTimeout;
  timeouts.idle_timeout = websocket::stream_base::none();
  timeouts.keep_alive_pings = false;
  ws_.set_option(timeouts);
  // The sink is made only now, so a refused or failed upgrade never reaches the factory. OnOpen
  // runs before the first read is started, which guarantees that it precedes any OnMessage. If the
  // factory returns null, the connection still runs and its events are dropped.
  events_ = owner_.MakeEvents(id_);
  if (events_) events_->OnOpen();
  ReadNext();
}

// One read is pending at a time, as all of them fill messageBuffer_. It also stays pending while
// messages are written, and that is how a close by the driver is noticed.
void Session::ReadNext() {
  ws_.async_read(messageBuffer_, [self = shared_from_this()](error_code ec, std::size_t) { self->OnRead(ec); });
}

void Session::OnRead(error_code ec) {
  if (!ec) {
    KrWebSocketMessageEvent event;
    event.Data = beast::buffers_to_string(messageBuffer_.data());
    event.IsText = ws_.got_text();
    // The text has been copied into the event, so the buffer can be emptied for the next message;
    // without this the next read would append to it.
    messageBuffer_.consume(messageBuffer_.size());
    if (messageBuffer_.capacity() > (std::size_t{1} << 20)) messageBuffer_.shrink_to_fit();  // after a save-sized one
    // The next read starts after the sink returns: messages arrive in order and one by one, and a
    // slow sink holds back the reading of this connection and of the others on the thread.
    if (events_) events_->OnMessage(event);
    ReadNext();
    return;
  }
  // The driver began the closing handshake and Beast has completed it, so the driver's own code
  // and reason are passed on.
  if (ec == websocket::error::closed) {
    const auto& reason = ws_.reason();
    ReportClose(static_cast<std::uint16_t>(reason.code), std::string(reason.reason.c_str()), true);
  } else if (state_ == State::Closing || state_ == State::Done) {
    return;  // our own close took the read over: its completion reports the close
  } else if (errorReported_) {
    ReportClose(1006, "", false);  // a failed write closed the socket under the read
  } else {
    // The driver's doing (it vanished, sent too much or broke the protocol): Beast has already answered with
    // the fitting close code where one could still be sent.
    std::uint16_t code = 1006;
    if (ec == websocket::error::message_too_big) code = 1009;
    else if (ec == websocket::error::bad_frame_payload) code = 1007;
    // The error comes before the close, since OnClose is the last event a sink gets.
    ReportError(ec);
    ReportClose(code, "", false);
  }
  Finish();
}

void Session::Queue(std::string message) {
  // Once a close is requested nothing more is taken in, otherwise a busy sender could keep the
  // queue from draining and put the close off without end.
  if (state_ != State::Open || closeRequested_) return;
  writes_.push_back(std::move(message));
  if (!writing_) WriteNext();
}

void Session::WriteNext() {
  writing_ = true;
  ws_.text(true);
  // The buffer refers to the front string without copying it. Queue may append meanwhile, because
  // push_back on a deque leaves existing elements where they are.
  ws_.async_write(net::buffer(writes_.front()),
                  [self = shared_from_this()](error_code ec, std::size_t) { self->OnWrite(ec); });
}

void Session::OnWrite(error_code ec) {
  writing_ = false;
  if (ec) {
    writes_.clear();
    // The error is reported here only while the connection is open and nothing else has ended it;
    // in the closing state the completion of the close does the reporting.
    if (state_ == State::Open && !errorReported_ && !closeReported_ && ec != net::error::operation_aborted) {
      ReportError(ec);
      // The read still pending ends with the socket and reports the close.
      error_code ignored;
      beast::get_lowest_layer(ws_).socket().close(ignored);
    }
    return;
  }
  // The sent message leaves the queue only now. With A, B and C queued, A is removed once it is
  // written, then B starts; after C the queue is empty and a requested close may begin.
  writes_.pop_front();
  if (!writes_.empty()) {
    WriteNext();
  } else if (closeRequested_) {
    StartClose();
  }
}

void Session::Shutdown() {
  // No WebSocket exists yet, so there is no close frame to send. Closing the socket aborts the
  // pending operation, whose handler then calls Finish.
  if (state_ == State::Handshake) {
    state_ = State::Done;
    error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    return;
  }
  if (state_ != State::Open) return;
  closeRequested_ = true;
  if (!writing_) StartClose();  // otherwise once the queued messages are out
}

void Session::StartClose() {
  // Set before the close starts, so that OnRead, ending early because of it, recognizes our own
  // close and leaves the reporting to the handler below.
  state_ = State::Closing;
  // The close takes the pending read over (which ends aborted) and reads the driver's answering close frame.
  ws_.async_close(websocket::close_code::going_away, [self = shared_from_this()](error_code ec) {
    if (ec) {
      error_code ignored;
      beast::get_lowest_layer(self->ws_).socket().close(ignored);
      // The driver did not complete the handshake in time or the connection broke, hence 1006 and
      // not clean.
      self->ReportClose(1006, "", false);
    } else {
      const auto& reason = self->ws_.reason();
      self->ReportClose(static_cast<std::uint16_t>(reason.code), std::string(reason.reason.c_str()), true);
    }
    self->Finish();
  });
}

void Session::ReportError(const error_code& ec) {
  // OnRead uses this flag to tell a read that failed after a failed write from an error of its
  // own, so the driver's sink hears of one failure once.
  errorReported_ = true;
  KrWebSocketErrorEvent event;
  event.Message = ec.message();
  if (events_) events_->OnError(event);
}

void Session::ReportClose(std::uint16_t code, std::string reason, bool clean) {
  // The read and the close can both end the same connection; the first report wins and the sink
  // sees a single OnClose.
  if (closeReported_) return;
  closeReported_ = true;
  KrWebSocketCloseEvent event;
  event.Code = code != 0 ? code : 1005;  // a close frame without a status
  event.Reason = std::move(reason);
  event.WasClean = clean;
  if (events_) events_->OnClose(event);
}

void Session::Finish() {
  state_ = State::Done;
  writes_.clear();
  // Finish can run twice for one session, from OnRead and from the completion of the close.
  // Clearing the flag gives the place back once; a second Release would take the unsigned counter
  // too low.
  if (admitted_) {
    admitted_ = false;
    owner_.Release();
  }
  owner_.Forget(id_);
}

// ---- BeastListener ----

int BeastListener::Start() {
  if (!KrUpgradePolicy::IsLoopbackHost(config_.host)) {
    throw std::runtime_error("the test server listens on a loopback address only (127.0.0.1 or ::1), not '" +
                             config_.host + "'");
  }
  if (config_.port < 0 || config_.port > 65535) {
    throw std::runtime_error("the port " + std::to_string(config_.port) + " is out of range (0 to 65535)");
  }
  std::string bare = config_.host;
  // Brackets are fine in a URI but make_address does not take them: "[::1]" has 5 characters, and
  // the 3 from index 1 are "::1".
  if (bare.size() >= 2 && bare.front() == '[') bare = bare.substr(1, bare.size() - 2);
  error_code ec;
  const auto address = net::ip::make_address(bare, ec);
  if (ec) throw std::runtime_error("'" + config_.host + "' is not an address: " + ec.message());
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(config_.port));
  const std::string where = KrUpgradePolicy::FormatUri(config_.host, config_.port);
  // Closes the acceptor through a separate error code, so that ec still holds the failure when the
  // message is built from it.
  auto fail = [&](const char* step) {
    error_code ignored;
    acceptor_.close(ignored);
    return std::runtime_error("cannot listen at " + where + " (" + step + "): " + ec.message());
  };
  acceptor_.open(endpoint.protocol(), ec);
  if (ec) throw fail("open");
  acceptor_.set_option(net::socket_base::reuse_address(true), ec);
  if (ec) throw fail("reuse address");
  acceptor_.bind(endpoint, ec);
  if (ec) throw fail("bind");
  acceptor_.listen(net::socket_base::max_listen_connections, ec);
  if (ec) throw fail("listen");
  // With port 0 the system picks the port, so the real one is read back for the policy and the
  // caller.
  const int port = acceptor_.local_endpoint(ec).port();
  if (ec) throw fail("local address");

  // The policy, the work guard and the first accept must be in place before the thread starts:
  // handlers use the policy without checking it, and a loop without work would return at once.
  policy_.emplace(config_.host, port, config_.path, config_.token);
  work_.emplace(ioc_.get_executor());
  Accept();
  listening_ = true;
  thread_ = std::thread([this] { RunLoop(); });
  return port;
}

void BeastListener::RunLoop() {
  // After a handler has thrown, run() can be called again without a restart. It returns normally
  // when no work is left or the context was stopped, and that ends the thread.
  for (;;) {
    try {
      ioc_.run();
      return;
    } catch (const std::exception& e) {
      // A failing handler must not take the process down; the loop goes on with the rest.
      engine::Log::Error("The test server's I/O thread caught: {}", e.what());
    }
  }
}

void BeastListener::Accept() {
  acceptor_.async_accept([this](error_code ec, tcp::socket socket) {
    // Closing the acceptor at shutdown ends the chain of accepts here.
    if (ec == net::error::operation_aborted || !acceptor_.is_open()) return;
    if (ec) {
      // Out of descriptors and the like: wait a moment instead of spinning on the error.
      engine::Log::Warning("The test server could not accept a connection: {}", ec.message());
      // The timer is captured by its own handler, which keeps it alive for the 100 ms wait.
      auto timer = std::make_shared<net::steady_timer>(ioc_, std::chrono::milliseconds(100));
      timer->async_wait([this, timer](error_code) {
        if (acceptor_.is_open()) Accept();
      });
      return;
    }
    auto session = std::make_shared<Session>(*this, std::move(socket), NextConnectionId());
    sessions_[session->id()] = session;
    // Run starts the read whose handler owns the session; before that only the local pointer does.
    session->Run();
    Accept();
  });
}

bool BeastListener::Admit() {
  // With 64 places, the 64th upgrade finds 63 taken and gets in, and the 65th finds 64 and is
  // refused.
  if (admitted_ >= config_.maxConnections) return false;
  ++admitted_;
  return true;
}

void BeastListener::Forget(const std::string& id) {
  sessions_.erase(id);
  // Cancelling completes the wait with an error, so its handler does not stop the context and the
  // loop ends by running out of work, without sitting out the grace period.
  if (stopping_ && sessions_.empty()) stopTimer_.cancel();
}

void BeastListener::Send(const std::string& id, std::string message) {
  if (!listening_) return;
  // The lookup is posted because sessions_ and the sessions belong to the I/O thread. The id is
  // copied and the message moved in, so the caller need not keep either; mutable lets the handler
  // move the message on.
  net::post(ioc_, [this, id, message = std::move(message)]() mutable {
    auto it = sessions_.find(id);
    auto session = it == sessions_.end() ? nullptr : it->second.lock();
    if (!session) {
      engine::Log::Warning("The connection {} is gone: a message of {} bytes was dropped.", id, message.size());
      return;
    }
    session->Queue(std::move(message));
  });
}

void BeastListener::BeginShutdown() {
  stopping_ = true;
  error_code ignored;
  acceptor_.close(ignored);
  // Strong references are collected first, so the map is not being walked while the sessions shut
  // down.
  std::vector<std::shared_ptr<Session>> live;
  for (auto& [id, weak] : sessions_)
    if (auto s = weak.lock()) live.push_back(std::move(s));
  for (auto& s : live) s->Shutdown();
  if (!sessions_.empty()) {
    stopTimer_.expires_after(StopGrace);
    stopTimer_.async_wait([this](error_code ec) {
      if (!ec) ioc_.stop();  // the grace is over: what has not closed is dropped
    });
  }
  // From here run() returns as soon as the remaining handlers are done.
  work_.reset();
}

void BeastListener::Stop() {
  // Makes a second call, or one without a successful Start, do nothing. Stop must come from
  // another thread than the I/O thread, which cannot join itself, so an event sink must not call
  // it.
  if (!thread_.joinable()) return;
  // Cleared first so that later sends are dropped. Messages posted before the shutdown are handled
  // ahead of it and still get queued on their open connections.
  listening_ = false;
  net::post(ioc_, [this] { BeginShutdown(); });
  thread_.join();
}

}  // namespace

std::unique_ptr<KrWebSocketListener> KrWebSocketListener::Create(KrWebSocketListenerConfig config,
                                                                 SessionFactory factory) {
  return std::make_unique<BeastListener>(std::move(config), std::move(factory));
}

}  // namespace Kestrune
