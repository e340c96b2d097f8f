#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ServiceTestSupport.h"
#include "core/config/Config.h"
#include "core/tables/Define.h"
#include "core/tables/Tables.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "player/UserDataSystem.h"
#include "services/ABTestSystem.h"
#include "services/KrRemoteProp.h"

namespace Kestrune {
namespace {

class Runner : public engine::Behaviour {
  ENGINE_TYPE(Runner, engine::Behaviour)
};

// The shipped Define table as the registry's, a fresh remote stand-in, and a way to run the fetch to its end.
class RemoteConfigTest : public servicetest::ServiceFixture {
 protected:
  RemoteConfigTest() {
    tables.ReadFolder(std::filesystem::path(KR_SOURCE_DIR) / "data" / "tables", {"Define"});
    tables.Load();
    Tables::s_Instance = &tables;
    KrRemoteProp::Service() = std::make_shared<LocalRemoteConfig>();
    KrRemoteProp::dependencyStatus = "7";
  }
  ~RemoteConfigTest() override {
    Tables::s_Instance.Reset();
    KrRemoteProp::Service() = std::make_shared<LocalRemoteConfig>();
  }
  LocalRemoteConfig& Remote() { return *KrRemoteProp::LocalService(); }
  DefineData& Row(const std::string& key) { return *tables.GetTable<Define>()->GetData(key); }
  void Overrides(const std::string& json) { std::ofstream(folder / LocalRemoteConfig::kOverridesFile) << json; }
  // Runs FetchRemote; how many frames it took, or -1 when it did not end within a minute.
  int Fetch() {
    engine::RoutineHandle handle = runner->StartCoroutine(KrRemoteProp::FetchRemote());
    for (int frame = 0; frame < 3600; ++frame) {
      if (!handle.IsRunning()) return frame;
      Frame();
    }
    return -1;
  }

