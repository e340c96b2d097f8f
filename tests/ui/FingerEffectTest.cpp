// The guide finger and the collect star loaded from their shipped templates: when the finger leaves (its mission
// reaching the goal, its target going away, a tap after its short wait) and where it stands; the star's burst and
// its return.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/tables/MissionTables.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "player/PlayerDataWorld.h"
#include "player/PlayerTestSupport.h"
#include "progression/MissionSystem.h"
#include "ui/FingerEffect.h"
#include "ui/GetRewardCollectStar.h"

namespace Kestrune {
namespace {

using engine::BigInteger;

// Keeps one loaded finger and counts how often it asks to be returned. Tests drive it through
// frames and injected input and read the count.
class FingerWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder((std::filesystem::path(KR_SOURCE_DIR) / "data").string());
    finger = Load<FingerEffect>(FingerEffect::EffectPath().Path);
    ASSERT_NE(finger, nullptr);
    finger->actionOnReturn = [this] { ++returns; };
  }
  void TearDown() override { engine::AssetStore::SetDataFolder(oldFolder_); }
  template <class T>
  T* Load(const std::string& key) {
    // Steps frames until the load finishes or the limit runs out. Null means that the load failed
    // or that the object lacks a T, so callers check before use.
    auto op = engine::AssetStore::InstantiateAsync(key);
    EXPECT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 10));
    return op.Result() ? op.Result()->GetComponent<T>() : nullptr;
  }
  // Counts a return and arms the counter again, as the pool does for each lending.
  void Rearm() {
    // Set anew before each further return that a test wants to see, since the finger is not relied
    // on to keep the action once it has left.
    finger->actionOnReturn = [this] { ++returns; };
  }

  // Declared before the host and so destroyed after it: the player data outlives the scene
  // objects.
  playertest::PlayerDataWorld world;
  engine::HeadlessHost host;
  FingerEffect* finger = nullptr;
  int returns = 0;
  std::string oldFolder_;
};

