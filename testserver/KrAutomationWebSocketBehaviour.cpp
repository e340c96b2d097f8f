#include "testserver/KrAutomationWebSocketBehaviour.h"

#include <utility>

#include "engine/base/Dispatcher.h"
#include "engine/base/Log.h"
#include "testserver/KrAutomationWebSocketServer.h"

namespace Kestrune {

namespace {

// Hands the record to the main thread, where the server's stream publishes it if the server is still there.
template <class Record>
void Publish(const KrServerRef& ref, engine::Signal<const Record&> KrAutomationWebSocketServer::*stream,
             Record record) {
  if (!ref.server) return;
  engine::MainThreadDispatcher::Post([ref, stream, record = std::move(record)] {
    if (ref.life.expired()) return;
    (ref.server->*stream).Emit(record);
  });
}

std::string Describe(const std::exception_ptr& exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

void KrAutomationWebSocketBehaviour::OnOpen() {
  engine::Log::Info("KrAutomation WebSocketBehaviour Open, Id: {}", id_);
  Publish(Server, &KrAutomationWebSocketServer::OnConnectStream, KrAutomationWebSocketBehaviourOpenArgs{id_});
}

void KrAutomationWebSocketBehaviour::OnMessage(const KrWebSocketMessageEvent& event) {
  Publish(Server, &KrAutomationWebSocketServer::OnMessageStream, KrAutomationWebSocketBehaviourMessageArgs{id_, event});
}

void KrAutomationWebSocketBehaviour::OnClose(const KrWebSocketCloseEvent& event) {
  engine::Log::Info("KrAutomation WebSocketBehaviour Close: {}, {}, Id: {}", event.Code, event.Reason, id_);
  Publish(Server, &KrAutomationWebSocketServer::OnCloseStream, KrAutomationWebSocketBehaviourCloseArgs{id_, event});
}

void KrAutomationWebSocketBehaviour::OnError(const KrWebSocketErrorEvent& event) {
  // Warnings, not errors: a driver that vanishes mid-message is the driver's doing, and an error line would
  // count against the game (the save backup stops on errors).
  engine::Log::Warning("KrAutomation WebSocketBehaviour Error: {}, Id: {}", event.Message, id_);
  if (event.Exception) {
    engine::Log::Warning("KrAutomation WebSocketBehaviour Exception: {}, Id: {}", Describe(event.Exception), id_);
  }
  Publish(Server, &KrAutomationWebSocketServer::OnErrorStream, KrAutomationWebSocketBehaviourErrorArgs{id_, event});
}

}  // namespace Kestrune
