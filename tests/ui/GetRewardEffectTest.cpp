// The reward panel loaded from its shipped template: the count line, which cards fill, the show state by card
// count, and that its end runs once, from the show's event or from a disable.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Text.h"
#include "player/PlayerDataWorld.h"
#include "ui/GetRewardEffect.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using Reward = Config::RewardInfo;

// Load makes a new panel on each call, so a test can hold more than one. The data folder is static
// state of AssetStore, so the old one is kept and put back for whatever runs next.
class RewardPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder((std::filesystem::path(KR_SOURCE_DIR) / "data").string());
    world.MainStage(1);
    world.Manager(103, 2, 1, 103);
    world.tables.Load();
  }
  void TearDown() override { engine::AssetStore::SetDataFolder(oldFolder_); }
  GetRewardEffect* Load() {
    auto op = engine::AssetStore::InstantiateAsync(GetRewardEffect::kAssetKey);
    // EXPECT is used because the ASSERT macros need a function that returns void. A failed load
    // therefore comes back as null, and the caller has to assert on the pointer before using it.
    EXPECT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 10));
    EXPECT_NE(op.Result(), nullptr) << op.error();
    return op.Result() ? op.Result()->GetComponent<GetRewardEffect>() : nullptr;
  }
  static int Filled(const GetRewardEffect& e) {
    int n = 0;
    // The null check comes first, so an unset slot counts as unfilled; the bool adds 0 or 1.
    for (const auto& c : e.goodsImgArr) n += c && c->gameObject()->activeSelf();
    return n;
  }

  playertest::PlayerDataWorld world;
  engine::HeadlessHost host;
  std::string oldFolder_;
};

TEST_F(RewardPanel, TheCountLineShowsForASingleReward) {
  struct Case {
    Reward reward;
    bool listForm;
    bool shown;
    std::string line;
  } cases[] = {
      {{1, 1, 1500000}, true, true, "+" + KrUtility::CalculateMoneyToString(BigInteger(1500000))},
      {{2, 1, 3}, true, true, "+3"},
      {{4, 103, 2}, false, false, ""},  // parallel lists: a single manager has no line
      {{4, 103, 2}, true, true, "+2"},  // the reward list: it has
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    GetRewardEffect* panel = Load();
    ASSERT_NE(panel, nullptr);
    // The two overloads differ for a lone manager: {4, 103, 2} in a reward list gives "+2", while
    // the same numbers in separate lists hide the line.
    if (c.listForm)
      panel->Init({}, std::vector<Reward>{c.reward}, {});
    else
      panel->Init({}, {c.reward.type}, {c.reward.idx}, {c.reward.value}, {});
    EXPECT_EQ(panel->countText->gameObject()->activeSelf(), c.shown);
    if (c.shown) {
      EXPECT_EQ(std::string(panel->countText->text()), c.line);
    }
    engine::AssetStore::ReleaseOrDestroy(panel->gameObject());
    host.Step(1);
  }
}

TEST_F(RewardPanel, CardsFillInOrderAndTheShowStateFollowsTheirNumber) {
  GetRewardEffect* panel = Load();
  ASSERT_NE(panel, nullptr);
  std::vector<Reward> seven;
  for (int i = 0; i < 7; ++i) seven.push_back({1, 2, i + 1});
  // The values are now 1, 2, 9 (type -1), 3, 4, 5, 6, 7. Skipping the 9 puts 3 on card 2, and of
  // the seven rewards left only six get a card.
  seven.insert(seven.begin() + 2, Reward{-1, 2, 9});
  panel->Init({}, seven, {});
  EXPECT_EQ(Filled(*panel), 6);
  EXPECT_EQ(panel->goodsImgArr[2]->rewardValue, BigInteger(3)) << "the empty entry is skipped";
  EXPECT_TRUE(panel->anim->IsCurrentState(0, "Show_06"));

  GetRewardEffect* empty = Load();
  ASSERT_NE(empty, nullptr);
  empty->Init({}, std::vector<Reward>{}, {});
  EXPECT_EQ(Filled(*empty), 0);
  EXPECT_TRUE(empty->anim->IsCurrentState(0, "Show_01"));
  // The number is held between 1 and 6: 0 gives the state for one card, 9 the state for six.
  EXPECT_EQ(GetRewardEffect::ShowState(0), "Show_01");
  EXPECT_EQ(GetRewardEffect::ShowState(3), "Show_03");
  EXPECT_EQ(GetRewardEffect::ShowState(9), "Show_06");
}

TEST_F(RewardPanel, ItsEndRunsOnceWhenTheShowEndsOrItIsDisabled) {
  GetRewardEffect* panel = Load();
  ASSERT_NE(panel, nullptr);
  // The reference turns false once the panel is gone; the raw pointer would dangle, so it is not
  // used past the show.
  engine::Ref<GetRewardEffect> ref(panel);
  int ends = 0;
  panel->Init({}, std::vector<Reward>{{1, 2, 5}}, [&] { ++ends; });
  host.StepSeconds(0.5);
  EXPECT_EQ(ends, 0);
  host.StepSeconds(1.5);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(ref) << "released at the end of its show";

  GetRewardEffect* other = Load();
  ASSERT_NE(other, nullptr);
  engine::Ref<GetRewardEffect> otherRef(other);
  other->Init({}, std::vector<Reward>{{1, 2, 5}, {1, 1, 10}}, [&] { ++ends; });
  other->gameObject()->SetActive(false);
  host.Step(2);
  EXPECT_EQ(ends, 2);
  EXPECT_FALSE(otherRef);
  // Longer than the two seconds the first show was given, so a late event from the disabled panel
  // would show up as a third end.
  host.StepSeconds(3);
  EXPECT_EQ(ends, 2);
}

}  // namespace
}  // namespace Kestrune
