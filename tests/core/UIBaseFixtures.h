#pragma once

// Screen classes that the fixture templates under tests/core/fixtures name, and a harness with the UI roots
// that the screen manager expects.

#include <memory>
#include <string>
#include <vector>

#include "core/sound/SoundPlayer.h"
#include "core/ui/IScreenAction.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/testing/HeadlessHost.h"

namespace engine {
class Canvas;
}

namespace uifixtures {

using Kestrune::UIBase;
using Kestrune::UIBaseType;
using Kestrune::UIEventPathAttribute;
using Kestrune::UIPathAttribute;

// The animated fixtures' controller, fixtures/Anim/FixtureScreen.json: "Init" (default) waits, "Show" runs
// kShowSeconds into "Idle" (looping), "Hide" runs kHideSeconds and goes back to "Init".
constexpr float kShowSeconds = 0.3f;
constexpr float kHideSeconds = 0.2f;
constexpr const char* kControllerKey = "Anim/FixtureScreen";

// A screen of the fixtures; it records the hooks its animator calls.
class FixtureScreen : public UIBase {
  ENGINE_TYPE(FixtureScreen, UIBase)

 public:
  std::vector<std::string> hooks;  // "showBefore", "showAfter", "hideBefore", "hideAfter"
  int customSortingCalls = 0;

  void OnShowBefore() override;
  void OnShowAfter() override;
  void OnHideBefore() override;
  void OnHideAfter() override;
  void CustomSortingOrder() override { ++customSortingCalls; }
  // Makes the close buttons interactable, as a screen that plays its animator itself does.
  void UnlockButtons();
};

// Animated popup with both close buttons, sorting objects (a particle effect, a nested canvas, a plain object)
// and an inactive grandchild.
class PopupFixtureA : public FixtureScreen {
  ENGINE_TYPE(PopupFixtureA, FixtureScreen)
 public:
  static constexpr UIPathAttribute UIPath{"UI/Popup/PopupFixtureA"};
};
// Animated popup whose particles follow its canvas in one batch.
class PopupFixtureB : public FixtureScreen {
  ENGINE_TYPE(PopupFixtureB, FixtureScreen)
 public:
  static constexpr UIPathAttribute UIPath{"UI/Popup/PopupFixtureB"};
};
// Popups without an animator: they show and hide at once.
class PopupFixturePlain : public FixtureScreen {
  ENGINE_TYPE(PopupFixturePlain, FixtureScreen)
 public:
  static constexpr UIPathAttribute UIPath{"UI/Popup/PopupFixturePlain"};
};
class PopupFixturePlain2 : public FixtureScreen {
  ENGINE_TYPE(PopupFixturePlain2, FixtureScreen)
 public:
  static constexpr UIPathAttribute UIPath{"UI/Popup/PopupFixturePlain2"};
};
class PopupFixtureNoCanvas : public FixtureScreen {
  ENGINE_TYPE(PopupFixtureNoCanvas, FixtureScreen)
 public:
  static constexpr UIPathAttribute UIPath{"UI/Popup/PopupFixtureNoCanvas"};
};
// Popup that plays its animator itself.
class PopupFixtureManual : public FixtureScreen {
  ENGINE_TYPE(PopupFixtureManual, FixtureScreen)
 public:
  static constexpr UIPathAttribute UIPath{"UI/Popup/PopupFixtureManual"};
};
// A subclass sees its base's key.
class PopupFixturePlainChild : public PopupFixturePlain {
  ENGINE_TYPE(PopupFixturePlainChild, PopupFixturePlain)
};
// Event popup: its event key holds the event stage.
class PopupFixtureEvent : public FixtureScreen {
  ENGINE_TYPE(PopupFixtureEvent, FixtureScreen)
 public:
  static constexpr UIPathAttribute UIPath{"UI/Popup/PopupFixtureEvent", true};
  static constexpr UIEventPathAttribute UIEventPath{"UI/Event/{0}/PopupFixtureEvent"};
};
// Broken declarations: no key; a key with no file; a template whose screen is of another class.
class PopupFixtureNoPath : public UIBase {
  ENGINE_TYPE(PopupFixtureNoPath, UIBase)
};
class PopupFixtureMissing : public FixtureScreen {
  ENGINE_TYPE(PopupFixtureMissing, FixtureScreen)
 public:
  static constexpr UIPathAttribute UIPath{"UI/Popup/PopupFixtureMissing"};
};
class PopupFixtureMismatch : public FixtureScreen {
  ENGINE_TYPE(PopupFixtureMismatch, FixtureScreen)
 public:
  // The template holds a PopupFixturePlain2.
  static constexpr UIPathAttribute UIPath{"UI/Popup/PopupFixturePlain2"};
};

// A HUD-like page: a screen action for the HUD parts in `hudTypes`, recording what it is told.
class PageFixtureBase : public FixtureScreen, public Kestrune::IScreenAction {
  ENGINE_TYPE(PageFixtureBase, FixtureScreen)
 public:
  std::vector<UIBase::HUDType> hudTypes;
  bool screenAction = true;
  bool topOn = false;
  std::vector<std::string> calls;  // "action:1", "top:0", ...

