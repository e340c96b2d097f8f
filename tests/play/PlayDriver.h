#pragma once

// A player at the academy screens, for play tests: a player fixture (the shipped data booted, moved to its
// stage, tutorials, money, fame and room levels set, saved, and booted again from that save), screen points of world
// objects and of UI parts, taps and holds injected through engine::Input (each first checking that the event
// system's raycast at that point reaches the intended button), stepping until a screen has shown, screenshots
// of the offscreen renderer into a folder the test prints, and "Master.dat" read back.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/config/Config.h"
#include "core/ui/UIBase.h"
#include "core/ui/UISystem.h"
#include "engine/base/BigInteger.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "play/PixelRegion.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "tutorial/TutorialMap.h"
#include "tutorial/TutorialSystem.h"

namespace playtest {

// A new seasonal theme opens with its tutorial, which takes every touch; a test playing on in the academy skips
// it, as a player may. True when one was running.
inline bool SkipSeasonalOpening(Kestrune::GameRoot& root) {
  constexpr int opening = Kestrune::TutorialSystem::Tuto_SeasonalOpen;
  if (!root.TutorialSystem().IsActive(opening)) return false;
  for (const auto& loaded : root.TutorialSystem().Active_ScenarioMap)
    if (engine::GameObject* map = loaded.object.Get())
      if (auto* tutorial = map->GetComponent<Kestrune::TutorialMap>(); tutorial && tutorial->tutoNum == opening)
        tutorial->OnClickSkip();
  return true;
}

// What the player has when the test starts.
struct PlayerSetup {
  int stage = 1;
  std::vector<int> tutorials;
  engine::BigInteger money{0};
  int fame = 0;
  // Anything further (room levels, open rooms), set on the first boot before the save.
  std::function<void(Kestrune::GameRoot&)> more;
  // A player set up at a later stage has met the seasonal event's opening tutorial, which takes every touch
  // until it is played, and skips it when a new theme brings it back; true leaves it to the test.
  bool seasonalOpening = false;
};

class PlayDriver {
 public:
  // `offscreen`: frames are drawn by the offscreen renderer, for screenshots.
  explicit PlayDriver(const std::string& name, bool offscreen = false) : folder_(name), offscreen_(offscreen) {
    settings_.player = folder_.path() / "player";
  }
  ~PlayDriver() {
    game_.reset();
    if (renderer_) engine::RenderSystem::Detach();
  }
  PlayDriver(const PlayDriver&) = delete;
  PlayDriver& operator=(const PlayDriver&) = delete;

  // Boots draw into a window of this size (in points) on the video driver the tests name, with the phone's
  // shape inside it, and read the window's events; call before Start.
  void InWindow(int width, int height) {
    offscreen_ = true;
    window_ = {width, height};
  }

  // Boots, sets the player up, saves, and boots again from the save; whether the second boot reached the
  // main mode at the stage.
  ::testing::AssertionResult Start(const PlayerSetup& setup) {
    seasonalOpening_ = setup.seasonalOpening;
    {
      Boot();
      if (!game_ || !InMain(1)) return ::testing::AssertionFailure() << "first boot: " << Summary();
      Kestrune::GameRoot& r = root();
      for (int tutorial : setup.tutorials)
        if (!r.UserData().Tutorial.Contains(tutorial)) r.UserData().Tutorial.Add(tutorial);
      // A later stage is reached as the game moves there, with the tutorials above already behind the player.
      if (setup.stage != 1) {
        r.UserData().mainData->CurStageIdx = setup.stage;
        r.InGameSystem().NextGameStage(false, true);
        if (!InMain(setup.stage)) return ::testing::AssertionFailure() << "moving to the stage: " << Summary();
      }
      Kestrune::StageData& data = Stage();
      r.UserData().SetReward(Kestrune::Config::TypeCurrency, Kestrune::Config::IdMoney, setup.money - data.Money.Value(),
                             true);
      r.UserData().SetReward(Kestrune::Config::TypeCurrency, Kestrune::Config::IdFamePoint,
                             engine::BigInteger(setup.fame - data.FamePoint.Value()), true);
      // A returning player has met the attendance package's announcement (a test that wants it opens its content).
      if (r.UserData().GetRecordCount(Kestrune::Config::RecordCountKeys::OpenPackageIcon, 34) == 0)
        r.UserData().AddRecordCount(Kestrune::Config::RecordCountKeys::OpenPackageIcon, 1, 34);
      if (setup.more) setup.more(r);
      // After the move: the first seasonal theme, which opens there, puts its opening tutorial ahead again.
      constexpr int opening = Kestrune::TutorialSystem::Tuto_SeasonalOpen;
      if (setup.stage != 1 && !setup.seasonalOpening && !r.UserData().Tutorial.Contains(opening))
        r.UserData().Tutorial.Add(opening);
      r.UserData().Save(true);
    }
    game_.reset();
    Boot();
    if (!game_ || !InMain(setup.stage)) return ::testing::AssertionFailure() << "second boot: " << Summary();
    game_->host.Step(30);
    return ::testing::AssertionSuccess();
  }

