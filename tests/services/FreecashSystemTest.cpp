// The offerwall link service on its own: the country rules over scripted remote texts, the log forms, the link
// page address and the is_linked exchange over a fake transport.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/FakeWebTransport.h"
#include "services/AttributionSdk.h"
#include "services/FreecashSystem.h"
#include "services/KrAppsflyerProp.h"
#include "services/KestruneNative.h"
#include "services/ScriptedRemoteConfig.h"
#include "services/ServiceTestSupport.h"

namespace Kestrune {
namespace {

constexpr const char* kS2s = "https://s2s.example";
// The full address as the service builds it from the setting above. The fake transport is given
// its answers under this text, so the two must agree.
constexpr const char* kIsLinked = "https://s2s.example/api/freecash/is_linked";

// The settings go in through environment variables and are read when a call needs them, which lets
// a test remove one halfway and see the effect. The platform and device ids are statics that
// decide which keys and link parameters are used.
class FreecashSystemTest : public servicetest::ServiceFixture {
 protected:
  FreecashSystemTest() {
    web = std::make_shared<engine::FakeWebTransport>();
    // The transport is shared by all web requests of the process, so it is swapped before a test
    // sends anything and taken out again in the destructor.
    engine::WebRequests::SetTransport(web);
    ::setenv("KR_FREECASH_S2S_URL", kS2s, 1);
    ::setenv("KR_FREECASH_LINK_URL", "https://link.example/link-account", 1);
    ::setenv("KR_FREECASH_SUB_AOS", "1234567", 1);
    ::setenv("KR_FREECASH_SUB_IOS", "7654321", 1);
    KestruneNative::platform = "Android";
    KestruneNative::deviceIds = {};
  }
  ~FreecashSystemTest() override {
    // Requests still under way are cancelled while the fake transport is in place, and only then
    // is it removed.
    engine::WebRequests::CancelAll();
    engine::WebRequests::SetTransport(nullptr);
    // Environment variables last as long as the process, so a value left here would reach later
    // tests.
    for (const char* v : {"KR_FREECASH_S2S_URL", "KR_FREECASH_LINK_URL", "KR_FREECASH_SUB_AOS", "KR_FREECASH_SUB_IOS"}) ::unsetenv(v);
    KestruneNative::platform = "Android";
    KestruneNative::deviceIds = {};
  }
  // Follows the split between statuses: 200 becomes Success, 404 becomes ProtocolError. A lost
  // connection has no status and is made without this helper.
  static engine::WebResponse Answer(long status, std::string body) {
    engine::WebResponse r;
    r.status = status;
    r.result = status < 400 ? engine::WebResult::Success : engine::WebResult::ProtocolError;
    r.body = std::move(body);
    return r;
  }
  // Runs the check and steps until it completes.
  engine::Task<FreecashSystem::IsLinkedAnswer> Check() {
    // Steps at most five frames and returns the task even if it is still open, so the caller
    // checks IsSucceeded() before reading the result.
    auto task = freecash.SendIsLinkedReq();
    for (int i = 0; i < 5 && !task.IsCompleted(); ++i) Frame();
    return task;
  }

