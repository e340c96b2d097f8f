// The settings popup and the FAQ page as a player meets them on the shipped data, drawn offscreen: the HUD's
// settings button opens the popup with the switches as the options stand; sound off is saved with the deferred
// save; "ru" picked in the drop-down changes the language and the labels; the help button opens the FAQ page
// with its stand-in web view at the settings' address and margins that follow the safe area; the support mail
// holds the player's facts in order; closing destroys the web view. With KR_SCREENSHOT_DIR set, pictures of the
// popup and of the page are left there.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "core/ui/UISystem.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/platform/WebView.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "play/PixelRegion.h"
#include "player/UserDataSystem.h"
#include "services/KrPlatformLoginProp.h"
#include "services/PluginSystem.h"
#include "ui/HUDMaterial.h"
#include "ui/HUDTotal.h"
#include "ui/PageFAQ.h"
#include "ui/PopupOption.h"

namespace Kestrune {
namespace {

using playtest::kFont;

engine::Vector2 ScreenCentre(const engine::Component* part) {
  engine::Vector3 c[4];
  part->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

// "%41" and "+" back to their characters.
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

class SettingsPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    std::string error;
    engine::RenderSettings render;
    render.font = kFont;
    renderer = engine::RenderSystem::Attach(render, &error);
    ASSERT_NE(renderer, nullptr) << error;
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainMode(root()); }, 900));
    game->host.Step(30);
    hud = root().UISystem().GetUI<HUDTotal>();
    ASSERT_NE(hud, nullptr);
    shots = playtest::ShotFolder(folder.path());
  }
  void TearDown() override {
    KrPlatformLoginProp::SetCurrentUser(std::nullopt);
    engine::Screen::SetSafeArea(std::nullopt);
    engine::RenderSystem::Detach();
  }
  GameRoot& root() { return *game->root(); }
  void Step(int frames = 1) { game->host.Step(frames); }
  void Tap(const engine::Component* part) {
    engine::Input::InjectClick(ScreenCentre(part));
    Step(3);
  }
  template <class T>
  T* Shown() {
    T* screen = root().UISystem().GetUI<T>();
    return screen && screen->gameObject()->activeInHierarchy() && screen->IsShowDone() ? screen : nullptr;
  }
  PopupOption* OpenSettings() {
    Tap(hud->HUDMaterial->optionBtn.Get());
    PopupOption* popup = nullptr;
    EXPECT_TRUE(game->host.StepUntil([&] { return (popup = Shown<PopupOption>()) != nullptr; }, 120));
    Step(40);  // past the touch lock of its buttons
    return popup;
  }
  void Shoot(const std::string& name) {
    std::string error;
    EXPECT_TRUE(renderer->SaveScreenshot(shots / name, &error)) << error;
  }

  boottest::TempFolder folder{"kr_settings_play"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  engine::RenderSystem* renderer = nullptr;
  HUDTotal* hud = nullptr;
  std::filesystem::path shots;
};

TEST_F(SettingsPlay, TheSwitchesAndTheLanguageChangeTheOptionsAndReachTheSave) {
  root().UserData().Bgm = false;
  PopupOption* popup = OpenSettings();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->SoundToggle->isOn());
  EXPECT_TRUE(popup->VibToggle->isOn());
  EXPECT_FALSE(popup->MusicToggle->isOn()) << "the switches show the options";
  EXPECT_EQ(popup->versionInfo->text(), "version : " + engine::Application::Version());
  EXPECT_EQ(popup->langDropdown->value(), 0);
  EXPECT_EQ(popup->langDropdown->options().size(), 7u);
  Shoot("settings_popup.png");

  // Sound off: silent at once, off in "Master.dat" after the deferred save.
  Tap(popup->SoundToggle.Get());
  EXPECT_FALSE(root().UserData().Effect);
  EXPECT_FALSE(SoundPlayer::Instance()->soundon);
  Tap(popup->MusicToggle.Get());
  EXPECT_TRUE(root().UserData().Bgm);
  game->host.StepSeconds(31);
  {
    UserDataSystem saved;
    saved.Load();
    EXPECT_FALSE(saved.Effect) << "the deferred save wrote the option";
    EXPECT_TRUE(saved.Bgm);
  }

  // Russian from the drop-down: stored as 27, the labels read again.
  engine::Text* title = nullptr;
  for (engine::Text* text : popup->gameObject()->GetComponentsInChildren<engine::Text>(true))
    if (text->gameObject()->name() == "Label" &&
        text->gameObject()->transform()->parent()->gameObject()->name() == "Save")
      title = text;
  ASSERT_NE(title, nullptr);
  const std::string before = title->text();
  popup->langDropdown->SetValue(6);
  Step(2);
  EXPECT_EQ(root().UserData().Language, Config::Language::ru);
  EXPECT_EQ(static_cast<int>(root().UserData().Language), 27);
  EXPECT_NE(title->text(), before) << "a registered label read its text again";
  popup->Hide();
  Step(20);

  // Reopened: the drop-down shows the player's language.
  popup = OpenSettings();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->langDropdown->value(), 6);
  // Entry 5 stores 6; a language outside the table shows entry 0.
  popup->OnClickSelectLang(5);
  EXPECT_EQ(static_cast<int>(root().UserData().Language), 6);
  popup->OnClickSelectLang(9);
  EXPECT_EQ(root().UserData().Language, Config::Language::en);
  root().UserData().Language = Config::Language::th;
  popup->SetLang();
  EXPECT_EQ(popup->langDropdown->value(), 0);
}

