// A developer opens the panel by the two-stroke swipe, as on the phone, and opens the whole stage from it.

#include <gtest/gtest.h>

#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/Tables.h"
#include "devtools/GestureDetector.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "game/GameRoot.h"
#include "play/PlayDriver.h"
#include "player/ClassData.h"
#include "player/StageData.h"

namespace {

using Kestrune::Config;

// A mouse drag from `from` by `by` in `steps` moves, one a frame, then released.
void Drag(playtest::PlayDriver& play, engine::Vector2 from, engine::Vector2 by, int steps, bool release) {
  engine::Input::InjectPointerDown(from);
  play.Step();
  for (int i = 1; i <= steps; ++i) {
    engine::Input::InjectPointerMove(
        {from.x + by.x * static_cast<float>(i) / static_cast<float>(steps), from.y + by.y * static_cast<float>(i) / static_cast<float>(steps)});
    play.Step();
  }
  if (release) {
    engine::Input::InjectPointerUp({from.x + by.x, from.y + by.y});
    play.Step();
  }
}

// Right across more than half the screen `drift` pixels off the line from the first move on, then down more than
// half of it, without lifting.
void Swipe(playtest::PlayDriver& play, float drift) {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  const engine::Vector2 start{w * 0.1f, h * 0.8f};
  engine::Input::InjectPointerDown(start);
  play.Step();
  for (int i = 1; i <= 8; ++i) {
    engine::Input::InjectPointerMove({start.x + w * 0.7f * static_cast<float>(i) / 8, start.y + drift});
    play.Step();
  }
  const engine::Vector2 turn{start.x + w * 0.7f, start.y + drift};
  for (int i = 1; i <= 8; ++i) {
    engine::Input::InjectPointerMove({turn.x, turn.y - h * 0.6f * static_cast<float>(i) / 8});
    play.Step();
  }
  engine::Input::InjectPointerUp({turn.x, turn.y - h * 0.6f});
  play.Step(2);
}

TEST(CheatGesturePlay, TheSwipeOpensThePanelAndItsOpenAllButtonOpensTheStage) {
  playtest::PlayDriver play("cheat_gesture", true);
  ASSERT_TRUE(play.Start({}));
  Kestrune::GameRoot& root = play.root();
  ASSERT_TRUE(play.StepUntil([&] { return root.CheatWindow.Get() != nullptr; }));
  engine::GameObject* panel = root.CheatWindow.Get();
  auto* gesture = panel->transform()->parent()->gameObject()->GetComponent<Kestrune::GestureDetector>();
  ASSERT_NE(gesture, nullptr);
  EXPECT_FLOAT_EQ(gesture->firstX, static_cast<float>(engine::Screen::width()) / 2);
  EXPECT_FLOAT_EQ(gesture->secondY, static_cast<float>(engine::Screen::height()) / 2);

  // A short drag and a first stroke that drifts 101 px off its line open nothing.
  Drag(play, {100, 1000}, {200, 0}, 4, true);
  EXPECT_FALSE(panel->activeSelf());
  Swipe(play, 101);
  EXPECT_FALSE(panel->activeSelf()) << "the drift ends the first stroke";
  EXPECT_EQ(gesture->state, Kestrune::GestureDetector::State::None);

  Swipe(play, 60);
  ASSERT_TRUE(panel->activeSelf()) << "the swipe opens the panel";
  play.Step(2);
  play.Shoot("panel.png");

  engine::Transform* buttons = panel->transform()->Find("Buttons/OpenAll");
  ASSERT_NE(buttons, nullptr);
  ASSERT_TRUE(play.Tap(buttons->gameObject()->GetComponent<engine::Button>()));
  play.Step(10);
  Kestrune::StageData& stage = play.Stage();
  for (const auto& row : root.Tables().GetTable<Kestrune::Class_Info>()->DataList()) {
    if (row->index() / 100 != 1) continue;
    const auto data = stage.GetClassData(row->index());
    ASSERT_TRUE(data) << row->index();
    EXPECT_TRUE(data->isOpen.Value()) << row->index();
    EXPECT_EQ(data->levelProp[Config::ClassLevelIndexStep]->Value(), row->max_level()) << row->index();
  }

  // The stage's fame brought a tutorial over everything; the hide button still closes the panel.
  panel->transform()->Find("Buttons/OnClick_Hide")->gameObject()->GetComponent<engine::Button>()->Press();
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
