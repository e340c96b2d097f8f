#pragma once

#include <memory>
#include <string>

#include "testserver/KrWebSocketListener.h"

namespace Kestrune {

class KrAutomationWebSocketServer;

// The event records, one made per event and never reused.
struct KrAutomationWebSocketBehaviourOpenArgs {
  std::string ID;
};
struct KrAutomationWebSocketBehaviourMessageArgs {
  std::string ID;
  KrWebSocketMessageEvent Args;
};
struct KrAutomationWebSocketBehaviourCloseArgs {
  std::string ID;
  KrWebSocketCloseEvent Args;
};
struct KrAutomationWebSocketBehaviourErrorArgs {
  std::string ID;
  KrWebSocketErrorEvent Args;
};

// The back reference from a connection to its server. It is stored on the I/O thread but followed only on the
// main thread, where the server is also destroyed; `life` tells whether the server is still there.
struct KrServerRef {
  KrAutomationWebSocketServer* server = nullptr;
  std::weak_ptr<const void> life;
};

// One accepted connection. The listener calls it on its I/O thread; it writes the log lines there and hands
// each record to the main thread (engine::MainThreadDispatcher), where the server's streams publish it, in the
// order the events arrived.
class KrAutomationWebSocketBehaviour final : public KrWebSocketConnectionEvents {
 public:
  explicit KrAutomationWebSocketBehaviour(std::string id) : id_(std::move(id)) {}

  // Set by the server's initializer when the connection is accepted; records are not published without it.
  KrServerRef Server;
  const std::string& ID() const { return id_; }

  void OnOpen() override;
  void OnMessage(const KrWebSocketMessageEvent& event) override;
  void OnClose(const KrWebSocketCloseEvent& event) override;
  void OnError(const KrWebSocketErrorEvent& event) override;

 private:
  std::string id_;
};

}  // namespace Kestrune
