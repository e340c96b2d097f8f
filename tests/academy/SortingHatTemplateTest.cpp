// The sorting hat of every shipped stage template against the stage's Sorting_Hat rows: one slot, one wait line
// of max_student spots and one decoration control per row, and on each slot a hat whose animation fires the
// grading event on its relay.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "academy/world/InGameRoomDeco.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "academy/world/InGameSlot.h"
#include "core/tables/ClassTables.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "ui/AnimationEventReceiver.h"

namespace Kestrune {
namespace {

// Whether the controller's state `state` fires `function` inside its length.
bool FiresEvent(const engine::AnimatorController& controller, const std::string& state, const std::string& function) {
  // A state the controller lacks gives false, not an error. The range is half open: an event at 0
  // counts, one at exactly 1 does not.
  const int idx = controller.FindState(state);
  if (idx < 0) return false;
  for (const auto& e : controller.states()[static_cast<size_t>(idx)].data.events)
    if (e.functionName == function && e.normalizedTime >= 0 && e.normalizedTime < 1) return true;
  return false;
}

// Runs once for each stage number given to the suite below, which also picks the template: 1 loads
// Stage_001. The data folder is static state shared with other tests, so the old one is kept and
// put back.
class ShippedHat : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder(curvetest::DataDir().string());
    op_ = engine::AssetStore::InstantiateAsync("Stage_00" + std::to_string(GetParam()));
    // The instantiation is asynchronous and its result is ready only after the host has stepped a
    // frame.
    host_.Step();
    ASSERT_TRUE(op_.Succeeded()) << op_.error();
  }
  void TearDown() override {
    // TearDown runs even when the assertion in SetUp fails, and then there is no stage to destroy.
    if (op_.Succeeded()) engine::DestroyImmediate(op_.Result());
    engine::AssetStore::SetDataFolder(oldFolder_);
  }

  engine::HeadlessHost host_;
  std::string oldFolder_;
  engine::InstantiateOperation op_;
};

TEST_P(ShippedHat, TheTemplateGivesEachRowItsSlotLineDecorationsAndGradingEvent) {
  const int stage = GetParam();
  // The rows keep their order in the table, and row i is matched with slot i, wait line i and
  // decoration control i. Reordering the rows of a stage therefore breaks the match just as a
  // missing row would.
  std::vector<const Sorting_HatData*> rows;
  for (const auto& r : curvetest::ShippedTables().GetTable<Sorting_Hat>()->DataList())
    if (r->stage() == stage) rows.push_back(r.get());
  ASSERT_FALSE(rows.empty());
  const auto* hat = op_.Result()->GetComponentInChildren<InGameRoomSortingHat>(true);
  ASSERT_NE(hat, nullptr);
  // The three sizes are fatal checks because the loop indexes all three lists by row number.
  ASSERT_EQ(hat->slotList.size(), rows.size());
  ASSERT_EQ(hat->waitSpotList.size(), rows.size());
  ASSERT_EQ(hat->stepDecoList.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("slot " + std::to_string(i));
    const InGameSlot* slot = hat->slotList[i].Get();
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->SlotProgress.size(), 1u);
    EXPECT_NE(slot->SlotProgress[0].trans.Get(), nullptr);
    const auto& line = hat->waitSpotList[i].spotList;
    EXPECT_EQ(static_cast<int>(line.size()), rows[i]->max_student());
    for (const auto& spot : line) EXPECT_NE(spot.Get(), nullptr);

    // The decorations, in rising open level, under the slot they dress.
    const InGameRoomDecoControl* deco = hat->stepDecoList[i].Get();
    ASSERT_NE(deco, nullptr);
    EXPECT_TRUE(deco->transform()->IsChildOf(slot->transform()));
    ASSERT_FALSE(deco->decoList.empty());
    // Together with the strictly rising levels below, this means no two decorations of a slot
    // share an open level, and only the first can open at level 1 or lower.
    EXPECT_LE(deco->decoList.front()->OpenLevel, 1) << "a bought slot shows a decoration from level 1";
    for (size_t d = 1; d < deco->decoList.size(); ++d)
      EXPECT_LT(deco->decoList[d - 1]->OpenLevel, deco->decoList[d]->OpenLevel);

    // The hat's sorting fits the working time and calls the relay beside it once a cycle.
    EXPECT_TRUE(slot->IsFastAni);
    const engine::Animator* anim = slot->slotAnim.Get();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->transform()->IsChildOf(slot->transform()));
    // The relay is looked for on the animator's own object, not among its children, since it has
    // to sit beside the animator to receive the event.
    EXPECT_NE(anim->gameObject()->GetComponent<AnimationEventReceiver>(), nullptr);
    ASSERT_TRUE(anim->runtimeAnimatorController());
    // The state is looked up by the slot's own constant, so renaming either the constant or the
    // state in the template fails here.
    EXPECT_TRUE(FiresEvent(*anim->runtimeAnimatorController(), InGameSlot::slotClipName, "Action"));
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, ShippedHat, ::testing::Values(1, 2, 3));

// One student template is checked against six facings. The name is joined as the slot does for a
// room that cannot fail: Hat and Front_Left give Hat_Front_Left.
TEST(ShippedHatStudent, TheStudentsControllerHasTheHatsStateForEveryFacing) {
  const std::string oldFolder = engine::AssetStore::DataFolder();
  engine::AssetStore::SetDataFolder(curvetest::DataDir().string());
  engine::HeadlessHost host;
  auto op = engine::AssetStore::InstantiateAsync("Character/Student_01_1");
  host.Step();
  ASSERT_TRUE(op.Succeeded()) << op.error();
  const auto* anim = op.Result()->GetComponent<engine::Animator>();
  ASSERT_TRUE(anim && anim->runtimeAnimatorController());
  for (const char* facing : {"Front_Left", "Front_Right", "Front", "Back_Left", "Back_Right", "Back"})
    EXPECT_TRUE(anim->HasState(0, std::string("Hat_") + facing)) << facing;
  engine::DestroyImmediate(op.Result());
  engine::AssetStore::SetDataFolder(oldFolder);
}

}  // namespace
}  // namespace Kestrune
