/*
 * Shows a web help page inside the game and lets the player write to support. ShowFAQ picks an
 * address by language, creates a web view or reuses the one it has, and asks for the cloud save
 * date, whose answer may reveal the mail button. While a view exists, Update refreshes the history
 * arrows; Hide destroys the view. The mail button leads a signed-in player straight to the
 * composer, and anyone else through a notice and the data-save popup first. Callbacks can arrive
 * after the page has gone, so they hold Refs and check them.
 */
#include "ui/PageFAQ.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/config/Config.h"
#include "core/config/EnumNames.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "core/util/UrlEscape.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/WebView.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameRoot.h"
#include "player/UserDataSystem.h"
#include "services/KestruneNative.h"
#include "services/KrPlatformLoginProp.h"
#include "services/PluginSystem.h"
#include "services/PopupDataSave.h"
#include "ui/PopupMessage.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageFAQ);
ENGINE_DEFINE_FIELDS(PageFAQ) {
  fields.Add("btn_GoBack", &PageFAQ::btn_GoBack)
      .Add("btn_Forward", &PageFAQ::btn_Forward)
      .Add("btn_Close", &PageFAQ::btn_Close)
      .Add("btn_Mail", &PageFAQ::btn_Mail)
      .Add("imgWebSize", &PageFAQ::imgWebSize);
}

void PageFAQ::Awake() {
  UIBase::Awake();
  engine::Ref<PageFAQ> self(this);
  // Skips a button the layout leaves unset, and runs the action only while the page still exists.
  auto bind = [self](engine::Button* button, auto action) {
    if (button)
      button->onClick().AddListener([self, action] {
        if (PageFAQ* page = self.Get()) action(*page);
      });
  };
  bind(btn_GoBack.Get(), [](PageFAQ& page) { page.OnClick_Arrow("Left"); });
  bind(btn_Forward.Get(), [](PageFAQ& page) { page.OnClick_Arrow("Right"); });
  bind(btn_Close.Get(), [](PageFAQ& page) { page.OnClick_Close(); });
  bind(btn_Mail.Get(), [](PageFAQ& page) { page.OnClick_Mail(); });
  KrUtility::SetActiveCheck(btn_GoBack, false);
  KrUtility::SetActiveCheck(btn_Forward, false);
}

// The result refers into the Config instance, or to a static empty string when there is none;
// callers must treat empty as "no address".
const std::string& PageFAQ::FaqAddress(Config::Language lang) {
  static const std::string none;
  const Config* config = Config::Instance();
  if (!config) return none;
  switch (lang) {
    case Config::Language::ko: return config->faqAddressKo;
    case Config::Language::ja: return config->faqAddressJa;
    case Config::Language::es: return config->faqAddressEs;
    default: return config->faqAddressDefault;
  }
}

void PageFAQ::ShowFAQ() {
  // Hidden again on each showing, so a button revealed earlier does not stay up before the new
  // answer arrives.
  KrUtility::SetActiveCheck(btn_Mail, false);
  GameRoot* root = GameRoot::GetInstance();
  const Config::Language lang = root ? root->UserData().Language : Config::Language::en;
  const std::string& address = FaqAddress(lang);
  // An empty address loads nothing, yet the save date is still requested below, so the mail button
  // can appear without a page.
  if (address.empty()) {
    engine::Log::Warning("PageFAQ: the FAQ address setting for {} is empty; no page is shown",
                         lang == Config::Language::ko || lang == Config::Language::ja || lang == Config::Language::es
                             ? "faqAddress" + std::string(EnumToString(lang))
                             : std::string("faqAddressDefault"));
  } else if (engine::WebView* view = webViewObject.Get()) {
    // A reused view keeps the margins it got when it was created.
    view->LoadURL(address);
    view->SetVisibility(true);
  } else {
    view = engine::GameObject::Create("WebViewObject")->AddComponent<engine::WebView>();
    webViewObject = view;
    view->Init([](const std::string& message) {
      // Nothing of the game is open to the page: its messages are only logged, and not at length.
      engine::Log::Info("CallFromJS[{}]", message.substr(0, kMessageLogLimit));
    });
    view->LoadURL(address);
    const engine::RectTransform* canvas = root ? root->GetMainCanvasTR() : nullptr;
    const float canvasHeight = canvas ? canvas->rect().height : 0;
    // Screen pixels per canvas unit: a 2400-pixel screen over a 1200-unit canvas gives 2, so an
    // offset of 100 units becomes 200 pixels. An unknown canvas height leaves 1 and avoids a
    // division by zero.
    const float factor = canvasHeight > 0 ? static_cast<float>(engine::Screen::height()) / canvasHeight : 1.0f;
    const engine::RectTransform* area = imgWebSize ? imgWebSize->GetComponent<engine::RectTransform>() : nullptr;
    const float topOffset = area ? std::fabs(area->offsetMax().y) : 0;
    const float bottomOffset = area ? area->offsetMin().y : 0;
    const engine::Rect safe = engine::Screen::safeArea();
    // The part of the screen beyond the safe area's y plus height, with the image's top offset
    // added: height 2400, safe y 100 and height 2200, offset 200 pixels give 2400 + 200 - 2300 =
    // 300.
    const int top =
        engine::Screen::height() + static_cast<int>(factor * topOffset) - static_cast<int>(safe.height + safe.y);
    view->SetMargins(0, top, 0, static_cast<int>(factor * bottomOffset));
    view->SetVisibility(true);
  }
  Redraw_Arrow();

  if (!root) return;
  engine::Ref<PageFAQ> self(this);
  // The view identifies this showing: Hide clears the member and the next ShowFAQ creates another
  // view, so a late answer no longer matches.
  engine::Ref<engine::WebView> shownWith = webViewObject;
  root->PluginSystem().DataProp.GetSaveDate([self, shownWith](const CloudResult&, int64_t saveDate) {
    // An answer for a page closed (or shown anew) meanwhile changes nothing.
    PageFAQ* page = self.Get();
    if (!page || !page->gameObject()->activeInHierarchy() || page->webViewObject.Get() != shownWith.Get()) return;
    if (saveDate > 0) KrUtility::SetActiveCheck(page->btn_Mail, true);
  });
}