  ScopedRemoteConfig remote;
  FreecashSystem freecash;
  std::shared_ptr<engine::FakeWebTransport> web;
};

TEST_F(FreecashSystemTest, TheSixteenCountriesMatchExactlyAndTheRemoteListsBlockAndBoost) {
  for (const char* code : {"US", "KR", "GB", "CH"}) EXPECT_TRUE(FreecashSystem::IsAllowCountryCode(code)) << code;
  // The code is compared as it stands: lower case or a leading space is enough to fail.
  for (const char* code : {"us", " US", "", "BR"}) EXPECT_FALSE(FreecashSystem::IsAllowCountryCode(code)) << code;

  // The remote list is read more loosely than the code asked about: entries are split at both ';'
  // and ',', trimmed and compared without regard to case, so this text blocks KR, US and GB.
  remote->Set("freecash_blocked_countries_android", " kr ;us,GB");
  for (const char* code : {"KR", "US", "GB"}) EXPECT_FALSE(FreecashSystem::IsAllowCountryCode(code)) << code;
  EXPECT_TRUE(FreecashSystem::IsAllowCountryCode("DE"));
  // Only a value fetched from the service counts; the game's own default blocks nothing.
  remote->Set("freecash_blocked_countries_android", "KR", "default");
  EXPECT_TRUE(FreecashSystem::IsAllowCountryCode("KR"));
  // The iOS key is not read on Android.
  remote->texts.clear();
  // The lists were cleared first, so this key is the only text present when KR is asked for.
  remote->Set("freecash_blocked_countries_ios", "KR");
  EXPECT_TRUE(FreecashSystem::IsAllowCountryCode("KR"));

  // A country is boosted only if it is both in this list and allowed: US passes, BR is listed but
  // not allowed, and DE is allowed but not listed.
  remote->Set("freecash_boost_countries", "us; BR");
  EXPECT_TRUE(FreecashSystem::IsBoostTargetCountry("US"));
  EXPECT_FALSE(FreecashSystem::IsBoostTargetCountry("BR")) << "a boost outside the sixteen";
  EXPECT_FALSE(FreecashSystem::IsBoostTargetCountry("DE"));
  remote->Set("freecash_boost_countries", "US", "default");
  EXPECT_FALSE(FreecashSystem::IsBoostTargetCountry("US"));
}

TEST_F(FreecashSystemTest, LogFormsHideIdentifiersAndTheMediaSourceNamesTheServicesOwnInstalls) {
  EXPECT_EQ(FreecashSystem::Redact(""), "<none>");
  // Up to four characters nothing is shown, since the visible prefix would be the whole value.
  // From five on, the first four and the length remain.
  EXPECT_EQ(FreecashSystem::Redact("abcd"), "***");
  EXPECT_EQ(FreecashSystem::Redact("abcde"), "abcd***(5)");
  // Scheme, port, path and query are all dropped, so a value carried in the query does not reach
  // the log.
  EXPECT_EQ(FreecashSystem::UriHost("https://s2s.example:8443/api?x=1"), "s2s.example");
  EXPECT_EQ(FreecashSystem::UriHost("not a url"), "<invalid-url>");
  freecash.Init("segment-user-42");
  // By the rule above this account would appear as segm***(15); the full text must not be in any
  // line.
  for (const std::string& line : lines) EXPECT_EQ(line.find("segment-user-42"), std::string::npos) << line;
  // The name may stand anywhere in the source and its first letter may be either case, but all
  // capitals do not match.
  for (auto [source, internal] : {std::pair{"Freecash_int", true}, std::pair{"x_freecash_int_y", true},
                                  std::pair{"FREECASH_INT", false}, std::pair{"", false}}) {
    freecash.SetMediaSource(source);
    EXPECT_EQ(freecash.IsFromFreecashInternal(), internal) << source;
  }
}

TEST_F(FreecashSystemTest, TheLinkPageCarriesEveryValueEncodedAndOtherPlatformsOnlyTheSource) {
  KestruneNative::deviceIds.asid = "x";
  // Without encoding, '&' would start a new parameter and '#' would cut the rest of the address
  // off as a fragment.
  auto url = FreecashSystem::BuildLinkUrl("ab&c#d");
  ASSERT_TRUE(url.IsSucceeded()) << url.Error();
  // gaid has no value here but stays in the address as an empty parameter. The Android sub id and
  // the _aos campaign follow from the platform set in the constructor.
  EXPECT_EQ(url.Result(),
            "https://link.example/link-account?utm_source=kestrune&utm_medium=offer"
            "&utm_campaign=freecash_link_kestrune_orvel_song_aos&click_id=ab%26c%23d&sub1=1234567&gaid=&asid=x"
            "&account_id=ab%26c%23d");
  KestruneNative::platform = "WindowsPlayer";
  EXPECT_EQ(FreecashSystem::BuildLinkUrl("acc").Result(),
            "https://link.example/link-account?utm_source=kestrune&utm_medium=offer");
  EXPECT_EQ(FreecashSystem::BuildLinkUrl("").Error(), "[Freecash] Account is null or empty");

  // Opening the page records the address; without a page setting nothing opens and the task fails.
  KestruneNative::platform = "Android";
  ASSERT_TRUE(FreecashSystem::OpenUrl("acc").IsSucceeded());
  ASSERT_FALSE(engine::Application::OpenedUrls().empty());
  EXPECT_NE(engine::Application::OpenedUrls().back().find("account_id=acc"), std::string::npos);
  ::unsetenv("KR_FREECASH_LINK_URL");
  // The count is taken because the page opened above is still in the list; an unchanged size shows
  // that the failing call added nothing.
  const size_t opened = engine::Application::OpenedUrls().size();
  EXPECT_TRUE(FreecashSystem::OpenUrl("acc").IsFaulted());
  EXPECT_EQ(engine::Application::OpenedUrls().size(), opened);
}

TEST_F(FreecashSystemTest, TheRpLinkCarriesTheAttributionIdAndNeedsADeviceIdAndTheServicesKey) {
  LocalAttributionSdk& attribution = *KrAppsflyerProp::LocalSdk();
  // The local SDK is shared and outlives the test, so its fields are put back in a destructor,
  // which also runs when an ASSERT leaves the test early.
  struct Restore {
    LocalAttributionSdk& sdk;
    ~Restore() {
      sdk.deviceId.reset();
      sdk.deviceIdFails = false;
      for (const char* v : {"KR_FREECASH_RP_URL", "KR_FREECASH_RP_KEY"}) ::unsetenv(v);
    }
  } restore{attribution};

  // No device id: no link, and nothing else is asked.
  auto none = FreecashSystem::BuildRpUrl("acc");
  ASSERT_TRUE(none.IsSucceeded());
  // A missing device id is not a failure: the task succeeds with an empty text, so a caller has to
  // test the link for emptiness as well.
  EXPECT_EQ(none.Result(), "");
  EXPECT_EQ(FreecashSystem::BuildRpUrl("").Result(), "");

  // This app has no integration key: with a device id the link fails naming it.
  KestruneNative::deviceIds.gaid = "g&1";
  // The device id set above gets the call past the empty result, and the missing key is the next
  // thing it meets.
  EXPECT_EQ(FreecashSystem::BuildRpUrl("acc").Error(),
            "Freecash unknown rp integration key — identifier=kr.kestrune.magicacademy. Add this app id to "
            "FreecashConfig.GetRpIntegrationKey.");

  ::setenv("KR_FREECASH_RP_URL", "https://rp.example", 1);
  ::setenv("KR_FREECASH_RP_KEY", "0123456789abcdef0123456789abcdef", 1);
  attribution.deviceId = "1700000000000-42";
  // The click id is a fresh GUID each time: checked for its form, then left out of the comparison.
  auto withoutClickId = [](std::string link) {
    const size_t at = link.find("&click_id=");
    // "&click_id=" is 10 characters and a GUID is 36, so the link must reach at least 46 beyond
    // the match for substr and erase to cover a whole id.
    if (at == std::string::npos || link.size() < at + 10 + 36) return "no click id: " + link;
    const std::string id = link.substr(at + 10, 36);
    for (size_t i = 0; i < id.size(); ++i) {
      // The dashes split the 36 characters into groups of 8, 4, 4, 4 and 12.
      const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
      // Digits must be lower-case hex. The casts are needed because the ctype functions are
      // undefined for negative char values.
      if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i])) || std::isupper(static_cast<unsigned char>(id[i])))
        return "bad click id " + id;
    }
    // Only the value is cut out. The name stays behind, which is why the expected text below
    // contains an empty click_id.
    return link.erase(at + 10, 36);
  };
  const std::string head =
      "https://rp.example?integrationKey=0123456789abcdef0123456789abcdef&utm_source=kestrune&utm_medium=offer"
      "&utm_campaign=freecash_link_kestrune_orvel_song_aos&sub1=1234567&sub2=popup&click_id=&account_id=a%20c";
  auto link = FreecashSystem::BuildRpUrl("a c");
  ASSERT_TRUE(link.IsSucceeded()) << link.Error();
  // Values are encoded here as well: "a c" becomes a%20c and "g&1" becomes g%261.
  EXPECT_EQ(withoutClickId(link.Result()), head + "&afid=1700000000000-42&gaid=g%261");
  EXPECT_NE(FreecashSystem::BuildRpUrl("a c").Result(), link.Result()) << "a new click id each time";

  // Without the SDK's id, or when reading it fails, the link goes without it.
  attribution.deviceId.reset();
  // An absent attribution id removes the afid parameter altogether instead of leaving it empty.
  EXPECT_EQ(withoutClickId(FreecashSystem::BuildRpUrl("a c").Result()), head + "&gaid=g%261");
  attribution.deviceId = "1700000000000-42";
  attribution.deviceIdFails = true;
  // Cleared just before the failing read, so the count of one below belongs to that call.
  warnings.clear();
  EXPECT_EQ(withoutClickId(FreecashSystem::BuildRpUrl("a c").Result()), head + "&gaid=g%261");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Attribution id read failed"), std::string::npos) << warnings[0];
  EXPECT_TRUE(errors.empty());
}

