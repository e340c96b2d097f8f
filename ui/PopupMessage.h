#pragma once

#include <functional>
#include <string>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Kestrune {

// The message box: a title, a message and up to two buttons with localized labels. The opener localizes the
// title and message itself.
class PopupMessage : public UIBase {
  ENGINE_TYPE(PopupMessage, UIBase)
  ENGINE_FIELDS(PopupMessage)

 public:
  KR_UI_PATH(PopupMessage);
  static constexpr const char* kYesKey = "str_okay";
  static constexpr const char* kNoKey = "str_cancel";

  engine::Ref<engine::Text> textTitle;
  engine::Ref<engine::Text> textMessage;
  engine::Ref<engine::Button> YesBtn;
  engine::Ref<engine::Button> NoBtn;
  engine::Ref<engine::Text> textYesBtn;
  engine::Ref<engine::Text> textNoBtn;
  std::function<void()> OnYes;
  std::function<void()> OnNo;
  // A click also hides the popup.
  bool ClickHide = true;

  // Each button shows only with its action; without either the popup closes by its close button, dim or the
  // back key only.
  void Show(const std::string& title, const std::string& message, std::function<void()> onYes,
            std::function<void()> onNo, const std::string& yes_str_key = kYesKey,
            const std::string& no_str_key = kNoKey, bool clickHide = true);
  // Yes only, also without an action; the No action is left as it was.
  void ShowOnlyYes(const std::string& title, const std::string& message, std::function<void()> onYes = {},
                   const std::string& yes_str_key = kYesKey, bool clickHide = true);
  using UIBase::Show;

  void OnClickYes();
  void OnClickNo();

 protected:
  void Awake() override;

 private:
  void SetTexts(const std::string& title, const std::string& message);
  void Click(const std::function<void()>& action);
};

}  // namespace Kestrune
