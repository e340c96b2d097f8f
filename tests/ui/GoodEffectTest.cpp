// The goods flight loaded from its shipped template over a small world of player data: when it lands (a title
// holds it longer), what its count and frames show, and that a flight lands exactly once however it is cut short.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/PlayerDataWorld.h"
#include "ui/GoodEffect.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
constexpr int kItem = Config::RewardTypeInt(Config::RewardType::Item);

// SetUp loads one instance, and the tests fly it repeatedly through Set, as a pool would. A
// finished flight leaves the object inactive, so it has to be activated before the next one.
class GoodsFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder((std::filesystem::path(KR_SOURCE_DIR) / "data").string());
    world.MainStage(1);
    world.tables.Load();
    mirror = std::make_shared<engine::ObservableValue<BigInteger>>(BigInteger(0));
    // The mirror goes in before the sync, so the tests watch the same object that a landing
    // updates.
    world.user.HUDCurrency[Config::CurrencyID::Cash] = mirror;
    world.user.SyncHUDCurrency(Config::IdCash);
    auto op = engine::AssetStore::InstantiateAsync(GoodEffect::EffectPath().Path);
    // A failed ASSERT in SetUp keeps the test body from running, so the tests use effect and its
    // parts without checking them again.
    ASSERT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 10));
    ASSERT_NE(op.Result(), nullptr) << op.error();
    effect = op.Result()->GetComponent<GoodEffect>();
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->icon && effect->itemCnt && effect->titleText && effect->hitEffect && effect->seasonalRoot);
  }
  void TearDown() override { engine::AssetStore::SetDataFolder(oldFolder_); }
  // Frames until `done`, at 60 a second; -1 when it never holds within `limit`.
  int FramesUntil(const std::function<bool()>& done, int limit = 600) {
    // The condition is checked before the step, so one that already holds gives 0. The default
    // limit of 600 frames is 10 seconds.
    for (int f = 0; f <= limit; ++f) {
      if (done()) return f;
      host.Step(1);
    }
    return -1;
  }

  playertest::PlayerDataWorld world;
  engine::HeadlessHost host;
  std::shared_ptr<engine::ObservableValue<BigInteger>> mirror;
  GoodEffect* effect = nullptr;
  std::string oldFolder_;
};

TEST_F(GoodsFlight, ItHoldsBetweenItsLegsAndATitleLandsItOneAndAHalfSecondsLater) {
  // Leg 1 0.5 s, the hold 0.7 s (+1.5 s with a title), leg 2 1.5 s; returned 1 s after landing.
  struct Case {
    const char* title;
    float delay;
    // Landing frame at 60 a second: 0.5 + 0.7 + 1.5 = 2.7 s is 162; a delay of 0.5 s adds 30 for
    // 192; a title adds 1.5 s, or 90 frames, for 252.
    int landing;
  } cases[] = {{"", 0, 162}, {"", 0.5f, 192}, {"A new manager!", 0, 252}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    effect->gameObject()->SetActive(true);
    int ends = 0;
    effect->Set(kItem, 1, BigInteger(3), [&] { ++ends; }, c.title, "Show", {100, 100, 0}, {300, 600, 0},
                {500, 1800, 0}, c.delay);
    EXPECT_EQ(effect->titleText->gameObject()->activeSelf(), std::string(c.title) != "");
    host.Step(1);
    EXPECT_TRUE(effect->icon->gameObject()->activeSelf() && effect->itemCnt->gameObject()->activeSelf());
    // The 1 is the frame stepped before the visibility check.
    const int landed = 1 + FramesUntil([&] { return ends == 1; });
    EXPECT_NEAR(landed, c.landing, 1);
    EXPECT_NEAR(effect->transform()->position().y, 1800, 1);
    EXPECT_TRUE(effect->hitEffect->activeSelf()) << "the burst shows on landing";
    EXPECT_FALSE(effect->itemCnt->gameObject()->activeSelf());
    EXPECT_NEAR(FramesUntil([&] { return !effect->gameObject()->activeSelf(); }), 60, 1);
    host.StepSeconds(2);
    EXPECT_EQ(ends, 1);
  }
}

