/*
 * Checks when a player's segment record is due, how it is collected and posted, and what the
 * answer changes. Facts reach a UserSegmentSystem through UserDataLoadDone and its setters, a
 * newly set field restarts a 30-second wait, and the post then goes to the address in
 * KR_SEGMENT_URL; the JSON answer can change the id and segment held by UserDataSystem. The system
 * finds the player and the Define rows through process-wide registrations, which the fixture makes
 * before a test and withdraws after it. The tests that post use a fake transport on a stepped
 * clock, except the last, which talks to a loopback server in real time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/config/Config.h"
#include "core/tables/Define.h"
#include "core/tables/Tables.h"
#include "engine/LoopbackServer.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FakeWebTransport.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PreferenceStore.h"
#include "game/GameClockTestSupport.h"
#include "game/GameSystems.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "services/UserSegmentSystem.h"

namespace Kestrune {
namespace {

constexpr const char* kUrl = "https://segment.example/post";

// A device at 12:00 (+09:00), a player data of its own registered for the system, the shipped Define rows and
// a fake transport answering the segment address.
class UserSegmentTest : public ::testing::Test {
 protected:
  UserSegmentTest() {
    folder = std::filesystem::temp_directory_path() /
             ("kr_segment_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::Paths::SetPersistentDataPath(folder);
    engine::Application::ResetForTesting();
    engine::Application::SetVersion("1.0.36");
    KrAnalyticsProp::ClearRecord();
    // A plain pointer to a member of the fixture: the destructor must clear it, or the
    // registration would outlive the player data.
    GameSystems::Current().UserData = &user;
    // Read anew for each test, so a row changed with set_value does not carry over to the next
    // one.
    tables.ReadFolder(std::filesystem::path(KR_SOURCE_DIR) / "data" / "tables", {"Define"});
    tables.Load();
    Tables::s_Instance = &tables;
    web = std::make_shared<engine::FakeWebTransport>();
    engine::WebRequests::SetTransport(web);
    setenv("KR_SEGMENT_URL", kUrl, 1);
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
  }
  ~UserSegmentTest() override {
    engine::Log::Unsubscribe(logId);
    unsetenv("KR_SEGMENT_URL");
    // Open requests are cancelled while the player data is still registered, so no late answer
    // looks for it after the next line.
    engine::WebRequests::CancelAll();
    GameSystems::Current().UserData = nullptr;
    Tables::s_Instance.Reset();
    // The preferences are shared by the process; a last version or reset time left here would
    // decide whether a send is due in the next test.
    engine::PreferenceStore::Default().DeleteAll();
    engine::Application::ResetForTesting();
    engine::Paths::SetPersistentDataPath({});
    std::filesystem::remove_all(folder);
  }
  // Statuses from 400 up become a protocol error, as with 500. Status 0 would count as a success
  // here, so the case without a connection sets a default WebResponse instead of calling this.
  void Answer(long status, const std::string& body) {
    engine::WebResponse response;
    response.result = status < 400 ? engine::WebResult::Success : engine::WebResult::ProtocolError;
    response.status = status;
    response.body = body;
    web->SetResponse(kUrl, response);
  }
  void Seconds(double s) { clock.host.StepSeconds(s); }
  static std::vector<KrAnalyticsEvent> Events(const std::string& name) {
    std::vector<KrAnalyticsEvent> found;
    for (const auto& e : KrAnalyticsProp::Record())
      if (e.eventName == name) found.push_back(e);
    return found;
  }
  bool Warned(const std::string& part) const {
    for (const auto& w : warnings)
      if (w.find(part) != std::string::npos) return true;
    return false;
  }
  engine::PreferenceStore& Prefs() { return engine::PreferenceStore::Default(); }

  // Declared first, so the clock and its host exist before the other members and are destroyed
  // after them.
  clocktest::ClockFixture clock;
  std::filesystem::path folder;
  UserDataSystem user;
  Tables tables;
  std::shared_ptr<engine::FakeWebTransport> web;
  std::vector<std::string> warnings;
  int logId = 0;
};

TEST(UserSegmentRules, TheSegmentSentIsTheFirstRuleThatMatches) {
  struct Case {
    int stored, purchases, ads, sent;
  };
  // The order of the rules shows in the pairs. One purchase turns -1 into 20, but a stored 21
  // stays 21 even with 99 ads. Two ads move 7 to 5 yet leave 0 alone, while 16 ads give 10 for
  // both.
  for (const Case& c : {Case{-1, 0, 0, -1}, Case{-1, 1, 0, 20}, Case{21, 3, 99, 21}, Case{0, 0, 2, 0},
                        Case{7, 0, 2, 5}, Case{7, 0, 4, 8}, Case{7, 0, 16, 10}, Case{0, 0, 16, 10}, Case{5, 0, 3, 5}})
    EXPECT_EQ(UserSegmentSystem::DeriveSegment(c.stored, c.purchases, c.ads), c.sent)
        << c.stored << " " << c.purchases << " " << c.ads;
  EXPECT_TRUE(UserSegmentSystem::CheckIAASegment(20));
  EXPECT_FALSE(UserSegmentSystem::CheckIAASegment(21));
  EXPECT_FALSE(UserSegmentSystem::CheckInterstitialSegment(-1));
  EXPECT_TRUE(UserSegmentSystem::CheckInterstitialSegment(8));
}

// The daily reset at 09:00 and the version rule decide whether a send is due.
TEST_F(UserSegmentTest, ASendIsDueAfterNineAndAfterAnUpdate) {
  UserSegmentSystem segments;
  const engine::DateTime day(2026, 12, 18, 0, 0, 0);
  struct Case {
    const char* name;
    engine::DateTime now;
    const char* version;
    std::string stored;  // "segment_next_reset_time" before
    bool due;
    engine::DateTime next;
  };
  const std::vector<Case> cases = {
      {"first run at 08:59", day.AddHours(8).AddMinutes(59), "1.0.36", "0", true, day.AddHours(9)},
      {"first run at 09:00", day.AddHours(9), "1.0.36", "0", true, day.AddDays(1).AddHours(9)},
      {"before the stored reset", day.AddHours(8), "1.0.36", std::to_string(day.AddHours(9).Ticks()), false,
       day.AddHours(9)},
      {"an update before the reset", day.AddHours(8), "1.0.37", std::to_string(day.AddHours(9).Ticks()), true,
       day.AddHours(9)},
      {"the same version again", day.AddHours(8), "1.0.37", std::to_string(day.AddHours(9).Ticks()), false,
       day.AddHours(9)},
      {"not ticks", day.AddHours(12), "1.0.37", "soon", true, day.AddDays(1).AddHours(9)},
  };
  // Matches the last part of "1.0.36", so the first three cases see no update. The cases share
  // this preference and build on each other: the fourth runs 1.0.37 and is due, which stores 37,
  // so the fifth, with the same time and version, is not.
  Prefs().SetInt(UserSegmentSystem::kLastVersionKey, 36);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clock.device->SetLocalNow(c.now);
    engine::Application::SetVersion(c.version);
    // "0" stands for no stored reset and is due at any hour; the next reset is then the first
    // 09:00 still ahead. At 08:59 that is today's, at exactly 09:00 already tomorrow's. Text that
    // is not a tick count is handled the same way, with a warning.
    Prefs().SetString(UserSegmentSystem::kNextResetTimeKey, c.stored);
    segments.CheckSegmentResetTime();
    // One system serves all the cases, so the check has to set the flag back to false as well: the
    // third case follows two that were due.
    EXPECT_EQ(segments.isResetSegment, c.due);
    EXPECT_EQ(segments.nextResetTime.Ticks(), c.next.Ticks());
  }
  EXPECT_EQ(Prefs().GetInt(UserSegmentSystem::kLastVersionKey), 37);
  EXPECT_TRUE(Warned("\"soon\""));
}

// Collected at the load, posted 30 s after the last field; a field arriving in between restarts the wait.
TEST_F(UserSegmentTest, TheRecordGoesOutThirtySecondsAfterTheLastField) {
  user.FirstLoginTime = engine::DateTime(2026, 12, 1, 10, 0, 0);
  user.AddRecordCount(Config::RecordCountKeys::AdWatchCount, 4);
  user.UserSegmentType = static_cast<SegmentType>(7);
  user.BuyInappIds.Add("gem_01");
  user.BuyInappIds.Add("pack_7");
  Answer(200, R"({"segment": 3, "success": true, "uuid": "u-1"})");
  UserSegmentSystem segments;
  segments.UserDataLoadDone(user);
  // Eight facts of the player data and the derived segment; the country code comes from the ad SDK.
  EXPECT_EQ(segments.setParamCount, 9);
  segments.SetCountryCode("KR");
  segments.SetCountryCode("JP");
  EXPECT_EQ(segments.sendData.country_code, "KR") << "the first value of a run wins";
  Seconds(20);
  segments.SetCampaign("spring");
  // 40 s have passed since the load but only 20 s since the campaign. Without the restart the post
  // would have left at 30 s; the 11 s below bring the wait to 31 s.
  Seconds(20);
  EXPECT_TRUE(web->requests().empty()) << "the fourteenth field restarted the wait";
  Seconds(11);
  ASSERT_EQ(web->requests().size(), 1u);
  const engine::WebRequest& post = web->requests()[0];
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.url, kUrl);
  // The ordered type keeps the members as they stand in the text; plain nlohmann::json would sort
  // them by name and the order check below would mean nothing.
  const nlohmann::ordered_json body = nlohmann::ordered_json::parse(post.body);
  std::vector<std::string> members;
  for (const auto& [key, value] : body.items()) members.push_back(key);
  EXPECT_EQ(members, (std::vector<std::string>{"first_ecpm", "campaign", "media_source", "platform", "install_date",
                                               "country_code", "uuid", "segment", "pj", "version", "inapp", "ads",
                                               "inapp_ids", "pur_date1", "pur_date2", "pur_date3", "ads_date1",
                                               "ads_date2", "ads_date3"}));
  EXPECT_TRUE(body["first_ecpm"].is_number());
  // The derived value, not the stored one: 7 with no purchases and 4 ads gives 8, as in the rule
  // table above.
  EXPECT_EQ(body["segment"], 8);
  EXPECT_EQ(body["install_date"], "2026-12-01");
  EXPECT_EQ(body["inapp_ids"], (nlohmann::json{"gem_01", "pack_7"}));
  EXPECT_EQ(body["platform"], "aos");
  EXPECT_EQ(body["pj"], "class");
  EXPECT_EQ(body["version"], "1.0.36");
  ASSERT_EQ(Events("segment_post").size(), 1u);
  // Parameters are read by position, so adding one ahead of the ids shifts this index. The event
  // carries the ids as one comma-separated text, where the body has an array.
  EXPECT_EQ(Events("segment_post")[0].parameters[12]._strvalue, "gem_01,pack_7");

  // The answer: the id is adopted and the segment stored.
  Seconds(0.1);
  ASSERT_EQ(Events("segment_response").size(), 1u);
  // The player had no id before, so the answer's is taken over. Once an id is set, an answer must
  // carry the same one to be applied.
  EXPECT_EQ(user.UserSegmentID, "u-1");
  EXPECT_EQ(static_cast<int>(user.UserSegmentType), 3);
  // The segment held before the answer is kept here, so the change from 7 to 3 can still be told.
  EXPECT_EQ(segments.PrevSegmentType, static_cast<SegmentType>(7));
  ASSERT_EQ(Events("segment_response_json").size(), 1u);
}

// Every unhappy answer changes nothing and sends no "segment_response"; another player's id is ignored.
TEST_F(UserSegmentTest, AnswersThatCannotBeUsedChangeNothing) {
  struct Case {
    const char* name;
    long status;
    std::string body;
    const char* warning;
  };
  const std::vector<Case> cases = {
      {"success false", 200, R"({"segment": 3, "success": false, "uuid": "u-1"})", nullptr},
      {"HTTP 500", 500, "oops", "status 500"},
      {"not JSON", 200, "<html>", "not its JSON"},
      {"no connection", 0, "", "ConnectionError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KrAnalyticsProp::ClearRecord();
    warnings.clear();
    // The id equals the one in the first case's answer, so there it is "success": false that keeps
    // segment 3 out, not a foreign id.
    user.UserSegmentID = "u-1";
    user.UserSegmentType = SegmentType::NewUser;
    if (c.status == 0) web->SetResponse(kUrl, engine::WebResponse{});
    else Answer(c.status, c.body);
    UserSegmentSystem segments;
    segments.isResetSegment = true;
    // Called directly, SendData posts without the 30-second wait; the short step after it is
    // enough for the fake answer to arrive.
    segments.SendData();
    Seconds(0.1);
    EXPECT_TRUE(Events("segment_response").empty());
    EXPECT_EQ(user.UserSegmentType, SegmentType::NewUser);
    if (c.warning) {
      EXPECT_TRUE(Warned(c.warning)) << c.warning;
    }
  }
  // Another id's answer is told but not applied.
  KrAnalyticsProp::ClearRecord();
  Answer(200, R"({"segment": 3, "success": true, "uuid": "u-2"})");
  UserSegmentSystem segments;
  segments.SendData();
  Seconds(0.1);
  EXPECT_EQ(Events("segment_response").size(), 1u);
  EXPECT_EQ(user.UserSegmentID, "u-1");
  EXPECT_EQ(user.UserSegmentType, SegmentType::NewUser);

  // An answer that arrives after its run was torn down is dropped.
  KrAnalyticsProp::ClearRecord();
  Answer(200, R"({"segment": 3, "success": true, "uuid": "u-1"})");
  segments.SendData();
  // The answer is a success with the player's own id and would set segment 3; only the drop
  // between the post and the next step explains the unchanged segment.
  segments.DropPendingAnswers();
  Seconds(0.1);
  EXPECT_TRUE(Events("segment_response").empty());
  EXPECT_EQ(user.UserSegmentType, SegmentType::NewUser);

  // Without an address nothing is posted.
  unsetenv("KR_SEGMENT_URL");
  // The transport keeps the requests of the earlier cases, so the check compares counts instead of
  // expecting an empty list.
  const size_t posts = web->requests().size();
  segments.SendData();
  EXPECT_EQ(web->requests().size(), posts);
  EXPECT_TRUE(Warned("no segment service address"));
}

// The early re-send: fifteen fields released and set again at once, the post 30 s later.
TEST_F(UserSegmentTest, AFastSegmentIsCollectedAgainAndSent) {
  auto& define = *tables.GetTable<Define>();
  struct Case {
    int row;
    const char* id;
    bool fast;
  };
  // With row value 1 the "a-" id is fast and the "b-" id is not, with 2 the "b-" id is, and with 0
  // even the "a-" id is not. A player without an id is not fast either.
  for (const Case& c : {Case{1, "a-17", true}, Case{1, "b-17", false}, Case{1, "", false}, Case{2, "b-17", true},
                        Case{0, "a-17", false}}) {
    define.GetData("fast_segment")->set_value(c.row);
    user.UserSegmentID = c.id;
    // A new system that has collected nothing can answer, because the row and the id are read from
    // the registered table and player.
    EXPECT_EQ(UserSegmentSystem().IsFastSegment(), c.fast) << c.row << " " << c.id;
  }
  define.GetData("fast_segment")->set_value(2);
  Answer(200, R"({"segment": 4, "success": true, "uuid": "b-17"})");
  UserSegmentSystem segments;
  segments.SetECPM(0.05);
  segments.UserDataLoadDone(user);
  // Lets the wait started by the load run out, so the count taken next is a baseline and the later
  // post can only come from the fields set after it.
  Seconds(31);
  const size_t posts = web->requests().size();
  segments.SetCampaign("kept");
  segments.SendFastSegment();
  EXPECT_TRUE(segments.IsReady(UserSegmentSystem::Field::uuid));
  EXPECT_TRUE(segments.IsReady(UserSegmentSystem::Field::first_ecpm));
  // The value set before the load survives the release: the fast send puts it back rather than
  // starting from zero.
  EXPECT_EQ(segments.sendData.first_ecpm, 0.05);
  EXPECT_TRUE(segments.isResetSegment);
  // At 29 s the post must still be waiting, and 2 s later, at 31 s, exactly one more has gone out.
  Seconds(29);
  EXPECT_EQ(web->requests().size(), posts);
  Seconds(2);
  EXPECT_EQ(web->requests().size(), posts + 1);

  // The predicates over the stored segment.
  user.UserSegmentType = static_cast<SegmentType>(19);
  // The predicates follow the player's current segment: it changes between the checks below
  // without another load or send.
  EXPECT_TRUE(segments.IsAdsTestSegment());
  EXPECT_TRUE(segments.IsOfferWallSegment());
  user.UserSegmentType = static_cast<SegmentType>(5);
  EXPECT_FALSE(segments.IsAdsTestSegment());
  EXPECT_TRUE(segments.IsInterstitialSegment());
  user.UserSegmentType = static_cast<SegmentType>(21);
  EXPECT_FALSE(segments.IsOfferWallSegment());
  EXPECT_FALSE(segments.IsIAASegment());
}

// One real post to a loopback server: the bytes on the wire are the record's JSON.
TEST_F(UserSegmentTest, ThePostReachesARealServer) {
  loopback::LoopbackServer server;
  server.SetReply("/segment", R"({"segment": 6, "success": true, "uuid": "loop-1"})");
  // Without a transport of the test's own, requests go over the network, which is how the loopback
  // server gets to see one.
  engine::WebRequests::SetTransport(nullptr);
  setenv("KR_SEGMENT_URL", server.Url("/segment").c_str(), 1);
  UserSegmentSystem segments;
  // Written straight into the record, past the setters, so no field is marked and no wait begins;
  // SendData posts it as it stands.
  segments.sendData.campaign = "c";
  segments.sendData.inapp_ids = {"x"};
  segments.SendData();
  // The server answers in real time, while the engine takes the answer in on a step, so the loop
  // needs both the sleep and the Step. It gives up after 300 rounds, about 3 seconds, and the
  // assertion below then fails.
  for (int i = 0; i < 300 && Events("segment_response").empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    clock.host.Step();
  }
  ASSERT_EQ(Events("segment_response").size(), 1u);
  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].path, "/segment");
  EXPECT_NE(seen[0].headers.find("Content-Type: application/json"), std::string::npos);
  // Holds only while neither the send nor the answer alters sendData, since the text is built
  // again here.
  EXPECT_EQ(seen[0].body, segments.sendData.ToJson());
  // The 44 characters end inside the name "media_source". They pin the member order, the lack of
  // spaces and a zero written as 0.0.
  EXPECT_EQ(seen[0].body.substr(0, 44), R"({"first_ecpm":0.0,"campaign":"c","media_sour)");
  EXPECT_EQ(user.UserSegmentID, "loop-1");
  EXPECT_EQ(static_cast<int>(user.UserSegmentType), 6);
}

}  // namespace
}  // namespace Kestrune
