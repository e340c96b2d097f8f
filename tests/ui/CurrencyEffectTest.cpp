// The currency flight loaded from its shipped template over a small world of player data: how many sprites fly,
// when the HUD's mirror moves, when the end runs, and that a flight ends exactly once however it is cut short.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>

#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Text.h"
#include "player/PlayerDataWorld.h"
#include "player/StageData.h"
#include "ui/CloudEffect.h"
#include "ui/CurrencyEffect.h"
#include "ui/DigHitEffect.h"
#include "ui/DigTwinkleEffect.h"
#include "ui/GoodsHitEffect.h"
#include "ui/OpenEffect.h"

namespace Kestrune {
namespace {

using engine::BigInteger;

// Holds one loaded effect that a test may fly several times, a player with a balance, and the
// HUD's mirror of that balance. The balance moves at the grant and the mirror at the landing, and
// the tests measure the gap between the two.
class CurrencyFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder((std::filesystem::path(KR_SOURCE_DIR) / "data").string());
    world.MainStage(1);
    world.tables.Load();
    mirror = std::make_shared<engine::ObservableValue<BigInteger>>(BigInteger(0));
    world.user.HUDCurrency[Config::CurrencyID::Money] = mirror;
    // Registered first and synced second, so that the mirror starts out equal to the player's
    // balance before any test grants money.
    world.user.SyncHUDCurrency(Config::IdMoney);
    auto op = engine::AssetStore::InstantiateAsync("UI/Component/Reward_Currency");
    ASSERT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 10));
    ASSERT_NE(op.Result(), nullptr) << op.error();
    effect = op.Result()->GetComponent<CurrencyEffect>();
    ASSERT_NE(effect, nullptr);
  }
  void TearDown() override { engine::AssetStore::SetDataFolder(oldFolder_); }
  engine::GameObject* Group(int id) {
    // Returns null for an ID without a group. SpritesShown uses the result unchecked, so it must
    // be given an ID that has one.
    for (auto& e : effect->itemList)
      if (e.ID == id) return e.Obj.Get();
    return nullptr;
  }
  int SpritesShown(int id) {
    engine::Transform* g = Group(id)->transform();
    int n = 0;
    // The last child of a group is not counted as a sprite, hence i + 1. Each activeSelf() adds 1
    // or 0 to the sum.
    for (int i = 0; i + 1 < g->childCount(); ++i) n += g->GetChild(i)->gameObject()->activeSelf();
    return n;
  }
  void Grant(int money) {
    // With false as the last argument the balance grows but the mirror keeps its old value, which
    // leaves the landing something to change.
    ASSERT_TRUE(world.user.SetReward(Config::TypeCurrency, Config::IdMoney, BigInteger(money), false));
  }
  // Frames until `done`, at 60 a second; -1 when it never holds within `limit`.
  int FramesUntil(const std::function<bool()>& done, int limit = 600) {
    // The condition is tested before the first step, so one that already holds gives 0. The
    // default limit of 600 frames is ten seconds.
    for (int f = 0; f <= limit; ++f) {
      if (done()) return f;
      host.Step(1);
    }
    return -1;
  }

  // Members are destroyed in reverse order, so the host goes before the player data declared ahead
  // of it.
  playertest::PlayerDataWorld world;
  engine::HeadlessHost host;
  std::shared_ptr<engine::ObservableValue<BigInteger>> mirror;
  CurrencyEffect* effect = nullptr;
  std::string oldFolder_;
};

TEST_F(CurrencyFlight, AtMostTheGroupsSpritesFlyAndASmallGainShowsThatMany) {
  // The number shown is the smaller of the gain and the group's ten sprites: 9 shows 9, while 10
  // and 1000000 both show 10.
  struct Case {
    int64_t gain;
    int shown;
  } cases[] = {{3, 3}, {1000000, 10}, {10, 10}, {9, 9}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gain);
    int ends = 0;
    // A finished flight leaves the effect inactive, so it has to be switched on again before each
    // reuse.
    effect->gameObject()->SetActive(true);
    effect->Set(Config::IdMoney, BigInteger(c.gain), {100, 100, 0}, {500, 1800, 0}, [&] { ++ends; }, 0, true, 0);
    EXPECT_EQ(SpritesShown(Config::IdMoney), c.shown);
    EXPECT_FALSE(Group(Config::IdCash)->activeSelf());
    // A flight without delays lands after 1.6 s and is put away a second later, so 3 s see it
    // through while ends, held by reference, is still in scope.
    host.StepSeconds(3);
    EXPECT_EQ(ends, 1) << "also a gain of 0 flies and ends";
  }
}

