// The game in a window as a desktop player meets it: the HUD and the class panel laid out over the whole
// window at each size and after a resize in play, and taps given as the window's own mouse events at window
// points, landing on what is drawn under them; tutorial 2 played to its end that way.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "academy/screens/PopupBottomClass.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "game/GameBootSupport.h"
#include "play/PlayDriver.h"
#include "play/TutorialTaps.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "tutorial/TutorialEntityConversation.h"
#include "tutorial/TutorialSystem.h"
#include "ui/HUDTotal.h"

namespace Kestrune {
namespace {

using playtest::PlayDriver;

// A window of the phone's shape shows the frame over all of it: a screen point (frame pixels, y up) is at
// this window point (points from the top left), worked out from the window's size alone.
SDL_Point WindowPointOf(const engine::RenderSystem& render, engine::Vector2 at) {
  int w = 0, h = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(render.windowId()), &w, &h);
  const float sx = static_cast<float>(w) / static_cast<float>(engine::Screen::width());
  const float sy = static_cast<float>(h) / static_cast<float>(engine::Screen::height());
  return {static_cast<int>(std::lround(at.x * sx)),
          static_cast<int>(std::lround((static_cast<float>(engine::Screen::height()) - at.y) * sy))};
}

void PushButton(const engine::RenderSystem& render, engine::Vector2 at, bool down) {
  const SDL_Point p = WindowPointOf(render, at);
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = render.windowId();
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = p.x;
  e.button.y = p.y;
  SDL_PushEvent(&e);
}

// A click of the mouse at a screen point, through the window.
void Click(PlayDriver& play, engine::Vector2 at) {
  PushButton(*play.Renderer(), at, true);
  play.Step();
  PushButton(*play.Renderer(), at, false);
  play.Step(2);
}

// The world corners of a part of an overlay canvas: bottom left, top left, top right, bottom right.
struct Corners {
  engine::Vector3 c[4];
};
Corners CornersOf(const engine::Component* part) {
  Corners k;
  static_cast<const engine::RectTransform*>(part->transform())->GetWorldCorners(k.c);
  return k;
}

// The HUD's top bar spans the top edge of the screen, and the class panel sits in its middle.
void ExpectLaidOverTheWindow(PlayDriver& play, const PopupBottomClass* panel) {
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  HUDTotal* hud = play.ui().GetUI<HUDTotal>();
  ASSERT_NE(hud, nullptr);
  engine::Transform* top = hud->transform()->Find("Top");
  ASSERT_NE(top, nullptr);
  const Corners bar = CornersOf(top);
  EXPECT_NEAR(bar.c[1].x, 0, 1);
  EXPECT_NEAR(bar.c[1].y, h, 1) << "the top bar is not at the top";
  EXPECT_NEAR(bar.c[2].x, w, 1) << "the top bar does not reach the right edge";
  if (!panel) return;
  const engine::Vector2 middle = PlayDriver::ScreenCentre(panel->closeDimBtn.Get());
  EXPECT_NEAR(middle.x, w / 2, 1);
  EXPECT_NEAR(middle.y, h / 2, 1) << "the panel's dim is not over the screen";
  const Corners dim = CornersOf(panel->closeDimBtn.Get());
  EXPECT_NEAR(dim.c[2].x - dim.c[0].x, w, 1);
  EXPECT_NEAR(dim.c[2].y - dim.c[0].y, h, 1);
}

PopupBottomClass* OpenClassPanel(PlayDriver& play) {
  InGameAcademyStage* stage = play.root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameRoomClass* room = stage ? stage->GetClassRoomByIdx(101) : nullptr;
  if (!room) return nullptr;
  // A click on the room, the camera first moved to look at it.
  const engine::Vector3 at = room->transform()->position();
  engine::Camera* eye = play.Eye();
  eye->transform()->SetPosition({at.x, at.y, eye->transform()->position().z});
  play.Step(2);
  Click(play, play.ScreenOfWorld(at));
  return play.UntilShown<PopupBottomClass>();
}

TEST(WindowPlay, AClickAtAWindowPointClosesTheClassPanelAtEachSizeAndAfterAResize) {
  struct Size {
    int width, height;
    bool resizeFirst;  // opened at 540 x 960 and resized to this size in play
  };
  for (Size size : {Size{540, 960, false}, Size{1080, 1920, false}, Size{1080, 1920, true}, Size{720, 1280, true}}) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << (size.resizeFirst ? " after a resize" : ""));
    PlayDriver play("kr_window_panel");
    if (size.resizeFirst) play.InWindow(540, 960);
    else play.InWindow(size.width, size.height);
    ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4},
                            .money = engine::BigInteger(1000),
                            .more = [](GameRoot& root) {
                              root.UserData().mainData->StageData->GetClassData(101)->isOpen.SetValue(true);
                            }}));
    ASSERT_NE(play.Renderer(), nullptr);
    ASSERT_TRUE(play.Renderer()->hasWindow());
    if (size.resizeFirst) {
      SDL_SetWindowSize(SDL_GetWindowFromID(play.Renderer()->windowId()), size.width, size.height);
      play.Step(2);
    }
    EXPECT_EQ(engine::Screen::width(), size.width);
    EXPECT_EQ(engine::Screen::height(), size.height);
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOverTheWindow(play, nullptr));
    const std::string shot = std::to_string(size.width) + "x" + std::to_string(size.height) + (size.resizeFirst ? "-resized" : "");
    play.Shoot("window-" + shot + "-hud.png");

    PopupBottomClass* panel = OpenClassPanel(play);
    ASSERT_NE(panel, nullptr) << "the tap on the class opens its panel";
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOverTheWindow(play, panel));
    play.Shoot("window-" + shot + "-class-panel.png");
    const engine::Vector2 close = PlayDriver::ScreenCentre(panel->popupCloseBtn.Get());
    ASSERT_TRUE(PlayDriver::Hits(close, panel->popupCloseBtn.Get()));
    Click(play, close);
    play.StepSeconds(1);
    EXPECT_FALSE(play.ui().isOpenUI<PopupBottomClass>()) << "the click on the close button did not close the panel";
  }
}