TEST_F(FingerWorld, AMissionFingerLeavesWhenTheValueReachesTheGoalFromItsSide) {
  Mission_DataData row;
  row.set_mission_goal(BigInteger(100));
  // The goal is 100 throughout. GoldGet counts upwards and is done at 100 or more, while ClassTime
  // counts down and is done at 100 or less, so 101 keeps the finger and 100 sends it away.
  struct Case {
    MissionSystem::MissionType type;
    int64_t start;
    int64_t next;
    int returnsAtStart;
    int returnsAfter;
    const char* why;
  } cases[] = {
      {MissionSystem::MissionType::GoldGet, 100, 100, 1, 1, "already at the goal: leaves at once"},
      {MissionSystem::MissionType::GoldGet, 99, 100, 0, 1, "rises to the goal"},
      {MissionSystem::MissionType::ClassTime, 120, 101, 0, 0, "a time still above its goal"},
      {MissionSystem::MissionType::ClassTime, 120, 100, 0, 1, "a time that falls to its goal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    returns = 0;
    Rearm();
    row.set_mission_type(static_cast<int>(c.type));
    engine::ObservableValue<BigInteger> value{BigInteger(c.start)};
    finger->SubscribeMission(value, row);
    // Read before the value changes, so a mission already at its goal has to send the finger away
    // inside SubscribeMission.
    EXPECT_EQ(returns, c.returnsAtStart);
    Rearm();
    value.SetValue(BigInteger(c.next));
    EXPECT_EQ(returns, c.returnsAfter);
  }
  EXPECT_TRUE(MissionSystem::IsTimeMission(MissionSystem::MissionType::PromoteFieldTime));
  EXPECT_FALSE(MissionSystem::IsTimeMission(MissionSystem::MissionType::ClassLevel));
}

TEST_F(FingerWorld, ATapInTheFirstMomentKeepsTheFingerAndALaterOneSendsItAway) {
  int enabled = 0;
  finger->actionOnEnable = [&] { ++enabled; };
  finger->Play({200, 200, 0}, nullptr);
  // Six frames here and two after the click make about 0.13 s, still within the wait. The 0.3 s
  // that follow carry the finger past it.
  host.Step(6);  // 0.1 s
  engine::Input::InjectClick({900, 1700});
  host.Step(2);
  EXPECT_EQ(returns, 0) << "too early";
  EXPECT_EQ(enabled, 0);
  host.StepSeconds(0.3);
  EXPECT_EQ(enabled, 1) << "ready once the wait has passed";
  // The finger stands at (200, 200), so this tap far from it shows that the place does not matter.
  engine::Input::InjectClick({900, 1700});
  host.Step(2);
  EXPECT_EQ(returns, 1) << "a tap anywhere";
  Rearm();
  host.StepSeconds(0.5);
  engine::Input::InjectBackKey();
  host.Step(2);
  EXPECT_EQ(returns, 2) << "and the back key";
  EXPECT_EQ(enabled, 1) << "the ready action runs once";
}

TEST_F(FingerWorld, TheFingerFollowsItsTargetWithItsOffsetAndLeavesWithIt) {
  engine::GameObject* target = engine::GameObject::Create("Target");
  target->transform()->SetPosition({300, 400, 0});
  // Set before Play on purpose: Play clears it, so a caller has to set its offset afterwards, as
  // happens below.
  finger->SetOffset({5, 5, 0});
  finger->Play({0, 0, 0}, target->transform());
  EXPECT_EQ(finger->offset, (engine::Vector3{0, 0, 0})) << "every play clears the offset";
  finger->SetOffset({10, -20, 0});
  host.Step(1);
  // The target's (300, 400) plus the offset (10, -20) gives (310, 380). The position handed to
  // Play gives way to the target.
  EXPECT_EQ(finger->transform()->position(), (engine::Vector3{310, 380, 0}));
  finger->SetReverse(true);
  EXPECT_EQ(finger->transform()->localScale(), (engine::Vector3{1, -1, 1}));

  finger->SubscribeObject(target);
  host.Step(1);
  EXPECT_EQ(returns, 0);
  // Hiding the target is enough, it need not be destroyed. The finger notices on the next frame.
  target->SetActive(false);
  host.Step(1);
  EXPECT_EQ(returns, 1) << "its target is gone from view";

  // Put away: everything it held goes, and it stands upright again.
  finger->gameObject()->SetActive(false);
  EXPECT_EQ(finger->transform()->localScale(), (engine::Vector3{1, 1, 1}));
  EXPECT_EQ(finger->clickWaitTimer, 0);
  // Destroyed last, when the finger has been put away and has let go of its target.
  engine::DestroyImmediate(target);
}

TEST_F(FingerWorld, TheCollectStarBurstsThenGoesBackAFifthOfASecondLater) {
  auto* star = Load<GetRewardCollectStar>(GetRewardCollectStar::EffectPath().Path);
  ASSERT_TRUE(star && star->fxObj && star->bagAnim && star->GetEndPos());
  int back = 0;
  star->actionOnReturn = [&] { ++back; };
  const engine::Vector3 placed = star->transform()->position();
  star->Play({500, 500, 0}, nullptr);
  // The star keeps the place its template gave it: this form of Play leaves the position passed in
  // unused.
  EXPECT_EQ(star->transform()->position(), placed) << "never moved";
  star->Play();
  // Play hides the burst and Stop shows it, so the burst marks the end of the collecting. Stop
  // also starts the countdown to the return.
  EXPECT_FALSE(star->fxObj->activeSelf());
  star->Stop();
  EXPECT_TRUE(star->fxObj->activeSelf());
  EXPECT_TRUE(star->bagAnim->IsCurrentState(0, "Hide"));
  host.StepSeconds(0.1);
  EXPECT_EQ(back, 0);
  // The checks fall at 0.1 s and 0.25 s after Stop, on either side of the 0.2 s at which the star
  // goes back.
  host.StepSeconds(0.15);
  EXPECT_EQ(back, 1);
  EXPECT_FALSE(star->gameObject()->activeSelf());
}

}  // namespace
}  // namespace Kestrune
