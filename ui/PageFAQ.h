#pragma once

#include <string>

#include "core/config/Config.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
class WebView;
}  // namespace engine

namespace Kestrune {

// The game's FAQ page inside the app, with history arrows, and a button that writes a support e-mail carrying
// the player's cloud user id (offered once a cloud save exists). The page is a web view made by ShowFAQ and
// destroyed by Hide; it loads only the addresses of the game's settings.
class PageFAQ : public UIBase {
  ENGINE_TYPE(PageFAQ, UIBase)
  ENGINE_FIELDS(PageFAQ)

 public:
  KR_UI_PATH(PageFAQ);

  // Page messages longer than this are cut in the log.
  static constexpr size_t kMessageLogLimit = 300;

  engine::Ref<engine::Button> btn_GoBack;
  engine::Ref<engine::Button> btn_Forward;
  engine::Ref<engine::Button> btn_Close;
  engine::Ref<engine::Button> btn_Mail;
  engine::Ref<engine::Image> imgWebSize;
  engine::Ref<engine::WebView> webViewObject;
  // Seconds a web view has existed; never reset.
  float timer = 0;

  // Loads the FAQ of the player's language and shows it; the mail button waits for the cloud save date.
  void ShowFAQ();
  // "Left" goes back in the page's history, any other key forward.
  void OnClick_Arrow(const std::string& key);
  void OnClick_Mail();
  void OnClick_Close() { Hide(); }
  // Destroys the web view, then hides.
  void Hide() override;
  void Redraw_Arrow();
  // Form escaping (UTF-8 percent-encoding, a space as "+"), then every "+" as "%20".
  static std::string EscapeURL(const std::string& text);
  // Opens the mail composer with the support address, the subject and the player's facts.
  void SendMail();
  // The FAQ address for a language: Korean, Japanese and Spanish have their own, the rest the default.
  static const std::string& FaqAddress(Config::Language lang);

 protected:
  void Awake() override;
  void Update() override;
  uint8_t FrameCalls() const override { return kCallUpdate; }
};

}  // namespace Kestrune