TEST_F(GoodsFlight, TheCountAndTheSeasonalFrameFollowTheReward) {
  struct Case {
    int type;
    int idx;
    int64_t count;
    std::string text;
    bool seasonal;
  } cases[] = {
      {Config::TypeCurrency, Config::IdMoney, 1500, KrUtility::CalculateMoneyToString(BigInteger(1500)), false},
      {kItem, 1, 12, "12", false},
      {kItem, 1, 0, "", false},
      {Config::RewardTypeInt(Config::RewardType::SFacility), 101, 1, "1", true},
      {Config::RewardTypeInt(Config::RewardType::SManager), 1101, 2, "2", true},
      {Config::RewardTypeInt(Config::RewardType::Box), 1, 1, "1", false},
  };
  // Set runs six times with no frame between, so the text and the seasonal frame must be right as
  // soon as it returns. It also has to accept an empty callback. An item count of 0 shows an empty
  // text, not "0".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    effect->Set(c.type, c.idx, BigInteger(c.count), {}, "", "Show", {}, {}, {0, 100, 0}, 0);
    EXPECT_EQ(effect->itemCnt->text(), c.text);
    EXPECT_EQ(effect->seasonalRoot->activeSelf(), c.seasonal);
  }
}

TEST_F(GoodsFlight, EveryFlightOfThePooledInstanceStartsAtTheIconsLaidOutScale) {
  engine::Transform* iconTrans = effect->icon->transform();
  // Read before the first flight, since a landing leaves the icon at iconIdleScale.
  const engine::Vector3 laidOut = iconTrans->localScale();
  ASSERT_NE(laidOut, effect->iconIdleScale) << "the fixture needs a landing that changes the scale";
  for (int flight = 1; flight <= 5; ++flight) {
    SCOPED_TRACE(flight);
    effect->gameObject()->SetActive(true);
    int ends = 0;
    effect->Set(kItem, 1, BigInteger(2), [&] { ++ends; }, "", "Show", {}, {}, {0, 500, 0}, 0);
    // From the second flight on, the icon still had the idle scale of the last landing, so Set
    // itself must put the laid-out scale back before a frame runs.
    EXPECT_EQ(iconTrans->localScale(), laidOut);
    ASSERT_GE(FramesUntil([&] { return ends == 1; }), 0);
    EXPECT_EQ(iconTrans->localScale(), effect->iconIdleScale) << "landed at its idle scale";
    ASSERT_GE(FramesUntil([&] { return !effect->gameObject()->activeSelf(); }), 0);
    EXPECT_FALSE(effect->IsFlying());
  }
}

TEST_F(GoodsFlight, AFlightCutShortLandsOnceAndACurrencyIsSyncedThen) {
  ASSERT_TRUE(world.user.SetReward(Config::TypeCurrency, Config::IdCash, BigInteger(40), false));
  int first = 0, second = 0;
  effect->Set(Config::TypeCurrency, Config::IdCash, BigInteger(40), [&] { ++first; }, "", "Show", {}, {},
              {0, 500, 0}, 0);
  // A flight without a title or delay lands after 2.7 s, so at 1 s it is still in the air and the
  // 40 already granted must not show.
  host.StepSeconds(1);
  EXPECT_EQ(mirror->Value(), BigInteger(0)) << "not before the landing";
  // Reused in the air: the old flight lands now, with its currency.
  effect->Set(kItem, 1, BigInteger(1), [&] { ++second; }, "", "Show", {}, {}, {0, 500, 0}, 0);
  // No frame has run since the second Set, so the first flight's callback and sync happen inside
  // that call.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(mirror->Value(), BigInteger(40));
  // Five seconds cover the 2.7 s flight and the 1 s until its return, which leaves the object
  // inactive for the next part.
  host.StepSeconds(5);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);

  // Collected by the pool in the air: the same.
  int third = 0;
  effect->gameObject()->SetActive(true);
  effect->Set(kItem, 1, BigInteger(1), [&] { ++third; }, "", "Show", {}, {}, {0, 500, 0}, 0);
  host.StepSeconds(0.5);
  effect->gameObject()->SetActive(false);
  // The callback runs within SetActive(false), without waiting for a frame.
  EXPECT_EQ(third, 1);
  effect->gameObject()->SetActive(true);
  // Waking the object must not resume the cut flight: five seconds would be enough for it to land
  // again.
  host.StepSeconds(5);
  EXPECT_EQ(third, 1);
}

}  // namespace
}  // namespace Kestrune
