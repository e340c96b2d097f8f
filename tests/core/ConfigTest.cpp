#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/tables/Localize.h"
#include "core/tables/Tables.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/Time.h"

namespace Kestrune {
namespace {

using engine::BigInteger;

// Numbers that design tables and the save file hold; a change here breaks stored data.
static_assert(Config::RewardTypeInt(Config::RewardType::Manager) == 4);
static_assert(Config::CurrencyIDInt(Config::CurrencyID::Cash) == 2);
static_assert(Config::TypeCurrency == 1 && Config::IdMiniGame == 9 && Config::IdSeasonalMaterial == 8);

// Every member of E has a distinct name and a distinct value, and both map back to it.
template <class E>
void ExpectNamesRoundTrip(const char* what) {
  std::set<std::string> names;
  std::set<int> values;
  for (const auto& e : EnumNames<E>::entries) {
    EXPECT_TRUE(names.insert(e.name).second) << what << ": name " << e.name << " twice";
    EXPECT_TRUE(values.insert(static_cast<int>(e.value)).second) << what << ": value of " << e.name << " twice";
    EXPECT_EQ(EnumParse<E>(e.name), e.value) << what << "." << e.name;
    EXPECT_STREQ(EnumName(e.value), e.name) << what;
  }
}

TEST(Config, EveryEnumerationMapsNamesAndValuesBothWays) {
  ExpectNamesRoundTrip<Config::Language>("Language");
  ExpectNamesRoundTrip<Config::CurrencyID>("CurrencyID");
  ExpectNamesRoundTrip<Config::RewardType>("RewardType");
  ExpectNamesRoundTrip<Config::ItemType>("ItemType");
  ExpectNamesRoundTrip<Config::RecordKeys>("RecordKeys");
  ExpectNamesRoundTrip<Config::RecordCountKeys>("RecordCountKeys");
  ExpectNamesRoundTrip<Config::RecordTimeKeys>("RecordTimeKeys");
  ExpectNamesRoundTrip<Config::DailyAdsKeys>("DailyAdsKeys");
  ExpectNamesRoundTrip<Config::GemLogPlace>("GemLogPlace");
  ExpectNamesRoundTrip<Config::FacilityType>("FacilityType");
  ExpectNamesRoundTrip<Config::FacilityOrderType>("FacilityOrderType");
  ExpectNamesRoundTrip<Config::FloatingUIDepth>("FloatingUIDepth");
  ExpectNamesRoundTrip<Config::SeasonalUIDepth>("SeasonalUIDepth");
  ExpectNamesRoundTrip<Config::AtlasType>("AtlasType");

  // The languages are saved by name and are exactly the 33 codes 0..32.
  ASSERT_EQ(EnumNames<Config::Language>::count, 33u);
  for (int v = 0; v < 33; ++v) EXPECT_NE(EnumName(static_cast<Config::Language>(v)), nullptr) << v;
  EXPECT_EQ(EnumParse<Config::Language>("ptbr"), Config::Language::ptbr);
  EXPECT_EQ(EnumParse<Config::Language>("ua"), Config::Language::ua);
  EXPECT_EQ(EnumToString(Config::GemLogPlace::none), "none");
  EXPECT_EQ(static_cast<int>(Config::GemLogPlace::none), -1);
}

TEST(Config, NamesParseOnlyExactlyAndUnknownValuesPrintAsDigits) {
  for (const char* text : {"EN", "En", "en ", " en", "", "0", "5", "pt-BR", "en-US"})
    EXPECT_EQ(EnumParse<Config::Language>(text), std::nullopt) << "'" << text << "'";
  // A record key is the member's name; a value without a member still makes a distinct key.
  EXPECT_EQ(EnumToString(Config::RecordCountKeys::MagicTreeDailyCount), "MagicTreeDailyCount");
  EXPECT_EQ(EnumToString(static_cast<Config::RecordCountKeys>(99)), "99");
  EXPECT_EQ(EnumName(static_cast<Config::RecordKeys>(-5)), nullptr);
}

TEST(Config, RewardListMergesEqualKeysInFirstAddedOrder) {
  Config::RewardInfoList list;
  list.Add(1, 2, 100);
  list.Add(1, 2, 50);
  ASSERT_EQ(list.ToList().size(), 1u);
  EXPECT_EQ(list.ToList()[0].value, 150);
  list.Add(1, 3, 5);
  list.Add(4, 2, 1);  // same index, other type: its own reward
  list.Add(1, 3, *BigInteger::TryParse("123456789012345678901234567890"));
  list.Add(1, 2, -150);

  const auto& out = list.ToList();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_TRUE(out[0].IsSameKey(1, 2));
  EXPECT_EQ(out[0].value, 0) << "a key that sums to zero stays in its place";
  EXPECT_TRUE(out[1].IsSameKey(1, 3));
  EXPECT_EQ(out[1].value.ToString(), "123456789012345678901234567895");
  EXPECT_TRUE(out[2].IsSameKey(4, 2));
  EXPECT_FALSE(out[2].IsSameKey(2, 4));

  Config::RewardInfo empty;
  EXPECT_EQ(empty.type, 0);
  EXPECT_EQ(empty.idx, 0);
  EXPECT_EQ(empty.value, 0);
}

class Waiter : public engine::Behaviour {
  ENGINE_TYPE(Waiter, engine::Behaviour)
 public:
  std::vector<int64_t> resumed;
  engine::Routine Wait(float seconds) {
    co_await Config::WaitForSeconds(seconds);
    resumed.push_back(engine::Time::frameCount());
  }
  engine::Routine EndOfFrame() {
    co_await Config::WaitForEndOfFrame;
    resumed.push_back(engine::Time::frameCount());
  }
};

TEST(Config, OneSharedWaitPerDurationThatRoutinesShare) {
  EXPECT_EQ(&Config::WaitForSeconds(0.5f), &Config::WaitForSeconds(0.5f));
  EXPECT_NE(&Config::WaitForSeconds(0.5f), &Config::WaitForSeconds(1.0f));
  EXPECT_EQ(&Config::WaitForSeconds(0.0f), &Config::WaitForSeconds(-0.0f));

  // The shared wait keeps no state of its own: two routines started at different times on the same wait each
  // resume after their own quarter second (frames of 0.1 s: the third frame after each start).
  engine::HeadlessHost host(0.1);
  auto* w = engine::GameObject::Create("waiter")->AddComponent<Waiter>();
  const int64_t start = engine::Time::frameCount();
  w->StartCoroutine(w->Wait(0.25f));
  host.Step(2);
  w->StartCoroutine(w->Wait(0.25f));
  host.Step(6);
  ASSERT_EQ(w->resumed.size(), 2u);
  EXPECT_EQ(w->resumed[0], start + 3);
  EXPECT_EQ(w->resumed[1], start + 5);

  w->resumed.clear();
  w->StartCoroutine(w->EndOfFrame());
  EXPECT_TRUE(w->resumed.empty());
  host.Step(1);
  EXPECT_EQ(w->resumed.size(), 1u);
}

TEST(Config, LocalizeIsFetchedOnceFromTheLoadedTables) {
  Tables::s_Instance.Reset();
  EXPECT_EQ(Config::Localize(), nullptr) << "no tables loaded yet";

  Tables tables;
  auto first = std::make_shared<Localize>();
  tables.tableList.push_back(first);
  tables.Load();
  Tables::s_Instance = &tables;
  EXPECT_EQ(Config::Localize(), first.get());

  // Once kept, the table is not fetched again, even when the registry would now give another.
  tables.AddTable(typeid(Localize), std::make_shared<Localize>());
  tables.Load();
  EXPECT_NE(tables.GetTable<Localize>(), first.get());
  EXPECT_EQ(Config::Localize(), first.get());

  // Another registry replaces the cache instead of leaving it pointing into the old one.
  Tables other;
  other.tableList.push_back(std::make_shared<Localize>());
  other.Load();
  Tables::s_Instance = &other;
  EXPECT_EQ(Config::Localize(), other.GetTable<Localize>());
  Tables::s_Instance.Reset();
  EXPECT_EQ(Config::Localize(), nullptr);

  // A registry destroyed while registered takes its table with it.
  {
    Tables gone;
    gone.tableList.push_back(std::make_shared<Localize>());
    gone.Load();
    Tables::s_Instance = &gone;
    EXPECT_EQ(Config::Localize(), gone.GetTable<Localize>());
  }
  EXPECT_EQ(Tables::Instance(), nullptr);
  EXPECT_EQ(Config::Localize(), nullptr);
}

}  // namespace
}  // namespace Kestrune
