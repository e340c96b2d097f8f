/*
 * Decides whether a WebSocket upgrade request is accepted. Check tests the path, the Host header,
 * the Origin header and the token in that order, and returns the first failure as an HTTP status
 * with a reason. Literal addresses are compared as parsed bytes, not as text, so different
 * spellings of one IPv6 address match.
 */
#include "testserver/KrUpgradePolicy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <array>
#include <cstring>
#include <utility>

namespace Kestrune {

namespace {

// Turns "[::1]" into "::1" and leaves text without a full pair alone. The result is a view into
// the argument, whose storage must outlive it.
std::string_view StripBrackets(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

// The address bytes of a literal IPv4 or IPv6 address; family 0 when the text is neither.
struct Address {
  int family = 0;
  // An IPv4 address fills the first four bytes and the rest stay zero, so whole arrays can be
  // compared once the families agree.
  std::array<unsigned char, 16> bytes{};
};

Address ParseAddress(std::string_view text) {
  Address a;
  // inet_pton needs a terminated string, which a string_view does not promise.
  const std::string s(text);
  if (inet_pton(AF_INET, s.c_str(), a.bytes.data()) == 1) {
    a.family = AF_INET;
  } else if (inet_pton(AF_INET6, s.c_str(), a.bytes.data()) == 1) {
    a.family = AF_INET6;
  }
  return a;
}

// Folds ASCII letters only, so the result does not depend on the locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A driver's text quoted in a log line: short and printable.
std::string Quote(std::string_view text) {
  constexpr size_t limit = 80;
  std::string out;
  // Line breaks and other unprintable bytes become '?', so a request cannot split the log line.
  // With the dots and quotes the result is at most 85 characters.
  for (char c : text.substr(0, limit)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  if (text.size() > limit) out += "...";
  return "'" + out + "'";
}

}  // namespace

KrUpgradePolicy::KrUpgradePolicy(std::string boundHost, int boundPort, std::string path, std::string token)
    : boundHost_(StripBrackets(boundHost)), boundPort_(boundPort), path_(std::move(path)), token_(std::move(token)) {}

bool KrUpgradePolicy::IsLoopbackHost(std::string_view host) {
  const Address a = ParseAddress(StripBrackets(host));
  if (a.family == AF_INET) return a.bytes[0] == 127 && a.bytes[1] == 0 && a.bytes[2] == 0 && a.bytes[3] == 1;
  if (a.family == AF_INET6) {
    static const std::array<unsigned char, 16> loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return a.bytes == loopback;
  }
  return false;
}

std::string KrUpgradePolicy::FormatUri(std::string_view host, int port) {
  const std::string_view bare = StripBrackets(host);
  const bool v6 = bare.find(':') != std::string_view::npos;
  return "ws://" + (v6 ? "[" + std::string(bare) + "]" : std::string(bare)) + ":" + std::to_string(port);
}

bool KrUpgradePolicy::ConstantTimeEquals(std::string_view a, std::string_view b) {
  // Hashing first makes the comparison independent of both lengths.
  std::array<unsigned char, SHA256_DIGEST_LENGTH> ha{}, hb{};
  SHA256(reinterpret_cast<const unsigned char*>(a.data()), a.size(), ha.data());
  SHA256(reinterpret_cast<const unsigned char*>(b.data()), b.size(), hb.data());
  // CRYPTO_memcmp takes the same time wherever the digests differ, unlike memcmp or ==, which may
  // stop at the first difference.
  return CRYPTO_memcmp(ha.data(), hb.data(), ha.size()) == 0;
}

bool KrUpgradePolicy::HostAllowed(std::string_view header) const {
  std::string_view name;
  std::string_view port;
  bool hasPort = false;
  if (!header.empty() && header.front() == '[') {
    const size_t close = header.find(']');
    if (close == std::string_view::npos) return false;
    name = header.substr(1, close - 1);
    std::string_view rest = header.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      port = rest.substr(1);
      hasPort = true;
    }
  } else {
    const size_t colon = header.find(':');
    // Without a colon both searches return npos and agree; "::1" gives 0 and 1 and is refused.
    if (colon != header.rfind(':')) return false;  // an IPv6 address must come in brackets
    name = header.substr(0, colon);
    if (colon != std::string_view::npos) {
      port = header.substr(colon + 1);
      hasPort = true;
    }
  }
  if (hasPort) {
    // Five digits keep the value at 99999 or below, so the sum cannot overflow an int.
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value != boundPort_) return false;
  } else if (boundPort_ != 80) {
    // A Host without a port means the HTTP default, 80, which fits only a server bound there.
    return false;
  }
  if (EqualsIgnoreCase(name, "localhost")) return true;
  const Address given = ParseAddress(name);
  const Address bound = ParseAddress(boundHost_);
  // The family test matters when neither text is an address: both would then hold sixteen zero
  // bytes and compare equal.
  return given.family != 0 && given.family == bound.family && given.bytes == bound.bytes;
}

bool KrUpgradePolicy::TokenMatches(std::string_view authorization) const {
  constexpr std::string_view scheme = "Bearer";
  // The length must exceed the scheme's six characters so that the index of the following space is
  // in range.
  if (authorization.size() <= scheme.size() || !EqualsIgnoreCase(authorization.substr(0, scheme.size()), scheme) ||
      authorization[scheme.size()] != ' ')
    return false;
  // Starts at the space after the scheme; the trimming below makes "bearer  abc " yield "abc".
  std::string_view given = authorization.substr(scheme.size());
  while (!given.empty() && (given.front() == ' ' || given.front() == '\t')) given.remove_prefix(1);
  while (!given.empty() && (given.back() == ' ' || given.back() == '\t')) given.remove_suffix(1);
  return ConstantTimeEquals(given, token_);
}

KrUpgradeVerdict KrUpgradePolicy::Check(const KrUpgradeRequest& request) const {
  // Without a '?' find returns npos and substr keeps the whole target; "/cmd?a=1" is compared as
  // "/cmd".
  const std::string_view pathPart = request.target.substr(0, request.target.find('?'));
  if (pathPart != path_) return {404, "the path " + Quote(pathPart) + " is not the service path"};
  if (request.hostCount != 1) return {403, "the request must carry exactly one Host header"};
  if (!HostAllowed(request.host)) return {403, "the Host " + Quote(request.host) + " is not this server's address"};
  if (request.hasOrigin) return {403, "a request with an Origin header (from a browser page) is refused"};
  // The token is asked for only when one is configured.
  if (!token_.empty()) {
    if (request.authorizationCount == 0) return {401, "the request carries no token"};
    // Repeated Authorization headers are refused even if one holds the right token, so there is no
    // choice between them to make.
    if (request.authorizationCount != 1 || !TokenMatches(request.authorization)) {
      return {401, "the request's token does not match"};
    }
  }
  return {};
}

}  // namespace Kestrune