  Tables tables;
  Runner* runner = engine::GameObject::Create("runner")->AddComponent<Runner>();
};

// Each delivered integer keeps its low 32 bits over `value`; `ratio` never changes; keys without a row and
// values that are no integers change nothing.
TEST_F(RemoteConfigTest, DeliveredValuesGoOverTheDefineRows) {
  Row("fast_segment").set_ratio(7);
  Overrides(R"({"fast_segment": 4294967297, "offerwall_segment": 2147483648, "abtest_tree_test": -5,
                "offerwall_reuse_count": "many", "no_such_row": 9, "freecash_boost_countries": "KR,JP"})");
  const int reuse = Row("offerwall_reuse_count").value();
  ASSERT_GE(Fetch(), 0);
  EXPECT_EQ(KrRemoteProp::dependencyStatus, "available");
  struct Case {
    const char* key;
    int value;
  };
  for (const Case& c : {Case{"fast_segment", 1}, Case{"offerwall_segment", std::numeric_limits<int32_t>::min()},
                        Case{"abtest_tree_test", -5}, Case{"offerwall_reuse_count", reuse}, Case{"abtest_tree_ab", 0}})
    EXPECT_EQ(Row(c.key).value(), c.value) << c.key;
  EXPECT_EQ(Row("fast_segment").ratio(), 7);
  EXPECT_TRUE(Warned("\"offerwall_reuse_count\""));
  EXPECT_FALSE(tables.GetTable<Define>()->GetData("no_such_row"));
  // The text keys with their source.
  EXPECT_EQ(KrRemoteProp::GetRemoteString("freecash_boost_countries"),
            (std::pair<std::string, std::string>{"KR,JP", "remote"}));
  EXPECT_EQ(KrRemoteProp::GetRemoteString("freecash_blocked_countries_android").second, "static");
  EXPECT_EQ(KrRemoteProp::GetRemoteString("abtest_tree_ab"), (std::pair<std::string, std::string>{"0", "default"}));
  EXPECT_TRUE(errors.empty());
}

// Whatever goes wrong on the way, the design values stand and start-up is never held for long.
TEST_F(RemoteConfigTest, AFailedOrSilentFetchKeepsTheDesignValues) {
  struct Case {
    const char* name;
    std::string status;
    StandInAnswer fetch;
    StandInAnswer activate;
    bool applied;
    const char* warning;
  };
  const std::vector<Case> cases = {
      {"unavailable", "missing", StandInAnswer::Success, StandInAnswer::Success, false, nullptr},
      {"fetch failed", "available", StandInAnswer::Failure, StandInAnswer::Success, false, "Fetch failed"},
      {"fetch silent", "available", StandInAnswer::Silence, StandInAnswer::Success, false, "Fetch did not answer"},
      {"activation failed", "available", StandInAnswer::Success, StandInAnswer::Failure, true, nullptr},
      {"activation silent", "available", StandInAnswer::Success, StandInAnswer::Silence, false,
       "Activate did not answer"},
  };
  Overrides(R"({"fast_segment": 3})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    warnings.clear();
    Row("fast_segment").set_value(0);
    KrRemoteProp::Service() = std::make_shared<LocalRemoteConfig>();
    Remote().dependencyStatus = c.status;
    Remote().fetchAnswer = c.fetch;
    Remote().activateAnswer = c.activate;
    const int frames = Fetch();
    ASSERT_GE(frames, 0);
    EXPECT_LE(frames, static_cast<int>((kServiceTimeoutSeconds + 1) * 60));
    EXPECT_EQ(Row("fast_segment").value(), c.applied ? 3 : 0);
    if (c.warning) {
      EXPECT_TRUE(Warned(c.warning)) << c.warning;
    }
    EXPECT_TRUE(errors.empty());
  }
}

// The A/B matrix: the switch, the first start, the record and the "_ab" row.
TEST_F(RemoteConfigTest, ABGroupsFollowTheSwitchTheFirstStartAndTheRecord) {
  using T = ABTestSystem::ABTest;
  struct Case {
    const char* name;
    int test;                 // the switch row
    int ab;                   // the group row
    bool firstStart;          // ABSystemInit not yet recorded
    int record;               // the player's ABTest record before (-1: none)
    int group;                // what CheckABTest answers
    int recordAfter;          // the record after
    const char* parameter;    // ab_test4, or none
  };
  const std::vector<Case> cases = {
      {"new player, group B", 1, 1, true, -1, 1, 1, "B"},
      {"returning, remote moved to 0", 1, 0, false, 1, 1, 1, "B"},
      {"returning without a record", 1, 1, false, -1, 0, -1, nullptr},
      {"switched off, group C for all", 0, 2, true, -1, 2, -1, nullptr},
      {"switched off, the record ignored", 0, 0, false, 1, 0, 1, nullptr},
      {"new player with group -1", 1, -1, true, -1, 0, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserDataSystem user;
    if (!c.firstStart) user.SetRecordValue(Config::RecordKeys::ABSystemInit, 1);
    if (c.record != -1) user.SetRecordValue(Config::RecordKeys::ABTest, c.record, 4);
    Row("abtest_gem01_test").set_value(c.test);
    Row("abtest_gem01_ab").set_value(c.ab);
    ABTestSystem ab;
    EXPECT_EQ(ab.CheckABTest(T::abtest_gem01, false), 0) << "nothing drawn before Init";
    ab.Init(tables, user);
    EXPECT_EQ(ab.CheckABTest(T::abtest_gem01, false), c.group);
    EXPECT_EQ(user.GetRecordValue(Config::RecordKeys::ABTest, 4), c.recordAfter);
    EXPECT_EQ(user.GetRecordValue(Config::RecordKeys::ABSystemInit), 1);
    if (c.parameter) {
      ASSERT_EQ(ab.ABTestParameters.size(), 1u);
      EXPECT_EQ(ab.ABTestParameters[0]._key, "ab_test4");
      EXPECT_EQ(ab.ABTestParameters[0]._strvalue, c.parameter);
    } else {
      EXPECT_TRUE(ab.ABTestParameters.empty());
    }
    // The other tests are off in the shipped data: group 0, no parameter, no record.
    EXPECT_EQ(ab.CheckABTest(T::abtest_tree, false), 0);
    EXPECT_EQ(user.GetRecordValue(Config::RecordKeys::ABTest, 0), -1);
  }
  EXPECT_EQ(ABTestSystem::GetLogString(-1), "0");
  EXPECT_EQ(ABTestSystem::GetLogString(0), "A");
  EXPECT_EQ(ABTestSystem::GetLogString(2), "C");
  EXPECT_TRUE(errors.empty());
}

// A test whose rows are missing is off with group 0, and the missing row is named.
TEST_F(RemoteConfigTest, ATestWithoutItsRowsIsOff) {
  // The shipped table without the one row.
  std::ifstream in(std::filesystem::path(KR_SOURCE_DIR) / "data" / "tables" / "Define.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = text.find(",\n    [\"abtest_stage_ab\", 1, 0]");
  ASSERT_NE(at, std::string::npos);
  text.erase(at, std::string(",\n    [\"abtest_stage_ab\", 1, 0]").size());
  std::ofstream(folder / "Define.json") << text;
  Tables without;
  without.ReadFolder(folder, {"Define"});
  without.Load();
  ASSERT_FALSE(without.HasErrors());
  without.GetTable<Define>()->GetData("abtest_stage_test")->set_value(1);
  UserDataSystem user;
  ABTestSystem ab;
  ab.Init(without, user);
  EXPECT_EQ(ab.CheckABTest(ABTestSystem::ABTest::abtest_stage, false), 0);
  EXPECT_TRUE(ab.ABTestParameters.empty());
  EXPECT_TRUE(Warned("\"abtest_stage_ab\""));
  EXPECT_FALSE(Warned("\"abtest_stage_test\""));
}

}  // namespace
}  // namespace Kestrune