TEST_F(CurrencyFlight, TheMirrorMovesAtTheLandingAndTheEndFollowsItsDelay) {
  Grant(1500);
  ASSERT_EQ(mirror->Value(), BigInteger(0));
  int ends = 0;
  // The first 0.5 is the delay before the group shows and the last is the delay between landing
  // and end. The timeline is therefore shown at 0.5 s, landed at 2.1 s, ended at 2.6 s and put
  // away at 3.6 s.
  effect->Set(Config::IdMoney, BigInteger(1500), {100, 100, 0}, {500, 1800, 0}, [&] { ++ends; }, 0.5f, true, 0.5f);
  EXPECT_EQ(effect->RewardCount->text(), "+" + KrUtility::CalculateMoneyToString(BigInteger(1500)));
  engine::GameObject* group = Group(Config::IdMoney);
  EXPECT_FALSE(group->activeSelf());
  const int shown = FramesUntil([&] { return group->activeSelf(); });
  const int landed = FramesUntil([&] { return mirror->Value() == BigInteger(1500); });
  EXPECT_NEAR(shown, 30, 1) << "shown after its delay";
  // Each count starts where the previous one stopped, so the two are added: 30 frames of delay and
  // 96 of flight make 126.
  EXPECT_NEAR(shown + landed, 126, 1) << "landed 1.6 s later";
  EXPECT_NEAR(group->transform()->position().y, 1800, 1);
  const int ended = FramesUntil([&] { return ends == 1; });
  EXPECT_NEAR(ended, 30, 1) << "the end after delayOnEnd";
  const int back = FramesUntil([&] { return !effect->gameObject()->activeSelf(); });
  EXPECT_NEAR(back, 60, 1) << "hidden and returned a second later";
  // Runs on after the effect is put away, to catch an end that would fire a second time.
  host.StepSeconds(2);
  EXPECT_EQ(ends, 1);
}

TEST_F(CurrencyFlight, FlightsOfOnePooledInstanceKeepNoGatherHandlesOnceBack) {
  for (int flight = 1; flight <= 5; ++flight) {
    SCOPED_TRACE(flight);
    effect->gameObject()->SetActive(true);
    Grant(20);
    int ends = 0;
    effect->Set(Config::IdMoney, BigInteger(20), {100, 100, 0}, {500, 1800, 0}, [&] { ++ends; }, 0, true, 0.2f);
    // One gather handle for each sprite in the air: a gain of 20 shows ten sprites and so holds
    // ten handles. If they were not dropped on return, the count would grow with each flight of
    // the same instance.
    EXPECT_EQ(effect->GatherHandleCount(), static_cast<size_t>(SpritesShown(Config::IdMoney)));
    // FramesUntil gives -1 when the time runs out, so any value from 0 up means the effect was put
    // away.
    ASSERT_GE(FramesUntil([&] { return !effect->gameObject()->activeSelf(); }), 0);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(effect->GatherHandleCount(), 0u);
    // Each flight's sprites gathered to the group's origin again.
    engine::Transform* group = Group(Config::IdMoney)->transform();
    for (int i = 0; i + 1 < group->childCount(); ++i) {
      const engine::Vector3 at = group->GetChild(i)->localPosition();
      EXPECT_NEAR(std::abs(at.x) + std::abs(at.y), 0, 0.01);
    }
  }
  // Five flights of 20 each, with each landing bringing the mirror up to the balance.
  EXPECT_EQ(mirror->Value(), BigInteger(100));
}

TEST_F(CurrencyFlight, GemsShowTheirDigitsAndNoTextIsLeftAlone) {
  effect->Set(Config::IdCash, BigInteger(1234), {}, {}, {}, 0, true, 0);
  EXPECT_EQ(effect->RewardCount->text(), "+1234");
  effect->RewardCount->SetText("before");
  // The false before the last argument turns the text off, so the label must keep what it held.
  // Starting this flight over the one still in the air is allowed, and so is an empty end action.
  effect->Set(Config::IdCash, BigInteger(77), {}, {}, {}, 0, false, 0);
  EXPECT_EQ(effect->RewardCount->text(), "before");
}

TEST_F(CurrencyFlight, ACurrencyWithoutAGroupEndsAtOnce) {
  int ends = 0;
  effect->Set(99, BigInteger(5), {}, {}, [&] { ++ends; }, 0, true, 0);
  // Checked before any frame is stepped, so the end has to run inside Set itself. The 4 s that
  // follow show that it is not also scheduled for later.
  EXPECT_EQ(ends, 1);
  host.StepSeconds(4);
  EXPECT_EQ(ends, 1);
}