TEST_F(SettingsPlay, TheHelpButtonShowsTheFaqAndTheMailCarriesThePlayersFacts) {
  const Config& config = *Config::Instance();
  PopupOption* popup = OpenSettings();
  ASSERT_NE(popup, nullptr);
  Tap(popup->mailBtn.Get());
  PageFAQ* page = nullptr;
  ASSERT_TRUE(game->host.StepUntil([&] { return (page = Shown<PageFAQ>()) != nullptr; }, 120));
  engine::WebView* view = page->webViewObject.Get();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->gameObject()->name(), "WebViewObject");
  EXPECT_EQ(view->url(), config.faqAddressDefault);
  EXPECT_TRUE(view->visible());
  EXPECT_FALSE(page->btn_GoBack->gameObject()->activeSelf());
  EXPECT_FALSE(page->btn_Mail->gameObject()->activeSelf()) << "nobody signed in: no cloud save";
  Shoot("faq_page.png");
  const engine::WebView::Margins full = view->margins();
  EXPECT_GT(full.top, 0);
  EXPECT_GT(full.bottom, 0);
  page->Hide();
  Step(3);
  EXPECT_FALSE(page->webViewObject) << "closing destroys the web view";

  // The margins follow the safe area: a notch of 90 px at the top adds 90 to the top margin.
  struct Case {
    engine::Rect safe;
    int topMore;
  };
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  for (const Case& c : {Case{engine::Rect(0, 0, w, h), 0}, Case{engine::Rect(0, 0, w, h - 90), 90},
                        Case{engine::Rect(0, 60, w, h - 150), 90}}) {
    engine::Screen::SetSafeArea(c.safe);
    root().UISystem().OpenUI<PageFAQ>([](PageFAQ* p) { p->ShowFAQ(); });
    ASSERT_TRUE(game->host.StepUntil([&] { return (page = Shown<PageFAQ>()) != nullptr; }, 120));
    ASSERT_TRUE(page->webViewObject);
    EXPECT_EQ(page->webViewObject->margins().top, full.top + c.topMore);
    EXPECT_EQ(page->webViewObject->margins().bottom, full.bottom);
    engine::WebView* first = page->webViewObject.Get();
    page->ShowFAQ();
    EXPECT_EQ(page->webViewObject.Get(), first) << "a second ShowFAQ reuses the web view";
    page->Hide();
    Step(3);
  }
  engine::Screen::SetSafeArea(std::nullopt);

  // Korean has its own page; Russian the default one.
  for (auto [lang, address] : {std::pair{Config::Language::ko, config.faqAddressKo},
                               std::pair{Config::Language::ru, config.faqAddressDefault}}) {
    root().UserData().Language = lang;
    root().UISystem().OpenUI<PageFAQ>([](PageFAQ* p) { p->ShowFAQ(); });
    ASSERT_TRUE(game->host.StepUntil([&] { return (page = Shown<PageFAQ>()) != nullptr; }, 120));
    EXPECT_EQ(page->webViewObject->url(), address);
    page->Hide();
    Step(3);
  }
  root().UserData().Language = Config::Language::en;

  // Signed in with a cloud copy: the mail button shows once the save date comes back, and its tap writes one
  // mail to the support address.
  KrPlatformLoginProp::SetCurrentUser(CloudUser{"player-42"});
  bool uploaded = false;
  root().PluginSystem().DataProp.UpLoadData([&](const CloudResult&) { uploaded = true; });
  ASSERT_TRUE(game->host.StepUntil([&] { return uploaded; }, 600));
  root().UISystem().OpenUI<PageFAQ>([](PageFAQ* p) { p->ShowFAQ(); });
  ASSERT_TRUE(game->host.StepUntil(
      [&] { return (page = Shown<PageFAQ>()) && page->btn_Mail->gameObject()->activeSelf(); }, 600));
  const size_t opened = engine::Application::OpenedUrls().size();
  Tap(page->btn_Mail.Get());
  ASSERT_EQ(engine::Application::OpenedUrls().size(), opened + 1);
  const std::string mail = engine::Application::OpenedUrls().back();
  const std::string prefix = "mailto:" + config.supportMailAddress + "?subject=Question&body=";
  ASSERT_EQ(mail.rfind(prefix, 0), 0u) << mail;
  EXPECT_EQ(mail.find(' '), std::string::npos) << "spaces travel as %20";
  const std::string body = Unescape(mail.substr(prefix.size()));
  size_t at = 0;
  for (const std::string& line :
       {std::string("Please Insert Message"), std::string("User ID : player-42"),
        "Device Model : " + engine::Device::DeviceModel(), std::string("Game Name : "),
        "Game Version : " + engine::Application::Version(), "Device OS : " + engine::Device::OperatingSystem()}) {
    const size_t found = body.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " in order in:\n" << body;
    at = found + line.size();
  }
  page->Hide();
  Step(3);
  EXPECT_FALSE(page->webViewObject);
}

TEST(PageFaqText, EscapingKeepsPlusSignsAndWritesSpacesAsPercentTwenty) {
  EXPECT_EQ(PageFAQ::EscapeURL("a+b c"), "a%2Bb%20c");
  EXPECT_EQ(PageFAQ::EscapeURL("Line\nNext"), "Line%0ANext");
  EXPECT_EQ(PageFAQ::EscapeURL("é"), "%C3%A9");
  EXPECT_EQ(PageFAQ::EscapeURL("keep-_.*Az09"), "keep-_.*Az09");
}

}  // namespace
}  // namespace Kestrune
