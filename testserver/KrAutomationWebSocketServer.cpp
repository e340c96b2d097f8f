/*
 * Runs one WebSocket endpoint and ties each accepted connection to it. Listen copies the address
 * and limits into a config, and the listener calls the given lambda once per connection id to get
 * a behaviour, whose events come back as records on the server's streams. The port that was bound
 * is remembered across restarts.
 */
#include "testserver/KrAutomationWebSocketServer.h"

#include <utility>

#include "engine/base/Log.h"
#include "testserver/KrUpgradePolicy.h"
#include "testserver/KrWebSocketListener.h"

namespace Kestrune {

KrAutomationWebSocketServer::KrAutomationWebSocketServer(std::string host, int port, std::string path,
                                                         KrAutomationWebSocketServerOptions options)
    : host(std::move(host)),
      port(port),
      path(std::move(path)),
      uri(KrUpgradePolicy::FormatUri(this->host, port)),
      options(std::move(options)),
      life_(std::make_shared<int>(0)) {}

KrAutomationWebSocketServer::~KrAutomationWebSocketServer() {
  // Joins the I/O thread; records it still hands over find the server gone and are dropped.
  if (wsServer) wsServer->Stop();
}

void KrAutomationWebSocketServer::Listen() {
  if (IsAlive()) Stop();
  KrWebSocketListenerConfig config;
  config.host = host;
  // boundPort_ stays 0 until a start has succeeded, so the first start asks for the configured
  // port and a later one for the port bound before, which keeps the address stable for drivers.
  config.port = boundPort_ != 0 ? boundPort_ : port;
  config.path = path;
  config.token = options.token;
  config.maxMessageBytes = options.maxMessageBytes;
  config.handshakeTimeout = options.handshakeTimeout;
  config.maxConnections = options.maxConnections;
  KrServerRef self{this, life_};
  wsServer = KrWebSocketListener::Create(std::move(config), [self](const std::string& id) {
    auto behaviour = std::make_shared<KrAutomationWebSocketBehaviour>(id);
    // Must be set before the behaviour is returned, since records published without a server are
    // dropped.
    behaviour->Server = self;
    engine::Log::Info("WebSocket service started. Id: {}", id);
    return behaviour;
  });
  try {
    boundPort_ = wsServer->Start();
  } catch (...) {
    wsServer.reset();
    throw;
  }
  uri = KrUpgradePolicy::FormatUri(host, boundPort_);
  engine::Log::Info("WebSocket server started at {}", uri);
}

void KrAutomationWebSocketServer::Stop() {
  if (!wsServer) return;
  // The stopped listener is kept until the next Listen replaces it, so IsAlive has to ask it and
  // not just test the pointer.
  wsServer->Stop();
  engine::Log::Info("WebSocket server stopped.");
}

void KrAutomationWebSocketServer::Send(const std::string& socketID, const std::string& message) {
  if (!IsAlive()) {
    engine::Log::Warning("The connection is already closed.");
    return;
  }
  wsServer->Send(socketID, message);
}

bool KrAutomationWebSocketServer::IsAlive() const { return wsServer && wsServer->IsListening(); }

}  // namespace Kestrune