TEST_F(FreecashSystemTest, TheIsLinkedExchangeNumbersItsRequestsAndSignalsEveryAnswer) {
  std::vector<bool> signalled;
  auto sub = freecash.OnRecvIsLinkedResObservable().Subscribe([&](bool linked) { signalled.push_back(linked); });

  // Before Init: no account, nothing sent or signalled.
  EXPECT_EQ(freecash.SendIsLinkedReq().Error(), "[Freecash] Account is null or empty");
  EXPECT_TRUE(web->requests().empty());
  freecash.Init("acc-1");

  struct Case {
    const char* what;
    engine::WebResponse response;
    engine::WebResult result;
    bool linked;
    int code;
  };
  // Left as constructed, with no status and no body, which stands for a request that never got an
  // answer.
  engine::WebResponse refused;
  // Code 5 with is_linked true still counts as linked: the code is passed on but does not overrule
  // the flag. Without a usable body the answer keeps its defaults, false and 0.
  const std::vector<Case> cases = {
      {"linked", Answer(200, R"({"code":0,"message":"ok","is_linked":true,"account_id":"acc-1"})"),
       engine::WebResult::Success, true, 0},
      {"a failed request", Answer(200, R"({"code":5,"is_linked":true})"), engine::WebResult::Success, true, 5},
      {"404", Answer(404, "missing"), engine::WebResult::ProtocolError, false, 0},
      {"an empty body", Answer(200, ""), engine::WebResult::Success, false, 0},
      {"no connection", refused, engine::WebResult::ConnectionError, false, 0},
  };
  // The counter is static and may have been moved by earlier tests, so the expected ids are worked
  // out from its present value.
  const int64_t first = FreecashSystem::reqCounter + 1;
  for (const Case& c : cases) {
    web->SetResponse(kIsLinked, c.response);
    signalled.clear();
    auto task = Check();
    // A 404 or a lost connection still completes the task successfully; the trouble is reported in
    // the result field.
    ASSERT_TRUE(task.IsSucceeded()) << c.what;
    EXPECT_EQ(task.Result().result, c.result) << c.what;
    EXPECT_EQ(task.Result().answer.is_linked, c.linked) << c.what;
    EXPECT_EQ(task.Result().answer.code, c.code) << c.what;
    // Exactly one signal for each check, and a failed exchange signals false instead of staying
    // silent.
    EXPECT_EQ(signalled, std::vector<bool>{c.linked}) << c.what;
  }
  ASSERT_EQ(web->requests().size(), cases.size());
  EXPECT_EQ(web->requests()[0].method, "POST");
  EXPECT_EQ(web->requests()[0].body,
            R"({"account_id":"acc-1","utm_campaign":"freecash_link_kestrune_orvel_song_aos"})");
  // Request ids run on through the process.
  bool sawFirst = false;
  for (const std::string& line : lines) sawFirst = sawFirst || line.find("reqId=fc_" + std::to_string(first)) != std::string::npos;
  EXPECT_TRUE(sawFirst);
  // Five cases use the ids first to first + 4, so the counter ends at first + 5 - 1.
  EXPECT_EQ(FreecashSystem::reqCounter, first + static_cast<int64_t>(cases.size()) - 1);
  EXPECT_TRUE(errors.empty()) << errors.front();

  // Without the service's address nothing is sent and the check fails, with one warning however often it runs.
  ::unsetenv("KR_FREECASH_S2S_URL");
  const size_t sent = web->requests().size();
  // Unlike a failed exchange, a missing setting faults the task itself, and at once, without a
  // frame.
  EXPECT_TRUE(freecash.SendIsLinkedReq().IsFaulted());
  EXPECT_TRUE(freecash.SendIsLinkedReq().IsFaulted());
  EXPECT_EQ(web->requests().size(), sent);
}

}  // namespace
}  // namespace Kestrune
