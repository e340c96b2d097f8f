#pragma once

#include <memory>
#include <string>

#include "engine/base/Signal.h"

namespace Kestrune {

// One outgoing message for the connection `SocketID`.
struct KrCommandHandlerSendMessageArgs {
  std::string SocketID;
  std::string Data;
};

// The dispatcher as commands see it: waiting commands and notification pushes send through it.
class IKrCommandHandler {
 public:
  virtual ~IKrCommandHandler() = default;
  // Every message `Send` hands on; the transport subscribes to it.
  virtual engine::Signal<const KrCommandHandlerSendMessageArgs&>& SendMessageStream() = 0;
  virtual void Send(const std::string& socketID, const std::string& data) = 0;
  virtual void OnMessage(const std::string& socketID, const std::string& text) = 0;

  // Expires when the handler is destroyed: what outlives a request (a push listener) checks it before sending.
  std::weak_ptr<const void> Liveness() const { return alive_; }

 private:
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

// What carries the messages to the drivers (the WebSocket server); tests put a recording fake in its place.
class IKrMessageTransport {
 public:
  virtual ~IKrMessageTransport() = default;
  virtual void Send(const std::string& socketID, const std::string& message) = 0;
};

// Passes everything the handler sends on to the transport; returns the connection id on SendMessageStream.
inline int KrConnectTransport(IKrCommandHandler& handler, IKrMessageTransport& transport) {
  return handler.SendMessageStream().Connect(
      [&transport](const KrCommandHandlerSendMessageArgs& args) { transport.Send(args.SocketID, args.Data); });
}

}  // namespace Kestrune
