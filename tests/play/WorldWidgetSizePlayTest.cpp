// World widgets as a player sees them over the academy: big enough to read and to hit with a finger.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "play/PlayDriver.h"

namespace Kestrune {
namespace {

using playtest::PlayDriver;
using playtest::PlayerSetup;

// The class rooms of the loaded stage whose unlock bubble is on.
std::vector<InGameRoomClass*> ClassesShowingUnlock(GameRoot& root) {
  std::vector<InGameRoomClass*> found;
  const InGameAcademy* academy = root.InGameSystem().GetInGame<InGameAcademy>();
  InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr;
  if (!stage) return found;
  for (const auto& ref : stage->roomList)
    if (auto* room = dynamic_cast<InGameRoomClass*>(ref.Get()))
      if (engine::GameObject* button = room->GetOpenBtnObj(); button && button->activeInHierarchy())
        found.push_back(room);
  return found;
}

TEST(WorldWidgetSizePlay, AClassUnlockButtonIsFingerSizedAndTakesTheTapAtItsCentre) {
  PlayDriver play("kr_play_world_widget_size", true);
  ASSERT_TRUE(play.Start(PlayerSetup{.stage = 1, .tutorials = {1, 2, 3, 4, 6, 10, 11}}));
  std::vector<InGameRoomClass*> rooms;
  ASSERT_TRUE(play.StepUntil([&] { return !(rooms = ClassesShowingUnlock(play.root())).empty(); }, 600))
      << "no class shows its unlock bubble";

  engine::GameObject* button = rooms.front()->GetOpenBtnObj();
  auto* rect = static_cast<engine::RectTransform*>(button->transform());
  // Bring the bubble into view as a player scrolling there would.
  engine::Vector3 corners[4];
  rect->GetWorldCorners(corners);
  play.Eye()->transform()->SetPosition({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2,
                                        play.Eye()->transform()->position().z});
  play.Step(2);
  const engine::Vector2 low = play.ScreenOfWorld(corners[0]), high = play.ScreenOfWorld(corners[2]);
  const float width = std::fabs(high.x - low.x), height = std::fabs(high.y - low.y);
  // A fingertip covers some 50 pixels of a 1080-wide phone screen.
  EXPECT_GE(width, 50.f) << "the open button is " << width << " x " << height << " pixels";
  EXPECT_GE(height, 30.f) << "the open button is " << width << " x " << height << " pixels";
  EXPECT_TRUE(PlayDriver::Hits({(low.x + high.x) / 2, (low.y + high.y) / 2}, rect));
  play.Shoot("world-unlock-bubble.png");
}

}  // namespace
}  // namespace Kestrune
