/*
 * Decides the player's group for each A/B test from two Define rows and the saved record, and
 * keeps the results in activeABTests and ABTestParameters. Init clears both and runs Draw for
 * every test in enum order; CheckABTest then answers from the map. Draw gives 0 when a row is
 * missing, the table's group when the test is switched off, and the recorded group when it runs.
 */
#include "services/ABTestSystem.h"

#include "core/config/Config.h"
#include "core/tables/Define.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "game/GameSystems.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

namespace {

// A test row's value; a missing row is reported and counts as 0 (off, group A).
int RowValue(const Tables& tables, const std::string& key) {
  const Define* define = tables.GetTable<Define>();
  const DefineData* row = define ? define->GetData(key) : nullptr;
  if (!row) {
    engine::Log::Warning("ABTestSystem: the Define row \"{}\" is missing; the test is off with group 0", key);
    return 0;
  }
  return row->value();
}

bool RowsExist(const Tables& tables, const std::string& name) {
  const Define* define = tables.GetTable<Define>();
  return define && define->GetData(name + "_test") && define->GetData(name + "_ab");
}

}  // namespace

const char* ABTestSystem::Name(ABTest test) {
  switch (test) {
    case ABTest::abtest_tree: return "abtest_tree";
    case ABTest::abtest_offline: return "abtest_offline";
    case ABTest::abtest_mini: return "abtest_mini";
    case ABTest::abtest_stage: return "abtest_stage";
    case ABTest::abtest_gem01: return "abtest_gem01";
  }
  return "";
}

std::string ABTestSystem::GetLogString(int value) {
  if (value == -1) return "0";
  // Counts up from character 65, so group 2 gives "C".
  return std::string(1, static_cast<char>(65 + value));
}

int ABTestSystem::Draw(ABTest test, const Tables& tables, UserDataSystem& user, bool firstStart) {
  const std::string name = Name(test);
  const int number = static_cast<int>(test);
  // Both rows are needed. When either is missing, the RowValue calls below serve only to log which
  // one, and their results are dropped.
  if (!RowsExist(tables, name)) {
    // Off for everybody, as a switched-off test with group 0.
    RowValue(tables, name + "_test");
    RowValue(tables, name + "_ab");
    activeABTests[test] = 0;
    return 0;
  }
  if (RowValue(tables, name + "_test") < 1) {
    const int group = RowValue(tables, name + "_ab");
    activeABTests[test] = group;
    return group;
  }
  int group = user.GetRecordValue(Config::RecordKeys::ABTest, number);
  // At a first start the table's group replaces whatever was read and is saved; later starts keep
  // the record, so changing the row does not move existing players while the test runs.
  if (firstStart) {
    group = RowValue(tables, name + "_ab");
    user.SetRecordValue(Config::RecordKeys::ABTest, group, number);
  }
  // A recorded -1 means the player is not in the test: the map holds 0, so later checks answer
  // group 0, while this call returns -1 and adds no parameter.
  if (group == -1) {
    activeABTests[test] = 0;
    return -1;
  }
  activeABTests[test] = group;
  ABTestParameters.emplace_back("ab_test" + std::to_string(number), GetLogString(group));
  return group;
}

void ABTestSystem::Init() {
  const Tables* tables = Tables::Instance();
  UserDataSystem* user = GameSystems::Current().UserData;
  if (!tables || !user) {
    activeABTests.clear();
    ABTestParameters.clear();
    return;
  }
  Init(*tables, *user);
}

void ABTestSystem::Init(const Tables& tables, UserDataSystem& user) {
  activeABTests.clear();
  ABTestParameters.clear();
  // Must be read before the mark is written below; otherwise no start would count as the first and
  // no group would be recorded.
  const bool firstStart = user.GetRecordValue(Config::RecordKeys::ABSystemInit) == -1;
  user.SetRecordValue(Config::RecordKeys::ABSystemInit, 1);
  for (int i = 0; i < kTestCount; ++i) Draw(static_cast<ABTest>(i), tables, user, firstStart);
}

int ABTestSystem::CheckABTest(ABTest test, bool /*forceFind*/) const {
  auto it = activeABTests.find(test);
  return it == activeABTests.end() ? 0 : it->second;
}

int ABTestSystem::CheckABTest(ABTest test, bool forceFind) {
  auto it = activeABTests.find(test);
  // A test already drawn is answered from the map even with forceFind, so its parameter is not
  // appended a second time.
  if (it != activeABTests.end()) return it->second;
  if (!forceFind) return 0;
  const Tables* tables = Tables::Instance();
  UserDataSystem* user = GameSystems::Current().UserData;
  if (!tables || !user) return 0;
  const bool firstStart = user->GetRecordValue(Config::RecordKeys::ABSystemInit) == -1;
  user->SetRecordValue(Config::RecordKeys::ABSystemInit, 1);
  return Draw(test, *tables, *user, firstStart);
}

}  // namespace Kestrune
