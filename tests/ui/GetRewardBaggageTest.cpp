// The reward receiver loaded from its shipped template: which receiver a mode shows and aims at, that the show's
// end lets the reward in once, and the hide's return.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "ui/GetRewardBaggage.h"

namespace Kestrune {
namespace {

using Mode = GetRewardBaggage::PointMode;

class Baggage : public ::testing::Test {
 protected:
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder((std::filesystem::path(KR_SOURCE_DIR) / "data").string());
    auto op = engine::AssetStore::InstantiateAsync(GetRewardBaggage::EffectPath().Path);
    ASSERT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 10));
    ASSERT_NE(op.Result(), nullptr) << op.error();
    bag = op.Result()->GetComponent<GetRewardBaggage>();
    ASSERT_NE(bag, nullptr);
  }
  void TearDown() override { engine::AssetStore::SetDataFolder(oldFolder_); }

  engine::HeadlessHost host;
  GetRewardBaggage* bag = nullptr;
  std::string oldFolder_;
};

TEST_F(Baggage, EachModeShowsAndAimsAtItsReceiver) {
  struct Case {
    Mode mode;
    const char* root;
  } cases[] = {{Mode::None, "Bag"}, {Mode::OneTime, "OneTime"}, {Mode::PiggyBank, "Piggy"}, {static_cast<Mode>(5), "Bag"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    bag->ShowBag(c.mode, {});
    for (const auto& r : {bag->bagRoot, bag->piggyRoot, bag->onetimeRoot})
      EXPECT_EQ(r->activeSelf(), r->name() == c.root) << r->name();
    EXPECT_EQ(bag->GetEndPos(c.mode)->parent()->gameObject()->name(), c.root);
  }
}

TEST_F(Baggage, TheShowsEndLetsTheRewardInOnceAndTheHideReturnsIt) {
  int done = 0;
  bag->ShowBag(Mode::PiggyBank, [&] { ++done; });
  EXPECT_TRUE(bag->piggyAnim->IsCurrentState(0, bag->showStr));
  host.StepSeconds(0.3);
  EXPECT_EQ(done, 0);
  host.StepSeconds(0.4);
  EXPECT_EQ(done, 1) << "the show ended";
  bag->OnShowAniDone();
  EXPECT_EQ(done, 1) << "once";

  bag->Hide();
  host.Step(2);
  EXPECT_TRUE(bag->piggyAnim->IsCurrentState(0, bag->hideStr));
  host.StepSeconds(1.2);
  EXPECT_TRUE(bag->gameObject()->activeSelf());
  host.StepSeconds(0.5);
  EXPECT_FALSE(bag->gameObject()->activeSelf()) << "away 1.5 s after the hide";

  // A hide clears the callback: a show cut short by it lets nothing in.
  bag->gameObject()->SetActive(true);
  bag->ShowBag(Mode::None, [&] { ++done; });
  bag->Hide();
  host.StepSeconds(2);
  EXPECT_EQ(done, 1);
}

// Two receivers up at once (the layout can leave one shown under another): the hide plays on both, not on the
// one left down.
TEST_F(Baggage, AHideWithTwoReceiversShownPlaysTheHideOnBoth) {
  bag->ShowBag(Mode::PiggyBank, {});
  bag->bagRoot->SetActive(true);
  host.Step(2);
  ASSERT_FALSE(bag->onetimeRoot->activeSelf());
  bag->Hide();
  host.Step(1);
  EXPECT_TRUE(bag->piggyAnim->IsCurrentState(0, bag->hideStr));
  EXPECT_TRUE(bag->bagAnim->IsCurrentState(0, bag->hideStr));
  EXPECT_FALSE(bag->onetimeAnim->IsCurrentState(0, bag->hideStr)) << "a receiver not shown is left alone";
  host.StepSeconds(1.6);
  EXPECT_FALSE(bag->gameObject()->activeSelf());
}

}  // namespace
}  // namespace Kestrune
