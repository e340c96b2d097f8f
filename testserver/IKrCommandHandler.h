#pragma once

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