// Tutorial 2 with every tap a mouse click in a 540 x 960 window, down to its last step: the tap above the
// panel, on the panel's dim, closes it.
TEST(WindowPlay, TutorialTwoIsPlayedToItsEndWithClicksInTheWindow) {
  boottest::TempFolder folder{"kr_window_tutorial"};
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  settings.tutorials = true;
  boottest::GameBoot game(settings);
  engine::RenderSettings render;
  render.window = true;
  render.width = 540;
  render.height = 960;
  render.font = playtest::kFont;
  render.aspect = 1080.0f / 1920.0f;
  std::string error;
  engine::RenderSystem* window = engine::RenderSystem::Attach(render, &error);
  ASSERT_NE(window, nullptr) << error;
  ASSERT_TRUE(game.Boot());
  tutorialtaps::Finger() = [window](engine::Vector2 at, bool down) { PushButton(*window, at, down); };
  struct Reset {
    ~Reset() {
      tutorialtaps::Finger() = nullptr;
      engine::RenderSystem::Detach();
    }
  } reset;

  ASSERT_NO_FATAL_FAILURE(tutorialtaps::TapThroughStart(game));
  ASSERT_TRUE(tutorialtaps::PlayStep(game, "TouchOpenClass", 60 * 90));
  for (const char* name : {"TouchClass", "TellStep", "StepUp", "TellSeat", "SeatUp"})
    ASSERT_TRUE(tutorialtaps::PlayStep(game, name));

  // "Tap above the panel to close it.": one click on the world just above the panel's top edge.
  auto* close = dynamic_cast<TutorialEntityConversationClick*>(tutorialtaps::WaitForStep(game, "ClosePanel", 60));
  ASSERT_NE(close, nullptr);
  game.host.StepSeconds(1.0);
  auto* panel = game.root()->UISystem().GetUI<PopupBottomClass>();
  ASSERT_NE(panel, nullptr);
  const Corners corner = CornersOf(panel->popupCloseBtn.Get());
  const engine::Vector2 above{static_cast<float>(engine::Screen::width()) / 2, corner.c[1].y + 60};
  ASSERT_LT(above.y, static_cast<float>(engine::Screen::height()) * 0.8f) << "the panel fills the window";
  PushButton(*window, above, true);
  game.host.Step(1);
  PushButton(*window, above, false);
  game.host.Step(2);
  ASSERT_TRUE(game.StepUntil([&] { return game.root()->TutorialSystem().IsClearTuto(2); }, 120))
      << "the click above the panel did not end tutorial 2";
  EXPECT_FALSE(game.root()->UISystem().isOpenUI<PopupBottomClass>());
}

}  // namespace
}  // namespace Kestrune
