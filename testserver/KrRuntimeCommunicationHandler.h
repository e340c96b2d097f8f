#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "testserver/KrAutomationWebSocketServer.h"

namespace Kestrune {

class KrCommandHandler;
class KrGameStats;
class KrResponseQueue;

// Owns the test server: when it starts (and only when enabled) it makes the dispatcher and the WebSocket
// server, connects them and listens; at application quit it stops the server. Needs the runner (KrRunner) to
// exist before it starts.
class KrRuntimeCommunicationHandler : public engine::Behaviour {
  ENGINE_TYPE(KrRuntimeCommunicationHandler, engine::Behaviour)

 public:
  KrRuntimeCommunicationHandler();
  ~KrRuntimeCommunicationHandler() override;

  std::unique_ptr<KrAutomationWebSocketServer> Server;
  std::string host = "127.0.0.1";
  int port = 12021;
  std::unique_ptr<KrCommandHandler> commandHandler;
  bool enabled = false;
  std::string path = "/cmd";
  KrAutomationWebSocketServerOptions access;
  // When set, the bound port is written there (atomically) once the server listens, for drivers that asked
  // for an ephemeral port.
  std::string portFile;

  // The application-quit callback (engine::Application::Quitting).
  void OnApplicationQuit();
  // True when it was enabled but could not start (no runner, the address refused or in use, the port file
  // not written); the reason is in the log.
  bool startFailed() const { return startFailed_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void StartServer();
  void Shutdown();

  // Shared with the runner: the dispatcher's queued entries must not outlive the queue.
  std::shared_ptr<KrResponseQueue> responseQueue_;
  std::shared_ptr<KrGameStats> gameStats_;
  int quitSubscription_ = 0;
  bool startFailed_ = false;
};

}  // namespace Kestrune