  Kestrune::GameRoot& root() const { return *game_->root(); }
  Kestrune::UISystem& ui() const { return root().UISystem(); }
  Kestrune::StageData& Stage() const { return *root().UserData().mainData->StageData; }
  engine::Camera* Eye() const {
    Kestrune::InGameMode* mode = root().InGameSystem().CurInGame.Get();
    return mode ? mode->MainCamera() : nullptr;
  }
  const std::filesystem::path& PlayerFolder() const { return settings_.player; }

  void Step(int frames = 1) { game_->host.Step(frames); }
  void StepSeconds(double seconds) { game_->host.StepSeconds(seconds); }
  bool StepUntil(const std::function<bool()>& done, int frames = 240) { return game_->host.StepUntil(done, frames); }

  // The screen `T` opened and shown to its end, then past the touch lock of its close buttons.
  template <class T>
  T* UntilShown(int frames = 240) {
    T* screen = nullptr;
    if (!StepUntil([&] { return (screen = ui().GetUI<T>()) && screen->IsShowDone(); }, frames)) return nullptr;
    StepSeconds(0.6);
    return screen;
  }

  // Where a world point is on the screen (pixels, y up), through the mode's camera.
  engine::Vector2 ScreenOfWorld(engine::Vector3 world) const {
    const engine::Vector3 p = Eye()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  // The centre of a part of an overlay canvas.
  static engine::Vector2 ScreenCentre(const engine::Component* part) {
    engine::Vector3 c[4];
    static_cast<const engine::RectTransform*>(part->transform())->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }

  // Whether the topmost UI hit at `point` is `target` or inside it.
  static ::testing::AssertionResult Hits(engine::Vector2 point, const engine::Component* target) {
    std::vector<engine::RaycastResult> hits;
    engine::GraphicRaycaster::RaycastAll(point, hits);
    if (hits.empty() || !hits.front().gameObject)
      return ::testing::AssertionFailure() << "nothing at (" << point.x << ", " << point.y << ")";
    for (const engine::Transform* t = hits.front().gameObject->transform(); t; t = t->parent())
      if (t == target->transform()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the tap at (" << point.x << ", " << point.y << ") meets "
                                         << hits.front().gameObject->name() << ", not " << target->gameObject()->name();
  }

  // A tap on a UI button: checked to reach it, then pressed and released in one frame. A player set up without
  // the seasonal opening skips it first when it runs (a move to stage 2, or the clock past a theme).
  ::testing::AssertionResult Tap(const engine::Component* button) {
    if (!seasonalOpening_) SkipSeasonalOpening();
    const engine::Vector2 at = ScreenCentre(button);
    ::testing::AssertionResult hit = Hits(at, button);
    if (!hit) return hit;
    engine::Input::InjectClick(at);
    Step(2);
    return ::testing::AssertionSuccess();
  }
  // The seasonal opening tutorial, when it runs, skipped with its skip button's action (taken once the map has
  // started its steps).
  void SkipSeasonalOpening() {
    Kestrune::TutorialSystem& tutorials = root().TutorialSystem();
    constexpr int opening = Kestrune::TutorialSystem::Tuto_SeasonalOpen;
    if (!tutorials.IsActive(opening)) return;
    StepUntil([&] {
      if (!tutorials.IsActive(opening)) return true;
      for (const auto& loaded : tutorials.Active_ScenarioMap)
        if (engine::GameObject* map = loaded.object.Get())
          if (auto* tutorial = map->GetComponent<Kestrune::TutorialMap>(); tutorial && tutorial->tutoNum == opening)
            tutorial->OnClickSkip();
      return false;
    }, 600);
  }
  // A press on a UI button held for `seconds` of game time, then released.
  ::testing::AssertionResult Hold(const engine::Component* button, double seconds) {
    const engine::Vector2 at = ScreenCentre(button);
    ::testing::AssertionResult hit = Hits(at, button);
    if (!hit) return hit;
    engine::Input::InjectPointerDown(at);
    Step();
    StepSeconds(seconds);
    engine::Input::InjectPointerUp(at);
    Step(2);
    return ::testing::AssertionSuccess();
  }
  // A tap on the world at a world point, with the camera first moved to look at it (the HUD stays clear of the
  // screen's middle).
  void TapWorld(engine::Vector3 world) {
    if (!seasonalOpening_) SkipSeasonalOpening();
    engine::Camera* eye = Eye();
    eye->transform()->SetPosition({world.x, world.y, eye->transform()->position().z});
    Step(2);
    // A finger: the world camera's tap rule reads touches on a phone.
    const engine::Vector2 at = ScreenOfWorld(world);
    engine::Input::InjectTouch(0, engine::TouchPhase::Began, at);
    Step();
    engine::Input::InjectTouch(0, engine::TouchPhase::Ended, at);
    Step(2);
  }

  // Saves a picture of the last frame drawn as `name` in the screenshot folder, and says where.
  void Shoot(const std::string& name) {
    ASSERT_NE(renderer_, nullptr) << "screenshots need the offscreen renderer";
    const std::filesystem::path file = ShotFolder(folder_.path() / "shots") / name;
    std::filesystem::create_directories(file.parent_path());
    std::string error;
    EXPECT_TRUE(renderer_->SaveScreenshot(file, &error)) << error;
    std::printf("screenshot: %s\n", file.string().c_str());
  }
  const engine::RenderSystem* Renderer() const { return renderer_; }

  // The game killed and started again from what is on disk; whether it reached the main mode at `stage`.
  ::testing::AssertionResult Relaunch(int stage) {
    game_.reset();
    Boot();
    if (!game_ || !InMain(stage)) return ::testing::AssertionFailure() << "relaunch: " << Summary();
    game_->host.Step(30);
    return ::testing::AssertionSuccess();
  }

  // "Master.dat" as it is on disk now, verified; its bytes stay in `bytes`.
  std::optional<Kestrune::Data::SaveReadResult> ReadSave(std::vector<uint8_t>& bytes) const {
    std::ifstream in(settings_.player / "Master.dat", std::ios::binary);
    if (!in) return std::nullopt;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    Kestrune::Data::SaveReadResult read = Kestrune::Data::ReadUserData(bytes);
    if (!read) return std::nullopt;
    return read;
  }

 private:
  void Boot() {
    if (renderer_) engine::RenderSystem::Detach();
    renderer_ = nullptr;
    // A new boot is a new engine: the renderer is attached to it afresh.
    game_ = std::make_unique<boottest::GameBoot>(settings_);
    if (offscreen_) {
      std::string error;
      engine::RenderSettings render;
      render.font = kFont;
      if (window_.first > 0) {
        render.window = true;
        render.width = window_.first;
        render.height = window_.second;
        render.aspect = static_cast<float>(engine::Screen::kDefaultWidth) / static_cast<float>(engine::Screen::kDefaultHeight);
      }
      renderer_ = engine::RenderSystem::Attach(render, &error);
      EXPECT_NE(renderer_, nullptr) << error;
    }
    if (!game_->Boot()) game_.reset();
  }
  bool InMain(int stage) { return game_->host.StepUntil([&] { return boottest::InMainModeAt(root(), stage); }, 900); }
  std::string Summary() const { return game_ && game_->root() ? game_->root()->StartUpError() : "no game"; }

  boottest::TempFolder folder_;
  bool offscreen_;
  // The seasonal opening tutorial is the test's to play.
  bool seasonalOpening_ = true;
  std::pair<int, int> window_{0, 0};
  boottest::BootSettings settings_;
  std::unique_ptr<boottest::GameBoot> game_;
  engine::RenderSystem* renderer_ = nullptr;
};

}  // namespace playtest