TEST_F(CurrencyFlight, AFlightCutShortLandsAndEndsOnceAndItsLaterStepsNeverRun) {
  Grant(700);
  int first = 0, second = 0;
  effect->Set(Config::IdMoney, BigInteger(700), {}, {0, 500, 0}, [&] { ++first; }, 0, true, 0.5f);
  // Landing takes 1.6 s, so after 0.5 s the sprites are still in the air and the mirror has not
  // moved.
  host.StepSeconds(0.5);
  ASSERT_EQ(mirror->Value(), BigInteger(0));
  // Reused before landing: the old flight lands and ends now.
  Grant(300);
  effect->Set(Config::IdMoney, BigInteger(300), {}, {0, 500, 0}, [&] { ++second; }, 0, true, 0);
  EXPECT_EQ(first, 1);
  // The early landing copies the whole balance and not the flight's own gain, so the 300 granted
  // just before is already in the mirror although its sprites have yet to fly.
  EXPECT_EQ(mirror->Value(), BigInteger(700 + 300)) << "synced at that moment";
  host.StepSeconds(4);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);

  // Returned while in the air (the pool collecting everything): the same.
  int third = 0;
  effect->gameObject()->SetActive(true);
  Grant(50);
  effect->Set(Config::IdMoney, BigInteger(50), {}, {0, 500, 0}, [&] { ++third; }, 0, true, 0);
  host.StepSeconds(0.5);
  // Switching the object off must finish the flight within this very call, because both checks
  // below come before another frame.
  effect->gameObject()->SetActive(false);
  EXPECT_EQ(third, 1);
  EXPECT_EQ(mirror->Value(), BigInteger(1050));
  // Switched on again so that any step left over from the cut flight would get its chance to run
  // and be counted.
  effect->gameObject()->SetActive(true);
  host.StepSeconds(4);
  EXPECT_EQ(third, 1);
}

TEST_F(CurrencyFlight, EveryEffectKindLoadsFromItsKey) {
  // The null pointer passed as kind is never read; it carries the component type, which
  // remove_pointer_t recovers for GetComponent. A failed load gives false and not a crash.
  auto loads = [&](const std::string& key, auto* kind) {
    using T = std::remove_pointer_t<decltype(kind)>;
    auto op = engine::AssetStore::InstantiateAsync(key);
    EXPECT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 10));
    return op.Result() && op.Result()->GetComponent<T>() != nullptr;
  };
  EXPECT_TRUE(loads(CloudEffect::EffectPath().Path, static_cast<CloudEffect*>(nullptr)));
  EXPECT_TRUE(loads(OpenEffect::EffectPath().Path, static_cast<OpenEffect*>(nullptr)));
  EXPECT_TRUE(loads(DigHitEffect::EffectPath().Path, static_cast<DigHitEffect*>(nullptr)));
  EXPECT_TRUE(loads(DigTwinkleEffect::EffectPath().Path, static_cast<DigTwinkleEffect*>(nullptr)));
  EXPECT_TRUE(loads(GoodsHitEffect::EffectPath().Path, static_cast<GoodsHitEffect*>(nullptr)));
  EXPECT_TRUE(loads(CurrencyEffectSeasonal::EffectPath().Path, static_cast<CurrencyEffectSeasonal*>(nullptr)));
}

TEST_F(CurrencyFlight, TheSeasonalFlightWithoutAGroupEndsToo) {
  auto op = engine::AssetStore::InstantiateAsync(CurrencyEffectSeasonal::EffectPath().Path);
  ASSERT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 10));
  auto* seasonal = op.Result()->GetComponent<CurrencyEffectSeasonal>();
  ASSERT_NE(seasonal, nullptr);
  int ends = 0;
  // This template has no group for money, so the end runs inside Set. ID 7 below does fly, and its
  // end comes within the 2 s stepped after it.
  seasonal->Set(Config::IdMoney, BigInteger(5), {}, {}, [&] { ++ends; }, 0, true, 0);
  EXPECT_EQ(ends, 1) << "a chain waiting on the end goes on";
  seasonal->Set(7, BigInteger(5), {}, {0, 100, 0}, [&] { ++ends; }, 0, true, 0);
  EXPECT_TRUE(seasonal->MoneyItem->activeSelf() || seasonal->IsFlying());
  host.StepSeconds(2);
  EXPECT_EQ(ends, 2);
}

}  // namespace
}  // namespace Kestrune