  const std::vector<UIBase::HUDType>& HudType() const override { return hudTypes; }
  bool IsScreenAction() const override { return screenAction; }
  void ScreenAction(bool value) override;
  bool IsScreenTopOn() const override { return topOn; }
  void ScreenTopOn(bool value) override;
};
// Under the HUD root; answers for All and OnlyBottom.
class PageFixtureHud : public PageFixtureBase {
  ENGINE_TYPE(PageFixtureHud, PageFixtureBase)
 public:
  static constexpr UIPathAttribute UIPath{"UI/Page/PageFixtureHud", true};
  PageFixtureHud() { hudTypes = {HUDType::All, HUDType::OnlyBottom}; }
};
// Answers for OnlyTop only.
class PageFixtureSide : public PageFixtureBase {
  ENGINE_TYPE(PageFixtureSide, PageFixtureBase)
 public:
  static constexpr UIPathAttribute UIPath{"UI/Page/PageFixtureSide"};
  PageFixtureSide() { hudTypes = {HUDType::OnlyTop}; }
};
// A page that is no screen action.
class PageFixturePlain : public FixtureScreen {
  ENGINE_TYPE(PageFixturePlain, FixtureScreen)
 public:
  static constexpr UIPathAttribute UIPath{"UI/Page/PageFixturePlain"};
};
class LoadingFixture : public FixtureScreen {
  ENGINE_TYPE(LoadingFixture, FixtureScreen)
 public:
  static constexpr UIPathAttribute UIPath{"UI/Page/LoadingFixture"};
};
class TopFixture : public FixtureScreen {
  ENGINE_TYPE(TopFixture, FixtureScreen)
 public:
  static constexpr UIPathAttribute UIPath{"UI/Page/TopFixture"};
};
// An in-game screen placed under the world canvas.
class IngameFixture : public FixtureScreen {
  ENGINE_TYPE(IngameFixture, FixtureScreen)
 public:
  static constexpr UIPathAttribute UIPath{"UI/Page/IngameFixture", false, true};
};

// Collects log messages of one type while it lives, and keeps the console quiet meanwhile.
class LogCapture {
 public:
  explicit LogCapture(engine::LogType type = engine::LogType::Error);
  ~LogCapture();
  const std::vector<std::string>& messages() const { return messages_; }
  int Count(const std::string& text) const;

 private:
  int id_;
  engine::LogType type_;
  std::vector<std::string> messages_;
};

// A headless engine with the fixture data folder, the UI roots handed to a screen manager, a lock screen and a
// sound player whose music is configured at kMusicVolume.
constexpr float kMusicVolume = 0.5f;
struct ScreenHarness {
  ScreenHarness();
  ~ScreenHarness();

  engine::HeadlessHost host;
  Kestrune::UISystem ui;
  engine::GameObject* uiRoot = nullptr;
  engine::GameObject* hudRoot = nullptr;
  engine::Canvas* worldCanvas = nullptr;
  engine::GameObject* lockScreen = nullptr;
  std::unique_ptr<Kestrune::SoundPlayer> sound;

  float MusicVolume() const;
  // The music is turned down for the popups.
  bool MusicLowered() const;

  // Steps frames until the load count is back to 0 (at most `frames`).
  bool Settle(int frames = 10);
  void Seconds(double seconds) { host.StepSeconds(seconds); }
};

std::string FixtureFolder();

}  // namespace uifixtures
