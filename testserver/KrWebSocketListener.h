#pragma once

// The WebSocket library behind a small interface, so that Boost.Beast stays in one translation unit
// (KrWebSocketListener.cpp). The listener runs an I/O thread of its own that accepts, checks each upgrade
// request, reads and writes; every event of a connection is reported on that thread, in arrival order, to the
// connection's event sink.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace Kestrune {

// What the library reports of a received message.
struct KrWebSocketMessageEvent {
  std::string Data;    // the message as received
  bool IsText = true;  // false for a binary message
};

// What the library reports of a closed connection.
struct KrWebSocketCloseEvent {
  std::uint16_t Code = 0;  // the close code (1006 when the connection ended without a close frame)
  std::string Reason;
  bool WasClean = false;  // both sides exchanged close frames
};

// What the library reports of a connection error.
struct KrWebSocketErrorEvent {
  std::string Message;
  std::exception_ptr Exception;  // may be absent
};

// One accepted connection's events, called on the listener's I/O thread: open once, then messages, errors and
// finally close once.
class KrWebSocketConnectionEvents {
 public:
  virtual ~KrWebSocketConnectionEvents() = default;
  virtual void OnOpen() = 0;
  virtual void OnMessage(const KrWebSocketMessageEvent& event) = 0;
  virtual void OnClose(const KrWebSocketCloseEvent& event) = 0;
  virtual void OnError(const KrWebSocketErrorEvent& event) = 0;
};

struct KrWebSocketListenerConfig {
  std::string host = "127.0.0.1";  // a literal loopback address; anything else is refused
  int port = 12021;                // 0 asks for an ephemeral port
  std::string path = "/cmd";
  std::string token;  // when not empty, the upgrade needs "Authorization: Bearer <token>"
  std::size_t maxMessageBytes = std::size_t{8} << 20;
  std::chrono::milliseconds handshakeTimeout{5000};
  // Open WebSocket connections held at once; an upgrade past it is refused with 503.
  std::size_t maxConnections = 64;
};

class KrWebSocketListener {
 public:
  // Makes the sink of a connection whose upgrade was accepted, given its id (called on the I/O thread).
  using SessionFactory = std::function<std::shared_ptr<KrWebSocketConnectionEvents>(const std::string& id)>;

  static std::unique_ptr<KrWebSocketListener> Create(KrWebSocketListenerConfig config, SessionFactory factory);
  virtual ~KrWebSocketListener() = default;

  // Binds, listens and starts the I/O thread; returns the port actually bound. Throws std::runtime_error with
  // a readable reason (a host that is not loopback, a port in use).
  virtual int Start() = 0;
  // Closes every connection (close code 1001, queued messages sent first, within a short time limit) and
  // joins the I/O thread. Safe to call more than once.
  virtual void Stop() = 0;
  virtual bool IsListening() const = 0;
  // Queues one text message for the connection; callable from any thread. A message for a connection that is
  // gone is dropped.
  virtual void Send(const std::string& id, std::string message) = 0;
};

}  // namespace Kestrune