void PageFAQ::OnClick_Arrow(const std::string& key) {
  engine::WebView* view = webViewObject.Get();
  if (!view) return;
  if (key == "Left")
    view->GoBack();
  else
    view->GoForward();
}

void PageFAQ::Redraw_Arrow() {
  engine::WebView* view = webViewObject.Get();
  if (!view) return;
  KrUtility::SetActiveCheck(btn_GoBack, view->CanGoBack());
  KrUtility::SetActiveCheck(btn_Forward, view->CanGoForward());
}

void PageFAQ::Update() {
  if (!webViewObject) return;
  timer += engine::Time::deltaTime();
  if (timer >= 0.5f) Redraw_Arrow();
}

void PageFAQ::Hide() {
  // The view sits on an object of its own that is not parented to the page here, so hiding the
  // page alone would not remove it.
  if (engine::WebView* view = webViewObject.Get()) {
    view->SetVisibility(false);
    engine::Destroy(view->gameObject());
  }
  webViewObject = nullptr;
  UIBase::Hide();
}

std::string PageFAQ::EscapeURL(const std::string& text) {
  // The form escaping, its "+" for a space then written as "%20" (a "+" of the text is "%2B" by then).
  std::string out;
  // For example "a b+c" leaves FormEscape as "a+b%2Bc" and ends as "a%20b%2Bc"; in a mailto
  // address a bare "+" would be read as a plus sign, not a space.
  for (char c : FormEscape(text)) {
    if (c == '+')
      out += "%20";
    else
      out += c;
  }
  return out;
}

void PageFAQ::OnClick_Mail() {
  if (KrPlatformLoginProp::CurrentUser()) {
    SendMail();
    return;
  }
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const Localize* texts = Config::Localize();
  const std::string title = LocalizeExtension::GetString(texts, "str_popup_data_title");
  const std::string message = LocalizeExtension::GetString(texts, "str_desc_faq_login");
  engine::Ref<PageFAQ> self(this);
  // Each step opens the next: notice, data-save popup, sign-in, save date, mail. Dropping out at
  // any of them ends the chain with no mail written.
  root->UISystem().OpenUI<PopupMessage>([title, message, self](PopupMessage* box) {
    box->ShowOnlyYes(
        title, message,
        [self] {
          GameRoot* game = GameRoot::GetInstance();
          if (!game) return;
          game->UISystem().OpenUI<PopupDataSave>([self](PopupDataSave* data) {
            // The popup may be closed before the save date arrives, so it too is reached through a
            // Ref.
            engine::Ref<PopupDataSave> dataRef(data);
            data->cb_LoginCallback = [self, dataRef](bool signedIn) {
              GameRoot* inner = GameRoot::GetInstance();
              if (!signedIn || !inner) return;
              inner->PluginSystem().DataProp.GetSaveDate([self, dataRef](const CloudResult&, int64_t saveDate) {
                GameRoot* last = GameRoot::GetInstance();
                // A date below 1 is taken as no cloud save yet, so an upload is started; the mail
                // does not wait for its result.
                if (saveDate < 1 && last) last->PluginSystem().DataProp.UpLoadData();
                if (PopupDataSave* popup = dataRef.Get()) popup->Hide();
                if (PageFAQ* page = self.Get()) page->SendMail();
              });
            };
          });
        },
        "str_okay", true);
  });
}

void PageFAQ::SendMail() {
  const Config* config = Config::Instance();
  // A missing Config and an empty setting both end in the warning below.
  const std::string support = config ? config->supportMailAddress : std::string();
  if (support.empty()) {
    engine::Log::Warning("PageFAQ: the setting supportMailAddress is empty; no mail is written");
    return;
  }
  // Without a user id the line stays in the body with nothing after the colon.
  const std::optional<std::string> user = KrPlatformLoginProp::CurrentUserId();
  const std::string body = "Please Insert Message\n\n\n\n________User ID : " + user.value_or("") +
                           "\n\nDevice Model : " + engine::Device::DeviceModel() +
                           "\n\nGame Name : Orvel Song\n\nGame Version : " + engine::Application::Version() +
                           "\n\nDevice OS : " + engine::Device::OperatingSystem() + "\n\n________";
  // Subject and body are escaped separately, since a raw "&" or line break inside them would break
  // up the query.
  KestruneNative::OpenURL("mailto:" + support + "?subject=" + EscapeURL("Question") + "&body=" + EscapeURL(body));
}

}  // namespace Kestrune
