/*
 * Checks how effects are lent, reused, returned, placed under their layer roots and released, on a
 * headless host whose frames the tests step by hand. The fixture writes small JSON templates into
 * a temporary data folder, and the effect classes name those templates by key. A play ends in a
 * callback, at once when an instance can be reused and on a later frame when the template must
 * still load, so most tests step the host until the callback has run. Effects then come back by
 * tween end, timer, Stop or forced collection, which the tests read from the free and live counts.
 * The template tests at the end do without the fixture and use the data folder named by an
 * environment variable, if it is set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/effects/ClickEffect.h"
#include "core/effects/EffectSystem.h"
#include "core/effects/IconTextEffect.h"
#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "core/ui/UISystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "game/GameSystems.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/TypeRegistry.h"
#include "engine/testing/HeadlessHost.h"
#include "ui/ImageEffect.h"
#include "ui/TweenScriptComponent.h"
#include "UIBaseFixtures.h"

namespace Kestrune {

// An effect of the root layer whose template carries a tween script of 0.5 s on a child.
class TestBurst : public Effect {
  ENGINE_TYPE(TestBurst, Effect)

 public:
  // The layer flags keep their defaults, so an instance belongs under the game root.
  static EffectPathAttribute EffectPath() { return {"Effect/TestBurst"}; }
};
ENGINE_REGISTER_COMPONENT(TestBurst);

// Effects of the other layers; the first flag set wins.
class TestWorldFx : public Effect {
  ENGINE_TYPE(TestWorldFx, Effect)
 public:
  // Three flags are set at once, and the layer test expects the world root: this flag ranks above
  // the two after it.
  static EffectPathAttribute EffectPath() { return {"Effect/TestWorldFx", false, true, true, true}; }
};
class TestProgressFx : public Effect {
  ENGINE_TYPE(TestProgressFx, Effect)
 public:
  // With the world flag off the next one decides, so this goes under the progress root although
  // the last flag is set too.
  static EffectPathAttribute EffectPath() { return {"Effect/TestProgressFx", false, false, true, true}; }
};
class TestBubbleFx : public Effect {
  ENGINE_TYPE(TestBubbleFx, Effect)
 public:
  static EffectPathAttribute EffectPath() { return {"Effect/TestBubbleFx", false, false, false, true}; }
};
ENGINE_REGISTER_COMPONENT(TestWorldFx);
ENGINE_REGISTER_COMPONENT(TestProgressFx);
ENGINE_REGISTER_COMPONENT(TestBubbleFx);

// Its template has two scripts of different length, 0.4 s and 2 s, so a test can tell which of
// them returned the effect.
class TestLoopFx : public Effect {
  ENGINE_TYPE(TestLoopFx, Effect)
 public:
  static EffectPathAttribute EffectPath() { return {"Effect/TestLoopFx"}; }
};
ENGINE_REGISTER_COMPONENT(TestLoopFx);

// An effect type with no template key.
class Unkeyed : public Effect {
  ENGINE_TYPE(Unkeyed, Effect)
};

// An effect whose template the data lacks, and one whose template lacks the effect.
class UnwrittenFx : public Effect {
  ENGINE_TYPE(UnwrittenFx, Effect)
 public:
  static EffectPathAttribute EffectPath() { return {"Effect/TestUnwritten"}; }
};
class HollowFx : public Effect {
  ENGINE_TYPE(HollowFx, Effect)
 public:
  // The fixture does not write this template; the test that needs it does, with an empty component
  // list at the root.
  static EffectPathAttribute EffectPath() { return {"Effect/TestHollow"}; }
};
ENGINE_REGISTER_COMPONENT(UnwrittenFx);
ENGINE_REGISTER_COMPONENT(HollowFx);

namespace {

using engine::GameObject;
using engine::Vector3;

// Gives each test its own data folder, UI root, game root and effect system. Members are destroyed
// in reverse order of declaration, so the effect system goes first and the host last.
class EffectFixture : public ::testing::Test {
 protected:
  EffectFixture() {
    // The data folder is one setting for the whole process, so the old value is kept for the
    // destructor to put back.
    previous = engine::AssetStore::DataFolder();
    // The name of the running test is part of the path, so tests of this fixture that run in
    // parallel processes do not overwrite or delete each other's templates.
    dir = std::filesystem::temp_directory_path() /
          ("kr_effect_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // An ofstream creates no directories, so the Effect folder must exist before the first Write.
    std::filesystem::create_directories(dir / "Effect");
    // The two tweens run one after the other, 0.3 s and then 0.2 s. Tests that wait for the return
    // step 0.7 s, well past the 0.5 s they take together.
    Write("Effect/TestBurst", R"({"type": "Template", "root": {"components": [{"type": "TestBurst"}],
        "children": [{"name": "Tw", "components": [{"type": "TweenScriptComponent", "fields": {"Tweens": [
          {"TweenType": 8, "To": [2, 2, 1], "Duration": 0.3, "EaseType": 27}, {"TweenType": 5, "Duration": 0.2}]}}]}]}})");
    // A looping script first, and one on an inactive object, which the effect leaves alone.
    Write("Effect/TestLoopFx", R"({"type": "Template", "root": {"components": [{"type": "TestLoopFx"}],
        "children": [{"name": "Spin", "components": [{"type": "TweenScriptComponent", "fields": {"LoopType": 1,
          "Tweens": [{"TweenType": 4, "Value": 3, "Duration": 0.4, "EaseType": 1}]}}]},
          {"name": "Idle", "active": false, "components": [{"type": "TweenScriptComponent", "fields": {
          "Tweens": [{"TweenType": 4, "Value": 5, "Duration": 2, "EaseType": 1}]}}]}]}})");
    // Neither this template nor the next has a tween script, so their effects stay out until
    // something returns them. Tests that must hold an effect for a while rely on that.
    Write("Effect/Click", R"({"type": "Template", "root": {"components": [{"type": "ClickEffect"}]}})");
    Write("Effect/ImageEffect", R"({"type": "Template", "root": {"components": [{"type": "ImageEffect"}]}})");
    // One word serves as file name and as component type, so the root of each of these templates
    // carries the class that names it.
    for (const char* name : {"TestWorldFx", "TestProgressFx", "TestBubbleFx"})
      Write(std::string("Effect/") + name,
            std::string(R"({"type": "Template", "root": {"components": [{"type": ")") + name + R"("}]}})");
    engine::AssetStore::SetDataFolder(dir.string());
    ui = GameObject::Create("UIRoot");
    gameRoot = GameObject::Create("GameRoot");
    // Only the UI root and the game root are wired here; the world, progress and bubble roots are
    // left to the layer test.
    uiSystem.SetMainUI(ui->transform());
    effects.SetUISystem(&uiSystem);
    effects.SetGameRootTrans(gameRoot->transform());
  }
  // The body runs before any member is destroyed, so Clear still finds the host and both roots
  // alive. The store is pointed back at the old folder before the temporary one is deleted.
  ~EffectFixture() override {
    effects.Clear();
    engine::AssetStore::SetDataFolder(previous);
    std::filesystem::remove_all(dir);
  }
  // The stream is a temporary, closed at the end of the statement, so the text is on disk when
  // Write returns. The key Effect/Click becomes Effect/Click.json under dir. Writing a key again
  // replaces its text, which lets a test break a template and mend it later.
  void Write(const std::string& key, const std::string& text) { std::ofstream(dir / (key + ".json")) << text; }

  // Built before and destroyed after the objects and systems below, which all need a running
  // engine.
  engine::HeadlessHost host;
  std::filesystem::path dir;
  std::string previous;
  GameObject* ui = nullptr;
  GameObject* gameRoot = nullptr;
  UISystem uiSystem;  // outlives the effect system, as in the game root
  EffectSystem effects;
};

// Both plays are made before the template has loaded, so there is nothing to reuse yet and each
// ends in an instance of its own.
TEST_F(EffectFixture, TwoPooledPlaysOfANewTypeMakeTwoInstancesReusedInReturnOrder) {
  std::vector<TestBurst*> got;
  effects.MultiPlay<TestBurst>({1, 0, 0}, [&](TestBurst* e) { got.push_back(e); });
  effects.MultiPlay<TestBurst>({2, 0, 0}, [&](TestBurst* e) { got.push_back(e); });
  // The second argument bounds the wait: if the callbacks never run, the test goes on and fails at
  // the next assertion instead of hanging.
  host.StepUntil([&] { return got.size() == 2; }, 20);
  // An ASSERT, not an EXPECT, because the lines below index got and must not run when it is too
  // short.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NE(got[0], got[1]);
  EXPECT_EQ(effects.LiveCount(), 2u);
  EXPECT_EQ(got[0]->transform()->parent(), gameRoot->transform());  // no layer flag: the game root
  EXPECT_EQ(got[1]->transform()->position(), Vector3(2, 0, 0));

  // Returned in the reverse of the order they were made, so that the reuse below can tell return
  // order from creation order.
  got[1]->OnForceCollect();
  got[0]->OnForceCollect();
  got[0]->OnForceCollect();  // a second return is ignored
  // Two and not three: the repeated return adds no second entry. A duplicate would let one
  // instance be lent to two users.
  EXPECT_EQ(effects.FreeCount<TestBurst>(), 2u);
  EXPECT_FALSE(got[0]->gameObject()->activeSelf());

  TestBurst* reused = nullptr;
  effects.MultiPlay<TestBurst>({5, 0, 0}, [&](TestBurst* e) { reused = e; });
  // No frame is stepped between the play and this line, so the callback must have run inside
  // MultiPlay.
  EXPECT_EQ(reused, got[1]);  // at once, oldest returned first
  EXPECT_TRUE(reused->gameObject()->activeSelf());
  // Only lent instances count as live; the other one still waits in the pool.
  EXPECT_EQ(effects.LiveCount(), 1u);
}

// Forty effects go out, thirty come back by hand in a scrambled order and the last ten through
// ForceCollect. The test then lends all forty again and compares the order with the order of
// return.
TEST_F(EffectFixture, ManyLentEffectsComeBackInAnyOrderAndGoOutAgainInTheOrderTheyCameBack) {
  constexpr size_t kCount = 40;
  std::vector<ClickEffect*> got;
  for (size_t i = 0; i < kCount; ++i) effects.MultiPlay<ClickEffect>({}, [&](ClickEffect* e) { got.push_back(e); });
  host.StepUntil([&] { return got.size() == kCount; }, 20);
  ASSERT_EQ(got.size(), kCount);
  // The odd ones first, then the even ones from the back: gaps all through the lent list, closed up on the way.
  std::vector<ClickEffect*> back;
  // Indices 1, 3, up to 39: twenty effects.
  for (size_t i = 1; i < kCount; i += 2) back.push_back(got[i]);
  // Starts at 38 and goes down by two until back holds 30, so it adds the ten effects 38, 36, down
  // to 20. The unsigned index stops at 18, far from wrapping below zero. Indices 0, 2, up to 18
  // stay out.
  for (size_t i = kCount - 2; back.size() < 30; i -= 2) back.push_back(got[i]);
  for (ClickEffect* e : back) e->OnForceCollect();
  back.front()->OnForceCollect();  // a second return is ignored
  EXPECT_EQ(effects.LiveCount(), kCount - 30);
  EXPECT_EQ(effects.FreeCount<ClickEffect>(), 30u);

  // Those still out are collected in the order they went out.
  std::vector<ClickEffect*> collected;
  // A return deactivates the object, so activeSelf picks out the ten still lent. The pointer is
  // captured by value because the loop variable changes with each pass.
  for (ClickEffect* e : got)
    if (e->gameObject()->activeSelf()) e->actionOnReturn = [&collected, e] { collected.push_back(e); };
  effects.ForceCollect();
  ASSERT_EQ(collected.size(), kCount - 30);
  // Two effects are compared by their position in got, which is the order they were lent in, and
  // not by address.
  EXPECT_TRUE(std::is_sorted(collected.begin(), collected.end(), [&](ClickEffect* a, ClickEffect* b) {
    return std::find(got.begin(), got.end(), a) < std::find(got.begin(), got.end(), b);
  }));
  EXPECT_EQ(effects.LiveCount(), 0u);
  EXPECT_EQ(effects.FreeCount<ClickEffect>(), kCount);

  std::vector<ClickEffect*> again;
  // No frame is stepped after this loop, so the comparison below holds only if every one of the
  // forty plays is served from the pool at once.
  for (size_t i = 0; i < kCount; ++i) effects.MultiPlay<ClickEffect>({}, [&](ClickEffect* e) { again.push_back(e); });
  // The expected order is the thirty returned by hand followed by the ten that ForceCollect
  // returned.
  back.insert(back.end(), collected.begin(), collected.end());
  EXPECT_EQ(again, back) << "lent at once, the longest returned first";
  EXPECT_EQ(effects.LiveCount(), kCount);
  // A return after the whole pool was lent again must still find its own entry: live goes from 40
  // to 39.
  again[3]->OnForceCollect();
  EXPECT_EQ(effects.LiveCount(), kCount - 1);
}

// The unique_ptr makes the lambda impossible to copy, so storing it in something that needs
// copies, such as std::function, would not compile. The callback must also own the value, because
// the play statement is over long before the template arrives.
TEST_F(EffectFixture, ACallbackThatOnlyMovesIsKeptForALoadThatCompletesLater) {
  int seen = 0;
  effects.MultiPlay<TestWorldFx>({}, [held = std::make_unique<int>(7), &seen](TestWorldFx*) { seen = *held; });
  // seen starts at 0 and the callback writes 7, so any value but zero means that it has run.
  host.StepUntil([&] { return seen != 0; }, 20);
  EXPECT_EQ(seen, 7);
}

TEST_F(EffectFixture, EachLayerGoesUnderTheScreenManagersRootOfThatLayer) {
  // The game root hands the world roots to the screen manager after the systems are wired together.
  GameObject* world = GameObject::Create("WorldCanvas");
  uiSystem.SetWorldCanvas(world->AddComponent<engine::Canvas>());
  GameObject* progress = GameObject::Create("WorldProgress");
  uiSystem.SetWorldProgressTrans(progress->transform());
  GameObject* bubble = GameObject::Create("WorldBubble");
  uiSystem.SetWorldBubbleTrans(bubble->transform());

  // Loads may complete in another order than the calls, so each callback stores the parent it
  // expects next to its instance.
  std::vector<std::pair<Effect*, GameObject*>> placed;  // instance, the parent it should have
  effects.MultiPlay<ClickEffect>({}, [&](ClickEffect* e) { placed.emplace_back(e, ui); });
  effects.MultiPlay<TestWorldFx>({}, [&](TestWorldFx* e) { placed.emplace_back(e, world); });
  effects.MultiPlay<TestProgressFx>({}, [&](TestProgressFx* e) { placed.emplace_back(e, progress); });
  // Play is used for the last two types and MultiPlay for the others, so the shared and the pooled
  // path are both checked for placement.
  effects.Play<TestBubbleFx>({}, [&](TestBubbleFx* e) { placed.emplace_back(e, bubble); });
  effects.Play<TestBurst>({}, [&](TestBurst* e) { placed.emplace_back(e, gameRoot); });
  ASSERT_TRUE(host.StepUntil([&] { return placed.size() == 5; }, 20));
  for (auto& [effect, parent] : placed)
    EXPECT_EQ(effect->transform()->parent(), parent->transform()) << effect->gameObject()->name();
}

TEST_F(EffectFixture, AReusedEffectRestartsItsTweensAndReturnsAtTheirEnd) {
  TestBurst* e = nullptr;
  effects.MultiPlay<TestBurst>({}, [&](TestBurst* fx) { e = fx; });
  host.StepUntil([&] { return e != nullptr; }, 20);
  ASSERT_NE(e, nullptr);
  // Past the 0.5 s of the two tweens, with 0.2 s to spare.
  host.StepSeconds(0.7);
  EXPECT_EQ(effects.FreeCount<TestBurst>(), 1u);  // the tween-end return
  EXPECT_FALSE(e->gameObject()->activeSelf());

  // The reuse is armed again: without it the instance would stay out of its pool for ever.
  for (int round = 0; round < 3; ++round) {
    TestBurst* again = nullptr;
    effects.MultiPlay<TestBurst>({}, [&](TestBurst* fx) { again = fx; });
    // The pool holds this one instance, so every round tests the return of the same object.
    ASSERT_EQ(again, e);
    // Shows that the effect really left the pool. Without this, the check after the step would
    // also pass for an instance that was never lent.
    EXPECT_EQ(effects.FreeCount<TestBurst>(), 0u);
    host.StepSeconds(0.7);
    EXPECT_EQ(effects.FreeCount<TestBurst>(), 1u) << round;
  }
}

TEST_F(EffectFixture, ALoopingScriptReturnsItsEffectAtTheEndOfItsFirstCycle) {
  TestLoopFx* e = nullptr;
  effects.MultiPlay<TestLoopFx>({}, [&](TestLoopFx* fx) { e = fx; });
  ASSERT_TRUE(host.StepUntil([&] { return e != nullptr; }, 20));
  // The children are found by the names that the fixture's template gives them.
  auto* spin = e->transform()->Find("Spin")->gameObject()->GetComponent<TweenScriptComponent>();
  GameObject* idle = e->transform()->Find("Idle")->gameObject();
  // Still inside the first cycle of 0.4 s, so the effect has to be out and its script playing.
  host.StepSeconds(0.3);
  EXPECT_EQ(effects.FreeCount<TestLoopFx>(), 0u);
  EXPECT_TRUE(spin->isPlaying());
  // 0.5 s in all, past the first cycle. The script would loop on for ever, so the return cannot
  // wait for it to finish.
  host.StepSeconds(0.2);
  EXPECT_EQ(effects.FreeCount<TestLoopFx>(), 1u) << "the return lies at the end of the first cycle";
  EXPECT_FALSE(spin->isPlaying()) << "the return's deactivation stops the loop";
  EXPECT_EQ(spin->transform()->localPosition().x, 0) << "and puts the object back";

  // The inactive script got neither a restart nor the return; once active it plays on its own.
  TestLoopFx* again = nullptr;
  effects.MultiPlay<TestLoopFx>({}, [&](TestLoopFx* fx) { again = fx; });
  ASSERT_EQ(again, e);
  idle->SetActive(true);
  auto* idleScript = idle->GetComponent<TweenScriptComponent>();
  EXPECT_TRUE(idleScript->isPlaying());
  // Longer than the 0.4 s cycle and far shorter than the 2 s of the script on Idle, so a return by
  // now can only come from Spin.
  host.StepSeconds(0.5);
  EXPECT_EQ(effects.FreeCount<TestLoopFx>(), 1u) << "returned by the looping script, not the 2 s one";
}

// The timer is set to 0.5 s and looked at twice, after 0.3 s and after 0.7 s, once on each side of
// the target.
TEST_F(EffectFixture, AutoRemoveReturnsAfterTheTargetTime) {
  ClickEffect* click = nullptr;
  effects.MultiPlay<ClickEffect>({}, [&](ClickEffect* e) {
    click = e;
    e->SetAutoRemove(true, 0.5f);
  });
  host.StepUntil([&] { return click != nullptr; }, 20);
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->transform()->parent(), ui->transform());  // the UI layer
  bool returned = false;
  // Set after the effect has arrived. The callback serves one return only: it is expected to be
  // empty afterwards, so the next user of the instance does not set off the action of the last
  // one.
  click->actionOnReturn = [&] { returned = true; };
  host.StepSeconds(0.3);
  EXPECT_EQ(effects.FreeCount<ClickEffect>(), 0u);
  host.StepSeconds(0.4);
  EXPECT_TRUE(returned);
  EXPECT_FALSE(click->actionOnReturn);
  EXPECT_EQ(effects.FreeCount<ClickEffect>(), 1u);
  // deltaTime is back at 0 after the return, so the next use of the instance does not start with
  // time already counted.
  EXPECT_FLOAT_EQ(click->deltaTime, 0.0f);
}

// A pooled object can be destroyed from outside while it lies in the pool. A request that meets
// such an entry must drop it and take the next one, not fail or hand out a dead pointer.
TEST_F(EffectFixture, ADestroyedInstanceAtTheFrontIsDroppedAndTheRequestGoesOn) {
  std::vector<ClickEffect*> got;
  for (int i = 0; i < 2; ++i) effects.MultiPlay<ClickEffect>({}, [&](ClickEffect* e) { got.push_back(e); });
  host.StepUntil([&] { return got.size() == 2; }, 20);
  ASSERT_EQ(got.size(), 2u);
  // Collects in the order of lending, which puts got[0] at the front of the pool, where the next
  // request looks first.
  effects.ForceCollect();
  engine::DestroyImmediate(got[0]->gameObject());
  ClickEffect* next = nullptr;
  effects.MultiPlay<ClickEffect>({}, [&](ClickEffect* e) { next = e; });
  EXPECT_EQ(next, got[1]);
  // Both entries are gone: the dead one was dropped and the other one lent.
  EXPECT_EQ(effects.FreeCount<ClickEffect>(), 0u);
}

// Play keeps one instance per type and replays it, while MultiPlay lends instances from a pool.
// The test follows the shared instance through its load, its hiding and a replay, and then shows
// that a pooled play does not touch it.
TEST_F(EffectFixture, TheSharedInstanceIsReplayedAndNeverPooled) {
  EXPECT_EQ(effects.Get<TestBurst>(), nullptr);
  effects.Stop<TestBurst>();  // nothing to stop
  int loads = 0;
  TestBurst* shared = nullptr;
  effects.Play<TestBurst>({}, [&](TestBurst* e) {
    ++loads;
    shared = e;
  });
  effects.Play<TestBurst>({}, [&](TestBurst*) { ++loads; });  // still loading: dropped
  host.StepUntil([&] { return shared != nullptr; }, 20);
  // One more frame gives a second load the chance to arrive before loads is compared with 1.
  host.Step();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(effects.Get<TestBurst>(), shared);

  host.StepSeconds(0.7);  // its tweens end: hidden, not put on a free list
  EXPECT_EQ(effects.FreeCount<TestBurst>(), 0u);
  EXPECT_FALSE(shared->gameObject()->activeSelf());
  // The expectation inside the lambda proves nothing if the callback is never called. The two
  // checks after it catch that, since the object would still be hidden and at its old place.
  effects.Play<TestBurst>({3, 0, 0}, [&](TestBurst* e) { EXPECT_EQ(e, shared); });
  EXPECT_TRUE(shared->gameObject()->activeSelf());
  EXPECT_EQ(shared->transform()->position(), Vector3(3, 0, 0));
  // A pooled play of the same type makes its own instance.
  TestBurst* pooled = nullptr;
  effects.MultiPlay<TestBurst>({}, [&](TestBurst* e) { pooled = e; });
  host.StepUntil([&] { return pooled != nullptr; }, 20);
  EXPECT_NE(pooled, shared);
}

// When Clear runs, one effect lies in the pool, two are lent and one is the shared instance, so
// all three states are released together.
TEST_F(EffectFixture, ClearReleasesEverythingAndALateArrivalStaysManaged) {
  std::vector<ClickEffect*> got;
  for (int i = 0; i < 3; ++i) effects.MultiPlay<ClickEffect>({}, [&](ClickEffect* e) { got.push_back(e); });
  TestBurst* shared = nullptr;
  effects.Play<TestBurst>({}, [&](TestBurst* e) { shared = e; });
  host.StepUntil([&] { return got.size() == 3 && shared; }, 20);
  got[0]->OnForceCollect();
  // Taken while the instances are alive. A Ref turns false once its object is destroyed, whereas
  // the raw pointers in got could not be tested after the Clear.
  std::vector<engine::Ref<ClickEffect>> refs(got.begin(), got.end());
  effects.Clear();
  // Lets the frame end, so that the destruction is complete before the references are read.
  host.Step();
  EXPECT_EQ(effects.LiveCount(), 0u);
  EXPECT_EQ(effects.Get<TestBurst>(), nullptr);
  for (auto& r : refs) EXPECT_FALSE(r);

  // A play whose template is not loaded yet, then a Clear before it arrives.
  engine::AssetStore::ReleaseUnusedAssets();
  // The released assets include the click template, which no instance uses any more. If it were
  // still loaded, MultiPlay would make the effect at once and the Clear would not come before its
  // arrival.
  ClickEffect* late = nullptr;
  effects.MultiPlay<ClickEffect>({}, [&](ClickEffect* e) { late = e; });
  // Does not cancel the pending load: the callback still runs, and the effect it brings must be
  // tracked like any other.
  effects.Clear();
  host.StepUntil([&] { return late != nullptr; }, 20);
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(effects.LiveCount(), 1u);  // live, and the next Clear releases it
  engine::Ref<ClickEffect> lateRef(late);
  effects.Clear();
  host.Step();
  EXPECT_FALSE(lateRef);
}

TEST_F(EffectFixture, WithoutATweenScriptAnEffectStaysOutUntilAutoRemoveOrStop) {
  ClickEffect* click = nullptr;
  ImageEffect* image = nullptr;
  effects.MultiPlay<ClickEffect>({}, [&](ClickEffect* e) { click = e; });
  effects.MultiPlay<ImageEffect>({}, [&](ImageEffect* e) { image = e; });
  ASSERT_TRUE(host.StepUntil([&] { return click && image; }, 20));
  // The return at tween end is switched on, yet it has no script to wait for, so the 5 s that
  // follow change nothing.
  ASSERT_TRUE(click->RemoveOnEndOfTween);
  host.StepSeconds(5);
  EXPECT_EQ(effects.LiveCount(), 2u) << "no tween script, so nothing ever ends";
  EXPECT_TRUE(click->gameObject()->activeSelf());

  // The timer can also be set on an effect that is already out, not only inside the play callback.
  click->SetAutoRemove(true, 0.5f);
  host.StepSeconds(0.6);
  EXPECT_EQ(effects.FreeCount<ClickEffect>(), 1u);
  EXPECT_EQ(effects.FreeCount<ImageEffect>(), 0u);
  // Stop on the instance itself puts this pooled effect back on its free list.
  image->Stop();
  EXPECT_EQ(effects.FreeCount<ImageEffect>(), 1u);
  EXPECT_EQ(effects.LiveCount(), 0u);
}

// A pooled effect keeps the settings its last user gave it: the next user sets its own when it needs others.
TEST_F(EffectFixture, AReplayedEffectKeepsTheAutoRemoveOfItsLastUse) {
  ClickEffect* click = nullptr;
  effects.MultiPlay<ClickEffect>({}, [&](ClickEffect* e) {
    click = e;
    e->SetAutoRemove(true, 0.5f);
  });
  ASSERT_TRUE(host.StepUntil([&] { return click != nullptr; }, 20));
  // Past the 0.5 s timer, so the instance is back in the pool with its settings still on it.
  host.StepSeconds(0.6);
  ASSERT_EQ(effects.FreeCount<ClickEffect>(), 1u);

  ClickEffect* again = nullptr;
  // This callback sets nothing, so the values read below can only come from the use before.
  effects.MultiPlay<ClickEffect>({}, [&](ClickEffect* e) { again = e; });
  ASSERT_EQ(again, click);
  EXPECT_TRUE(again->autoRemove);
  EXPECT_FLOAT_EQ(again->targetTime, 0.5f);
  host.StepSeconds(0.6);
  EXPECT_EQ(effects.FreeCount<ClickEffect>(), 1u) << "returned by the kept timer";

  // Two seconds pass both the old 0.5 s and the new 1.0 s. The effect stays out because the flag
  // is off, not because its time has not come.
  effects.MultiPlay<ClickEffect>({}, [&](ClickEffect* e) { e->SetAutoRemove(false, 1.0f); });
  host.StepSeconds(2);
  EXPECT_EQ(effects.LiveCount(), 1u);
}

TEST_F(EffectFixture, AnEffectOfNoLayerOutlivesASceneLoadUntilTheNextClear) {
  // The game root survives scene loads, and so does what hangs under it.
  host.engine().scenes().DontDestroyOnLoad(gameRoot);
  TestBurst* burst = nullptr;
  effects.MultiPlay<TestBurst>({}, [&](TestBurst* e) { burst = e; });
  ASSERT_TRUE(host.StepUntil([&] { return burst != nullptr; }, 20));
  // Watches the instance through the scene load and the Clear, either of which might destroy it.
  engine::Ref<TestBurst> ref(burst);
  host.engine().scenes().LoadScene("Next");
  host.Step();
  ASSERT_TRUE(ref);
  EXPECT_TRUE(burst->gameObject()->activeSelf());
  // Time enough for the 0.5 s of tweens, some of which may have run before the scene changed.
  host.StepSeconds(0.7);
  EXPECT_EQ(effects.FreeCount<TestBurst>(), 1u) << "its tweens still run and return it";
  effects.Clear();
  host.Step();
  EXPECT_FALSE(ref);
}

TEST_F(EffectFixture, ATemplateThatFailsGivesNoEffectAndItsSharedEntryWaitsForClear) {
  uifixtures::LogCapture errors;
  // Replaces the fixture's good template before anything has asked for it, so the first load meets
  // the broken text.
  Write("Effect/TestBurst", "not json");
  int loads = 0;
  effects.Play<TestBurst>({}, [&](TestBurst*) { ++loads; });
  effects.MultiPlay<TestBurst>({}, [&](TestBurst*) { ++loads; });
  // A fixed number of frames, because no success is expected that the test could wait for.
  host.Step(5);
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(effects.Get<TestBurst>(), nullptr);
  EXPECT_EQ(effects.LiveCount(), 0u);
  EXPECT_FALSE(errors.messages().empty()) << "the store reports the broken template";

  Write("Effect/TestBurst", R"({"type": "Template", "root": {"components": [{"type": "TestBurst"}]}})");
  // The file is good again by now, but this play is still dropped: the failed one left an entry
  // for the type without an instance.
  effects.Play<TestBurst>({}, [&](TestBurst*) { ++loads; });
  host.Step(5);
  EXPECT_EQ(loads, 0) << "the empty entry of the shared instance drops plays until Clear";
  // Removes that empty entry, so the next Play starts a new load and reads the mended file.
  effects.Clear();
  effects.Play<TestBurst>({}, [&](TestBurst*) { ++loads; });
  host.StepUntil([&] { return loads == 1; }, 20);
  EXPECT_EQ(loads, 1);
}

TEST_F(EffectFixture, ATypeWithoutKeyPlaysNothing) {
  bool called = false;
  effects.Play<Unkeyed>({}, [&](Unkeyed*) { called = true; });
  effects.MultiPlay<Unkeyed>({}, [&](Unkeyed*) { called = true; });
  // Leaves a few frames in which a callback that should not come would show itself.
  host.Step(3);
  EXPECT_FALSE(called);
  EXPECT_EQ(effects.Get<Unkeyed>(), nullptr);
}

// Three kinds of failure reach the fail callback, the first two inside the call and the third
// after the load. The counter goes 1, 2, stays at 2, then 3.
TEST_F(EffectFixture, APooledPlayThatCannotBeMadeSaysSoInsteadOfLoading) {
  Write("Effect/TestHollow", R"({"type": "Template", "root": {"components": []}})");
  int loaded = 0, failed = 0;
  auto onFail = [&] { ++failed; };
  effects.MultiPlay<Unkeyed>({}, [&](Unkeyed*) { ++loaded; }, nullptr, onFail);
  EXPECT_EQ(failed, 1) << "no key: at once";
  effects.MultiPlay<UnwrittenFx>({}, [&](UnwrittenFx*) { ++loaded; }, nullptr, onFail);
  EXPECT_EQ(failed, 2) << "no template in the data: at once, and no load tried";
  effects.MultiPlay<HollowFx>({}, [&](HollowFx*) { ++loaded; }, nullptr, onFail);
  // The template exists, so the load has begun. Only the finished instance can show that its root
  // lacks the effect.
  EXPECT_EQ(failed, 2);
  host.Step(3);
  EXPECT_EQ(failed, 3) << "the instance has no effect";
  // The counterpart: a good type raises loaded to 1 and leaves failed at 3, so success and failure
  // are never both reported.
  effects.MultiPlay<TestBurst>({}, [&](TestBurst*) { ++loaded; }, nullptr, onFail);
  host.Step(3);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(failed, 3);
}

TEST_F(EffectFixture, CustomIconFliesToItsEndAndReturns) {
  bool ended = false;
  effects.StartMoveCustomIcon(nullptr, {0, 0, 0}, {10, 0, 0}, [&] { ended = true; }, 2.0f, "x3");
  // Early in the flight, when the icon exists but its end callback must not have run.
  host.StepSeconds(0.2);
  // StartMoveCustomIcon returns no instance, so the icon is looked up as the first child of the UI
  // root. The child count is tested first, which gives null instead of an index out of range when
  // there is none.
  ImageEffect* icon = ui->transform()->childCount() ? ui->transform()->GetChild(0)->GetComponent<ImageEffect>() : nullptr;
  ASSERT_NE(icon, nullptr);
  // The 2.0f of the call becomes the same scale on all three axes.
  EXPECT_EQ(icon->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_FALSE(ended);
  host.StepSeconds(1.0);
  EXPECT_TRUE(ended);
  // The icon can still be read after the flight, because its return to the pool hides the object
  // and does not destroy it.
  EXPECT_TRUE(engine::Approximately(icon->transform()->position(), Vector3(10, 0, 0)));
  EXPECT_EQ(effects.FreeCount<ImageEffect>(), 1u);
}

}  // namespace
}  // namespace Kestrune

namespace Kestrune {
namespace {

// The game's own effect templates load and carry the component of their type at the root.
TEST(EffectTemplates, DefaultTemplatesCarryTheirTypes) {
  engine::HeadlessHost host;
  const std::string previous = engine::AssetStore::DataFolder();
  // Without the variable the store keeps the folder it already has.
  if (const char* dir = std::getenv("KR_DATA_DIR")) engine::AssetStore::SetDataFolder(dir);
  EffectSystem effects;
  ClickEffect* click = nullptr;
  ImageEffect* image = nullptr;
  IconTextEffect* income = nullptr;
  effects.MultiPlay<ClickEffect>({}, [&](ClickEffect* e) { click = e; });
  effects.MultiPlay<ImageEffect>({}, [&](ImageEffect* e) { image = e; });
  effects.MultiPlay<IconTextEffect>({}, [&](IconTextEffect* e) { income = e; });
  host.StepUntil([&] { return click && image && income; }, 30);
  ASSERT_TRUE(click && image && income);
  // With no sprite and an empty text there is nothing to show, so the objects of both parts are
  // switched off.
  image->Set(nullptr, "");
  EXPECT_FALSE(image->img->gameObject()->activeSelf());
  EXPECT_FALSE(image->text->gameObject()->activeSelf());
  // These four references are filled by the template, so a missing one means that the template no
  // longer matches the class.
  EXPECT_TRUE(income->text && income->icon && income->mainobj && income->seasonalObj);
  effects.Clear();
  engine::AssetStore::SetDataFolder(previous);
}

// The income text takes the look and the coin of the game being played, from the shipped common atlas, and
// plays the coin sound where it is.
TEST(EffectTemplates, IncomeTextShowsTheCoinOfTheCurrentGame) {
  engine::AudioClip coinClip{"effect_get_coin", 0.5f};  // outlives the sources that play it
  engine::HeadlessHost host;
  const std::string previous = engine::AssetStore::DataFolder();
  if (const char* dir = std::getenv("KR_DATA_DIR")) engine::AssetStore::SetDataFolder(dir);
  auto config = std::make_unique<Config>();
  Config::AtlasInfo common;
  common.name = "common";
  common.assetKey = "Atlas_UI_Common";
  // A single atlas is enough here, since both coin sprites are looked up in the common one.
  config->AtlasInfoList = {common};
  config->ReLoad(false, {});
  ASSERT_TRUE(host.StepUntil([&] { return config->IsLoadComplete(); }, 20));
  // A plain pointer to an object that the unique_ptr owns. It must be cleared before config goes
  // out of scope, as the end of the test does.
  Config::s_Instance = config.get();
  auto sound = std::make_unique<SoundPlayer>();
  sound->soundDatas = {{IconTextEffect::CoinSound, &coinClip, 1.0f}};
  sound->Load();
  sound->SetRoot(GameObject::Create("SoundRoot")->transform());
  SoundPlayer::s_Instance = sound.get();

  EffectSystem effects;
  IconTextEffect* income = nullptr;
  effects.MultiPlay<IconTextEffect>({}, [&](IconTextEffect* e) { income = e; });
  ASSERT_TRUE(host.StepUntil([&] { return income != nullptr; }, 30));
  // One row holds a game type, whether the seasonal look is expected, and the name of the coin
  // sprite.
  struct Case {
    GameType game;
    bool seasonal;
    const char* sprite;
  };
  // The seasonal row comes first, so the next row also proves that the normal look is switched
  // back on. None gives the same result as Main.
  for (const Case& c : {Case{GameType::Seasonal, true, "Common_Icon_Goods_Seasonal_GameMoney"},
                        Case{GameType::Main, false, "Common_Icon_Goods_GameMoney"},
                        Case{GameType::None, false, "Common_Icon_Goods_GameMoney"}}) {
    // Set before each SetText, because the text picks its look from the current game at the time
    // of that call.
    GameSystems::Current().CurGameType = c.game;
    income->SetText("1.5k", false);
    EXPECT_EQ(income->text->text(), "+1.5k");
    EXPECT_EQ(income->mainobj->activeSelf(), !c.seasonal);
    EXPECT_EQ(income->seasonalObj->activeSelf(), c.seasonal);
    ASSERT_NE(income->icon->sprite(), nullptr) << c.sprite;
    EXPECT_EQ(income->icon->sprite()->name(), c.sprite);
  }
  host.Step(5);
  ASSERT_FALSE(sound->cachedSpaceSources.empty()) << "the coin sound was played";
  EXPECT_TRUE(sound->cachedSpaceSources.front()->isPlaying());

  // The game type and the two instance pointers outlive this test, so they are reset for the tests
  // that follow, and before sound and config are freed.
  GameSystems::Current().CurGameType = GameType::None;
  SoundPlayer::s_Instance = nullptr;
  Config::s_Instance = nullptr;
  effects.Clear();
  engine::AssetStore::SetDataFolder(previous);
}

}  // namespace
}  // namespace Kestrune
