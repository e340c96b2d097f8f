/*
 * Runs the test server's life cycle. Start takes the queue and statistics from the runner, then
 * links dispatcher and WebSocket server in both directions: incoming messages go to the
 * dispatcher, and its replies go back through the server by socket id. A failed start, OnDestroy
 * and the destructor all end in Shutdown.
 */
#include "testserver/KrRuntimeCommunicationHandler.h"

#include <exception>
#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Application.h"
#include "testserver/KrCommandHandler.h"
#include "testserver/KrGameStats.h"
#include "testserver/KrResponseQueue.h"
#include "testserver/KrRunner.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(KrRuntimeCommunicationHandler);

KrRuntimeCommunicationHandler::KrRuntimeCommunicationHandler() {
  // The callback captures this, so the destructor must disconnect it by the id kept here.
  quitSubscription_ = engine::Application::Quitting().Connect([this] { OnApplicationQuit(); });
}

KrRuntimeCommunicationHandler::~KrRuntimeCommunicationHandler() {
  engine::Application::Quitting().Disconnect(quitSubscription_);
  Shutdown();
}

void KrRuntimeCommunicationHandler::Start() {
  if (!enabled) return;
  try {
    StartServer();
  } catch (const std::exception& e) {
    engine::Log::Error("The test server could not start: {}", e.what());
    startFailed_ = true;
    // Tears down whatever was already built; if the port file cannot be written, for instance, the
    // server is listening by then.
    Shutdown();
  }
}

void KrRuntimeCommunicationHandler::StartServer() {
  KrRunner* runner = KrRunner::Instance();
  if (!runner) throw std::runtime_error("there is no KrRunner to run its commands");
  responseQueue_ = runner->responseQueue();
  gameStats_ = runner->gameStats();

  // The dispatcher is handed the objects themselves, not the shared pointers; the two members
  // above keep them alive.
  commandHandler = std::make_unique<KrCommandHandler>(*responseQueue_, *gameStats_);
  commandHandler->SendMessageStream().Connect([this](const KrCommandHandlerSendMessageArgs& args) {
    // Server is tested because this callback is connected before the server exists, and Shutdown
    // resets the server first.
    if (Server) Server->Send(args.SocketID, args.Data);
  });
  Server = std::make_unique<KrAutomationWebSocketServer>(host, port, path, access);
  // The server publishes on the main thread already.
  Server->OnMessageStream.Connect([this](const KrAutomationWebSocketBehaviourMessageArgs& record) {
    if (commandHandler) commandHandler->OnMessage(record.ID, record.Args.Data);
  });
  // Listening starts only after both callbacks are connected, so no message can arrive without a
  // receiver.
  Server->Listen();
  if (!portFile.empty()) {
    std::string error;
    if (!engine::AtomicFile::Write(portFile, std::to_string(Server->boundPort()) + "\n", 0644, &error)) {
      throw std::runtime_error("cannot write the port file " + portFile + ": " + error);
    }
  }
}

void KrRuntimeCommunicationHandler::OnApplicationQuit() {
  if (Server && Server->IsAlive()) Server->Stop();
}

void KrRuntimeCommunicationHandler::OnDestroy() { Shutdown(); }

// May run more than once, as resetting an empty pointer does nothing.
void KrRuntimeCommunicationHandler::Shutdown() {
  // The server first: once its thread is joined nothing new arrives; then the dispatcher, which drops what it
  // queued.
  Server.reset();
  commandHandler.reset();
}

}  // namespace Kestrune
