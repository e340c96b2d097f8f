/*
 * Drives a timed boost through activation, its one-second tick and a no-ads flag, against a fake
 * host that holds the flag, the end instant and a save counter. Time moves here when a test
 * advances the device clock or rewrites the end instant, and the next UpdateOneSeconds call brings
 * the flag and the remaining seconds into line. The no-ads flag works differently: after Init it
 * is observed, so a change takes effect without a tick.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/tables/Define.h"
#include "game/BoostSystem.h"
#include "game/GameClockTestSupport.h"
#include "player/PlayerTestSupport.h"

namespace Kestrune {
namespace {

using engine::DateTime;
using engine::TimeSpan;

class FakeBoostHost : public BoostSystem::Host {
 public:
  engine::ObservableValue<bool> noAds{false};
  DateTime end;
  int saves = 0;
  const engine::ObservableValue<bool>& NoAds() override { return noAds; }
  DateTime& BoostEndTime() override { return end; }
  void RequestSave() override { ++saves; }
};

class BoostSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto [key, value] : {std::pair{"gold_boost_activate_time", 1800}, {"gold_boost_max_time", 7200}}) {
      auto& row = playertest::AddRow<Define>(tables, key);
      row.set_index(key);
      row.set_ratio(1);
      row.set_value(value);
    }
    tables.Load();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with
    // half-loaded rows.
    ASSERT_FALSE(tables.HasErrors());
  }
  DateTime Now() const { return TimeSystem::GetCurTime(); }

  clocktest::ClockFixture clock;
  Tables tables;
  FakeBoostHost host;
  // Must stay below tables and host: members are constructed in declaration order and destroyed in
  // reverse, and boost is built from both.
  BoostSystem boost{tables, host};
};

TEST_F(BoostSystemTest, MadeInactive) {
  EXPECT_FALSE(boost.IsBoost.Value());
  EXPECT_EQ(boost.RemainBoostTime.Value(), 0);
  EXPECT_EQ(boost.Multiple, 1);
  EXPECT_EQ(host.noAds.ObserverCount(), 0u) << "nothing is watched before Init";
}

TEST_F(BoostSystemTest, ActivationsAddUpToTheMaximum) {
  boost.Init();
  EXPECT_EQ(boost.Multiple, 2);
  EXPECT_EQ(boost.boostTime, 1800);
  EXPECT_EQ(boost.maxBoostTime, 7200);

  boost.AddEndTime();
  EXPECT_EQ(host.end, Now() + TimeSpan(0, 30, 0));
  EXPECT_EQ(boost.RemainBoostTime.Value(), 1800);
  EXPECT_EQ(host.saves, 1);
  for (int i = 0; i < 2; ++i) boost.AddEndTime();
  EXPECT_EQ(host.end, Now() + TimeSpan(1, 30, 0));
  // Three activations stand at 5400 s, so the fourth lands exactly on 7200 and the fifth is the
  // one that shows the cap.
  boost.AddEndTime();
  EXPECT_EQ(host.end, Now() + TimeSpan(2, 0, 0)) << "at the maximum";
  boost.AddEndTime();
  EXPECT_EQ(host.end, Now() + TimeSpan(2, 0, 0));
  EXPECT_EQ(boost.RemainBoostTime.Value(), 7200);

  // A boost that ran out starts afresh.
  host.end = Now() - TimeSpan(0, 0, 1);
  // Adding to the stale end would give 29:59 from now; the full 30:00 shows that counting restarts
  // at the current time.
  boost.AddEndTime();
  EXPECT_EQ(host.end, Now() + TimeSpan(0, 30, 0));
}

TEST_F(BoostSystemTest, TheTickFollowsTheEnd) {
  boost.Init();
  boost.UpdateOneSeconds();
  EXPECT_FALSE(boost.IsBoost.Value());
  EXPECT_EQ(boost.RemainBoostTime.Value(), -1) << "no end instant";

  host.end = Now() + TimeSpan(0, 0, 2);
  boost.UpdateOneSeconds();
  EXPECT_TRUE(boost.IsBoost.Value());
  EXPECT_EQ(boost.RemainBoostTime.Value(), 2);
  // 2 s less 2.5 s is -0.5 s, which truncates to 0 and still counts as on. One more second gives
  // -1.5 s, truncated to -1, and the boost ends.
  clock.device->Advance(TimeSpan::FromSeconds(2.5));
  boost.UpdateOneSeconds();
  EXPECT_TRUE(boost.IsBoost.Value()) << "-0.5 s is 0 whole seconds";
  EXPECT_EQ(boost.RemainBoostTime.Value(), 0);
  clock.device->Advance(TimeSpan(0, 0, 1));
  boost.UpdateOneSeconds();
  EXPECT_FALSE(boost.IsBoost.Value());
  EXPECT_EQ(boost.RemainBoostTime.Value(), -1);
}

TEST_F(BoostSystemTest, TheNoAdsPurchaseKeepsItOn) {
  boost.Init();
  host.noAds.SetValue(true);
  EXPECT_TRUE(boost.isNoAds);
  EXPECT_TRUE(boost.IsBoost.Value());
  boost.UpdateOneSeconds();
  EXPECT_TRUE(boost.IsBoost.Value()) << "the tick does nothing meanwhile";
  EXPECT_EQ(boost.RemainBoostTime.Value(), 0);

  host.noAds.SetValue(false);
  EXPECT_FALSE(boost.isNoAds);
  // Init again drops the old watch: one subscription, not two.
  boost.Init();
  boost.Init();
  EXPECT_EQ(host.noAds.ObserverCount(), 1u);
}

}  // namespace
}  // namespace Kestrune
