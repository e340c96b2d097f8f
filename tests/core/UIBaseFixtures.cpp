/*
 * Supplies the screens, log capture and ready-made scene that the UI tests share. The fixture
 * screens write down the hooks and calls they receive, so a test can compare their order.
 * ScreenHarness points the engine at the fixture data, builds the canvases and roots, hands them
 * to the UI system and installs a sound player whose music volume can be watched. Tests then open
 * screens and step the host until loading has settled.
 */
#include "UIBaseFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace uifixtures {

ENGINE_REGISTER_COMPONENT(FixtureScreen);

// The hook is noted before the base class runs, so anything the base sets off is listed after it;
// the other three hooks do the same.
void FixtureScreen::OnShowBefore() {
  hooks.push_back("showBefore");
  UIBase::OnShowBefore();
}
void FixtureScreen::OnShowAfter() {
  hooks.push_back("showAfter");
  UIBase::OnShowAfter();
}
void FixtureScreen::OnHideBefore() {
  hooks.push_back("hideBefore");
  UIBase::OnHideBefore();
}
void FixtureScreen::OnHideAfter() {
  hooks.push_back("hideAfter");
  UIBase::OnHideAfter();
}

// Makes the close buttons clickable again; a fixture may lack either of them.
void FixtureScreen::UnlockButtons() {
  if (closeBtn) closeBtn->SetInteractable(true);
  if (closeDimBtn) closeDimBtn->SetInteractable(true);
}

ENGINE_REGISTER_COMPONENT(PopupFixtureA);
ENGINE_REGISTER_COMPONENT(PopupFixtureB);
ENGINE_REGISTER_COMPONENT(PopupFixturePlain);
ENGINE_REGISTER_COMPONENT(PopupFixturePlain2);
ENGINE_REGISTER_COMPONENT(PopupFixtureNoCanvas);
ENGINE_REGISTER_COMPONENT(PopupFixtureManual);
ENGINE_REGISTER_COMPONENT(PopupFixtureEvent);
ENGINE_REGISTER_COMPONENT(PopupFixtureMissing);
ENGINE_REGISTER_COMPONENT(PopupFixtureMismatch);
// Known by name, so that its subclasses find the fields of UIBase through it.
[[maybe_unused]] static const bool kPageFixtureBase = [] {
  engine::TypeRegistry::RegisterType<PageFixtureBase>();
  return true;
}();
ENGINE_REGISTER_COMPONENT(PageFixtureHud);
ENGINE_REGISTER_COMPONENT(PageFixtureSide);
ENGINE_REGISTER_COMPONENT(PageFixturePlain);
ENGINE_REGISTER_COMPONENT(LoadingFixture);
ENGINE_REGISTER_COMPONENT(TopFixture);
ENGINE_REGISTER_COMPONENT(IngameFixture);

// Notes the call and does nothing else, as text such as "action:1", so one list shows the order of
// action and top calls.
void PageFixtureBase::ScreenAction(bool value) {
  screenAction = value;
  calls.push_back(std::string("action:") + (value ? "1" : "0"));
}

void PageFixtureBase::ScreenTopOn(bool value) {
  topOn = value;
  calls.push_back(std::string("top:") + (value ? "1" : "0"));
}

LogCapture::LogCapture(engine::LogType type) : type_(type) {
  engine::Log::SetConsoleEnabled(false);
  id_ = engine::Log::Subscribe([this](engine::LogType t, const std::string& message) {
    // Messages of other types are dropped on arrival, so Count sees the chosen type alone.
    if (t == type_) messages_.push_back(message);
  });
}
LogCapture::~LogCapture() {
  engine::Log::Unsubscribe(id_);
  engine::Log::SetConsoleEnabled(true);
}

// Matches the text anywhere in a message, not just at its start.
int LogCapture::Count(const std::string& text) const {
  return static_cast<int>(std::count_if(messages_.begin(), messages_.end(),
                                        [&](const std::string& m) { return m.find(text) != std::string::npos; }));
}

std::string FixtureFolder() { return std::string(KR_SOURCE_DIR) + "/tests/core/fixtures"; }

namespace {
engine::GameObject* MakeRoot(const std::string& name, engine::Transform* parent = nullptr) {
  return engine::GameObject::CreateWith<engine::RectTransform>(name, parent);
}
}  // namespace

ScreenHarness::ScreenHarness() {
  engine::AssetStore::SetDataFolder(FixtureFolder());
  engine::GameObject* canvasRoot = MakeRoot("Canvas");
  canvasRoot->AddComponent<engine::Canvas>();
  uiRoot = MakeRoot("UIRoot", canvasRoot->transform());
  hudRoot = MakeRoot("HUDRoot", canvasRoot->transform());
  lockScreen = MakeRoot("LockScreen", canvasRoot->transform());
  // Starts hidden, so a lock screen that is active later was switched on by the code under test.
  lockScreen->SetActive(false);
  engine::GameObject* world = MakeRoot("WorldCanvas");
  worldCanvas = world->AddComponent<engine::Canvas>();
  worldCanvas->SetRenderMode(engine::RenderMode::WorldSpace);

  ui.SetMainUI(uiRoot->transform());
  ui.SetHudUI(hudRoot->transform());
  ui.SetWorldCanvas(worldCanvas);
  ui.SetLockScreen(lockScreen);

  sound = std::make_unique<Kestrune::SoundPlayer>();
  // The entry has no clip, and the key and source are set by hand below, so no music file has to
  // be loaded to test volumes.
  sound->soundDatas = {{"stage1_bgm", nullptr, kMusicVolume}};
  sound->Load();
  sound->bgmKey = "stage1_bgm";
  sound->BGMSource = engine::GameObject::Create("Music")->AddComponent<engine::AudioSource>();
  // Takes the volume registered for bgmKey, so it must come after Load and after the key and
  // source are set.
  sound->SetBGMVolume(-1);
  // Code that asks for the shared player now finds this one, while the harness keeps ownership.
  Kestrune::SoundPlayer::s_Instance = sound.get();
}

ScreenHarness::~ScreenHarness() = default;

float ScreenHarness::MusicVolume() const { return sound->BGMSource->volume(); }

// The exact comparison works because the full volume is set from the same constant. A volume that
// is neither full nor the popup share fails the test, though the answer is still true.
bool ScreenHarness::MusicLowered() const {
  float volume = MusicVolume();
  if (volume == kMusicVolume) return false;
  EXPECT_FLOAT_EQ(volume, Kestrune::UISystem::POPUP_BGM_VOLUME_RATE * kMusicVolume);
  return true;
}

// Steps until no screen is loading, and returns false if the given limit is reached first.
bool ScreenHarness::Settle(int frames) {
  return host.StepUntil([this] { return ui.loadCount() == 0; }, frames);
}

}  // namespace uifixtures
