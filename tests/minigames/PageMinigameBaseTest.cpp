// The step bar of the minigame pages: which markers show, where, and the bar's width and value, in groups of five
// with the end marker standing for the table's last step.

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "minigames/screens/PageMinigameBase.h"
#include "minigames/screens/PopupMinigameShop.h"

namespace Kestrune {
namespace {

TEST(MinigameStepBar, MarkersShowInGroupsOfFiveWithTheEndMarkerForTheLastStep) {
  struct Case {
    const char* what;
    int curStep, lastStep;
    std::vector<int> steps;  // 0: the marker is hidden
    std::vector<float> x;    // of the shown markers
    float width, value;
  } cases[] = {
      {"first group of ten", 3, 10, {1, 2, 3, 4, 5}, {0, 100, 200, 300, 400}, 400, 0.4f},
      {"last group of ten", 8, 10, {6, 7, 8, 9, 0}, {0, 125, 250, 375}, 500, 0.5f},
      {"three steps", 1, 3, {1, 2, 0, 0, 0}, {0, 250}, 500, 0},
      {"second group of twenty", 6, 20, {6, 7, 8, 9, 10}, {0, 100, 200, 300, 400}, 400, 0},
      // No regular marker left in the group: a full bar, nothing divided by zero.
      {"the last step of six", 6, 6, {0, 0, 0, 0, 0}, {}, 500, 1},
      {"a one-step table", 1, 1, {0, 0, 0, 0, 0}, {}, 500, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PageMinigameBase::StepLayout layout = PageMinigameBase::LayoutSteps(c.curStep, c.lastStep, 6, 0, 500);
    ASSERT_EQ(layout.shown.size(), 5u);
    size_t shown = 0;
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(layout.shown[i], c.steps[i] != 0) << i;
      if (!layout.shown[i]) continue;
      EXPECT_EQ(layout.steps[i], c.steps[i]) << i;
      ASSERT_LT(shown, c.x.size());
      EXPECT_FLOAT_EQ(layout.x[i], c.x[shown++]) << i;
    }
    EXPECT_EQ(shown, c.x.size());
    EXPECT_FLOAT_EQ(layout.barWidth, c.width);
    EXPECT_FLOAT_EQ(layout.value, c.value);
  }
}

// The ticket package's price before its discount: the whole part of price / (1 - discount).
TEST(MinigameTicketShop, ThePriceBeforeTheDiscount) {
  EXPECT_EQ(PopupMinigameShop::OriginPrice(9900, 50), 19800);
  EXPECT_EQ(PopupMinigameShop::OriginPrice(4900, 30), 7000);
  EXPECT_EQ(PopupMinigameShop::OriginPrice(4900, 0), 4900) << "no discount";
}


// A board that counts its hints and may show one when the test says.
class HintBoard : public PageMinigameBase {
  ENGINE_TYPE(HintBoard, PageMinigameBase)

 public:
  bool allowed = true;
  int shown = 0;
  bool CanShowHint() override { return allowed; }
  void ShowHint() override { ++shown; }
};

TEST(MinigameHintTimer, AHintWaitsForTheIdleTimeAndEachPlayStartsTheWaitAgain) {
  engine::HeadlessHost host;
  engine::GameObject* go = engine::GameObject::Create("Board");
  HintBoard* board = go->AddComponent<HintBoard>();
  board->minigame_hint_open_wait = 2;

  board->CheckHint();
  host.StepSeconds(1.9);
  EXPECT_EQ(board->shown, 0) << "not before the wait";
  EXPECT_TRUE(board->HintRunning());
  host.StepSeconds(0.2);
  EXPECT_EQ(board->shown, 1);
  EXPECT_FALSE(board->HintRunning()) << "one hint per wait";
  host.StepSeconds(3);
  EXPECT_EQ(board->shown, 1);

  // A play in the middle of the wait starts it again; only one timer runs.
  board->CheckHint();
  host.StepSeconds(1.5);
  board->CheckHint();
  board->CheckHint();
  host.StepSeconds(1.5);
  EXPECT_EQ(board->shown, 1);
  host.StepSeconds(0.6);
  EXPECT_EQ(board->shown, 2);

  // The board's rule says no: the wait ends without a hint. Stopped: nothing comes.
  board->allowed = false;
  board->CheckHint();
  host.StepSeconds(2.2);
  EXPECT_EQ(board->shown, 2);
  EXPECT_FALSE(board->HintRunning());
  board->allowed = true;
  board->CheckHint();
  host.StepSeconds(1);
  board->StopHint();
  host.StepSeconds(2);
  EXPECT_EQ(board->shown, 2);
  engine::DestroyImmediate(go);
}

}  // namespace
}  // namespace Kestrune
