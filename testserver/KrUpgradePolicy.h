#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Kestrune {

// The parts of an HTTP upgrade request that decide whether it may become a WebSocket.
struct KrUpgradeRequest {
  std::string_view target;  // the request target, query included
  int hostCount = 0;        // how many Host headers it carries
  std::string_view host;    // the first one
  bool hasOrigin = false;
  int authorizationCount = 0;
  std::string_view authorization;  // the first Authorization header
};

struct KrUpgradeVerdict {
  int status = 0;      // 0 when accepted, else the HTTP status to answer with
  std::string reason;  // for the log; never contains the token or what the driver sent as one
};

// Who may open the test server's WebSocket: only a local driver that names the service path, does not come
// from a browser page (browsers always send Origin; a page reached through a rebound DNS name sends its own
// Host) and, when a token is set, proves it knows the token.
class KrUpgradePolicy {
 public:
  KrUpgradePolicy(std::string boundHost, int boundPort, std::string path, std::string token);

  KrUpgradeVerdict Check(const KrUpgradeRequest& request) const;

  // The literal address 127.0.0.1 or ::1 (brackets allowed), as the command line and the README promise.
  static bool IsLoopbackHost(std::string_view host);
  // "ws://{0}:{1}", with an IPv6 address in brackets.
  static std::string FormatUri(std::string_view host, int port);
  // Compares without leaking where the texts differ or how long the expected one is.
  static bool ConstantTimeEquals(std::string_view a, std::string_view b);

 private:
  bool HostAllowed(std::string_view header) const;
  bool TokenMatches(std::string_view authorization) const;

  std::string boundHost_;
  int boundPort_;
  std::string path_;
  std::string token_;
};

}  // namespace Kestrune
