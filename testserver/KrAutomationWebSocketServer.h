#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "engine/base/Signal.h"
#include "testserver/IKrCommandHandler.h"
#include "testserver/KrAutomationWebSocketBehaviour.h"

namespace Kestrune {

class KrWebSocketListener;

// Access limits beyond host, port and path.
struct KrAutomationWebSocketServerOptions {
  std::string token;  // when not empty, drivers must send "Authorization: Bearer <token>"; never logged
  std::size_t maxMessageBytes = std::size_t{8} << 20;  // enough for the Base64 of a save
  std::chrono::milliseconds handshakeTimeout{5000};
  // Drivers connected at once (default 64); one more is refused at the upgrade with 503 and a log line, and
  // the others go on.
  std::size_t maxConnections = 64;
};

// The WebSocket endpoint of the test server: one service path, one connection id per driver. Main thread
// only; the four streams publish on the main thread, in the order the events arrived.
class KrAutomationWebSocketServer : public IKrMessageTransport {
 public:
  KrAutomationWebSocketServer(std::string host, int port, std::string path,
                              KrAutomationWebSocketServerOptions options = {});
  ~KrAutomationWebSocketServer() override;
  KrAutomationWebSocketServer(const KrAutomationWebSocketServer&) = delete;
  KrAutomationWebSocketServer& operator=(const KrAutomationWebSocketServer&) = delete;

  std::string host;
  int port;
  std::string path;
  // "ws://{0}:{1}" (the path is not part of it); once listening, with the port actually bound.
  std::string uri;
  std::unique_ptr<KrWebSocketListener> wsServer;  // made by Listen
  engine::Signal<const KrAutomationWebSocketBehaviourMessageArgs&> OnMessageStream;
  engine::Signal<const KrAutomationWebSocketBehaviourCloseArgs&> OnCloseStream;
  engine::Signal<const KrAutomationWebSocketBehaviourOpenArgs&> OnConnectStream;
  engine::Signal<const KrAutomationWebSocketBehaviourErrorArgs&> OnErrorStream;
  KrAutomationWebSocketServerOptions options;

  // Starts listening, restarting a server that already listens (on the port it had bound). Throws
  // std::runtime_error when it cannot listen; it then stays stopped.
  void Listen();
  void Stop();
  // One text message to the connection; dropped with a warning when the server is not listening.
  void Send(const std::string& socketID, const std::string& message) override;
  bool IsAlive() const;
  // The port bound by the last Listen; 0 before.
  int boundPort() const { return boundPort_; }

 private:
  std::shared_ptr<const void> life_;
  int boundPort_ = 0;
};

}  // namespace Kestrune
