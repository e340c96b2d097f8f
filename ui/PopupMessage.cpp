/*
 * Fills a message box and routes its two buttons to the actions of the latest opening. Awake wires
 * the buttons to OnClickYes and OnClickNo, which read `OnYes` and `OnNo` at the click, so a new
 * opening only has to replace the fields. Both handlers go through Click, which runs the action
 * first and then hides the popup if `ClickHide` is set.
 */
#include "ui/PopupMessage.h"

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupMessage);
ENGINE_DEFINE_FIELDS(PopupMessage) {
  fields.Add("textTitle", &PopupMessage::textTitle)
      .Add("textMessage", &PopupMessage::textMessage)
      .Add("YesBtn", &PopupMessage::YesBtn)
      .Add("NoBtn", &PopupMessage::NoBtn)
      .Add("textYesBtn", &PopupMessage::textYesBtn)
      .Add("textNoBtn", &PopupMessage::textNoBtn);
}

void PopupMessage::Awake() {
  UIBase::Awake();
  engine::Ref<PopupMessage> self(this);
  if (engine::Button* yes = YesBtn.Get())
    yes->onClick().AddListener([self] {
      if (PopupMessage* popup = self.Get()) popup->OnClickYes();
    });
  if (engine::Button* no = NoBtn.Get())
    no->onClick().AddListener([self] {
      if (PopupMessage* popup = self.Get()) popup->OnClickNo();
    });
}

void PopupMessage::SetTexts(const std::string& title, const std::string& message) {
  if (engine::Text* t = textTitle.Get()) t->SetText(title);
  if (engine::Text* t = textMessage.Get()) t->SetText(message);
}

void PopupMessage::Show(const std::string& title, const std::string& message, std::function<void()> onYes,
                        std::function<void()> onNo, const std::string& yes_str_key, const std::string& no_str_key,
                        bool clickHide) {
  SetTexts(title, message);
  // The buttons are set from the parameters before the moves below; after a move, a parameter
  // could no longer tell whether an action was given.
  KrUtility::SetActiveCheck(YesBtn, static_cast<bool>(onYes));
  KrUtility::SetActiveCheck(NoBtn, static_cast<bool>(onNo));
  if (engine::Text* t = textYesBtn.Get()) t->SetText(LocalizeExtension::GetString(Config::Localize(), yes_str_key));
  if (engine::Text* t = textNoBtn.Get()) t->SetText(LocalizeExtension::GetString(Config::Localize(), no_str_key));
  OnYes = std::move(onYes);
  OnNo = std::move(onNo);
  ClickHide = clickHide;
}

void PopupMessage::ShowOnlyYes(const std::string& title, const std::string& message, std::function<void()> onYes,
                               const std::string& yes_str_key, bool clickHide) {
  SetTexts(title, message);
  // Shown without a test of `onYes`, since Click accepts an empty action and goes straight on to
  // the hide.
  KrUtility::SetActiveCheck(YesBtn, true);
  KrUtility::SetActiveCheck(NoBtn, false);
  if (engine::Text* t = textYesBtn.Get()) t->SetText(LocalizeExtension::GetString(Config::Localize(), yes_str_key));
  OnYes = std::move(onYes);
  ClickHide = clickHide;
}

void PopupMessage::Click(const std::function<void()>& action) {
  // The action may destroy this popup, so `self` is tested before `ClickHide` is read.
  engine::Ref<PopupMessage> self(this);
  // A copy: the action may open this popup again with new actions.
  if (auto run = action) run();
  // The flag is read after the action, so an action that calls Show with `clickHide` false keeps
  // the popup open.
  if (self && ClickHide) Hide();
}

void PopupMessage::OnClickYes() { Click(OnYes); }
void PopupMessage::OnClickNo() { Click(OnNo); }

}  // namespace Kestrune
