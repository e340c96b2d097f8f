// The shipped HUD's settings button and the localized labels, played on the shipped data: a tap plays the
// button sound once; a language change re-reads every label of the HUD and of an open exit popup (their drawn
// pixels change), skipping a label destroyed before it. With KR_SCREENSHOT_DIR set, the drawn test leaves its
// pictures of the HUD in both languages there.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/sound/SoundPlayer.h"
#include "core/ui/LocalizeString.h"
#include "core/ui/UISystem.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "ui/HUDTotal.h"
#include "ui/PopupExit.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;

engine::Vector2 ScreenCentre(engine::Transform* t) {
  engine::Vector3 c[4];
  static_cast<engine::RectTransform*>(t)->GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

// The pixels of a rectangle's screen region in the last frame drawn (origin at the bottom left).
std::vector<uint8_t> Region(const engine::RenderSystem& r, engine::Transform* t) {
  engine::Vector3 c[4];
  static_cast<engine::RectTransform*>(t)->GetWorldCorners(c);
  std::vector<uint8_t> rgb, out;
  EXPECT_TRUE(r.ReadPixels(rgb));
  for (int y = static_cast<int>(c[0].y); y < static_cast<int>(c[2].y); ++y)
    for (int x = static_cast<int>(c[0].x); x < static_cast<int>(c[2].x); ++x) {
      if (x < 0 || y < 0 || x >= r.width() || y >= r.height()) continue;
      size_t i = (static_cast<size_t>(r.height() - 1 - y) * static_cast<size_t>(r.width()) + static_cast<size_t>(x)) * 3;
      out.insert(out.end(), rgb.begin() + static_cast<long>(i), rgb.begin() + static_cast<long>(i) + 3);
    }
  return out;
}

size_t SourcesPlaying(const SoundPlayer& sound) {
  size_t n = 0;
  for (const auto& s : sound.cachedSources) n += s && s->isPlaying();
  return n;
}

class UiPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<GameBoot>(settings);
  }
  // Booted into the main mode with its HUD up.
  HUDTotal* Boot() {
    if (!game->Boot()) return nullptr;
    GameRoot& root = *game->root();
    if (!game->host.StepUntil([&] { return root.InGameSystem().InitPopupDone; }, 1200)) return nullptr;
    game->host.Step(40);
    return root.UISystem().GetUI<HUDTotal>();
  }
  boottest::TempFolder folder{"kr_ui_labels_play"};
  BootSettings settings;
  std::unique_ptr<GameBoot> game;
};

TEST_F(UiPlay, TheSettingsButtonClicksWithOneButtonSound) {
  HUDTotal* hud = Boot();
  ASSERT_NE(hud, nullptr);
  engine::Transform* option = hud->transform()->Find("Top/Option");
  ASSERT_NE(option, nullptr);
  SoundPlayer* sound = SoundPlayer::Instance();
  ASSERT_NE(sound, nullptr);
  // Let any start-up sound end first.
  game->host.StepSeconds(1);
  const size_t before = SourcesPlaying(*sound);
  engine::Input::InjectClick(ScreenCentre(option));
  game->host.Step(2);
  EXPECT_EQ(SourcesPlaying(*sound), before + 1) << "one effect source plays \"btn\"";
  game->host.Step(40);
  EXPECT_EQ(SourcesPlaying(*sound), before) << "the 0.5 s click is over, and nothing else started";
}

TEST_F(UiPlay, ALanguageChangeRereadsTheLabelsOfTheHudAndTheExitPopup) {
  std::string error;
  engine::RenderSystem* renderer = engine::RenderSystem::Attach({}, &error);
  ASSERT_NE(renderer, nullptr) << error;
  HUDTotal* hud = Boot();
  ASSERT_NE(hud, nullptr);
  GameRoot& root = *game->root();
  engine::Transform* label = hud->transform()->Find("Top/Option/Label");
  ASSERT_NE(label, nullptr);
  auto* caption = label->gameObject()->GetComponent<engine::Text>();
  EXPECT_EQ(caption->text(), "Settings");

  engine::Input::InjectBackKey();
  PopupExit* popup = nullptr;
  ASSERT_TRUE(game->host.StepUntil([&] { return (popup = root.UISystem().GetUI<PopupExit>()) && popup->gameObject()->activeInHierarchy(); }, 120));
  game->host.Step(30);
  ASSERT_TRUE(popup->textTitle && popup->textExitBtn);
  EXPECT_EQ(popup->textTitle->text(), "Leave the academy?");
  EXPECT_EQ(popup->textExitBtn->text(), "Exit");

  // A label that goes before the change is skipped.
  engine::GameObject* stray = engine::GameObject::CreateWith<engine::RectTransform>("Stray");
  stray->transform()->SetParent(hud->transform());
  stray->AddComponent<engine::Text>();
  stray->AddComponent<LocalizeString>()->keyLocalize = "str_exit_btn";
  const size_t registered = LocalizeString::Registered().size();
  engine::DestroyImmediate(stray);
  EXPECT_EQ(LocalizeString::Registered().size(), registered - 1);

  const char* shots = std::getenv("KR_SCREENSHOT_DIR");
  const std::filesystem::path dir = shots ? std::filesystem::path(shots) : folder.path();
  const auto titleBefore = Region(*renderer, popup->textTitle->transform());
  const auto exitBefore = Region(*renderer, popup->textExitBtn->transform());
  EXPECT_TRUE(renderer->SaveScreenshot(dir / "labels-en.png", &error)) << error;

  ProjectUtility::ChangeLanguage(Config::Language::es);
  EXPECT_EQ(caption->text(), "Ajustes");
  EXPECT_EQ(popup->textTitle->text(), "¿Salir de la academia?");
  EXPECT_EQ(popup->textExitBtn->text(), "Salir");
  game->host.Step(2);
  EXPECT_NE(Region(*renderer, popup->textTitle->transform()), titleBefore) << "the title is drawn anew";
  EXPECT_NE(Region(*renderer, popup->textExitBtn->transform()), exitBefore);
  EXPECT_TRUE(renderer->SaveScreenshot(dir / "labels-es.png", &error)) << error;

  // The HUD's caption, drawn once the popup is gone.
  popup->Hide();
  game->host.Step(40);
  const auto captionEs = Region(*renderer, label);
  ProjectUtility::ChangeLanguage(Config::Language::en);
  game->host.Step(2);
  EXPECT_EQ(caption->text(), "Settings");
  EXPECT_NE(Region(*renderer, label), captionEs);
  engine::RenderSystem::Detach();
}

}  // namespace
}  // namespace Kestrune
