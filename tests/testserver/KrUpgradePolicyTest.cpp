/*
 * Checks the rules by which a WebSocket upgrade request is accepted or refused, without opening a
 * socket. Request() builds a request from plain values, and a policy made from address, port, path
 * and token answers it with a status and a reason, where status 0 means accepted. One large table
 * runs through path, Host, Origin and token. The remaining tests cover the default port and the
 * static helpers for loopback addresses, URIs and text comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "testserver/KrUpgradePolicy.h"

using Kestrune::KrUpgradePolicy;
using Kestrune::KrUpgradeRequest;

namespace {

KrUpgradeRequest Request(std::string_view target, std::string_view host, bool origin = false,
                         std::string_view authorization = {}, int authorizationCount = -1, int hostCount = 1) {
  KrUpgradeRequest r;
  r.target = target;
  r.host = host;
  r.hostCount = hostCount;
  r.hasOrigin = origin;
  r.authorization = authorization;
  // With the default of -1 the count follows from the text: 0 for an empty value, 1 otherwise. An
  // explicit 2 stands for a header sent twice.
  r.authorizationCount = authorizationCount >= 0 ? authorizationCount : (authorization.empty() ? 0 : 1);
  return r;
}

}  // namespace

TEST(KrUpgradePolicy, AnswersEachRefusalWithItsStatus) {
  // Only this policy has a token. The other two have an empty one and accept requests with no
  // Authorization header or with any bearer value.
  const KrUpgradePolicy v4("127.0.0.1", 40000, "/cmd", "s3cret");
  const KrUpgradePolicy v6("::1", 40000, "/cmd", "");
  const KrUpgradePolicy open("127.0.0.1", 40000, "/cmd", "");
  struct Case {
    const KrUpgradePolicy* policy;
    KrUpgradeRequest request;
    int status;
  };
  // The accepted rows show what is tolerated: a query after the path, any letter case in
  // "localhost" and in the scheme name, and extra spaces around the token. The path itself must
  // match exactly, including case and a trailing slash.
  const Case cases[] = {
      {&v4, Request("/cmd", "127.0.0.1:40000", false, "Bearer s3cret"), 0},
      {&v4, Request("/cmd?x=1", "127.0.0.1:40000", false, "Bearer s3cret"), 0},
      {&v4, Request("/cmd", "localhost:40000", false, "Bearer s3cret"), 0},
      {&v4, Request("/cmd", "LocalHost:40000", false, "bearer   s3cret "), 0},
      // Path first: a wrong path is 404 whatever else is wrong.
      {&v4, Request("/", "evil.example", true), 404},
      {&v4, Request("/cmdx", "127.0.0.1:40000", false, "Bearer s3cret"), 404},
      {&v4, Request("/cmd/", "127.0.0.1:40000", false, "Bearer s3cret"), 404},
      {&v4, Request("/CMD", "127.0.0.1:40000", false, "Bearer s3cret"), 404},
      // Host: the bound address or localhost, with the bound port.
      {&v4, Request("/cmd", "evil.example:40000", false, "Bearer s3cret"), 403},
      {&v4, Request("/cmd", "127.0.0.1:40001", false, "Bearer s3cret"), 403},
      {&v4, Request("/cmd", "127.0.0.1", false, "Bearer s3cret"), 403},
      {&v4, Request("/cmd", "127.0.0.2:40000", false, "Bearer s3cret"), 403},
      {&v4, Request("/cmd", "127.0.0.1:40000:1", false, "Bearer s3cret"), 403},
      {&v4, Request("/cmd", "127.0.0.1:+40000", false, "Bearer s3cret"), 403},
      {&v4, Request("/cmd", "localhost.evil.example:40000", false, "Bearer s3cret"), 403},
      {&v4, Request("/cmd", "", false, "Bearer s3cret"), 403},
      {&v4, Request("/cmd", "127.0.0.1:40000", false, "Bearer s3cret", 1, 0), 403},
      {&v4, Request("/cmd", "127.0.0.1:40000", false, "Bearer s3cret", 1, 2), 403},
      {&v6, Request("/cmd", "[::1]:40000"), 0},
      {&v6, Request("/cmd", "[0:0:0:0:0:0:0:1]:40000"), 0},
      {&v6, Request("/cmd", "localhost:40000"), 0},
      {&v6, Request("/cmd", "::1:40000"), 403},
      {&v6, Request("/cmd", "127.0.0.1:40000"), 403},
      {&v6, Request("/cmd", "[::1:40000"), 403},
      // A browser page always sends Origin.
      {&v4, Request("/cmd", "127.0.0.1:40000", true, "Bearer s3cret"), 403},
      {&open, Request("/cmd", "127.0.0.1:40000", true), 403},
      // The token, when one is set.
      {&v4, Request("/cmd", "127.0.0.1:40000"), 401},
      {&v4, Request("/cmd", "127.0.0.1:40000", false, "Bearer s3cre"), 401},
      {&v4, Request("/cmd", "127.0.0.1:40000", false, "Bearer s3cret2"), 401},
      {&v4, Request("/cmd", "127.0.0.1:40000", false, "Bearer "), 401},
      {&v4, Request("/cmd", "127.0.0.1:40000", false, "Bearers3cret"), 401},
      {&v4, Request("/cmd", "127.0.0.1:40000", false, "Basic s3cret"), 401},
      {&v4, Request("/cmd", "127.0.0.1:40000", false, "s3cret"), 401},
      {&v4, Request("/cmd", "127.0.0.1:40000", false, "Bearer s3cret", 2), 401},
      {&open, Request("/cmd", "127.0.0.1:40000"), 0},
      {&open, Request("/cmd", "127.0.0.1:40000", false, "Bearer anything"), 0},
  };
  for (const Case& c : cases) {
    const auto verdict = c.policy->Check(c.request);
    EXPECT_EQ(verdict.status, c.status) << c.request.target << " host=" << c.request.host
                                        << " auth=" << c.request.authorization;
    // A reason is given exactly when the request is refused.
    EXPECT_EQ(verdict.status == 0, verdict.reason.empty());
    // Searches for the beginning that the configured token shares with the nearly right ones, so a
    // reason quoting either what was expected or what was sent would fail.
    EXPECT_EQ(verdict.reason.find("s3cre"), std::string::npos) << "the token never reaches a log line";
  }
}

TEST(KrUpgradePolicy, PortEightyMayBeLeftOutOfTheHost) {
  // 80 is the default port of ws, so clients leave it out of Host. With port 40000 in the table
  // above, the same omission is answered 403.
  const KrUpgradePolicy policy("127.0.0.1", 80, "/cmd", "");
  EXPECT_EQ(policy.Check(Request("/cmd", "127.0.0.1")).status, 0);
  EXPECT_EQ(policy.Check(Request("/cmd", "localhost:80")).status, 0);
}

TEST(KrUpgradePolicy, LoopbackHostsAndUris) {
  for (const char* host : {"127.0.0.1", "::1", "[::1]", "0:0:0:0:0:0:0:1"})
    EXPECT_TRUE(KrUpgradePolicy::IsLoopbackHost(host)) << host;
  // The check takes literal addresses only: "localhost" is refused here though it is valid in a
  // Host header. Other addresses of the 127 range, short forms, leading zeros, trailing spaces and
  // an appended port are refused too.
  for (const char* host : {"0.0.0.0", "10.0.0.1", "192.168.1.10", "::", "::ffff:127.0.0.1", "localhost", "",
                           "127.1.2.3", "127.0.0.2", "127.1", "127.0.0.01",
                           "127.0.0.1 ", "127.0.0.1:80", "[::1", "example.org"})
    EXPECT_FALSE(KrUpgradePolicy::IsLoopbackHost(host)) << host;
  EXPECT_EQ(KrUpgradePolicy::FormatUri("127.0.0.1", 12021), "ws://127.0.0.1:12021");
  // An IPv6 address needs brackets to keep its colons apart from the port's. An address that
  // already has them, as in the next line, does not get a second pair.
  EXPECT_EQ(KrUpgradePolicy::FormatUri("::1", 0), "ws://[::1]:0");
  EXPECT_EQ(KrUpgradePolicy::FormatUri("[::1]", 5), "ws://[::1]:5");
}

// Looks at the results only; the time taken is not measured.
TEST(KrUpgradePolicy, ConstantTimeEqualsComparesWholeTexts) {
  EXPECT_TRUE(KrUpgradePolicy::ConstantTimeEquals("", ""));
  EXPECT_TRUE(KrUpgradePolicy::ConstantTimeEquals("abc", "abc"));
  EXPECT_FALSE(KrUpgradePolicy::ConstantTimeEquals("abc", "abd"));
  EXPECT_FALSE(KrUpgradePolicy::ConstantTimeEquals("abc", "abcd"));
  EXPECT_FALSE(KrUpgradePolicy::ConstantTimeEquals("", "a"));
  // The explicit length 3 keeps the embedded zero byte. Built from the literal alone the string
  // would end at "a" and compare equal.
  EXPECT_FALSE(KrUpgradePolicy::ConstantTimeEquals(std::string("a\0b", 3), "a"));
}
